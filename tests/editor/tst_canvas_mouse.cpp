// Presses, drags, resizes and releases on the canvas, through Qt's mouse events,
// with the link's traffic observed.
#include "EditorFixture.h"

#include "transfer/ObjectPacket.h"

using namespace editortest;

class CanvasMouseTest : public QObject
{
    Q_OBJECT
private slots:
    void pressWhileBusyIsIgnored();
    void overlapsFollowTheKindPriority();
    void otherPagesAreNeverHit();
    void selectionFollowsShift();
    void optionPressSetsResize();
    void selectingKeepsEachObjectOnce();
    void hitTestWaitsForTheQueue();
    void doubleClickIsAPress();
    void singleDragMovesAndSendsLive();
    void throttledLastStepIsSentAtRelease();
    void groupGoesAsOneBatchAtRelease();
    void pressAndReleaseOnAGroupStillBrackets();
    void dragIgnoresThePressPixelAndTheOutside();
    void optionDragResizesABar();
    void resizeOneMoveTheOther();
};

void CanvasMouseTest::pressWhileBusyIsIgnored()
{
    Fixture f;
    auto bar = f.make<Bar>(10, 20);
    f.lcd->ClickX = 7;
    f.lcd->ClickX2 = 8;
    f.lcd->SendCount = 9;
    QSignalSpy deselect(f.lcd.get(), &LCD::DeselectAll);
    Spec::WaitR = true;
    f.press(45, 75);
    f.move(60, 90);
    f.release(60, 90);
    QCOMPARE(f.lcd->ClickX, 7);
    QCOMPARE(f.lcd->ClickX2, 8);
    QCOMPARE(f.lcd->SendCount, 9);
    QVERIFY(f.lcd->SelObj.isEmpty());
    QVERIFY(!bar->selected);
    QCOMPARE(bar->x, 10);
    QCOMPARE(deselect.count(), 0);
    QVERIFY(f.traffic().isEmpty());
}

void CanvasMouseTest::overlapsFollowTheKindPriority()
{
    Fixture f;
    // All five under device point (20, 20); the gauge's handle is there too.
    auto bar = f.make<Bar>(10, 10);
    auto graph = f.make<Graph>(10, 10);
    auto light = f.make<Light>(20, 20);
    auto gauge = f.make<Gauge>(0, 20); // radius 20, handle at 360 degrees: (19, 20)
    gauge->style = 3;
    gauge->dragpoint = 360;
    auto text1 = f.make<Txt>(15, 15);
    auto text2 = f.make<Txt>(16, 16);
    const QList<DisplayObjectPtr> expected = {text2, text1, gauge, light, graph, bar};
    for (const DisplayObjectPtr &winner : expected) {
        QCOMPARE(f.editor->HitTest(20, 20, 2), winner);
        f.editor->Remove(winner, false);
    }
    QVERIFY(!f.editor->HitTest(20, 20, 2));
}

void CanvasMouseTest::otherPagesAreNeverHit()
{
    Fixture f;
    auto here = f.make<Bar>(100, 100);
    auto there = f.make<Bar>(10, 10, 3);
    f.press(305, 305); // device (101, 101)
    f.release(305, 305);
    QCOMPARE(f.lcd->SelObj, QList<DisplayObjectPtr>{here});
    QSignalSpy deselect(f.lcd.get(), &LCD::DeselectAll);
    f.press(36, 36); // device (12, 12): only the other page's bar is there
    f.release(36, 36);
    QVERIFY(f.lcd->SelObj.isEmpty());
    QVERIFY(!here->selected);
    QVERIFY(!there->selected);
    QCOMPARE(deselect.count(), 1);
}

void CanvasMouseTest::selectionFollowsShift()
{
    Fixture f;
    auto a = f.make<Bar>(10, 10);
    auto b = f.make<Bar>(100, 10);
    QSignalSpy deselect(f.lcd.get(), &LCD::DeselectAll);
    QSignalSpy select(f.lcd.get(), &LCD::SelectObj);

    f.press(45, 45); // a, unselected, no Shift: alone
    f.release(45, 45);
    QCOMPARE(f.lcd->SelObj, QList<DisplayObjectPtr>{a});
    QCOMPARE(deselect.count(), 1);
    QCOMPARE(select.count(), 1);
    QCOMPARE(select.at(0).at(0).value<DisplayObjectPtr>(), a);

    f.press(315, 45, Qt::ShiftModifier); // b added, two selected: no SelectObj
    f.release(315, 45);
    QCOMPARE(f.lcd->SelObj, (QList<DisplayObjectPtr>{a, b}));
    QCOMPARE(deselect.count(), 2);
    QCOMPARE(select.count(), 1);

    f.press(45, 45); // a selected, no Shift: nothing changes, no event
    f.release(45, 45);
    QCOMPARE(f.lcd->SelObj, (QList<DisplayObjectPtr>{a, b}));
    QCOMPARE(deselect.count(), 2);

    f.press(45, 45, Qt::ShiftModifier); // a taken out, no event
    f.release(45, 45);
    QCOMPARE(f.lcd->SelObj, QList<DisplayObjectPtr>{b});
    QVERIFY(!a->selected);
    QCOMPARE(deselect.count(), 2);
    QCOMPARE(select.count(), 1);

    f.press(600, 300, Qt::ShiftModifier); // empty spot with Shift: kept, panel emptied
    f.release(600, 300);
    QCOMPARE(f.lcd->SelObj, QList<DisplayObjectPtr>{b});
    QCOMPARE(deselect.count(), 3);

    f.press(600, 300); // empty spot: cleared
    f.release(600, 300);
    QVERIFY(f.lcd->SelObj.isEmpty());
    QVERIFY(!b->selected);
    QCOMPARE(deselect.count(), 4);
}

void CanvasMouseTest::optionPressSetsResize()
{
    Fixture f;
    auto gauge = f.make<Gauge>(60, 40); // handle at (80, 40)
    auto text = f.make<Txt>(150, 100);
    f.press(240, 120, Qt::AltModifier);
    QVERIFY(gauge->Resize);
    QCOMPARE(f.lcd->SelObj, QList<DisplayObjectPtr>{gauge});
    f.release(240, 120);
    QVERIFY(!gauge->Resize); // the release clears it

    f.press(452, 302, Qt::AltModifier);
    QCOMPARE(f.lcd->SelObj, QList<DisplayObjectPtr>{text});
    // A text has no resize: it moves.
    f.move(482, 302);
    f.release(482, 302);
    QCOMPARE(text->x, 160);

    // Option with Shift on a selected light: flagged and deselected, so the
    // release does not clear the flag and the next plain drag resizes it.
    auto light = f.make<Light>(100, 60);
    f.press(300, 180);
    f.release(300, 180);
    f.press(300, 180, Qt::AltModifier | Qt::ShiftModifier);
    f.release(300, 180);
    QVERIFY(f.lcd->SelObj.isEmpty());
    QVERIFY(light->Resize);
    f.press(300, 180);
    f.move(300, 150); // device y 50: radius 10
    f.release(300, 150);
    QCOMPARE(light->radius, 10);
    QCOMPARE(light->y, 60);
    QVERIFY(!light->Resize);
}

void CanvasMouseTest::selectingKeepsEachObjectOnce()
{
    Fixture f;
    auto bar = f.make<Bar>(10, 10);
    f.editor->Sel(bar, false);
    QSignalSpy deselect(f.lcd.get(), &LCD::DeselectAll);
    QSignalSpy select(f.lcd.get(), &LCD::SelectObj);
    // The main page coming up re-selects the one object; kept or not, it stays single.
    f.editor->Sel(bar, true);
    QCOMPARE(f.lcd->SelObj.size(), 1);
    QCOMPARE(deselect.count(), 1);
    QCOMPARE(select.count(), 1);

    auto other = f.make<Bar>(100, 10);
    f.editor->Sel(other, true);
    QCOMPARE(f.lcd->SelObj, (QList<DisplayObjectPtr>{bar, other}));
    QCOMPARE(select.count(), 1);
    f.editor->Desel(f.make<Bar>(5, 5));
    QCOMPARE(f.lcd->SelObj.size(), 2);
    f.editor->Sel(nullptr, false);
    QVERIFY(f.lcd->SelObj.isEmpty());
    QVERIFY(!bar->selected && !other->selected);
}

void CanvasMouseTest::hitTestWaitsForTheQueue()
{
    Fixture f;
    auto bar = f.make<Bar>(10, 10);
    f.host->link.AddPacket(AckO, "sl");
    f.host->link.AddPacket(AckO, "sr");
    int waitingAtSelect = -1;
    connect(f.lcd.get(), &LCD::SelectObj, this,
            [&] { waitingAtSelect = static_cast<int>(f.host->link.Packets.size()); });
    f.press(45, 45);
    f.release(45, 45);
    QCOMPARE(waitingAtSelect, 0);
    QCOMPARE(f.sent, (QByteArrayList{"sl", "sr"}));
    QVERIFY(bar->selected);
}

void CanvasMouseTest::doubleClickIsAPress()
{
    Fixture f;
    auto bar = f.make<Bar>(10, 10);
    // Qt's own sequence for a double-click: press, release, double-click, release.
    f.press(45, 45);
    f.release(45, 45);
    QTest::mouseDClick(f.lcd.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(45, 45));
    QVERIFY(f.lcd->SelObj.isEmpty()); // the second press, with Shift, deselected
    QVERIFY(!bar->selected);
}

void CanvasMouseTest::singleDragMovesAndSendsLive()
{
    Fixture f;
    auto light = f.make<Light>(10, 10);
    QSignalSpy select(f.lcd.get(), &LCD::SelectObj);
    f.press(30, 30);
    QCOMPARE(f.lcd->ClickX2, 10);
    f.move(45, 33); // device (15, 11)
    QCOMPARE(light->x, 15);
    QCOMPARE(light->y, 11);
    QVERIFY(light->Dragging);
    QCOMPARE(f.lcd->ClickX2, 15);
    QCOMPARE(f.lcd->ClickY2, 11);
    QCOMPARE(f.lcd->ClickX, -1);
    // The link last wrote long ago: the new state is queued at once.
    // "wl", number 1, x 15, y 11, radius 6, txt, val, page 2, pos 1, type, "O".
    QCOMPARE(f.traffic(), QByteArrayList{QByteArray::fromHex("776c010f0b0600000201004f")});
    f.move(46, 34); // the same device point: nothing moves, still a full step
    QCOMPARE(light->x, 15);
    QCOMPARE(select.count(), 3);
    f.release(46, 34);
    QVERIFY(!light->Dragging);
    // Every step was sent, so the release adds nothing; no bracket for one object.
    QCOMPARE(f.letters(), QStringList{"wl"});
}

void CanvasMouseTest::throttledLastStepIsSentAtRelease()
{
    Fixture f;
    auto bar = f.make<Bar>(10, 10);
    f.press(45, 45);
    TestClock::frozen = true;
    f.host->link.LastWrite = TestClock::ticks() - 3; // the link is busy
    f.move(60, 45);
    QCOMPARE(f.lcd->SendCount, 3);
    QCOMPARE(bar->x, 15);
    QVERIFY(f.traffic().isEmpty());
    f.host->link.LastWrite = TestClock::ticks() - 4;
    f.move(63, 45);
    QCOMPARE(f.letters(), QStringList{"wb"});
    QCOMPARE(f.traffic().at(0).at(3), char(16));
    TestClock::frozen = false;
    f.drain(); // the unit has it
    TestClock::frozen = true;
    f.host->link.LastWrite = TestClock::ticks();
    f.move(66, 45);
    QCOMPARE(f.letters(), QStringList{"wb"});
    f.release(66, 45);
    // The unit ends where the screen shows the bar, not one step behind.
    QCOMPARE(f.letters(), (QStringList{"wb", "wb"}));
    QCOMPARE(f.traffic().at(1).at(3), char(17));
    QCOMPARE(bar->x, 17);
}

void CanvasMouseTest::groupGoesAsOneBatchAtRelease()
{
    Fixture f;
    f.host->link.isConnected = true;
    auto a = f.make<Bar>(10, 10);
    auto b = f.make<Light>(100, 50);
    auto c = f.make<Txt>(200, 100);
    f.press(300, 150);
    f.release(300, 150);
    f.press(30, 30, Qt::ShiftModifier);
    f.release(30, 30); // a release on two selected objects is a batch of its own
    QVERIFY(Spec::WaitR);
    f.drain();
    QVERIFY(!Spec::WaitR);
    f.forget();
    f.press(30, 30);
    QSignalSpy select(f.lcd.get(), &LCD::SelectObj);
    f.move(45, 36);
    f.move(48, 39);
    QVERIFY2(f.traffic().isEmpty(), qPrintable(f.letters().join(' ')));
    QCOMPARE(select.count(), 0);
    QCOMPARE(a->x, 16);
    QCOMPARE(b->x, 106);
    QCOMPARE(b->y, 53);
    QCOMPARE(c->x, 200);
    f.release(48, 39);
    QVERIFY(Spec::WaitR);
    // Selection order: the light first, then the bar; the text took no part.
    QCOMPARE(f.letters(), (QStringList{"sl", "wl", "wb", "sr"}));
    QVERIFY(!a->Dragging && !b->Dragging);
    // Busy until the unit answers "sr": presses are ignored meanwhile.
    f.press(600, 300);
    QCOMPARE(f.lcd->SelObj.size(), 2);
    f.drain();
    QVERIFY(!Spec::WaitR);
}

void CanvasMouseTest::pressAndReleaseOnAGroupStillBrackets()
{
    Fixture f;
    auto a = f.make<Bar>(10, 10);
    auto b = f.make<Bar>(100, 10);
    f.editor->Sel(a, false);
    f.editor->Sel(b, true);
    f.press(45, 45);
    f.release(45, 45);
    QCOMPARE(f.letters(), (QStringList{"sl", "sr"}));
    // No unit connected: nothing marks the program busy.
    QVERIFY(!Spec::WaitR);
}

void CanvasMouseTest::dragIgnoresThePressPixelAndTheOutside()
{
    Fixture f;
    auto bar = f.make<Bar>(10, 10);
    f.press(45, 45);
    f.move(45, 45);
    QCOMPARE(f.lcd->ClickX, 45);
    QVERIFY(!bar->Dragging);
    f.move(-1, 60);
    f.move(717, 60);
    f.move(60, 381);
    QCOMPARE(bar->x, 10);
    QCOMPARE(f.lcd->ClickX, 45);
    f.move(716, 45); // the last column is inside
    QCOMPARE(bar->x, 238 - 15 + 10);
    f.release(716, 45);
    QVERIFY(!bar->Dragging);
}

void CanvasMouseTest::optionDragResizesABar()
{
    Fixture f;
    auto bar = f.make<Bar>(10, 10);
    f.press(75, 45, Qt::AltModifier); // device (25, 15)
    f.move(90, 54);                    // (30, 18): size from the press point
    QCOMPARE(bar->width, 15);
    QCOMPARE(bar->height, 5);
    f.move(105, 60); // (35, 20)
    QCOMPARE(bar->width, 20);
    QCOMPARE(bar->height, 8);
    f.release(105, 60);
    QCOMPARE(bar->x, 10);
    QVERIFY(!bar->Resize);
    // The last step was sent live; the size the unit has is the bar's.
    QCOMPARE(f.traffic().last().at(5), char(20));
    QCOMPARE(f.traffic().last().at(6), char(8));
}

void CanvasMouseTest::resizeOneMoveTheOther()
{
    Fixture f;
    auto light = f.make<Light>(100, 60);
    auto bar = f.make<Bar>(10, 10);
    f.editor->Sel(bar, false);
    f.press(300, 180, Qt::AltModifier | Qt::ShiftModifier); // the light joins, flagged
    f.move(300, 150);                                       // up 10 device pixels
    QCOMPARE(light->radius, 10);
    QCOMPARE(light->y, 60);
    QCOMPARE(bar->y, 0);
    f.release(300, 150);
    QVERIFY(!light->Resize);
}

QTEST_MAIN(CanvasMouseTest)
#include "tst_canvas_mouse.moc"
