// Importing a layout image onto the page on screen: the erase question, the
// batch on the link, kind limits, and damaged images that must change nothing.
#include "TransferFixture.h"

#include "app/MsgBox.h"
#include "transfer/LayoutFile.h"
#include "transfer/ObjectPacket.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <utility>

namespace {
// Values above 127 keep their bit pattern in the cast, so record bytes can be given as plain
// numbers from 0 to 255.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

QByteArray gaugeRecord(int x)
{
    // Nineteen bytes: kind 1, x, y 20, radius 15, three segment fields, then the words min 0, max
    // 9000 and warn 8000, three style bytes, type 1, page 6 and set 4. Page 6 differs from the
    // page on screen in these tests, so an import that kept it would show.
    return bytes({1, x, 20, 15, 4, 0, 9, 0, 0, 0x23, 0x28, 0x1F, 0x40, 5, 0, 0, 1, 6, 4});
}

// Fourteen bytes: kind 5, x, y, width, height, the words min 0, max 100 and warn 50, then type 3,
// page 4 and set 0.
const QByteArray kGraphRecord = bytes({5, 1, 2, 100, 40, 0, 0, 0, 100, 0, 50, 3, 4, 0});

// What happens while an erase pauses.
enum class Pause { ReadRunning, ReadOver, Disconnect };

// Stands in for the erase question: it gives a fixed answer and counts how often it was asked. The
// hook keeps a pointer to this object, which therefore has to outlive the import.
struct Asked
{
    int times = 0;
    bool answer = false;
    std::function<bool()> hook() { return [this] { ++times; return answer; }; }
};
} // namespace
// Lets the enum pass through the test table's columns; the macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Pause)

class LayoutImportTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before each data row, so a notice raised by one row cannot be counted in the next.
        messages.clear();
        MsgBoxForTests::SetSink([this](const QString &text) { messages.append(text); });
    }
    // The sink refers to this object's list, so it is taken away after each row.
    void cleanup() { MsgBoxForTests::ResetSink(); }

    void emptyFileAsksAndSendsTheBatch_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void emptyFileAsksAndSendsTheBatch()
    {
        QFETCH(bool, yes);
        TransferFixture f;
        auto g = f.add(f.lcd.gauges, 2, 1);
        f.order = {g};
        Asked asked{0, yes};
        // The image holds no records, so whatever reaches the queue comes from the erase and from
        // the import's own bracket.
        QVERIFY(f.transfer.Import(bytes({2, 1, 0}), asked.hook()));
        QCOMPARE(asked.times, 1);
        const auto q = f.queued();
        if (yes) {
            // The erase has a bracket of its own, ahead of the import's.
            QCOMPARE(q, (QList<QByteArray>{"sl", totals(0, 0, 0, 0, 0), totals(0, 0, 0, 0, 0), "sr", "sl",
                                           totals(0, 0, 0, 0, 0), "sr"}));
            QVERIFY(f.order.isEmpty());
        } else {
            // Answering No refuses only the erase. The import goes on, sends the gauge already on
            // the page again as number 1 and counts it, so the unit gets a complete batch even
            // with nothing added.
            QCOMPARE(q.size(), 4);
            QCOMPARE(q[0], QByteArray("sl"));
            QCOMPARE(q[1].left(3), QByteArray("wg\x01"));
            QCOMPARE(q[2], totals(1, 0, 0, 0, 0));
            QCOMPARE(q[3], QByteArray("sr"));
            QCOMPARE(f.order, QList<DisplayObjectPtr>{g});
        }
    }

    void noQuestionUnlessAskEraseIsOne_data()
    {
        QTest::addColumn<int>("askErase");
        QTest::newRow("0") << 0;
        QTest::newRow("2") << 2;
        QTest::newRow("255") << 255;
    }
    void noQuestionUnlessAskEraseIsOne()
    {
        QFETCH(int, askErase);
        TransferFixture f;
        Asked asked{0, true};
        // The hook would say yes, so a count of 0 proves that it was not called. Only the exact
        // value 1 asks; other non-zero flags do not.
        QVERIFY(f.transfer.Import(bytes({2, askErase, 1}) + gaugeRecord(30), asked.hook()));
        QCOMPARE(asked.times, 0);
        QCOMPARE(f.lcd.gauges.size(), 1);
    }

    void objectsLandOnThePageOnScreen()
    {
        TransferFixture f;
        f.page = 2;
        auto existing = f.add(f.lcd.txts, 2, 1);
        f.order = {existing};
        // A light and a gauge saved from another page, gauge colour 0 in memory.
        QByteArray image = bytes({2, 0, 3, 4, 10, 20, 3, 1, 1, 4, 9}) + gaugeRecord(30);
        // The image's flag is 0, so no question is due and an empty function can be passed.
        QVERIFY(f.transfer.Import(image, {}));
        QCOMPARE(f.order.size(), 3);
        QCOMPARE(f.order[0], DisplayObjectPtr(existing));
        auto light = std::dynamic_pointer_cast<Light>(f.order[1]);
        auto gauge = std::dynamic_pointer_cast<Gauge>(f.order[2]);
        QVERIFY(light && gauge);
        QCOMPARE(light->page, 2);
        // New objects are numbered on from those already on the page: the text has pos 1, so the
        // light gets 2 and the gauge 3. The page 4 and page 6 in their records are ignored.
        QCOMPARE(light->pos, 2);
        QCOMPARE(light->x, 10);
        QCOMPARE(light->type, 1);
        QCOMPARE(gauge->page, 2);
        QCOMPARE(gauge->pos, 3);
        // The record has no colour byte; the 1 is the reader's preset carried over to the new
        // gauge. fill has neither byte nor preset and stays 0.
        QCOMPARE(gauge->col, 1);
        QCOMPARE(gauge->max, 9000);
        QCOMPARE(gauge->warn, 8000);
        QCOMPARE(gauge->fill, 0);
        // The unknown kind byte 9 took one step of the count and nothing else.
        QCOMPARE(f.lcd.lights.size(), 1);
        QCOMPARE(f.lcd.gauges.size(), 1);
        // The imported objects are the selection.
        QCOMPARE(f.lcd.SelObj, (QList<DisplayObjectPtr>{light, gauge}));
        // Gauge and light spell the flag differently, so each is checked through its own type. The
        // text that was there before must not join the selection.
        QVERIFY(light->selected && gauge->Selected && !existing->selected);
    }

    void limitsDropRecordsAndKeepStep()
    {
        TransferFixture f;
        // The gauges are spread over pages 3 to 6 and none is on page 2, so the refusal that
        // follows shows that the limit counts the whole canvas, not the page on screen.
        for (int i = 0; i < LayoutTransfer::kMaxGauges; ++i)
            f.add(f.lcd.gauges, 3 + i % 4, 1);
        // One gauge too many, two graphs for one page, then a light. The light comes out right
        // only if the dropped records were still read to their full length.
        const QByteArray image = bytes({2, 0, 4}) + gaugeRecord(30) + kGraphRecord + kGraphRecord
                                 + bytes({4, 10, 20, 3, 1, 1, 2});
        QVERIFY(f.transfer.Import(image, {}));
        QCOMPARE(f.lcd.gauges.size(), LayoutTransfer::kMaxGauges);
        QCOMPARE(f.lcd.Graphs.size(), 1);
        QCOMPARE(f.lcd.lights.size(), 1);
        // The gauge over the limit is dropped without a notice; only the second graph raises one.
        QCOMPARE(messages, QStringList{"Only One Real-Time Graph Can Be Added Per Page."});
        QCOMPARE(f.order.size(), 2);
    }

    void damagedImageChangesNothing_data()
    {
        // The record row keeps 10 of a gauge's 19 bytes, the count row promises three records and
        // brings two, and the text row declares 200 bytes with two present.
        QTest::addColumn<QByteArray>("image");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header cut") << bytes({2, 1});
        QTest::newRow("truncated record") << bytes({2, 1, 1}) + gaugeRecord(30).left(10);
        QTest::newRow("count past the records") << bytes({2, 1, 3}) + gaugeRecord(30) + gaugeRecord(40);
        QTest::newRow("text length past the end") << bytes({2, 1, 1, 2, 1, 2, 0, 200, 'A', 'B'});
    }
    void damagedImageChangesNothing()
    {
        QFETCH(QByteArray, image);
        TransferFixture f;
        // With a unit connected a started import would raise the busy flag, so finding it still
        // down at the end means something.
        Spec::LinkConnected = [] { return true; };
        auto g = f.add(f.lcd.gauges, 2, 1);
        f.order = {g};
        f.lcd.SelObj = {g};
        Asked asked{0, true};
        QString error;
        QVERIFY(!f.transfer.Import(image, asked.hook(), &error));
        QVERIFY(!error.isEmpty());
        // The image is read in full before the question is put; nobody is asked to erase a page
        // for a file that cannot be loaded.
        QCOMPARE(asked.times, 0);
        QVERIFY(f.queued().isEmpty());
        QCOMPARE(f.order, QList<DisplayObjectPtr>{g});
        QCOMPARE(f.lcd.gauges.size(), 1);
        QCOMPARE(f.lcd.SelObj.size(), 1);
        QVERIFY(!Spec::WaitR);
    }

    // A read-back of the unit's layout running, or begun while the erase question
    // was open: the kind lists are half filled, so nothing is erased, added or sent.
    void readBackRefusesTheImport_data()
    {
        QTest::addColumn<int>("askErase");
        QTest::addColumn<bool>("readingBefore");  // already reading when the import starts
        QTest::newRow("reading, no question") << 0 << true;
        QTest::newRow("reading, question") << 1 << true;
        QTest::newRow("read begins during the question") << 1 << false;
    }
    void readBackRefusesTheImport()
    {
        QFETCH(int, askErase);
        QFETCH(bool, readingBefore);
        TransferFixture f;
        Spec::LinkConnected = [] { return true; };
        auto g = f.add(f.lcd.gauges, 2, 1);
        f.order = {g};
        bool reading = readingBefore;
        // The transfer asks this function each time it needs to know, and it looks at the local
        // flag by reference, so a read can begin in the middle of an import.
        f.transfer.layoutBeingRead = [&reading] { return reading; };
        // Answers yes and starts a read in the same moment. In the last row a check made only
        // before the question would still let the import through.
        const auto erase = [&reading] {
            reading = true;
            return true;
        };
        QString error;
        QVERIFY(!f.transfer.Import(bytes({2, askErase, 1}) + gaugeRecord(30), erase, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(f.queued().isEmpty());
        QCOMPARE(f.order, QList<DisplayObjectPtr>{g});
        QCOMPARE(f.lcd.gauges.size(), 1);
        QVERIFY(!Spec::WaitR);

        // Once the read is over the same image comes in.
        reading = false;
        f.transfer.layoutBeingRead = [&reading] { return reading; };
        // A refusal leaves nothing behind that blocks later imports: the old gauge and the new one
        // make two.
        QVERIFY(f.transfer.Import(bytes({2, 0, 1}) + gaugeRecord(30), {}));
        QCOMPARE(f.lcd.gauges.size(), 2);
    }

    // The erase pauses before its totals. A read-back begun meanwhile (a unit
    // identifying itself, Read) has filled the lists again, or is filling them,
    // when the erase ends: the records stay out, and nothing is counted from
    // those lists. A link that only closes meanwhile stops nothing.
    void eraseThenImportAcrossItsPause_data()
    {
        QTest::addColumn<Pause>("pause");
        QTest::addColumn<bool>("stops");
        QTest::newRow("read begun, still running") << Pause::ReadRunning << true;
        QTest::newRow("read begun and over") << Pause::ReadOver << true;
        QTest::newRow("disconnect alone") << Pause::Disconnect << false;
    }
    void eraseThenImportAcrossItsPause()
    {
        QFETCH(Pause, pause);
        QFETCH(bool, stops);
        TransferFixture f;
        auto g = f.add(f.lcd.gauges, 2, 1);
        // A gauge on another page gives the erase something to send: once page 2 is empty it moves
        // up to number 1.
        auto other = f.add(f.lcd.gauges, 3, 1);
        f.order = {g};
        bool reading = false;
        f.transfer.layoutBeingRead = [&reading] { return reading; };
        // The first reading of the clock after the question is the erase's pause.
        bool erasing = false;
        Clock::SetSource([&] {
            // The exchange clears the flag as it tests it, so the break happens at one reading and
            // later ones merely move the clock on.
            if (std::exchange(erasing, false)) {
                // As the window does when a read begins, and when the link closes.
                f.transfer.BreakOff();
                if (pause != Pause::Disconnect)
                    f.transfer.ReadBegun();
                // In the ReadOver row this is already false again when the erase ends. Asking
                // whether a read is running would then say no, so the import must also remember
                // that one has begun.
                reading = pause == Pause::ReadRunning;
            }
            return f.now += 17;
        });
        // The assignment yields true, so this both arms the clock and answers yes.
        const auto yes = [&erasing] { return erasing = true; };
        QString error;
        QCOMPARE(f.transfer.Import(bytes({2, 1, 1}) + gaugeRecord(30), yes, &error), !stops);
        QCOMPARE(error.isEmpty(), !stops);
        // The erase's batch goes without its counts.
        const QList<QByteArray> erase{"sl", ObjectPacket::For(*other, 1), "sr"};
        if (stops) {
            QCOMPARE(f.lcd.gauges, (QList<std::shared_ptr<Gauge>>{other}));
            QVERIFY(f.order.isEmpty());
            QCOMPARE(f.queued(), erase);
        } else {
            // The surviving gauge and the imported one. The break cost the erase its counts, but
            // the import's own bracket still ends with fresh totals of two gauges.
            QCOMPARE(f.lcd.gauges.size(), 2);
            QCOMPARE(f.order.size(), 1);
            QCOMPARE(f.queued().first(3), erase);
            QCOMPARE(f.queued().last(2), (QList<QByteArray>{totals(2, 0, 0, 0, 0), "sr"}));
        }
    }

    void busyFlagOnlyWithAUnit()
    {
        TransferFixture f;
        QVERIFY(f.transfer.Import(bytes({2, 0, 1}) + gaugeRecord(30), {}));
        QVERIFY(!Spec::WaitR);
        QCOMPARE(f.lcd.gauges.size(), 1);
        Spec::LinkConnected = [] { return true; };
        // Even an image without records opens a batch, and with a unit connected that raises the
        // busy flag. The fixture lowers it again when it is destroyed.
        QVERIFY(f.transfer.Import(bytes({2, 0, 0}), {}));
        QVERIFY(Spec::WaitR);
    }

    void saveAndLoadGiveTheSamePage()
    {
        TransferFixture from;
        // Gauge, text and bar are given pos 3, 1 and 2, so the drawing order, text, bar, gauge,
        // differs from the order they are added in.
        auto g = from.add(from.lcd.gauges, 2, 3);
        g->x = 119; g->y = 63; g->radius = 60; g->style = 133; g->segments = 7; g->segend = 160;
        g->max = 160; g->warn = 120; g->type = 13; g->set = 6; g->col = 1;
        auto t = from.add(from.lcd.txts, 2, 1);
        t->text = QByteArray("SPEED\0\0\0\0\0", 10); t->font = 10; t->ori = 2; t->style = 2; t->x = 5;
        auto b = from.add(from.lcd.bars, 2, 2);
        b->x = 3; b->width = 200; b->height = 10; b->max = 9000; b->col = 1; b->type = 1;
        // Builds the order from the pos values first; the page image is written from that order,
        // which is how it survives the file.
        from.transfer.AddObjects();
        const QByteArray image = from.transfer.PageImage();

        TransferFixture to;
        // A written image carries flag 1, so the question is asked here even though the target
        // page is empty.
        QVERIFY(to.transfer.Import(image, [] { return true; }));
        QCOMPARE(to.order.size(), from.order.size());
        for (int i = 0; i < to.order.size(); ++i) {
            QCOMPARE(to.order[i]->Kind(), from.order[i]->Kind());
            QCOMPARE(to.order[i]->pos, i + 1);
            QCOMPARE(to.order[i]->page, 2);
            QVERIFY(to.order[i]->isSelected());
        }
        // Same stored fields: writing the loaded page gives the same image.
        QCOMPARE(to.transfer.PageImage(), image);
        QCOMPARE(std::static_pointer_cast<Txt>(to.order[0])->text, t->text);
    }

    void everyTemplateLoads_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(KV7_TEMPLATES_DIR));
        for (const QString &name : dir.entryList({QStringLiteral("*.kv7")}))
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }
    void everyTemplateLoads()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray image = file.readAll();
        TransferFixture f;
        // The templates are stored for page 2; showing page 3 proves that the objects move to the
        // page on screen.
        f.page = 3;
        QVERIFY(f.transfer.Import(image, [] { return true; }));
        // As many objects as records: on a fresh canvas no template loses one to a limit or an
        // unknown kind.
        QCOMPARE(f.order.size(), LayoutFile::Read(image)->records.size());
        QVERIFY(messages.isEmpty());
        for (const auto &obj : f.order)
            QCOMPARE(obj->page, 3);
        QCOMPARE(f.queued().first(), QByteArray("sl"));
        QCOMPARE(f.queued().last(), QByteArray("sr"));
    }

private:
    // Texts of the notices raised during the current row, in the order they came.
    QStringList messages;
};

QTEST_MAIN(LayoutImportTest)
#include "tst_LayoutImport.moc"
