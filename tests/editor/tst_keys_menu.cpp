// Arrow keys, Backspace and the Edit menu's Duplicate, Clear Screen and Clear Page.
#include "EditorFixture.h"

#include "app/MenuBar1.h"

#include <QAction>

using namespace editortest;

// Drives the canvas by key presses and the Edit menu's commands, then compares the object lists,
// the selection and the packets that resulted. Each test builds its own Fixture, places objects
// with make, selects them through the editor and reads the traffic as two-letter packet names.
// Nudges and Duplicate send objects followed by totals, while removing part of a layout wraps the
// re-send in "sl" and "sr". Spec::WaitR is shared by all of them and holds off keys while it is
// set. Tests that need something to happen in the middle of a send hook onStep, and drain lets the
// remaining sends finish.
class KeysMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void arrowsNudgeAndResendEverything();
    void arrowWithNothingSelectedStillResends();
    void arrowOnAGroupRaisesNoSelectObj();
    void pressesDuringANudgeAreCoveredByOneResend();
    void keysWhileBusyAndOtherKeysDoNothing();
    void backspaceRemovesTheSelectionInOneBatch();
    void backspaceWithNothingSelected();
    void duplicateCopiesAllButGraphs();
    void duplicateAtTheLimitPassesOverThatSource();
    void clearScreenEmptiesEveryPage();
    void clearPageEmptiesThePageOnScreen();
    void duplicateIsEnabledWithASelection();
};

// A nudge moves the selection by one and then sends every object of every page, followed by the
// totals. The object's own coordinates may leave the 0 to 255 range; only the bytes sent are held
// to it. With one object selected, each press raises SelectObj once.
void KeysMenuTest::arrowsNudgeAndResendEverything()
{
    Fixture f;
    auto bar = f.make<Bar>(0, 255);
    f.make<Light>(9, 9, 4); // another page's light is re-sent too
    f.editor->Sel(bar, false);
    QSignalSpy select(f.lcd.get(), &LCD::SelectObj);
    f.key(Qt::Key_Left);
    f.key(Qt::Key_Down);
    QCOMPARE(bar->x, -1);
    QCOMPARE(bar->y, 256);
    QCOMPARE(select.count(), 2);
    QCOMPARE(f.letters(), (QStringList{"wb", "wl", "ws", "wb", "wl", "ws"}));
    // One byte on the wire: the edge, never the other side of the screen.
    QCOMPARE(f.traffic().at(3).at(3), char(0));
    // The fourth packet is the bar after the second press, when it stands at (-1, 256): byte 3
    // carries x as 0 and byte 4 carries y as 255.
    QCOMPARE(f.traffic().at(3).at(4), char(255));
    f.key(Qt::Key_Right);
    f.key(Qt::Key_Up);
    // The stored values were not clamped, so one press back on each axis gives exactly the
    // starting place.
    QCOMPARE(bar->x, 0);
    QCOMPARE(bar->y, 255);
}

// The re-send does not depend on a selection: nothing moves, yet the bar and the totals still go
// out.
void KeysMenuTest::arrowWithNothingSelectedStillResends()
{
    Fixture f;
    auto bar = f.make<Bar>(10, 10);
    f.key(Qt::Key_Right);
    QCOMPARE(bar->x, 10);
    QCOMPARE(f.letters(), (QStringList{"wb", "ws"}));
}

// Both objects move by one, but SelectObj is kept for a single selection. The spy is made after
// the two Sel calls so that it counts only what the key raises.
void KeysMenuTest::arrowOnAGroupRaisesNoSelectObj()
{
    Fixture f;
    auto a = f.make<Bar>(10, 10);
    auto b = f.make<Txt>(50, 50);
    f.editor->Sel(a, false);
    f.editor->Sel(b, true);
    QSignalSpy select(f.lcd.get(), &LCD::SelectObj);
    f.key(Qt::Key_Up);
    QCOMPARE(a->y, 9);
    QCOMPARE(b->y, 49);
    QCOMPARE(select.count(), 0);
}

// A press during a running nudge moves the object at once and leaves a single re-send owed,
// however many presses there were. Here x goes 10, 11, then 13 during the first send and 15 during
// the second, so three sends cover five presses.
void KeysMenuTest::pressesDuringANudgeAreCoveredByOneResend()
{
    Fixture f;
    auto bar = f.make<Bar>(10, 10);
    f.editor->Sel(bar, false);
    int extraPresses = 2;
    // Two more presses arrive while the first nudge waits on its totals.
    f.onStep = [&](const QByteArray &bytes) {
        if (bytes.startsWith("wb") && extraPresses > 0) {
            // Counted down before the keys are given, so the hook could not go on for ever even if
            // a key led back into it.
            --extraPresses;
            f.key(Qt::Key_Right);
            f.key(Qt::Key_Right);
        }
    };
    f.key(Qt::Key_Right);
    f.drain();
    QCOMPARE(bar->x, 15);
    // The first nudge, then one re-send for the presses during it, then one for
    // the presses during that one; never nested, nothing left over.
    QCOMPARE(f.letters(), (QStringList{"wb", "ws", "wb", "ws", "wb", "ws"}));
    // Byte 3 of each "wb" is the x at the time of that send: two presses are folded into each
    // later one.
    QCOMPARE(f.sent.at(0).at(3), char(11));
    QCOMPARE(f.sent.at(2).at(3), char(13));
    QCOMPARE(f.sent.at(4).at(3), char(15));
}

// While WaitR is set, the five keys that normally act are dropped, not stored for later. The
// second group is tried with the flag cleared, so it shows that those keys mean nothing in
// themselves; Delete is not another Backspace.
void KeysMenuTest::keysWhileBusyAndOtherKeysDoNothing()
{
    Fixture f;
    auto bar = f.make<Bar>(10, 10);
    f.editor->Sel(bar, false);
    Spec::WaitR = true;
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Backspace})
        f.key(k);
    // Cleared before the next loop, or the flag would hide what those keys do. It also outlives
    // this test's fixture.
    Spec::WaitR = false;
    for (Qt::Key k : {Qt::Key_Delete, Qt::Key_A, Qt::Key_Return, Qt::Key_Space})
        f.key(k);
    QCOMPARE(bar->x, 10);
    QCOMPARE(bar->y, 10);
    QCOMPARE(f.lcd->bars.size(), 1);
    QVERIFY(f.traffic().isEmpty());
    QVERIFY(!f.editor->Event_KeyDown(Qt::Key_Left)); // never reported as consumed
}

// Three objects go but the remaining layout is sent once, in one "sl" to "sr" bracket. The
// selection is emptied and the panel cleared without a DeselectAll signal. The gauge kept was
// second in the drawing order and becomes first.
void KeysMenuTest::backspaceRemovesTheSelectionInOneBatch()
{
    Fixture f;
    f.host->link.isConnected = true;
    auto a = f.make<Bar>(10, 10);
    auto keep = f.make<Gauge>(60, 40);
    auto b = f.make<Txt>(50, 50);
    auto c = f.make<Light>(90, 90);
    f.editor->Sel(a, false);
    f.editor->Sel(b, true);
    f.editor->Sel(c, true);
    QSignalSpy deselect(f.lcd.get(), &LCD::DeselectAll);
    f.key(Qt::Key_Backspace);
    QVERIFY(f.lcd->SelObj.isEmpty());
    QVERIFY(!a->selected && !b->selected && !c->selected);
    QCOMPARE(f.host->emptyPanelCalls, 1);
    QCOMPARE(deselect.count(), 0);
    QCOMPARE(f.host->order, QList<DisplayObjectPtr>{keep});
    QCOMPARE(keep->pos, 1);
    QCOMPARE(f.letters(), (QStringList{"sl", "wg", "ws", "sr"}));
    QVERIFY(Spec::WaitR);
    f.key(Qt::Key_Left); // busy until the unit answers
    QCOMPARE(keep->x, 60);
    f.drain();
    QVERIFY(!Spec::WaitR);
}

void KeysMenuTest::backspaceWithNothingSelected()
{
    Fixture f;
    f.make<Bar>(10, 10);
    f.key(Qt::Key_Backspace);
    QCOMPARE(f.lcd->bars.size(), 1);
    QCOMPARE(f.host->emptyPanelCalls, 0);
    QVERIFY(f.traffic().isEmpty());
}

// Copies are made in selection order, two units right and down, on the page shown; the graph is
// passed over. Each copy is sent with its own totals. The sources stay selected and the copies are
// not. Settings are carried over, but val starts at 0 and col at 1, which is why the sources hold
// 1234 and 0.
void KeysMenuTest::duplicateCopiesAllButGraphs()
{
    Fixture f;
    auto g = f.make<Gauge>(30, 30);
    g->style = 5;
    g->nstyle = 130;
    g->istyle = 1;
    g->segments = 4;
    g->segstart = 10;
    g->segend = 90;
    g->min = 100;
    g->max = 7000;
    g->warn = 6500;
    g->fill = 1;
    g->type = 1;
    g->set = 5;
    g->val = 1234;
    g->col = 0;
    auto graph = f.make<Graph>(5, 5);
    auto bar = f.make<Bar>(254, 10);
    bar->width = 30;
    bar->height = 7;
    bar->min = 1;
    bar->max = 99;
    bar->warn = 50;
    bar->type = 3;
    bar->set = 4;
    bar->col = 0;
    auto text = f.make<Txt>(1, 2, 5); // another page's text lands on this page
    text->text = "BOOST";
    text->font = 2;
    text->ori = 3;
    text->style = 1;
    text->type = 7;
    text->set = 1;
    text->warn = 300;
    auto light = f.make<Light>(40, 40);
    light->txt = 1;
    light->type = 60;
    for (const DisplayObjectPtr &o : QList<DisplayObjectPtr>{g, graph, bar, text, light})
        f.editor->Sel(o, true);
    QSignalSpy deselect(f.lcd.get(), &LCD::DeselectAll);

    QVERIFY(f.lcd->EditDuplicate_Action());
    QCOMPARE(f.lcd->Graphs.size(), 1);
    QCOMPARE(f.lcd->SelObj.size(), 5);
    QCOMPARE(deselect.count(), 0);
    QCOMPARE(f.letters(), (QStringList{"wg", "ws", "wb", "ws", "wt", "ws", "wl", "ws"}));

    const auto gc = f.lcd->gauges.last();
    QCOMPARE(gc->x, 32);
    QCOMPARE(gc->y, 32);
    QCOMPARE(gc->style, 5);
    QCOMPARE(gc->nstyle, 130);
    QCOMPARE(gc->istyle, 1);
    QCOMPARE(gc->segments, 4);
    QCOMPARE(gc->segstart, 10);
    QCOMPARE(gc->segend, 90);
    QCOMPARE(gc->min, 100);
    QCOMPARE(gc->max, 7000);
    QCOMPARE(gc->warn, 6500);
    QCOMPARE(gc->fill, 1);
    QCOMPARE(gc->type, 1);
    QCOMPARE(gc->set, 5);
    QCOMPARE(gc->radius, 20);
    QCOMPARE(gc->val, 0);
    QCOMPARE(gc->col, 1);
    QVERIFY(!gc->Selected);

    const auto bc = f.lcd->bars.last();
    // 254 + 2 is stored as 256; like a nudge, a copy's place is not clamped in the object.
    QCOMPARE(bc->x, 256);
    QCOMPARE(bc->y, 12);
    QCOMPARE(bc->width, 30);
    QCOMPARE(bc->height, 7);
    QCOMPARE(bc->min, 1);
    QCOMPARE(bc->max, 99);
    QCOMPARE(bc->warn, 50);
    QCOMPARE(bc->type, 3);
    QCOMPARE(bc->set, 4);
    QCOMPARE(bc->col, 1);

    const auto tc = f.lcd->txts.last();
    QCOMPARE(tc->text, QByteArray("BOOST"));
    QCOMPARE(tc->font, 2);
    QCOMPARE(tc->ori, 3);
    QCOMPARE(tc->style, 1);
    QCOMPARE(tc->type, 7);
    QCOMPARE(tc->set, 1);
    QCOMPARE(tc->warn, 300);
    QCOMPARE(tc->page, 2);
    QCOMPARE(tc->x, 3);

    const auto lc = f.lcd->lights.last();
    QCOMPARE(lc->txt, 1);
    QCOMPARE(lc->type, 60);
    QCOMPARE(lc->radius, 6);
    // Each copy is the last in the drawing order of the page on screen.
    QCOMPARE(lc->pos, int(f.host->order.size()));
    // The page shown starts with four objects, as the text belongs to page 5. Four copies join
    // them, the text's copy included.
    QCOMPARE(f.host->order.size(), 4 + 4);
}

// A source whose kind is full is skipped without a message, and the loop goes on to the next one:
// the gauge is refused and the bar still copied.
void KeysMenuTest::duplicateAtTheLimitPassesOverThatSource()
{
    Fixture f;
    for (int i = 0; i < LayoutEditor::kMaxGauges; ++i)
        f.make<Gauge>(i, 3, 3 + i % 3);
    auto g = f.make<Gauge>(0, 0); // 21st only in this test's set-up
    // Brings the list back to exactly the limit while g, the last one added, stays in it and can
    // be selected.
    f.lcd->gauges.removeFirst();
    auto bar = f.make<Bar>(10, 10);
    f.editor->Sel(g, false);
    f.editor->Sel(bar, true);
    f.lcd->EditDuplicate_Action();
    QCOMPARE(f.lcd->gauges.size(), LayoutEditor::kMaxGauges);
    QCOMPARE(f.lcd->bars.size(), 2);
    QVERIFY(f.messages.isEmpty());
}

// Every page is emptied, whatever is shown. With no object left to send, a single packet of zero
// totals is enough and no bracket is used.
void KeysMenuTest::clearScreenEmptiesEveryPage()
{
    Fixture f;
    auto a = f.make<Bar>(10, 10);
    f.make<Gauge>(10, 10, 4);
    f.make<Txt>(10, 10, 6);
    f.editor->Sel(a, false);
    QVERIFY(f.lcd->EditClear_Action());
    QVERIFY(f.lcd->bars.isEmpty() && f.lcd->gauges.isEmpty() && f.lcd->txts.isEmpty());
    QVERIFY(f.host->order.isEmpty());
    QVERIFY(f.lcd->SelObj.isEmpty());
    QCOMPARE(f.host->emptyPanelCalls, 1);
    QCOMPARE(f.traffic(), QByteArrayList{QByteArray::fromHex("7773" "0000000000" "4f")});
}

// Only the page shown loses its objects. The gauge on page 4 survives, so the layout is sent again
// inside a bracket, with that gauge in it.
void KeysMenuTest::clearPageEmptiesThePageOnScreen()
{
    Fixture f;
    auto a = f.make<Bar>(10, 10);
    f.make<Txt>(20, 20);
    auto other = f.make<Gauge>(10, 10, 4);
    f.editor->Sel(a, false);
    QVERIFY(f.lcd->EditClearPage_Action());
    QVERIFY(f.lcd->bars.isEmpty() && f.lcd->txts.isEmpty());
    QCOMPARE(f.lcd->gauges, QList<std::shared_ptr<Gauge>>{other});
    QVERIFY(f.host->order.isEmpty());
    QVERIFY(f.lcd->SelObj.isEmpty());
    QCOMPARE(f.letters().first(), QStringLiteral("sl"));
    QCOMPARE(f.letters().last(), QStringLiteral("sr"));
    QVERIFY(f.letters().contains("wg"));
}

// Duplicate needs a selection and the two clear commands do not. The action must follow each way a
// selection can change here: Sel, a click on the canvas, Backspace and Clear Screen.
void KeysMenuTest::duplicateIsEnabledWithASelection()
{
    Fixture f;
    MenuBar1::instance();
    QAction *duplicate = MenuBar1::EditDuplicate();
    QVERIFY(duplicate);
    auto bar = f.make<Bar>(10, 10);
    f.editor->Sel(nullptr, false);
    QVERIFY(!duplicate->isEnabled());
    QVERIFY(MenuBar1::EditClear()->isEnabled());
    QVERIFY(MenuBar1::EditClearPage()->isEnabled());
    // Screen 45 is device 15, which lies inside the bar placed at (10, 10).
    f.press(45, 45);
    f.release(45, 45);
    QVERIFY(duplicate->isEnabled());
    f.key(Qt::Key_Backspace);
    QVERIFY(!duplicate->isEnabled());
    auto again = f.make<Bar>(10, 10);
    f.editor->Sel(again, false);
    QVERIFY(duplicate->isEnabled());
    f.lcd->EditClear_Action();
    QVERIFY(!duplicate->isEnabled());
}

QTEST_MAIN(KeysMenuTest)
#include "tst_keys_menu.moc"
