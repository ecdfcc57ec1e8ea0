// Program sends what the screen shows: a value typed into a table cell whose
// editor is still open (no Return pressed) reaches the unit when Program is
// clicked, on the Settings page and the Sensors page alike.
#include "device/CellTyping.h"
#include "device/DeviceUnitFixture.h"

#include "device/SettingsRecord.h"
#include "ui/panels/FormControls.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {
// The unit's copy of the cell's value, from what it stores.
enum class Stored { WidebandAfr0, WidebandAfr1, O2Value0, An1Value0 };

double storedValue(const kv7sim::UnitState &unit, Stored which)
{
    const auto word = [](const QByteArray &b, int at) { return (quint8(b.at(at)) * 256 + quint8(b.at(at + 1))) / 10.0; };
    switch (which) {
    case Stored::WidebandAfr0: return SettingsRecord::Read(unit.settings)->widebandAfr[0];
    case Stored::WidebandAfr1: return SettingsRecord::Read(unit.settings)->widebandAfr[1];
    case Stored::O2Value0: return word(unit.sensorTables, 1);
    case Stored::An1Value0: return word(unit.analogTables, 1);
    }
    return -1;
}
} // namespace
Q_DECLARE_METATYPE(Stored)

class ProgramOpenCellTest : public QObject
{
    Q_OBJECT
private slots:
    void typedCellWithoutReturnReachesTheUnit_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("mainPage");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("wideband, first point") << "WList" << 0 << 0 << 1 << "12" << Stored::WidebandAfr0 << 12.0;
        QTest::newRow("wideband, second point") << "WList" << 0 << 1 << 1 << "19.5" << Stored::WidebandAfr1 << 19.5;
        // Clamped as Return would have clamped it.
        QTest::newRow("wideband, clamped") << "WList" << 0 << 1 << 1 << "99" << Stored::WidebandAfr1 << 25.5;
        QTest::newRow("sensor table") << "O2List" << 2 << 0 << 1 << "12.3" << Stored::O2Value0 << 12.3;
        QTest::newRow("analog table") << "an1list" << 2 << 0 << 1 << "100" << Stored::An1Value0 << 100.0;
    }
    void typedCellWithoutReturnReachesTheUnit()
    {
        QFETCH(QString, list);
        QFETCH(int, mainPage);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(Stored, stored);
        QFETCH(double, expected);
        DeviceUnitFixture f;
        QVERIFY(f.open());
        f.connect();
        QVERIFY(f.waitForBatchEnd());
        QVERIFY(storedValue(f.sim->state(), stored) != expected);
        f.w->Pages->setCurrentIndex(mainPage);

        auto *table = qobject_cast<ListBox *>(f.w->Control(list));
        QVERIFY(table);
        table->setCurrentCell(row, column);
        table->editItem(table->item(row, column));
        auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(table->model()->index(row, column)));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        // Program is clicked with the cell still open: the button takes no focus.
        QTest::mouseClick(f.w->WriteBtn, Qt::LeftButton);
        QVERIFY(f.waitForBatchEnd());

        QCOMPARE(storedValue(f.sim->state(), stored), expected);
        // The screen shows what the unit got, and the cell is no longer open.
        QCOMPARE(Spec::TextToNumber(table->Cell(row, column)), expected);
        QVERIFY(!table->indexWidget(table->model()->index(row, column)));
        QVERIFY(f.messages.isEmpty());
    }
};

QTEST_MAIN(ProgramOpenCellTest)
#include "tst_program_open_cell.moc"
