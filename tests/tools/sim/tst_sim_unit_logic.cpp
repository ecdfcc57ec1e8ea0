// The simulated unit without a terminal: how requests are split out of a byte
// stream, what each one answers and stores, and the state file.

#include "sim/RequestParser.h"
#include "sim/UnitLogic.h"
#include "sim/UnitState.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kv7sim;

namespace {
// Each int is cut to one char, so values from 128 to 255 can be listed as they go on the wire.
// Zero bytes are kept too, where a QByteArray made from a plain string literal would stop at the
// first one.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// A gauge at place 1 with x 10, y 20, radius 20, max 1,
// col 1, page 2, pos 1, everything else 0.
const QByteArray GaugeRecord = bytes({0x01, 0x0A, 0x14, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01,
                                      0, 0, 0, 0, 0, 0x01, 0x02, 0x01, 0, 0});
// 2 letters, 24 record bytes and the closing "O" make 27 bytes. GaugeRecord has to stay defined
// above this line, as these constants are built in order.
const QByteArray GaugePacket = QByteArray("wg") + GaugeRecord + "O";
// "wl", nine record bytes and "O": light 2 at x 100 (0x64), y 40 (0x28). The record starts at byte
// 2, which is why the read-back test cuts it out with mid(2, 9).
const QByteArray LightPacket = bytes({0x77, 0x6C, 0x02, 0x64, 0x28, 0x03, 0x01, 0x00, 0x03, 0x04, 0x19, 0x4F});
} // namespace

// Every slot that needs a unit builds its own UnitState on the stack, so no slot depends on what
// another one stored or on the order they run in.
class SimUnitLogicTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two names must be changed together.
    void parsesRequestsByLetterAndLength_data();
    void parsesRequestsByLetterAndLength();
    void answersEveryRead_data();
    void answersEveryRead();
    void storesLayoutAndReadsItBack();
    void storesSettingsOdometerTablesAndBackLight();
    void firmwareUploadInProgrammingMode();
    void programmingModeTakesOnlyLoaderRequests();
    void revertReloadsSavedLayout();
    void stateSurvivesSaveAndLoad();
    void corruptStateFileChangesNothing_data();
    void corruptStateFileChangesNothing();
};

// The length is how many bytes the parser takes from the front of the buffer. For Junk it is 1 in
// each row here: one byte is dropped, and parsing can start again at the next.
void SimUnitLogicTest::parsesRequestsByLetterAndLength_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("length");
    // Plain ints, because the column is declared as int and Qt Test checks the type of each value
    // put into a row.
    const int C = ParseResult::Complete, N = ParseResult::NeedMore, M = ParseResult::MaybeMore,
              J = ParseResult::Junk;
    QTest::newRow("VV") << QByteArray("VV") << C << 2;
    // One V is a request by itself but may also be the first half of "VV", so the parser reports
    // both the length and the doubt. The next row settles it: another letter follows, and V stands
    // alone.
    QTest::newRow("lone V") << QByteArray("V") << M << 1;
    QTest::newRow("V then other") << QByteArray("Ve") << C << 1;
    QTest::newRow("escapes") << bytes({27, 27}) << C << 2;
    // Unlike a lone V, a single escape byte means nothing by itself, so the parser has to wait.
    QTest::newRow("half escape") << bytes({27}) << N << 0;
    QTest::newRow("escape then junk") << bytes({27, 'x'}) << J << 1;
    QTest::newRow("gauge") << GaugePacket << C << 27;
    QTest::newRow("gauge half") << GaugePacket.left(20) << N << 0;
    QTest::newRow("gauge then more") << GaugePacket + "sr" << C << 27;
    QTest::newRow("text") << QByteArray("wt") + QByteArray(22, 1) + "O" << C << 25;
    QTest::newRow("bar") << QByteArray("wb") + QByteArray(18, 1) + "O" << C << 21;
    QTest::newRow("graph") << QByteArray("wx") + QByteArray(18, 1) + "O" << C << 21;
    QTest::newRow("light") << LightPacket << C << 12;
    QTest::newRow("totals") << bytes({0x77, 0x73, 3, 1, 0, 2, 1, 0x4F}) << C << 8;
    QTest::newRow("settings") << QByteArray("wi") + QByteArray(15, 0) + "O" << C << 18;
    // The odometer, analog and back-light writes carry no closing "O"; their length alone ends
    // them. Here that is 2 letters and 4 data bytes.
    QTest::newRow("odometer") << bytes({'w', 'o', 1, 2, 0x0D, 0x80}) << C << 6;
    QTest::newRow("analog") << QByteArray("wz\x03") + QByteArray(46, 0) << C << 49;
    QTest::newRow("back-light") << QByteArray("wf\x07") << C << 3;
    QTest::newRow("unknown write") << QByteArray("wq") << J << 1;
    QTest::newRow("point") << bytes({'a', 8, 3, 0, 123}) << C << 5;
    QTest::newRow("read") << QByteArray("rg") << C << 2;
    QTest::newRow("bracket") << QByteArray("sl") << C << 2;
    QTest::newRow("save layout") << QByteArray("sg") << C << 2;
    QTest::newRow("unknown s") << QByteArray("sq") << J << 1;
    QTest::newRow("menu key") << QByteArray("==") << C << 2;
    QTest::newRow("mixed key") << QByteArray("<>") << J << 1;
    QTest::newRow("upload open") << QByteArray("e") << C << 1;
    QTest::newRow("address") << bytes({'A', 0, 0x80}) << C << 3;
    // The two bytes after B are the data length, high byte first: 0x002C is 44, and 4 header bytes
    // make 48. In the next row 0x0100 asks for 256 data bytes, so 260 in all, and only 204 are
    // there.
    QTest::newRow("block") << bytes({'B', 0x00, 0x2C, 'F'}) + QByteArray(44, 7) << C << 48;
    QTest::newRow("block short") << bytes({'B', 0x01, 0x00, 'F'}) + QByteArray(200, 7) << N << 0;
    QTest::newRow("block without F") << bytes({'B', 0x00, 0x01, 'G', 'x'}) << J << 1;
    QTest::newRow("leave") << QByteArray("E") << C << 1;
    QTest::newRow("noise") << bytes({0x00, 'V', 'V'}) << J << 1;
}

void SimUnitLogicTest::parsesRequestsByLetterAndLength()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, status);
    QFETCH(int, length);
    const ParseResult r = RequestParser::next(buffer);
    QCOMPARE(int(r.status), status);
    // NeedMore promises no length, so the 0 in those rows is only a filler.
    if (status != ParseResult::NeedMore)
        QCOMPARE(r.length, length);
}

void SimUnitLogicTest::answersEveryRead_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("start");
    // The explicit size 2 keeps the zero count byte in the expected value; without it only the
    // letter would be compared.
    QTest::newRow("gauges, none") << QByteArray("rg") << 2 << QByteArray("g\x00", 2);
    QTest::newRow("bars") << QByteArray("rb") << 2 << QByteArray("b\x00", 2);
    QTest::newRow("graphs") << QByteArray("rx") << 2 << QByteArray("x\x00", 2);
    QTest::newRow("texts") << QByteArray("rt") << 2 << QByteArray("t\x00", 2);
    QTest::newRow("lights") << QByteArray("rl") << 2 << QByteArray("l\x00", 2);
    QTest::newRow("sensor tables") << QByteArray("ra") << 181 << QByteArray("a");
    // The expected start is as long as the reply, so this row checks all 16 bytes and pins down
    // the default settings.
    QTest::newRow("settings") << QByteArray("ri") << 16 << bytes({'i', 1, 0, 1, 1, 1, 0, 0, 1, 0, 255, 100, 200, 147, 23, 230});
    // This reply has no leading letter: the single byte is the level itself, 10 by default.
    QTest::newRow("back-light") << QByteArray("rf") << 1 << QByteArray("\x0a");
    QTest::newRow("odometer") << QByteArray("ro") << 9 << QByteArray("o");
    // One letter and five tables of 46 bytes: 1 + 5 * 46 = 231.
    QTest::newRow("analog tables") << QByteArray("rz") << 231 << QByteArray("z");
    QTest::newRow("e") << QByteArray("re") << 57 << QByteArray("e");
    QTest::newRow("d") << QByteArray("rd") << 2 << QByteArray("d");
    QTest::newRow("m") << QByteArray("rm") << 2 << QByteArray("m");
    QTest::newRow("c") << QByteArray("rc") << 3 << QByteArray("c");
    QTest::newRow("p") << QByteArray("rp") << 3 << QByteArray("p");
    QTest::newRow("w") << QByteArray("rw") << 6 << QByteArray("w");
    QTest::newRow("h") << QByteArray("rh") << 3 << QByteArray("h");
    QTest::newRow("u") << QByteArray("ru") << 91 << QByteArray("u");
}

void SimUnitLogicTest::answersEveryRead()
{
    QFETCH(QByteArray, request);
    QFETCH(int, length);
    QFETCH(QByteArray, start);
    UnitState state;
    UnitLogic logic(state);
    const auto reply = logic.handle(request);
    // handle() returns an optional, and an empty one means that the unit stays silent. It must be
    // checked before the reply is used.
    QVERIFY(reply);
    QCOMPARE(reply->size(), length);
    QVERIFY(reply->startsWith(start));
    QVERIFY(!logic.handle("rq")); // a letter the unit does not know gets no answer
}

void SimUnitLogicTest::storesLayoutAndReadsItBack()
{
    UnitState state;
    UnitLogic logic(state);
    QCOMPARE(logic.handle("sl"), QByteArray("O"));
    QVERIFY(state.inBracket);
    QCOMPARE(logic.handle(GaugePacket), QByteArray("O"));
    QCOMPARE(logic.handle(LightPacket), QByteArray("O"));
    // Written objects count only once the totals say so.
    QCOMPARE(logic.handle("rg"), QByteArray("g\x00", 2));
    // The first total counts the gauges and the fourth the lights, so this announces one gauge and
    // two lights, although only light 2 was written.
    QCOMPARE(logic.handle(bytes({0x77, 0x73, 1, 0, 0, 2, 0, 0x4F})), QByteArray("O"));
    QCOMPARE(logic.handle("sr"), QByteArray("O"));
    QVERIFY(!state.inBracket);

    QCOMPARE(logic.handle("rg"), QByteArray("g\x01", 2) + GaugeRecord);
    // Light 1 was never written: it comes back as zeros under its number.
    QCOMPARE(logic.handle("rl"), bytes({'l', 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}) + LightPacket.mid(2, 9));
    QCOMPARE(state.objects(ObjectKind::Gauge), QList<QByteArray>{GaugeRecord});

    // A packet without its closing "O" is not taken.
    QVERIFY(!logic.handle(QByteArray("wg") + GaugeRecord + "X"));
}

void SimUnitLogicTest::storesSettingsOdometerTablesAndBackLight()
{
    UnitState state;
    UnitLogic logic(state);
    // 15 bytes, each field given its own place in the order. They differ from the defaults, so a
    // write that was answered but not stored would show in the read.
    const QByteArray settings = bytes({3, 17, 2, 1, 4, 1, 0, 2, 23, 230, 100, 200, 147, 23, 230});
    QCOMPARE(logic.handle(QByteArray("wi") + settings + "O"), QByteArray("O"));
    QCOMPARE(logic.handle("ri"), QByteArray("i") + settings);

    // 12345.6 is written as 01 02 0D 80 and read as 00 0C 0D 80.
    QCOMPARE(logic.handle(bytes({'w', 'o', 0x01, 0x02, 0x0D, 0x80})), QByteArray("O"));
    // Set directly in the state the logic works on. The reply splits it by 10000: 2550000 is 255
    // and 0, sent as 00 FF 00 00.
    state.accumulatedOdometerTenths = 2550000;
    // The write gives the two top digits a byte each, 1 and 2, while the read joins them into 12
    // (0x0C) in a two-byte field. The lower four digits, 3456, are 0D 80 both ways.
    QCOMPARE(logic.handle("ro"), bytes({'o', 0x00, 0x0C, 0x0D, 0x80, 0x00, 0xFF, 0x00, 0x00}));

    QCOMPARE(logic.handle(bytes({'a', 8, 3, 0, 123})), QByteArray("O")); // B6 value, row 3
    QCOMPARE(logic.handle(bytes({'a', 1, 0, 128, 0})), QByteArray("O")); // O2 volts, row 0
    const QByteArray a = *logic.handle("ra");
    QCOMPARE(quint8(a.at(1)), quint8(128));
    // Offset 146 is the reply letter, the 135 bytes before this block, rows 0 to 2 at three bytes
    // each, and one byte ahead of the two-byte value.
    QCOMPARE(a.mid(1 + 135 + 9 + 1, 2), bytes({0, 123}));
    QVERIFY(!logic.handle(bytes({'a', 9, 0, 1, 0}))); // no such table

    QByteArray table(46, '\0');
    // Only the last byte is set, so a table stored short or shifted would not compare equal.
    table[45] = 1;
    QCOMPARE(logic.handle(QByteArray("wz\x03") + table), QByteArray("O"));
    // Table numbers start at 1, so table 3 follows the letter and two tables of 46 bytes. Number 6
    // is past the last one and gets no answer.
    QCOMPARE(logic.handle("rz").value().mid(1 + 92, 46), table);
    QVERIFY(!logic.handle(QByteArray("wz\x06") + table));

    QCOMPARE(logic.handle("wf\x07"), QByteArray("O"));
    QCOMPARE(logic.handle("rf"), QByteArray("\x07"));
    QCOMPARE(logic.handle("++"), QByteArray("O"));
    QCOMPARE(logic.handle("=="), QByteArray("O"));
    QCOMPARE(state.menuKeys, (QList<QByteArray>{"++", "=="}));
    QCOMPARE(logic.handle("ss"), QByteArray("O"));
    QCOMPARE(state.settingsSaves, 1);
}

void SimUnitLogicTest::firmwareUploadInProgrammingMode()
{
    UnitState state;
    // Any revision but 12 will do: the identify reply after the upload must be seen to change to
    // 12.
    state.revision = 11;
    UnitLogic logic(state);
    QCOMPARE(logic.handle("VV"), QByteArray("TD\x0b"));
    QVERIFY(!logic.handle("e")); // the loader runs only in programming mode
    QCOMPARE(logic.handle(bytes({27, 27})), QByteArray("O"));
    QCOMPARE(logic.handle("V"), QByteArray("22"));
    QCOMPARE(logic.handle("VV"), QByteArray("22"));

    QByteArray image(300, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    const QByteArray cr("\r");
    QCOMPARE(logic.handle("e"), cr);
    QCOMPARE(logic.handle(bytes({'A', 0x00, 0x00})), cr);
    QCOMPARE(logic.handle(bytes({'B', 0x01, 0x00, 'F'}) + image.left(256)), cr);
    // The address moves on by 0x80 (128) for a block of 256 bytes, so it counts two-byte words.
    QCOMPARE(logic.handle(bytes({'A', 0x00, 0x80})), cr);
    // 0x2C is 44, the rest of the 300 bytes after the first block.
    QCOMPARE(logic.handle(bytes({'B', 0x00, 0x2C, 'F'}) + image.mid(256)), cr);
    QVERIFY(state.firmware.isEmpty()); // kept only when the upload ends
    // "E" does several things at once, checked below: it keeps the joined blocks as the firmware,
    // counts the upload, leaves programming mode and raises the revision to 12.
    QCOMPARE(logic.handle("E"), cr);
    QCOMPARE(state.firmware, image);
    QCOMPARE(state.firmwareUploads, 1);
    QVERIFY(!state.programmingMode);
    QCOMPARE(logic.handle("VV"), QByteArray("TD\x0c"));
}

void SimUnitLogicTest::programmingModeTakesOnlyLoaderRequests()
{
    UnitState state;
    // Set before the first request, so the test does not depend on the escape request to enter the
    // mode.
    state.programmingMode = true;
    UnitLogic logic(state);
    QCOMPARE(logic.handle("VV"), QByteArray("22"));
    QVERIFY(!logic.handle("rg"));
    QVERIFY(!logic.handle("sl"));
    QVERIFY(!logic.handle("wf\x05"));
    // Still the default: a refused write must not only stay unanswered but also leave the state
    // alone.
    QCOMPARE(state.backLight, 10);
    QCOMPARE(logic.handle(bytes({27, 27})), QByteArray("O"));
    QCOMPARE(logic.handle("E"), QByteArray("\r"));
    QCOMPARE(state.firmwareUploads, 0); // no "e": nothing was uploaded
    QCOMPARE(logic.handle("VV"), QByteArray("TD\x0c"));
}

void SimUnitLogicTest::revertReloadsSavedLayout()
{
    UnitState state;
    UnitLogic logic(state);
    logic.handle(GaugePacket);
    logic.handle(bytes({0x77, 0x73, 1, 0, 0, 0, 0, 0x4F}));
    QCOMPARE(logic.handle("sg"), QByteArray("O"));
    // Zero totals empty the working layout, while the copy kept by "sg" still counts one gauge.
    logic.handle(bytes({0x77, 0x73, 0, 0, 0, 0, 0, 0x4F}));
    QCOMPARE(logic.handle("rg"), QByteArray("g\x00", 2));
    // Going into programming mode and out again with "E" brings the saved layout back, without any
    // upload.
    logic.handle(bytes({27, 27}));
    logic.handle("V");
    logic.handle("E");
    QCOMPARE(logic.handle("rg"), QByteArray("g\x01", 2) + GaugeRecord);
}

void SimUnitLogicTest::stateSurvivesSaveAndLoad()
{
    QTemporaryDir dir;
    UnitState state;
    UnitLogic logic(state);
    logic.handle(GaugePacket);
    logic.handle(LightPacket);
    logic.handle(bytes({0x77, 0x73, 1, 0, 0, 2, 0, 0x4F}));
    logic.handle("sg");
    logic.handle("wf\x03");
    logic.handle(bytes({'w', 'o', 0x01, 0x02, 0x0D, 0x80}));
    // Zero and 255 show that the file keeps raw binary data, not just text.
    state.firmware = bytes({0, 1, 2, 255});
    state.revision = 9;
    const QString file = dir.filePath("unit.json");
    QVERIFY(state.save(file));

    UnitState loaded;
    QString error;
    QVERIFY2(loaded.load(file, &error), qPrintable(error));
    QCOMPARE(loaded.layout, state.layout);
    // savedLayout is optional, so it is tested before it is read.
    QVERIFY(loaded.savedLayout && *loaded.savedLayout == state.layout);
    QCOMPARE(loaded.backLight, 3);
    QCOMPARE(loaded.baseOdometerTenths, 123456u);
    QCOMPARE(loaded.firmware, state.firmware);
    QCOMPARE(loaded.revision, 9);
    QCOMPARE(loaded.settings, state.settings);
    QCOMPARE(UnitLogic(loaded).handle("rl"), UnitLogic(state).handle("rl"));
}

void SimUnitLogicTest::corruptStateFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not json") << QByteArray("{ revision: ");
    // Four base64 characters give three bytes, too few for the 15 of the settings. The gauge
    // record below fails the same way against its 24.
    QTest::newRow("short settings") << QByteArray(R"({"settings": "AAEC"})");
    QTest::newRow("bad base64") << QByteArray(R"({"firmware": "@@@"})");
    QTest::newRow("revision out of range") << QByteArray(R"({"revision": 300})");
    QTest::newRow("wrong record size")
        << QByteArray(R"({"layout": {"gauges": {"count": 1, "records": ["AAEC"]}}})");
    // 256 is the first count that no longer fits the single count byte of a reply.
    QTest::newRow("count out of range")
        << QByteArray(R"({"layout": {"bars": {"count": 256, "records": []}}})");
}

void SimUnitLogicTest::corruptStateFileChangesNothing()
{
    QFETCH(QByteArray, json);
    UnitState state;
    // A level other than the default 10, so the check below also catches a failed load that resets
    // the state.
    state.backLight = 4;
    QString error;
    QVERIFY(!state.fromJson(json, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(state.backLight, 4);
    QVERIFY(!state.load(QStringLiteral("/nonexistent/kv7-sim-state.json")));
}

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SimUnitLogicTest)
#include "tst_sim_unit_logic.moc"
