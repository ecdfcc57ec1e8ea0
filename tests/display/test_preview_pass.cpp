// The preview pass: the page on screen only, kind by kind, and emptying the canvas.
#include "Probe.h"
#include "display/LCD.h"

#include <QSignalSpy>
#include <QtTest>

using namespace probe;

namespace {
// On screen the bar is 30 x 30 with its left 15 columns filled, so a pixel just inside its top
// left corner shows its colour: green if selected, otherwise black.
std::shared_ptr<Bar> makeBar(int x, int y, int page, bool selected = false)
{
    auto b = std::make_shared<Bar>();
    b->x = x;
    b->y = y;
    b->width = 10;
    b->height = 10;
    b->page = page;
    b->selected = selected;
    return b;
}
} // namespace

// Fills the lists of an LCD, calls DrawMe and reads the result from FinalPic. DrawMe takes the
// page from CurrentPage, draws the objects whose page matches, kind after kind and in list order
// within a kind, and leaves the lists as they are. Overlapping objects get different colours, so
// one pixel tells which was drawn last. Changes to the lists show up in FinalPic only after the
// next DrawMe, whereas ClearAll renews the picture itself.
class PreviewPassTest : public QObject
{
    Q_OBJECT
private slots:
    void newCanvasIsEmpty();
    void emptyPageIsWhite();
    void onlyThePageOnScreenIsDrawn_data();
    void onlyThePageOnScreenIsDrawn();
    void kindsAreLayeredInAFixedOrder();
    void laterObjectsOfAKindLieOnTop();
    void gaugesOfOtherPagesKeepTheirHandle();
    void paintShowsThePreview();
    void clearAllEmptiesEverything();
};

void PreviewPassTest::newCanvasIsEmpty()
{
    LCD lcd;
    QCOMPARE(lcd.width(), 717);
    QCOMPARE(lcd.height(), 381);
    QVERIFY(lcd.gauges.isEmpty() && lcd.txts.isEmpty() && lcd.bars.isEmpty());
    QVERIFY(lcd.lights.isEmpty() && lcd.Graphs.isEmpty() && lcd.SelObj.isEmpty());
    // There is no picture until the first DrawMe.
    QVERIFY(!lcd.FinalPic);
    QCOMPARE(lcd.ClickX, 0);
    QCOMPARE(lcd.SendCount, 0);
    QCOMPARE(lcd.CurrentPage(), 2); // no selector yet: the first page
}

// The bar on page 3 makes sure that white comes from choosing the page and not merely from empty
// lists.
void PreviewPassTest::emptyPageIsWhite()
{
    LCD lcd;
    lcd.bars.append(makeBar(10, 10, 3)); // another page
    lcd.DrawMe();
    QVERIFY(lcd.FinalPic);
    QCOMPARE(lcd.FinalPic->width(), 717);
    QCOMPARE(lcd.FinalPic->height(), 381);
    QCOMPARE(countColour(*lcd.FinalPic, kWhite), 717 * 381);
}

// Pages are numbered from 2, so row 0 is page 2 and row 4 is page 6. No row (-1) gives page 1, and
// even the bar that carries page 1 must then stay hidden.
void PreviewPassTest::onlyThePageOnScreenIsDrawn_data()
{
    QTest::addColumn<int>("row"); // the page selector's row; -1 none
    QTest::addColumn<QList<bool>>("drawn"); // bars of pages 1 (never valid), 2, 3, 6, 7
    QTest::newRow("first row") << 0 << QList<bool>{false, true, false, false, false};
    QTest::newRow("second row") << 1 << QList<bool>{false, false, true, false, false};
    QTest::newRow("fifth row") << 4 << QList<bool>{false, false, false, true, false};
    QTest::newRow("no row") << -1 << QList<bool>{false, false, false, false, false};
}

// Bars stand 60 screen pixels apart and are 30 wide, so they never touch and each can be probed at
// its own top left corner.
void PreviewPassTest::onlyThePageOnScreenIsDrawn()
{
    QFETCH(int, row);
    QFETCH(QList<bool>, drawn);
    LCD lcd;
    lcd.setCurrentPageSource([row] { return row + 2; });
    const QList<int> pages = {1, 2, 3, 6, 7};
    for (int i = 0; i < pages.size(); ++i)
        lcd.bars.append(makeBar(10 + 20 * i, 10, pages[i]));
    lcd.DrawMe();
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(at(*lcd.FinalPic, 30 + 60 * i, 30) == kBlack, drawn[i]);
    QCOMPARE(lcd.bars.size(), 5); // nothing leaves its list
}

// The order is gauge, graph, bar, light, text, whatever the order of appending or pos says. In
// each overlap that is probed one object is selected and the other is not, so green or black names
// the one on top.
void PreviewPassTest::kindsAreLayeredInAFixedOrder()
{
    LCD lcd;
    // Appended in the reverse of the drawing order, with pos reversed too.
    auto text = std::make_shared<Txt>();
    text->x = 47;
    text->y = 37; // box (141, 111, 24, 24)
    text->text = "A";
    text->page = 2;
    text->pos = 1;
    lcd.txts.append(text);

    auto light = std::make_shared<Light>();
    light->x = 82;
    light->y = 65; // (246, 195), R 3
    light->radius = 1;
    light->selected = true;
    light->page = 2;
    lcd.lights.append(light);

    lcd.bars.append(makeBar(45, 35, 2, true)); // (135, 105), fill 135..149, green
    lcd.bars.append(makeBar(80, 60, 2));       // (240, 180), fill 240..254, black

    auto graph = std::make_shared<Graph>();
    graph->x = 80;
    graph->y = 60;
    graph->width = 20;
    graph->height = 10;
    graph->selected = true;
    graph->page = 2;
    lcd.Graphs.append(graph);

    auto gauge = std::make_shared<Gauge>();
    gauge->x = 50;
    gauge->y = 40;
    gauge->radius = 20;
    gauge->fill = 1;
    gauge->col = 1;
    gauge->istyle = 255;
    gauge->page = 2;
    gauge->pos = 9;
    lcd.gauges.append(gauge);

    lcd.DrawMe();
    const Picture &p = *lcd.FinalPic;
    QCOMPARE(at(p, 137, 107), kGreen); // bar over gauge
    // This point lies in the bar's hollow half, which is not painted and lets the gauge beneath
    // show through.
    QCOMPARE(at(p, 160, 107), kBlack); // the gauge's fill beside the bar's
    // Near the left edge of the text box, away from the centred white letter.
    QCOMPARE(at(p, 145, 120), kBlack); // text over bar
    QCOMPARE(at(p, 240, 180), kBlack); // bar over graph frame
    QCOMPARE(at(p, 299, 180), kGreen); // the graph's frame beyond the bar
    // Two rows above the light's centre, in its filled upper half.
    QCOMPARE(at(p, 246, 193), kGreen); // light over bar fill
}

// Two bars at the same place differ only in selection. Swapping them and drawing again must
// reverse the result, so each pass starts on a clean picture.
void PreviewPassTest::laterObjectsOfAKindLieOnTop()
{
    LCD lcd;
    lcd.bars.append(makeBar(10, 10, 2, true));
    lcd.bars.append(makeBar(10, 10, 2, false));
    lcd.DrawMe();
    QCOMPARE(at(*lcd.FinalPic, 31, 31), kBlack);
    lcd.bars.swapItemsAt(0, 1);
    lcd.DrawMe();
    QCOMPARE(at(*lcd.FinalPic, 31, 31), kGreen);
}

// Drawing writes back to a gauge: dragpoint goes from -1 to 90 for the one on the page shown. The
// copy differs only in its page and must keep its -1.
void PreviewPassTest::gaugesOfOtherPagesKeepTheirHandle()
{
    LCD lcd;
    auto here = std::make_shared<Gauge>();
    here->page = 2;
    here->style = 6;
    here->dragpoint = -1;
    auto there = std::make_shared<Gauge>(*here);
    there->page = 4;
    lcd.gauges = {here, there};
    lcd.DrawMe();
    QCOMPARE(here->dragpoint, 90);
    QCOMPARE(there->dragpoint, -1);
}

// Grabbing the widget runs its painting. This has to work before the first DrawMe as well, while
// FinalPic is still null.
void PreviewPassTest::paintShowsThePreview()
{
    LCD lcd;
    QCOMPARE(lcd.grab().size(), QSize(717, 381)); // nothing to show, no failure
    lcd.bars.append(makeBar(10, 10, 2, true));
    lcd.DrawMe();
    const QImage shown = lcd.grab().toImage();
    // Setting the alpha bits leaves only the colours to compare.
    QCOMPARE(shown.pixel(30, 30) | 0xFF000000u, kGreen);
    QCOMPARE(shown.pixel(100, 100) | 0xFF000000u, kWhite);
}

// The objects include a bar on page 5, which is not on screen: clearing covers all pages, not just
// the visible one.
void PreviewPassTest::clearAllEmptiesEverything()
{
    LCD lcd;
    auto gauge = std::make_shared<Gauge>();
    gauge->page = 2;
    gauge->radius = 10;
    gauge->col = 1;
    gauge->Selected = true;
    auto bar = makeBar(30, 30, 5, true);
    lcd.gauges.append(gauge);
    lcd.bars.append(bar);
    lcd.txts.append(std::make_shared<Txt>());
    lcd.lights.append(std::make_shared<Light>());
    lcd.Graphs.append(std::make_shared<Graph>());
    lcd.SelObj = {gauge, bar};
    lcd.DrawMe();
    // Proves that something was visible beforehand; otherwise the white canvas at the end would
    // mean little.
    QVERIFY(countColour(*lcd.FinalPic, kGreen) > 0);

    // Attached just before the call, so the count covers ClearAll alone, which must announce
    // itself once.
    QSignalSpy cleared(&lcd, &LCD::Cleared);
    lcd.ClearAll();
    QVERIFY(lcd.gauges.isEmpty() && lcd.txts.isEmpty() && lcd.bars.isEmpty());
    QVERIFY(lcd.lights.isEmpty() && lcd.Graphs.isEmpty());
    QVERIFY(lcd.SelObj.isEmpty()); // no selection of objects that are gone
    QCOMPARE(cleared.count(), 1);
    // No DrawMe follows ClearAll here, so the white picture has to come from ClearAll itself.
    QVERIFY(lcd.FinalPic);
    QCOMPARE(countColour(*lcd.FinalPic, kWhite), 717 * 381);
}

// LCD is a widget and can only be created once this main() has set up the application object.
QTEST_MAIN(PreviewPassTest)
#include "test_preview_pass.moc"
