// Each item of the Templates menu loads its own template: the items are bound as
// at start-up and every template resource is replaced by a one-light layout that
// names it, so a swapped pair of items (the two "Bar Graphs", the two "Top Half
// With Lines") shows up as the wrong light on the canvas.
#include "app/ConfirmWin.h"
#include "app/MenuBar1.h"
#include "app/MsgBox.h"
#include "app/Resources.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "app/shell/Startup.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "ui/VOZErod.h"

#include <QAction>
#include <QtTest>

namespace {
// A template's place in this list is its identity: entry i is served as a layout whose light has x
// = i + 1, and the test computes the expected x from the same list. Order is therefore free, but
// names must be unique, because indexOf finds only the first match.
const QStringList kTemplates = {
    "BarTachTo9", "BarTachTo95", "BarTachTo10", "TopHalfTachTo9", "TopHalfTachTo9LG", "TopHalfTachTo10",
    "TopHalfTachTo10LG", "BasicAF", "TopHalfSweepingAF", "BottomCut2BarBoost", "BarGraphTPS", "TPSSliceLines",
    "TopHalfECTLines", "SliverECTReverse", "TopHalfIATLines", "SliverIATReverse", "SpeedoTo160", "SpeedoTo180",
    "BarGraphGear", "GearInCircleM", "GearInCircleLG",
};

// A layout, imported without a question, of one light whose x tells the template.
QByteArray markerLayout(int x)
{
    // The x goes in as one raw byte between the hex parts, and fromHex skips the space, so x = 10
    // gives 02 00 01 04 0A 14 03 01 01 02.
    return QByteArray::fromHex("020001") + QByteArray::fromHex("04") + char(x) + QByteArray::fromHex("14030101 02");
}
} // namespace

// All rows share one window, set up once, so the lights loaded by earlier rows are still on the
// canvas when a later row runs.
class TemplateMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:1"); // the version check stays on this machine
        // ":/templates/BarTachTo95.kv7" is entry 1 and yields x = 2; a path outside the list
        // yields nullopt instead of a layout.
        ResourcesForTests::SetTextReader([](const QString &path) -> std::optional<QByteArray> {
            for (qsizetype i = 0; i < kTemplates.size(); ++i)
                if (path == QStringLiteral(":/templates/%1.kv7").arg(kTemplates.at(i)))
                    return markerLayout(int(i) + 1);
            return std::nullopt;
        });
        // The list is never emptied between rows, so one unexpected message fails its own row and
        // all that follow.
        MsgBoxForTests::SetSink([this](const QString &text) { messages << text; });
        ConfirmWin::SetAnswerForTests([](const QString &) { return false; });
        Startup::_ApplicationAddMenuHandlers();
        window = VOZErod::instance();
        // A failure here makes QtTest skip the rows, which use TheLCD without checking it.
        QVERIFY(window->TheLCD);
    }
    void cleanupTestCase()
    {
        // The window goes first, while the replacements are still in place; the message sink
        // captures this object and has to be dropped before it dies. After a failed set-up
        // existing() may be null, which delete accepts.
        delete VOZErod::existing();
        MenuBar1::Release();
        ResourcesForTests::Reset();
        MsgBoxForTests::ResetSink();
        ConfirmWin::ResetAnswerForTests();
        Waits::ResetForTests();
    }

    // The first column is the key looked up in the menu bar; the row's name only labels the
    // result.
    void itemLoadsItsTemplate_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("resource");
        QTest::newRow("Bar Tach To 9K") << "TempTach9k" << "BarTachTo9";
        QTest::newRow("Bar Tach To 9.5K") << "TempTach95" << "BarTachTo95";
        QTest::newRow("Bar Tach To 10K") << "TempTach10" << "BarTachTo10";
        QTest::newRow("Top Half Tach To 9") << "TachsTopHalfTachTo9" << "TopHalfTachTo9";
        QTest::newRow("Top Half Tach To 9 Large Text") << "TachsTopHalfTachTo9LargeText" << "TopHalfTachTo9LG";
        QTest::newRow("Top Half Tach To 10") << "TachsTopHalfTachTo10" << "TopHalfTachTo10";
        QTest::newRow("Top Half Tach To 10 Large Text") << "TachsTopHalfTachTo10LargeText" << "TopHalfTachTo10LG";
        QTest::newRow("Basic A/F Gauge") << "AirFuelBasicAFGauge" << "BasicAF";
        QTest::newRow("Top Half Sweeping A/F Gauge") << "AirFuelTopHalfSweepingAFGauge" << "TopHalfSweepingAF";
        QTest::newRow("Bottom Cut 2 Bar Boost Gauge") << "BoostBottomCut2BarBoostGauge" << "BottomCut2BarBoost";
        // Expects x = 11, while the gear "Bar Graphs" below expects 19, so swapping the two fails
        // both rows.
        QTest::newRow("TPS: Bar Graphs") << "TPSBarGraphs" << "BarGraphTPS";
        QTest::newRow("TPS: Sliver With Lines") << "TPSSliverWithLines" << "TPSSliceLines";
        QTest::newRow("ECT: Top Half With Lines") << "ECTTopHalfECTWithLines" << "TopHalfECTLines";
        QTest::newRow("ECT: 8th Sliver Reverse Lines") << "ECTthSliverReverseDirection" << "SliverECTReverse";
        QTest::newRow("IAT: Top Half With Lines") << "IATTopHalfWithLines" << "TopHalfIATLines";
        QTest::newRow("IAT: 8th Sliver Reverse Lines") << "IATthSliverWithLines" << "SliverIATReverse";
        QTest::newRow("Speedo To 160") << "SpeedosSpeedoTo160" << "SpeedoTo160";
        QTest::newRow("Speedo To 180") << "SpeedosSpeedoTo180" << "SpeedoTo180";
        QTest::newRow("Gear: Bar Graphs") << "GearIndicatorsBarGraphs" << "BarGraphGear";
        QTest::newRow("Gear Text In Circle Medium") << "GearIndicatorsGearTextInCircleMedium" << "GearInCircleM";
        QTest::newRow("Gear Text In Circle Large") << "GearIndicatorsGearTextInCircleLarge" << "GearInCircleLG";
    }
    void itemLoadsItsTemplate()
    {
        QFETCH(QString, item);
        QFETCH(QString, resource);
        QAction *action = MenuBar1::instance()->Item(item);
        QVERIFY(action);
        // Counted afresh for each row, since loading adds to the canvas rather than replacing what
        // is there.
        const qsizetype before = window->TheLCD->lights.size();
        action->trigger();
        QCOMPARE(window->TheLCD->lights.size(), before + 1);
        // The newest light is last. A resource name missing from kTemplates gives index -1 and an
        // expected x of 0, which no marker carries, so a typing slip fails the row.
        QCOMPARE(window->TheLCD->lights.last()->x, int(kTemplates.indexOf(resource)) + 1);
        QVERIFY(messages.isEmpty());
    }

private:
    VOZErod *window = nullptr;
    QStringList messages;
};

QTEST_MAIN(TemplateMenuTest)
#include "tst_template_menu.moc"
