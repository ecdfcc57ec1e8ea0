// A drag whose release never reaches the canvas: a dialog, a menu or a box
// takes the mouse, or another press comes first. The press ends once, where it
// last was, and the unit gets what the release owes it.
#include "EditorFixture.h"
#include "MouseTakers.h"

#include "transfer/ObjectPacket.h"

using namespace editortest;
using mousetakers::handle;
using mousetakers::Taker;

class CanvasLostReleaseTest : public QObject
{
    Q_OBJECT
private slots:
    void dragEndsWhenTheMouseIsTaken_data();
    void dragEndsWhenTheMouseIsTaken();
    void doubleClickOnAGroupIsTwoPresses();
    void lossWhileThePressWaits_data();
    void lossWhileThePressWaits();
    void paletteDropAfterALostRelease();
};

namespace {
// Two gauges of radius 20 whose handles point right, each at (x + 19, y): the
// first's at (79, 40), under screen (240, 120).
struct Gauges
{
    explicit Gauges(Fixture &f) : first(f.make<Gauge>(60, 40)), second(f.make<Gauge>(150, 40))
    {
        for (Gauge *g : {first.get(), second.get()}) {
            g->style = 3;
            g->dragpoint = 360;
        }
    }
    std::shared_ptr<Gauge> first;
    std::shared_ptr<Gauge> second;
};

// Opens what takes the mouse, the way the row names it: a shortcut's dialog
// (Ctrl+S, Ctrl+O) or menu (Alt+E), or a box that deferred work opens.
void takeTheMouse(Fixture &f, const QString &how)
{
    if (how == QLatin1String("deferred box")) {
        QVERIFY(mousetakers::runDeferredBox());
        return;
    }
    // Shortcuts work in the active window.
    f.lcd->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.lcd.get()));
    const QKeyCombination keys = QKeySequence(how)[0];
    const bool menu = keys.keyboardModifiers() == Qt::AltModifier;
    const mousetakers::Shortcut shortcut(f.lcd.get(), QKeySequence(keys), menu ? Taker::Menu : Taker::Dialog);
    QTest::keyClick(f.lcd.get(), keys.key(), keys.keyboardModifiers());
}
} // namespace

void CanvasLostReleaseTest::dragEndsWhenTheMouseIsTaken_data()
{
    QTest::addColumn<QString>("drag");
    QTest::addColumn<QString>("taker");
    for (const char *drag : {"one gauge", "Alt+drag resize", "two gauges"}) {
        for (const char *taker : {"Ctrl+S", "Ctrl+O", "Alt+E", "deferred box"})
            QTest::addRow("%s, %s", drag, taker) << QString::fromLatin1(drag) << QString::fromLatin1(taker);
    }
}

void CanvasLostReleaseTest::dragEndsWhenTheMouseIsTaken()
{
    QFETCH(QString, drag);
    QFETCH(QString, taker);
    Fixture f;
    f.host->link.isConnected = true;
    Gauges g(f);
    const bool group = drag == QLatin1String("two gauges");
    const bool resize = drag == QLatin1String("Alt+drag resize");
    if (group) {
        f.editor->Sel(g.first, false);
        f.editor->Sel(g.second, true);
    }
    f.press(240, 120, resize ? Qt::AltModifier : Qt::NoModifier);
    // The link is busy at every step: a single gauge's last step is held back.
    TestClock::frozen = true;
    f.host->link.LastWrite = TestClock::ticks();
    f.move(258, 123); // device (86, 41)
    f.move(264, 126); // device (88, 42)
    QVERIFY(f.traffic().isEmpty());

    takeTheMouse(f, taker);
    // The button, still held after Escape, moves on and is let go over the canvas.
    f.move(300, 150);
    f.release(300, 150);

    if (resize) {
        QCOMPARE(g.first->radius, 28);
        QCOMPARE(g.first->x, 60);
    } else {
        QCOMPARE(g.first->x, 68);
        QCOMPARE(g.first->y, 42);
    }
    QVERIFY(!g.first->Dragging && !g.first->Resize);
    // The unit gets the screen's state once: one packet, or one batch for both.
    const QByteArrayList expected = group ? QByteArrayList{"sl", ObjectPacket::For(*g.first, 1),
                                                           ObjectPacket::For(*g.second, 2), "sr"}
                                          : QByteArrayList{ObjectPacket::For(*g.first, 1)};
    QCOMPARE(f.traffic(), expected);
    TestClock::frozen = false;
    f.drain();

    // The next clicks select as usual.
    f.press(600, 300);
    f.release(600, 300);
    QVERIFY(f.lcd->SelObj.isEmpty());
    f.press(handle(*g.second).x(), handle(*g.second).y());
    f.release(handle(*g.second).x(), handle(*g.second).y());
    QCOMPARE(f.lcd->SelObj, QList<DisplayObjectPtr>{g.second});
    QCOMPARE(f.traffic(), expected);
}

void CanvasLostReleaseTest::doubleClickOnAGroupIsTwoPresses()
{
    Fixture f;
    Gauges g(f);
    f.editor->Sel(g.first, false);
    f.editor->Sel(g.second, true);
    // Qt's own sequence: press, release, double-click, release.
    f.press(240, 120);
    f.release(240, 120);
    QTest::mouseDClick(f.lcd.get(), Qt::LeftButton, Qt::NoModifier, QPoint(240, 120));
    f.release(240, 120);
    QCOMPARE(f.traffic(), (QByteArrayList{"sl", "sr", "sl", "sr"}));
    QCOMPARE(f.lcd->SelObj.size(), 2);
}

void CanvasLostReleaseTest::lossWhileThePressWaits_data()
{
    QTest::addColumn<bool>("box");
    // A box from deferred work while the press waits for the queue: the press
    // ends at its own point once it has claimed, so the held button's move after
    // the box moves nothing.
    QTest::newRow("box while the press waits") << true;
    // A press queued behind the waiting one, with no release between: the first
    // press ends, with its move, before the second runs.
    QTest::newRow("press queued behind it") << false;
}

void CanvasLostReleaseTest::lossWhileThePressWaits()
{
    QFETCH(bool, box);
    Fixture f;
    auto a = f.make<Bar>(10, 10);
    auto b = f.make<Bar>(100, 10);
    f.editor->Sel(a, false);
    f.editor->Sel(b, true);
    // The hit test waits until the unit has taken both.
    f.host->link.AddPacket(AckO, "sx");
    f.host->link.AddPacket(AckO, "sy");
    bool ran = false;
    f.onStep = [&](const QByteArray &bytes) {
        if (bytes != "sx")
            return;
        Waits::Defer([&] {
            if (box)
                mousetakers::run(Taker::Dialog);
            f.move(60, 45);
            if (!box)
                f.press(600, 300);
            ran = true;
        });
    };
    f.press(45, 45);
    QVERIFY(ran);
    f.release(60, 45);

    const QByteArrayList wire = box ? QByteArrayList{"sx", "sy", "sl", "sr"}
                                    : QByteArrayList{"sx", "sy", "sl", ObjectPacket::For(*a, 1),
                                                     ObjectPacket::For(*b, 2), "sr"};
    QCOMPARE(f.traffic(), wire);
    QCOMPARE(a->x, box ? 10 : 15);
    QCOMPARE(f.lcd->SelObj.size(), box ? 2 : 0);
    QVERIFY(!a->Dragging && !b->Dragging);
}

void CanvasLostReleaseTest::paletteDropAfterALostRelease()
{
    Fixture f;
    f.host->link.isConnected = true;
    Gauges g(f);
    f.press(240, 120);
    TestClock::frozen = true;
    f.host->link.LastWrite = TestClock::ticks();
    f.move(258, 123);
    takeTheMouse(f, QStringLiteral("Ctrl+S"));
    TestClock::frozen = false;
    f.drain();
    QCOMPARE(f.traffic(), QByteArrayList{ObjectPacket::For(*g.first, 1)});
    f.forget();

    dropItem(f, "Bar", 60, 300);
    QTRY_COMPARE(f.lcd->bars.size(), 1);
    f.drain();
    // One batch: the bracket, the bar, the totals.
    QCOMPARE(f.letters(), (QStringList{"sl", "wb", "ws", "sr"}));
    f.forget();
    f.press(65, 305);
    f.release(65, 305);
    QCOMPARE(f.lcd->SelObj, QList<DisplayObjectPtr>{f.lcd->bars.first()});
    QVERIFY(f.traffic().isEmpty());
    QVERIFY(f.messages.isEmpty());
}

QTEST_MAIN(CanvasLostReleaseTest)
#include "tst_canvas_lost_release.moc"
