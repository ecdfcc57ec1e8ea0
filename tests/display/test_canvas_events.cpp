// The canvas hands its events to the installed editor and keeps the press
// contract: a press claims its drag only when its handler says so, and events
// arriving while a press handler runs are replayed after it, in order.
#include "display/CanvasInteraction.h"
#include "display/LCD.h"
#include "editor/MouseTakers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest>

#include <functional>

namespace {
// Writes each handler call into one list, in the order the canvas makes them, so a test can
// compare the whole exchange: a missing, extra or misplaced call fails it. Mouse entries carry
// only the event's x, so x is what tells the events apart.
struct RecordingEditor : CanvasInteraction
{
    QStringList calls;
    bool claim = true;
    std::function<void()> duringPress; // runs inside the first press handler

    bool mousePress(QMouseEvent &e) override
    {
        calls << QStringLiteral("press %1").arg(e.position().toPoint().x());
        // The callback is moved out and cleared before it runs, because it may send another press
        // that comes back to this handler; left in place, it would send its events again. The
        // explicit nullptr is needed since a moved-from std::function holds an unspecified value.
        if (duringPress) {
            auto once = std::move(duringPress);
            duringPress = nullptr;
            once();
        }
        // Logged after the callback, so an event handled too early would show up between "press 1"
        // and this entry.
        calls << QStringLiteral("press done");
        return claim;
    }
    void mouseMove(QMouseEvent &e) override { calls << QStringLiteral("move %1").arg(e.position().toPoint().x()); }
    void mouseRelease(QMouseEvent &e) override { calls << QStringLiteral("release %1").arg(e.position().toPoint().x()); }
    bool keyPress(QKeyEvent &e) override
    {
        calls << QStringLiteral("key %1").arg(e.key());
        return true;
    }
    void dragEnter(QDragEnterEvent &) override { calls << "dragEnter"; }
    void dragMove(QDragMoveEvent &) override { calls << "dragMove"; }
    void drop(QDropEvent &) override { calls << "drop"; }
    bool editClear() override { calls << "clear"; return true; }
    bool editDuplicate() override { calls << "duplicate"; return true; }
    bool editClearPage() override { calls << "clearPage"; return true; }
};

// Delivers one left-button event straight to the widget. sendEvent returns only after the event
// has been handled, so callers can compare results at once.
void sendMouse(QWidget *w, QEvent::Type type, int x)
{
    // Qt reports the buttons still down after the event: none for a release, the left one for a
    // press or move. A move is caused by no button, hence NoButton as its button below.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(x, 5), w->mapToGlobal(QPointF(x, 5)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

class CanvasEventsTest : public QObject
{
    Q_OBJECT
private slots:
    void withoutEditorNothingHappens();
    void claimedPressGetsItsDragAndRelease();
    void unclaimedPressDropsItsDrag();
    void doubleClickIsAPress();
    void eventsDuringAPressAreReplayedInOrder();
    void keysAndEditActionsReachTheEditor();
    void lostMouseEndsThePressOnce_data();
    void lostMouseEndsThePressOnce();
    void lossDuringAPressIsJudgedAfterIt_data();
    void lossDuringAPressIsJudgedAfterIt();
};

void CanvasEventsTest::withoutEditorNothingHappens()
{
    LCD lcd;
    sendMouse(&lcd, QEvent::MouseButtonPress, 1);
    sendMouse(&lcd, QEvent::MouseMove, 2);
    sendMouse(&lcd, QEvent::MouseButtonRelease, 3);
    QVERIFY(!lcd.EditClear_Action());
    QVERIFY(!lcd.EditDuplicate_Action());
    QVERIFY(!lcd.EditClearPage_Action());
}

void CanvasEventsTest::claimedPressGetsItsDragAndRelease()
{
    LCD lcd;
    RecordingEditor editor;
    lcd.setInteraction(&editor);
    sendMouse(&lcd, QEvent::MouseButtonPress, 1);
    sendMouse(&lcd, QEvent::MouseMove, 2);
    sendMouse(&lcd, QEvent::MouseButtonRelease, 3);
    sendMouse(&lcd, QEvent::MouseMove, 4); // no press claims it
    QCOMPARE(editor.calls, (QStringList{"press 1", "press done", "move 2", "release 3"}));
}

void CanvasEventsTest::unclaimedPressDropsItsDrag()
{
    LCD lcd;
    RecordingEditor editor;
    editor.claim = false;
    lcd.setInteraction(&editor);
    sendMouse(&lcd, QEvent::MouseButtonPress, 1);
    sendMouse(&lcd, QEvent::MouseMove, 2);
    sendMouse(&lcd, QEvent::MouseButtonRelease, 3);
    QCOMPARE(editor.calls, (QStringList{"press 1", "press done"}));
}

// Qt sends the second press of a double click as MouseButtonDblClick; unless that reaches
// mousePress, the release after it has no press to belong to.
void CanvasEventsTest::doubleClickIsAPress()
{
    LCD lcd;
    RecordingEditor editor;
    lcd.setInteraction(&editor);
    sendMouse(&lcd, QEvent::MouseButtonPress, 1);
    sendMouse(&lcd, QEvent::MouseButtonRelease, 1);
    sendMouse(&lcd, QEvent::MouseButtonDblClick, 1);
    sendMouse(&lcd, QEvent::MouseButtonRelease, 1);
    QCOMPARE(editor.calls,
             (QStringList{"press 1", "press done", "release 1", "press 1", "press done", "release 1"}));
}

void CanvasEventsTest::eventsDuringAPressAreReplayedInOrder()
{
    LCD lcd;
    RecordingEditor editor;
    lcd.setInteraction(&editor);
    // While the first press waits, the user drags, releases and presses again.
    editor.duringPress = [&] {
        // These four arrive while mousePress for x 1 is still running. They must wait, so "press
        // done" comes before "move 2"; the replayed press 4 claims in its turn and so gets release
        // 5.
        sendMouse(&lcd, QEvent::MouseMove, 2);
        sendMouse(&lcd, QEvent::MouseButtonRelease, 3);
        sendMouse(&lcd, QEvent::MouseButtonPress, 4);
        sendMouse(&lcd, QEvent::MouseButtonRelease, 5);
    };
    sendMouse(&lcd, QEvent::MouseButtonPress, 1);
    QCOMPARE(editor.calls, (QStringList{"press 1", "press done", "move 2", "release 3", "press 4",
                                        "press done", "release 5"}));

    // A press that does not claim: what it queued is dropped up to the next press.
    editor.calls.clear();
    // With false as the answer, the queued move 7 and release 8 have no drag to belong to and
    // leave no entry. duringPress is set again below because the first press cleared it.
    editor.claim = false;
    editor.duringPress = [&] {
        sendMouse(&lcd, QEvent::MouseMove, 7);
        sendMouse(&lcd, QEvent::MouseButtonRelease, 8);
    };
    sendMouse(&lcd, QEvent::MouseButtonPress, 6);
    QCOMPARE(editor.calls, (QStringList{"press 6", "press done"}));
}

void CanvasEventsTest::keysAndEditActionsReachTheEditor()
{
    LCD lcd;
    RecordingEditor editor;
    lcd.setInteraction(&editor);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&lcd, &key);
    QVERIFY(lcd.EditClear_Action());
    QVERIFY(lcd.EditDuplicate_Action());
    QVERIFY(lcd.EditClearPage_Action());
    QCOMPARE(editor.calls, (QStringList{QStringLiteral("key %1").arg(int(Qt::Key_Left)), "clear",
                                        "duplicate", "clearPage"}));
}

void CanvasEventsTest::lostMouseEndsThePressOnce_data()
{
    QTest::addColumn<QString>("taker");
    QTest::addColumn<QStringList>("expected");
    // The press's own release, and the moves of the button still held after,
    // never count: the press ended once already.
    const QStringList lost = {"press 1", "press done", "move 2", "release 2", "press 5", "press done", "release 5"};
    // In these four rows the press ends with a release at x 2, the last place the editor was told
    // of, not at x 3 or 4 where the real events come later. Press 5 then works normally, so
    // nothing of the lost press lingers.
    QTest::newRow("modal dialog") << "dialog" << lost;
    QTest::newRow("dialog opened by deferred work") << "deferred" << lost;
    QTest::newRow("menu") << "menu" << lost;
    QTest::newRow("another window activated") << "window" << lost;
    // A press that comes while another is held first ends the earlier one at x 2. Press 9 is then
    // a claimed press of its own, so move 3 and release 4 belong to it and are not dropped.
    QTest::newRow("a new press") << "press"
                                 << QStringList{"press 1", "press done", "move 2",    "release 2",
                                                "press 9", "press done", "move 3",    "release 4",
                                                "press 5", "press done", "release 5"};
}

void CanvasEventsTest::lostMouseEndsThePressOnce()
{
    QFETCH(QString, taker);
    QFETCH(QStringList, expected);
    LCD lcd;
    RecordingEditor editor;
    lcd.setInteraction(&editor);
    lcd.show();
    lcd.activateWindow();
    // Loss through another window needs the canvas to be the active one first; otherwise it has no
    // activation to lose.
    QVERIFY(QTest::qWaitForWindowActive(&lcd));
    sendMouse(&lcd, QEvent::MouseButtonPress, 1);
    sendMouse(&lcd, QEvent::MouseMove, 2);
    if (taker == QLatin1String("dialog")) {
        mousetakers::run(mousetakers::Taker::Dialog);
    } else if (taker == QLatin1String("deferred")) {
        QVERIFY(mousetakers::runDeferredBox());
    } else if (taker == QLatin1String("menu")) {
        mousetakers::run(mousetakers::Taker::Menu);
    } else if (taker == QLatin1String("window")) {
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else {
        sendMouse(&lcd, QEvent::MouseButtonPress, 9);
    }
    sendMouse(&lcd, QEvent::MouseMove, 3);
    sendMouse(&lcd, QEvent::MouseButtonRelease, 4);
    sendMouse(&lcd, QEvent::MouseButtonPress, 5);
    sendMouse(&lcd, QEvent::MouseButtonRelease, 5);
    QCOMPARE(editor.calls, expected);
}

void CanvasEventsTest::lossDuringAPressIsJudgedAfterIt_data()
{
    QTest::addColumn<bool>("claim");
    QTest::addColumn<QStringList>("expected");
    // The loss comes before the handler has answered, so only afterwards is it known whether there
    // is a drag to end. If claimed, the ending release is at x 1 because no move had been
    // delivered; move 2 and release 3 are both dropped.
    QTest::newRow("claimed: ends at the press point") << true << QStringList{"press 1", "press done", "release 1"};
    QTest::newRow("not claimed: nothing to end") << false << QStringList{"press 1", "press done"};
}

void CanvasEventsTest::lossDuringAPressIsJudgedAfterIt()
{
    QFETCH(bool, claim);
    QFETCH(QStringList, expected);
    LCD lcd;
    RecordingEditor editor;
    editor.claim = claim;
    lcd.setInteraction(&editor);
    lcd.show();
    // The press waits; deferred work opens a box meanwhile, then the user,
    // button still held, moves on the canvas.
    editor.duringPress = [&] {
        // The box must come before the move, so that the queued move is one made after the loss
        // and must not reach the editor.
        QVERIFY(mousetakers::runDeferredBox());
        sendMouse(&lcd, QEvent::MouseMove, 2);
    };
    sendMouse(&lcd, QEvent::MouseButtonPress, 1);
    sendMouse(&lcd, QEvent::MouseButtonRelease, 3);
    QCOMPARE(editor.calls, expected);
}

// Expands to main(), which runs the private slots as tests. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CanvasEventsTest)
#include "test_canvas_events.moc"
