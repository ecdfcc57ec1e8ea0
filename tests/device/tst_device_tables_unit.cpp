// The calibration tables with the simulated unit on a pseudo-terminal and the
// program's own window: the tables the unit holds fill the nine lists, cells
// typed by the user are clamped, Program writes exactly the changed sensor cells
// and all five analog tables, and the menu keys reach the unit.
#include "ByteList.h"
#include "CellTyping.h"
#include "DeviceUnitFixture.h"

#include "ui/panels/FormControls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {
// Distinct bytes everywhere, the largest two-byte value and the edges of the volt
// byte included, and a decimals flag of 2 on AN2.
void setUpTables(kv7sim::UnitState &unit)
{
    for (int i = 0; i < unit.sensorTables.size(); ++i)
        unit.sensorTables[i] = char((i * 53 + 7) % 256);
    unit.sensorTables[0] = char(255);             // O2 point 1: 5 V
    unit.sensorTables[45 * 3 + 3 * 14 + 1] = char(0xFF);  // B6 point 15: 6553.5
    unit.sensorTables[45 * 3 + 3 * 14 + 2] = char(0xFF);
    for (int i = 0; i < unit.analogTables.size(); ++i)
        unit.analogTables[i] = char((i * 29 + 3) % 256);
    for (int n = 0; n < 5; ++n)
        unit.analogTables[46 * n + 45] = char(n == 1 ? 2 : 0);
}

QList<ListBox *> sensorLists(const VOZErod *w) { return {w->O2List, w->ELDList, w->EGRList, w->B6List}; }
QList<ListBox *> analogLists(const VOZErod *w)
{
    return {w->an1list, w->an2list, w->an3list, w->an4list, w->an5list};
}

// The point at `at` as the unit means it, worked out here from the bytes.
double volts(const QByteArray &b, int at) { return (quint8(b.at(at)) * 100 / 51) / 100.0; }
double real(const QByteArray &b, int at) { return (quint8(b.at(at + 1)) * 256 + quint8(b.at(at + 2))) / 10.0; }

// Types into the cell and waits until its editor has closed, so the edit is in.
bool typeIntoCellAndWait(ListBox *list, int row, int column, const QString &text)
{
    return typeIntoCell(list, row, column, text)
        && DeviceUnitFixture::waitFor([&] { return !list->indexWidget(list->model()->index(row, column)); });
}

// The requests of the latest write batch: from its "sl" to its "sr".
QList<QByteArray> lastBatch(const QList<QByteArray> &log)
{
    const qsizetype from = log.lastIndexOf(QByteArray("sl"));
    return from < 0 ? QList<QByteArray>{} : log.mid(from);
}

// The sensor tables' point writes among the requests, in order.
QList<QByteArray> pointWritesIn(const QList<QByteArray> &requests)
{
    QList<QByteArray> writes;
    for (const QByteArray &request : requests) {
        if (request.size() == 5 && request.at(0) == 'a')
            writes << request;
    }
    return writes;
}

// One cell of a sensor table: its list, where the unit keeps it, and where the
// window's stored copy keeps it.
struct SensorCell
{
    QString list;
    int table = 1;  // 1 O2 ... 4 B6
    int row = 0;
    int column = 0;

    ListBox *in(const VOZErod *w) const { return qobject_cast<ListBox *>(w->Control(list)); }
    // The cell's bytes in the unit's tables: the volt byte, or the value's two.
    QByteArray onUnit(const kv7sim::UnitState &unit) const
    {
        const int at = 45 * (table - 1) + 3 * row + column;
        return unit.sensorTables.mid(at, column == 0 ? 1 : 2);
    }
    double stored(const VOZErod *w) const { return w->Sensors[2 * table - 1 + column][row + 1]; }
};
} // namespace
Q_DECLARE_METATYPE(SensorCell)

class TablesUnitTest : public QObject
{
    Q_OBJECT
private slots:
    void tablesComeFromTheUnit()
    {
        DeviceUnitFixture f;
        setUpTables(f.sim->state());
        QVERIFY(f.open());
        f.connect();
        QVERIFY(f.waitForBatchEnd());
        const QByteArray sensors = f.sim->state().sensorTables;
        const QByteArray analog = f.sim->state().analogTables;
        for (int k = 0; k < 4; ++k) {
            for (int p = 0; p < 15; ++p) {
                const int at = 45 * k + 3 * p;
                ListBox *list = sensorLists(f.w).at(k);
                QCOMPARE(Spec::TextToNumber(list->Cell(p, 0)), volts(sensors, at));
                QCOMPARE(Spec::TextToNumber(list->Cell(p, 1)), real(sensors, at));
                QCOMPARE(f.w->Sensors[2 * k + 1][p + 1], volts(sensors, at));
                QCOMPARE(f.w->Sensors[2 * k + 2][p + 1], real(sensors, at));
            }
        }
        for (int n = 0; n < 5; ++n) {
            for (int p = 0; p < 15; ++p) {
                const int at = 46 * n + 3 * p;
                ListBox *list = analogLists(f.w).at(n);
                QCOMPARE(Spec::TextToNumber(list->Cell(p, 0)), volts(analog, at));
                QCOMPARE(Spec::TextToNumber(list->Cell(p, 1)), real(analog, at));
                QCOMPARE(f.w->Sensors[2 * n + 9][p + 1], volts(analog, at));
                QCOMPARE(f.w->Sensors[2 * n + 10][p + 1], real(analog, at));
            }
        }
        QCOMPARE(f.w->O2List->Cell(0, 0), QStringLiteral("5"));
        QCOMPARE(f.w->B6List->Cell(14, 1), QStringLiteral("6553.5"));
        QVERIFY(!f.w->AN1Dec->isChecked());
        QVERIFY(f.w->AN2Dec->isChecked());
        QVERIFY(!f.w->An5Dec->isChecked());
        QVERIFY(f.messages.isEmpty());
    }

    // Cells typed on the Sensors page: Program sends exactly the changed sensor
    // cells, between "wi" and "wo", and every analog table; the unit then holds them.
    void programWritesTheChangedCells()
    {
        DeviceUnitFixture f;
        setUpTables(f.sim->state());
        QVERIFY(f.open());
        f.connect();
        QVERIFY(f.waitForBatchEnd());
        QByteArray sensors = f.sim->state().sensorTables;
        QByteArray analog = f.sim->state().analogTables;
        f.sim->clearLog();

        f.w->Pages->setCurrentIndex(2);
        QVERIFY(typeIntoCellAndWait(f.w->B6List, 3, 1, QStringLiteral("12.3")));
        QVERIFY(typeIntoCellAndWait(f.w->O2List, 7, 0, QStringLiteral("9")));      // clamped to 5
        QVERIFY(typeIntoCellAndWait(f.w->ELDList, 7, 1, QStringLiteral("-4")));    // clamped to 0
        QVERIFY(typeIntoCellAndWait(f.w->O2List, 0, 1, QStringLiteral("0.1")));
        QVERIFY(typeIntoCellAndWait(f.w->an2list, 14, 1, QStringLiteral("4000")));  // clamped to 3200
        QVERIFY(typeIntoCellAndWait(f.w->an4list, 0, 0, QStringLiteral("2.503")));
        QCOMPARE(f.w->O2List->Cell(7, 0), QStringLiteral("5"));
        QCOMPARE(f.w->ELDList->Cell(7, 1), QStringLiteral("0"));
        QCOMPARE(f.w->an2list->Cell(14, 1), QStringLiteral("3200"));
        f.w->AN2Dec->setChecked(false);
        f.w->An5Dec->setChecked(true);

        f.w->WriteBtn->click();
        QVERIFY(f.waitForBatchEnd());
        const QList<QByteArray> batch = lastBatch(f.logWithoutRetries());
        QCOMPARE(batch.size(), 14);
        QCOMPARE(batch.at(0), QByteArray("sl"));
        QVERIFY(batch.at(1).startsWith("wi"));
        // Row by row; within a row O2 volt, O2 value, ELD volt, ELD value, ... B6 value.
        const QList<QByteArray> pointWrites{
            bytes({'a', 5, 0, 0, 1}),    // O2 value, row 0: 0.1
            bytes({'a', 8, 3, 0, 123}),  // B6 value, row 3: 12.3
            bytes({'a', 1, 7, 255, 0}),  // O2 volt, row 7: 5
            bytes({'a', 6, 7, 0, 0}),    // ELD value, row 7: 0
        };
        QCOMPARE(batch.mid(2, 4), pointWrites);
        QVERIFY(batch.at(6).startsWith("wo"));
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(batch.at(6 + n).left(3), QByteArray("wz") + char(n));
        QCOMPARE(batch.mid(12), (QList<QByteArray>{"ss", "sr"}));

        // The unit holds what it had, with the changed cells alone replaced.
        sensors[45 * 0 + 3 * 0 + 1] = char(0);
        sensors[45 * 0 + 3 * 0 + 2] = char(1);
        sensors[45 * 3 + 3 * 3 + 1] = char(0);
        sensors[45 * 3 + 3 * 3 + 2] = char(123);
        sensors[45 * 0 + 3 * 7] = char(255);
        sensors[45 * 1 + 3 * 7 + 1] = char(0);
        sensors[45 * 1 + 3 * 7 + 2] = char(0);
        QCOMPARE(f.sim->state().sensorTables, sensors);
        analog[46 * 1 + 3 * 14 + 1] = char(125);
        analog[46 * 1 + 3 * 14 + 2] = char(0);
        analog[46 * 3 + 3 * 0] = char(128);
        analog[46 * 1 + 45] = char(0);
        analog[46 * 4 + 45] = char(1);
        QCOMPARE(f.sim->state().analogTables, analog);

        // The unit acknowledged them all: a second Program has no cell to send.
        f.sim->clearLog();
        f.w->WriteBtn->click();
        QVERIFY(f.waitForBatchEnd());
        const QList<QByteArray> second = lastBatch(f.logWithoutRetries());
        QCOMPARE(second.size(), 10);
        QVERIFY(second.at(1).startsWith("wi"));
        QVERIFY(second.at(2).startsWith("wo"));
        QVERIFY(pointWritesIn(second).isEmpty());
        QCOMPARE(f.sim->state().sensorTables, sensors);
        QVERIFY(f.messages.isEmpty());
    }

    // A cell written and then set back to its earlier value: the second Program
    // sends it, whenever it is clicked against the first batch and however late
    // the unit answers, and the unit ends up holding what the screen shows.
    void cellSetBackIsWritten_data()
    {
        QTest::addColumn<SensorCell>("cell");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("firstWrite");
        QTest::addColumn<QByteArray>("backWrite");
        QTest::addColumn<QByteArray>("clickedAt");  // the first batch's request being received; empty: after it
        QTest::addColumn<int>("delayMs");
        const struct
        {
            const char *name;
            SensorCell cell;
            const char *typed;
            QByteArray firstWrite;
            QByteArray backWrite;
        } cells[] = {
            {"O2 volt", {"O2List", 1, 0, 0}, "2", bytes({'a', 1, 0, 0x66, 0}), bytes({'a', 1, 0, 0, 0})},
            {"B6 real", {"B6List", 4, 3, 1}, "12.3", bytes({'a', 8, 3, 0, 123}), bytes({'a', 8, 3, 0, 0})},
        };
        for (const auto &c : cells) {
            QTest::addRow("%s, after the batch", c.name) << c.cell << c.typed << c.firstWrite << c.backWrite
                                                         << QByteArray() << 0;
            for (int delay : {0, 40}) {
                QTest::addRow("%s, at wi, %d ms", c.name, delay)
                    << c.cell << c.typed << c.firstWrite << c.backWrite << QByteArray("wi") << delay;
                QTest::addRow("%s, at its write, %d ms", c.name, delay)
                    << c.cell << c.typed << c.firstWrite << c.backWrite << c.firstWrite << delay;
                QTest::addRow("%s, at wo, %d ms", c.name, delay)
                    << c.cell << c.typed << c.firstWrite << c.backWrite << QByteArray("wo") << delay;
            }
        }
    }
    void cellSetBackIsWritten()
    {
        QFETCH(SensorCell, cell);
        QFETCH(QString, typed);
        QFETCH(QByteArray, firstWrite);
        QFETCH(QByteArray, backWrite);
        QFETCH(QByteArray, clickedAt);
        QFETCH(int, delayMs);
        DeviceUnitFixture f;
        QVERIFY(f.open());
        f.connect();
        QVERIFY(f.waitForBatchEnd());
        ListBox *list = cell.in(f.w);
        QVERIFY(list);
        const QByteArray before = cell.onUnit(f.sim->state());
        const QString shownBefore = list->Cell(cell.row, cell.column);
        f.w->Pages->setCurrentIndex(2);
        f.sim->clearLog();
        f.sim->setFaults({.delayMs = delayMs});

        // Set back and Program again, as the unit receives `clickedAt`.
        bool setBack = false;
        const auto setBackAndProgram = [&] {
            setBack = true;
            QVERIFY(typeIntoCell(list, cell.row, cell.column, shownBefore));
            f.w->WriteBtn->click();
        };
        QObject::connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, f.sim.get(), [&](const QByteArray &r) {
            if (!setBack && !clickedAt.isEmpty() && r.startsWith(clickedAt))
                setBackAndProgram();
        });
        QVERIFY(typeIntoCellAndWait(list, cell.row, cell.column, typed));
        f.w->WriteBtn->click();
        QVERIFY(f.waitForSr(1));
        if (!setBack)
            setBackAndProgram();
        QVERIFY(f.waitForSr(2));

        QCOMPARE(pointWritesIn(f.logWithoutRetries()), (QList<QByteArray>{firstWrite, backWrite}));
        QCOMPARE(cell.onUnit(f.sim->state()), before);
        QCOMPARE(list->Cell(cell.row, cell.column), shownBefore);
        QCOMPARE(cell.stored(f.w), Spec::TextToNumber(shownBefore));

        // Screen, copy and unit agree: the next Program has nothing to send.
        f.sim->clearLog();
        f.w->WriteBtn->click();
        QVERIFY(f.waitForBatchEnd());
        QVERIFY(pointWritesIn(f.log()).isEmpty());
        QVERIFY(f.messages.isEmpty());
    }

    // A point write that never got its acknowledgement leaves the stored copy as
    // it was, so the next Program sends the cell again.
    void unacknowledgedWriteKeepsTheCopy_data()
    {
        QTest::addColumn<bool>("disconnect");
        QTest::newRow("given up") << false;
        QTest::newRow("cut off by a disconnect") << true;
    }
    void unacknowledgedWriteKeepsTheCopy()
    {
        QFETCH(bool, disconnect);
        DeviceUnitFixture f;
        QVERIFY(f.open());
        f.connect();
        QVERIFY(f.waitForBatchEnd());
        const QByteArray write = bytes({'a', 1, 0, 0x66, 0});
        const auto silentOnTheWrite = QObject::connect(
            f.sim.get(), &kv7sim::SimUnit::requestReceived, f.sim.get(),
            [&](const QByteArray &r) { f.sim->setFaults({.silent = r == write}); });
        f.fastClock();
        f.w->Pages->setCurrentIndex(2);
        QVERIFY(typeIntoCellAndWait(f.w->O2List, 0, 0, QStringLiteral("2")));
        f.sim->clearLog();
        f.w->WriteBtn->click();
        if (disconnect) {
            QVERIFY(f.waitFor([&] { return f.log().contains(write); }));
            f.w->ConButton_Action();
            QVERIFY(!f.w->Sline->Opened);
            QVERIFY(f.messages.isEmpty());
        } else {
            QVERIFY(f.waitFor([&] { return !f.messages.isEmpty() && f.linkIdle(); }, 10000));
            QCOMPARE(f.log().count(write), 11);  // tried 11 times
            QCOMPARE(f.messages,
                     QStringList{QStringLiteral("The display did not answer; the last changes did not reach it.")});
        }
        QCOMPARE(f.w->Sensors[1][1], 0.0);
        QCOMPARE(f.w->O2List->Cell(0, 0), QStringLiteral("2"));
        if (disconnect)
            return;  // connecting again reads the unit's tables back

        // The unit answers again: Program sends the cell, and then holds it.
        QObject::disconnect(silentOnTheWrite);
        f.sim->setFaults({});
        f.sim->clearLog();
        f.w->WriteBtn->click();
        QVERIFY(f.waitForBatchEnd());
        QCOMPARE(pointWritesIn(f.logWithoutRetries()), QList<QByteArray>{write});
        QCOMPARE(f.sim->state().sensorTables.at(0), char(0x66));
        QCOMPARE(f.w->Sensors[1][1], 2.0);
    }

    void menuKeysReachTheUnit()
    {
        DeviceUnitFixture f;
        QVERIFY(f.open());
        f.connect();
        QVERIFY(f.waitForBatchEnd());
        for (QPushButton *key : {f.w->LeftC, f.w->RightC, f.w->UpC, f.w->DownC, f.w->EnterC}) {
            QVERIFY(key->isEnabled());
            key->click();
        }
        QVERIFY(f.waitFor([&] { return f.linkIdle() && f.sim->state().menuKeys.size() == 5; }));
        QCOMPARE(f.sim->state().menuKeys, (QList<QByteArray>{"<<", ">>", "++", "--", "=="}));
    }
};

QTEST_MAIN(TablesUnitTest)
#include "tst_device_tables_unit.moc"
