// The calibration tables without a window: the edit clamps, the points of the
// replies "a" and "z", the point writes "a" and the whole-table writes "wz".
#include "ByteList.h"

#include "device/AnalogTables.h"
#include "device/CalibrationTable.h"
#include "device/SensorTables.h"
#include "device/SensorWritesInFlight.h"

#include <QTest>

namespace {
// A table as the page would hold it: every cell's text read back as a number.
CalibrationTable::Table fromTexts(const QStringList &volts, const QStringList &reals)
{
    CalibrationTable::Table t;
    for (int p = 0; p < CalibrationTable::Points; ++p) {
        t[p].volts = CalibrationTable::CellNumber(volts.value(p, QStringLiteral("0")));
        t[p].real = CalibrationTable::CellNumber(reals.value(p, QStringLiteral("0")));
    }
    return t;
}

// The number a cell shows after a read, read back from the cell's text.
double throughCell(double v)
{
    return CalibrationTable::CellNumber(CalibrationTable::CellText(v));
}
} // namespace

class CalibrationTablesTest : public QObject
{
    Q_OBJECT
private slots:
    void clampOfAnEditedCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("volt 7") << 0 << "7" << "5";
        QTest::newRow("volt 5.2") << 0 << "5.2" << "5";
        QTest::newRow("volt 5.01") << 0 << "5.01" << "5";
        QTest::newRow("volt 5 stays") << 0 << "5" << "5";
        QTest::newRow("volt 4.99 just below stays") << 0 << "4.99" << "4.99";
        QTest::newRow("volt 5.000 stays as typed") << 0 << "5.000" << "5.000";
        QTest::newRow("volt 2.555 stays") << 0 << "2.555" << "2.555";
        QTest::newRow("volt -0.5") << 0 << "-0.5" << "0";
        QTest::newRow("volt 0 stays") << 0 << "0" << "0";
        QTest::newRow("volt not a number stays") << 0 << "abc" << "abc";
        QTest::newRow("volt leading number counts") << 0 << "9 V" << "5";
        QTest::newRow("real 4000") << 1 << "4000" << "3200";
        QTest::newRow("real 3200.5") << 1 << "3200.5" << "3200";
        QTest::newRow("real 3200 stays") << 1 << "3200" << "3200";
        QTest::newRow("real 3200.0 stays as typed") << 1 << "3200.0" << "3200.0";
        QTest::newRow("real 3199.9 just below stays") << 1 << "3199.9" << "3199.9";
        QTest::newRow("real 3100 stays") << 1 << "3100" << "3100";
        QTest::newRow("real 0 stays") << 1 << "0" << "0";
        QTest::newRow("real 6 stays") << 1 << "6" << "6";
        QTest::newRow("real -1") << 1 << "-1" << "0";
        QTest::newRow("real -0.01") << 1 << "-0.01" << "0";
        QTest::newRow("other column") << 2 << "99999" << "99999";
    }
    void clampOfAnEditedCell()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(CalibrationTable::ClampedCell(column, typed).value_or(typed), shown);
    }

    void pointOnTheWire_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<double>("volts");
        QTest::addColumn<double>("real");
        QTest::newRow("128 1 0") << bytes({128, 1, 0}) << 2.5 << 25.6;
        QTest::newRow("volt 0") << bytes({0, 0, 0}) << 0.0 << 0.0;
        QTest::newRow("volt 1") << bytes({1, 0, 0}) << 0.01 << 0.0;
        QTest::newRow("volt 50") << bytes({50, 0, 0}) << 0.98 << 0.0;
        QTest::newRow("volt 51") << bytes({51, 0, 0}) << 1.0 << 0.0;
        QTest::newRow("volt 100") << bytes({100, 0, 0}) << 1.96 << 0.0;
        QTest::newRow("volt 254") << bytes({254, 0, 0}) << 4.98 << 0.0;
        QTest::newRow("volt 255") << bytes({255, 0, 0}) << 5.0 << 0.0;
        QTest::newRow("real 125 0") << bytes({0, 125, 0}) << 0.0 << 3200.0;
        QTest::newRow("real 0C 80") << bytes({0, 0x0C, 0x80}) << 0.0 << 320.0;
        QTest::newRow("real FF FF") << bytes({0, 0xFF, 0xFF}) << 0.0 << 6553.5;
    }
    void pointOnTheWire()
    {
        QFETCH(QByteArray, wire);
        QFETCH(double, volts);
        QFETCH(double, real);
        const CalibrationPoint point = CalibrationPoint::Read(wire, 0);
        QCOMPARE(point.volts, volts);
        QCOMPARE(point.real, real);
        // Shown in a cell and written back untouched, the point gives its bytes again.
        const CalibrationPoint shown{throughCell(point.volts), throughCell(point.real)};
        QCOMPARE(shown.Write(), wire);
    }

    // Every byte and every two-byte value read from the unit, shown in a cell and
    // left alone, reads back as the very number stored, so a write skips it, and
    // it is written as the same bytes.
    void everyValueSurvivesTheCell()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray wire = bytes({b, 0, 0});
            const CalibrationPoint point = CalibrationPoint::Read(wire, 0);
            QCOMPARE(throughCell(point.volts), point.volts);
            QCOMPARE((CalibrationPoint{throughCell(point.volts), 0}.Write()), wire);
        }
        for (int word = 0; word < 65536; ++word) {
            const QByteArray wire = bytes({0, word >> 8, word & 0xFF});
            const CalibrationPoint point = CalibrationPoint::Read(wire, 0);
            const double shown = throughCell(point.real);
            if (shown != point.real || CalibrationPoint{0, shown}.Write() != wire)
                QFAIL(qPrintable(QStringLiteral("tenths %1 shown as %2").arg(word).arg(CalibrationTable::CellText(point.real))));
        }
    }

    void cellTextIsShortest()
    {
        QCOMPARE(CalibrationTable::CellText(2.49), QStringLiteral("2.49"));
        QCOMPARE(CalibrationTable::CellText(6553.5), QStringLiteral("6553.5"));
        QCOMPARE(CalibrationTable::CellText(5), QStringLiteral("5"));
        QCOMPARE(CalibrationTable::CellText(0), QStringLiteral("0"));
        QCOMPARE(CalibrationTable::CellText(1234.5), QStringLiteral("1234.5"));
    }

    void pointWriteBytes_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("volt 0") << SensorTables::VoltWrite(1, 0, 0) << bytes({'a', 1, 0, 0, 0});
        QTest::newRow("volt 0.01") << SensorTables::VoltWrite(2, 1, 0.01) << bytes({'a', 2, 1, 1, 0});
        QTest::newRow("volt 0.98") << SensorTables::VoltWrite(3, 2, 0.98) << bytes({'a', 3, 2, 50, 0});
        QTest::newRow("volt 1") << SensorTables::VoltWrite(4, 14, 1) << bytes({'a', 4, 14, 51, 0});
        QTest::newRow("volt 2.5") << SensorTables::VoltWrite(1, 7, 2.5) << bytes({'a', 1, 7, 128, 0});
        QTest::newRow("volt 4.98") << SensorTables::VoltWrite(1, 0, 4.98) << bytes({'a', 1, 0, 254, 0});
        QTest::newRow("volt 5") << SensorTables::VoltWrite(1, 0, 5) << bytes({'a', 1, 0, 255, 0});
        QTest::newRow("real 12.3") << SensorTables::RealWrite(4, 3, 12.3) << bytes({'a', 8, 3, 0, 123});
        QTest::newRow("real 25.6") << SensorTables::RealWrite(1, 0, 25.6) << bytes({'a', 5, 0, 1, 0});
        QTest::newRow("real 3200") << SensorTables::RealWrite(2, 9, 3200) << bytes({'a', 6, 9, 125, 0});
        QTest::newRow("real 6553.5") << SensorTables::RealWrite(3, 0, 6553.5) << bytes({'a', 7, 0, 255, 255});
    }
    void pointWriteBytes()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, expected);
        QCOMPARE(request, expected);
    }

    // After a read, only the B6 value of row 3 is changed to 12.3: one write.
    void onlyTheChangedCellIsWritten()
    {
        QByteArray reply(SensorTables::ReplySize, '\0');
        for (int i = 0; i < reply.size(); ++i)
            reply[i] = char((i * 37 + 11) % 256);
        const auto stored = SensorTables::Decode(reply);
        QVERIFY(stored);
        SensorTables::Tables4 cells;
        for (int k = 0; k < SensorTables::Tables; ++k) {
            for (int p = 0; p < CalibrationTable::Points; ++p)
                cells[k][p] = {throughCell((*stored)[k][p].volts), throughCell((*stored)[k][p].real)};
        }
        QCOMPARE(SensorTables::PointWrites(cells, *stored), QList<QByteArray>{});
        cells[3][3].real = CalibrationTable::CellNumber(QStringLiteral("12.3"));
        const QList<QByteArray> once{bytes({'a', 8, 3, 0, 123})};
        QCOMPARE(SensorTables::PointWrites(cells, *stored), once);
        QCOMPARE(SensorTables::PointWrites(cells, *stored), once);  // the same cells and copy, the same writes
    }

    // Writes go row by row; within a row O2 volt, O2 value, ELD volt, ... B6 value.
    void writesLeaveInRowOrder()
    {
        const SensorTables::Tables4 stored{};
        SensorTables::Tables4 cells{};
        cells[0][5].volts = 1;     // O2 volt, row 5
        cells[3][0].real = 10;     // B6 value, row 0
        cells[0][0].real = 0.5;    // O2 value, row 0
        cells[1][5].real = 3200;   // ELD value, row 5
        cells[2][0].volts = 0.01;  // EGR volt, row 0
        cells[3][14].volts = 5;    // B6 volt, row 14
        const QList<QByteArray> expected{
            bytes({'a', 5, 0, 0, 5}),   bytes({'a', 3, 0, 1, 0}),   bytes({'a', 8, 0, 0, 100}),
            bytes({'a', 1, 5, 51, 0}),  bytes({'a', 6, 5, 125, 0}), bytes({'a', 4, 14, 255, 0}),
        };
        QCOMPARE(SensorTables::PointWrites(cells, stored), expected);
    }

    // Before any read everything stored is 0: exactly the non-zero cells go out.
    // Writes on their way count towards what the unit will hold, the latest of a
    // cell winning; an acknowledged write is handed back once, and a write the
    // link has let go of (given up, or dropped with its queue) no longer counts.
    void writesOnTheirWay()
    {
        SensorWritesInFlight inFlight;
        SensorTables::Tables4 stored{};
        stored[0][0] = {1, 10};
        const auto o2Volt = std::make_shared<Packet>(AckO, SensorTables::VoltWrite(1, 0, 2));
        const auto o2VoltAgain = std::make_shared<Packet>(AckO, SensorTables::VoltWrite(1, 0, 3));
        auto b6Real = std::make_shared<Packet>(AckO, SensorTables::RealWrite(4, 3, 12.3));
        inFlight.Queued(o2Volt, {1, 0, CalibrationTable::VoltColumn, 2});
        inFlight.Queued(b6Real, {4, 3, CalibrationTable::RealColumn, 12.3});
        inFlight.Queued(o2VoltAgain, {1, 0, CalibrationTable::VoltColumn, 3});

        SensorTables::Tables4 expected = stored;
        expected[0][0].volts = 3;
        expected[3][3].real = 12.3;
        QCOMPARE(inFlight.Expected(stored), expected);

        const Packet other(AckO, QByteArrayLiteral("ss"));
        QVERIFY(!inFlight.Acknowledged(other));
        const auto first = inFlight.Acknowledged(*o2Volt);
        QVERIFY(first);
        QCOMPARE(first->table, 1);
        QCOMPARE(first->row, 0);
        QCOMPARE(first->column, CalibrationTable::VoltColumn);
        QCOMPARE(first->value, 2.0);
        QVERIFY(!inFlight.Acknowledged(*o2Volt));
        QCOMPARE(inFlight.Expected(stored), expected);  // the later write still on its way

        b6Real.reset();  // the link dropped it
        expected[3][3].real = 0;
        QCOMPARE(inFlight.Expected(stored), expected);
        QVERIFY(inFlight.Acknowledged(*o2VoltAgain));
        QCOMPARE(inFlight.Expected(stored), stored);
    }

    void beforeAnyReadNonZeroCellsAreWritten()
    {
        SensorTables::Tables4 cells{};
        cells[1] = fromTexts({"0", "0", "0.45"}, {"", "abc", "14.7"});
        QCOMPARE(SensorTables::PointWrites(cells, SensorTables::Tables4{}),
                 (QList<QByteArray>{bytes({'a', 2, 2, 23, 0}), bytes({'a', 6, 2, 0, 147})}));
    }

    void sensorReplyLayout()
    {
        QByteArray reply(SensorTables::ReplySize, '\0');
        // Table 3 (EGR lift), point 2 at 45 * 2 + 3 * 1 = 93.
        reply[93] = char(128);
        reply[94] = char(1);
        reply[95] = char(0);
        // Table 4 (B6), point 15 at 45 * 3 + 3 * 14 = 177.
        reply[177] = char(255);
        reply[178] = char(0xFF);
        reply[179] = char(0xFF);
        const auto tables = SensorTables::Decode(reply);
        QVERIFY(tables);
        QCOMPARE((*tables)[2][1], (CalibrationPoint{2.5, 25.6}));
        QCOMPARE((*tables)[3][14], (CalibrationPoint{5, 6553.5}));
        QCOMPARE((*tables)[0][0], (CalibrationPoint{0, 0}));
    }

    void wrongLengthIsRefused_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {0, 179, 180, 181, 229, 230, 231})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void wrongLengthIsRefused()
    {
        QFETCH(int, size);
        QCOMPARE(SensorTables::Decode(QByteArray(size, '\1')).has_value(), size == 180);
        QCOMPARE(AnalogTables::Decode(QByteArray(size, '\1')).has_value(), size == 230);
    }

    void analogZeroReply()
    {
        const auto tables = AnalogTables::Decode(QByteArray(AnalogTables::ReplySize, '\0'));
        QVERIFY(tables);
        for (const AnalogTable &t : *tables)
            QCOMPARE(t, AnalogTable{});
    }

    void analogReplyLayout()
    {
        QByteArray reply(AnalogTables::ReplySize, '\0');
        // AN2 starts at 46: point 1 = 51, 0x0C 0x80; its flag at 91 is 2.
        reply[46] = char(51);
        reply[47] = char(0x0C);
        reply[48] = char(0x80);
        reply[91] = char(2);
        // AN5 starts at 184: point 15 at 184 + 42 = 226.
        reply[226] = char(100);
        reply[227] = char(0xFF);
        reply[228] = char(0xFF);
        const auto tables = AnalogTables::Decode(reply);
        QVERIFY(tables);
        QCOMPARE((*tables)[1].points[0], (CalibrationPoint{1, 320}));
        QVERIFY((*tables)[1].showDecimals);
        QVERIFY(!(*tables)[0].showDecimals);
        QCOMPARE((*tables)[4].points[14], (CalibrationPoint{1.96, 6553.5}));
        // A flag byte of 2 goes back as 1; the points as they came.
        QByteArray record = reply.mid(46, 46);
        record[45] = char(1);
        QCOMPARE(AnalogTables::Record((*tables)[1]), record);
        QCOMPARE(AnalogTables::Record((*tables)[4]), reply.mid(184, 46));
    }

    void analogWriteRequest()
    {
        AnalogTable third;
        third.showDecimals = true;
        const QByteArray expected = QByteArray("wz") + char(3) + QByteArray(45, '\0') + char(1);
        QCOMPARE(expected.size(), 49);
        QCOMPARE(AnalogTables::WriteRequest(3, third), expected);
        QCOMPARE(AnalogTables::WriteRequest(1, AnalogTable{}), QByteArray("wz") + char(1) + QByteArray(46, '\0'));

        AnalogTable typed;
        typed.points = fromTexts({"2.503", "4.99", "5"}, {"3200", "12.3", "0.1"});
        const QByteArray record = AnalogTables::Record(typed);
        QCOMPARE(record.left(9), bytes({128, 125, 0, 255, 0, 123, 255, 0, 1}));
    }

    // A cell that somehow holds a number beyond its range still gives bytes in
    // 0..255: clamped, never wrapped.
    void outOfRangeCellsAreClampedOnTheWire()
    {
        QCOMPARE((CalibrationPoint{-1, -5}.Write()), bytes({0, 0, 0}));
        QCOMPARE((CalibrationPoint{9, 7000}.Write()), bytes({255, 255, 255}));
    }
};

QTEST_GUILESS_MAIN(CalibrationTablesTest)
#include "tst_device_calibration_tables.moc"
