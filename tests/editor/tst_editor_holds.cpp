// What the canvas refuses: every input and Edit command while the unit's layout
// is being read back, Backspace and the arrow keys while a selected object is on
// a page not shown, and the page shown changing under Duplicate.
#include "EditorFixture.h"

#include <QDropEvent>
#include <QMimeData>

using namespace editortest;

namespace {
enum class Input { Press, ArrowKey, Backspace, Drop, Duplicate, ClearScreen, ClearPage };

// Everything an input can change: the lists, the object's place, the
// selection and what went to the link.
QString snapshot(const Fixture &f, const Bar &bar)
{
    return QStringLiteral("g%1 t%2 b%3 bar@%4,%5 sel%6 order%7 sent%8")
        .arg(f.lcd->gauges.size())
        .arg(f.lcd->txts.size())
        .arg(f.lcd->bars.size())
        .arg(bar.x)
        .arg(bar.y)
        .arg(f.lcd->SelObj.size())
        .arg(f.host->order.size())
        .arg(f.traffic().size());
}

void give(Fixture &f, Input input)
{
    switch (input) {
    case Input::Press: f.press(45, 45); f.release(45, 45); break;
    case Input::ArrowKey: f.key(Qt::Key_Right); break;
    case Input::Backspace: f.key(Qt::Key_Backspace); break;
    case Input::Drop: {
        QMimeData data;
        data.setData(QStringLiteral("item"), "Text");
        QDropEvent drop(QPointF(90, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        f.editor->drop(drop);
        // The drop's object is made from the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        break;
    }
    case Input::Duplicate: QVERIFY(f.lcd->EditDuplicate_Action()); break;
    case Input::ClearScreen: QVERIFY(f.lcd->EditClear_Action()); break;
    case Input::ClearPage: QVERIFY(f.lcd->EditClearPage_Action()); break;
    }
}
} // namespace
Q_DECLARE_METATYPE(Input)

class EditorHoldsTest : public QObject
{
    Q_OBJECT
private slots:
    void readBackHoldsEveryInput_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<bool>("selected");  // the bar is selected first
        QTest::newRow("press") << Input::Press << false;
        QTest::newRow("arrow key") << Input::ArrowKey << true;
        QTest::newRow("arrow key, nothing selected") << Input::ArrowKey << false;
        QTest::newRow("Backspace") << Input::Backspace << true;
        QTest::newRow("palette drop") << Input::Drop << false;
        QTest::newRow("Duplicate") << Input::Duplicate << true;
        QTest::newRow("Clear Screen") << Input::ClearScreen << false;
        QTest::newRow("Clear Page") << Input::ClearPage << false;
    }
    void readBackHoldsEveryInput()
    {
        QFETCH(Input, input);
        QFETCH(bool, selected);
        Fixture f;
        f.host->link.isConnected = true;
        auto bar = f.make<Bar>(10, 10);
        f.make<Gauge>(80, 40, 3);
        if (selected)
            f.editor->Sel(bar, false);
        const QString before = snapshot(f, *bar);

        f.host->reading = true;
        give(f, input);
        QCOMPARE(snapshot(f, *bar), before);
        QVERIFY(!Spec::WaitR);

        // The same input acts once the read is over.
        f.host->reading = false;
        give(f, input);
        f.drain();
        QVERIFY(snapshot(f, *bar) != before);
    }

    void keysLeaveAHiddenSelectionAlone_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("alsoShown");   // an object of the page shown is selected too
        QTest::addColumn<bool>("shownFirst");  // ... and selected before the hidden one
        const struct
        {
            const char *name;
            bool alsoShown;
            bool shownFirst;
        } selections[] = {
            {"hidden", false, false},
            {"hidden first, shown second", true, false},
            {"shown first, hidden second", true, true},
        };
        for (const auto &sel : selections) {
            QTest::addRow("left, %s", sel.name) << Qt::Key_Left << sel.alsoShown << sel.shownFirst;
            QTest::addRow("right, %s", sel.name) << Qt::Key_Right << sel.alsoShown << sel.shownFirst;
            QTest::addRow("up, %s", sel.name) << Qt::Key_Up << sel.alsoShown << sel.shownFirst;
            QTest::addRow("down, %s", sel.name) << Qt::Key_Down << sel.alsoShown << sel.shownFirst;
            QTest::addRow("Backspace, %s", sel.name) << Qt::Key_Backspace << sel.alsoShown << sel.shownFirst;
        }
    }
    void keysLeaveAHiddenSelectionAlone()
    {
        QFETCH(Qt::Key, key);
        QFETCH(bool, alsoShown);
        QFETCH(bool, shownFirst);
        Fixture f;
        f.host->link.isConnected = true;
        auto shown = f.make<Bar>(10, 10);
        auto hidden = f.make<Gauge>(80, 40);
        f.page = 3;  // the selection stays when another page is shown
        if (alsoShown)
            shown->page = 3;
        if (shownFirst)
            f.editor->Sel(shown, false);
        f.editor->Sel(hidden, shownFirst);
        if (alsoShown && !shownFirst)
            f.editor->Sel(shown, true);
        QCOMPARE(f.lcd->SelObj.size(), alsoShown ? 2 : 1);
        f.forget();

        f.key(key);
        QCOMPARE(hidden->x, 80);
        QCOMPARE(hidden->y, 40);
        QCOMPARE(shown->x, 10);
        QCOMPARE(shown->y, 10);
        QCOMPARE(f.lcd->gauges.size(), 1);
        QCOMPARE(f.lcd->bars.size(), 1);
        QCOMPARE(f.lcd->SelObj.size(), alsoShown ? 2 : 1);
        QVERIFY(f.traffic().isEmpty());

        // Shown again, the same key acts on it.
        f.page = 2;
        hidden->page = 2;
        shown->page = 2;
        f.key(key);
        f.drain();
        QVERIFY(!f.traffic().isEmpty());
    }

    // A drop is taken at once and its object made from the event loop: a read
    // begun in between refuses it then.
    void dropRefusedWhenAReadBeginsBeforeItsObjectIsMade()
    {
        Fixture f;
        f.host->link.isConnected = true;
        QMimeData data;
        data.setData(QStringLiteral("item"), "Text");
        QDropEvent drop(QPointF(90, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        f.editor->drop(drop);
        QVERIFY(drop.isAccepted());
        f.host->reading = true;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(f.lcd->txts.isEmpty());
        QVERIFY(f.host->order.isEmpty());
        QVERIFY(f.traffic().isEmpty());
        QVERIFY(f.messages.isEmpty());
        QVERIFY(!Spec::WaitR);
    }

    // An arrow press during a running nudge leaves a re-send owed; a unit that
    // identifies itself meanwhile (or a read-back, or a closed link) cancels
    // it, and the running nudge counts nothing.
    void owedResendEndsAtABreak()
    {
        Fixture f;
        f.host->link.isConnected = true;
        auto bar = f.make<Bar>(10, 10);
        f.editor->Sel(bar, false);
        f.forget();
        f.onStep = [&](const QByteArray &bytes) {
            if (!bytes.startsWith("wb") || bar->x != 11)
                return;
            // Inside the nudge's pause: the key repeats, then the break.
            f.key(Qt::Key_Right);
            f.host->transfer.BreakOff();
        };
        f.key(Qt::Key_Right);
        f.drain();
        QCOMPARE(bar->x, 12);
        QCOMPARE(f.letters(), QStringList{"wb"});

        // Without a break the owed re-send follows, with the totals.
        f.forget();
        f.onStep = [&](const QByteArray &bytes) {
            if (bytes.startsWith("wb") && bar->x == 13)
                f.key(Qt::Key_Right);
        };
        f.key(Qt::Key_Right);
        f.drain();
        QCOMPARE(bar->x, 14);
        QCOMPARE(f.letters(), (QStringList{"wb", "ws", "wb", "ws"}));
    }

    // A read-back begun during a copy's totals pause: the copies still to make
    // would go into half-filled lists, and nothing is counted from them.
    void duplicateStopsWhenAReadBegins()
    {
        Fixture f;
        f.host->link.isConnected = true;
        auto bar = f.make<Bar>(10, 10);
        auto light = f.make<Light>(40, 40);
        f.editor->Sel(bar, false);
        f.editor->Sel(light, true);
        f.forget();
        f.onStep = [&](const QByteArray &bytes) {
            if (bytes.startsWith("wb"))
                f.host->reading = true;
        };
        QVERIFY(f.lcd->EditDuplicate_Action());
        f.drain();
        QCOMPARE(f.lcd->bars.size(), 2);
        QCOMPARE(f.lcd->lights.size(), 1);
        QCOMPARE(f.letters(), QStringList{"wb"});
        QCOMPARE(f.host->pageHolds, 0);
    }

    void duplicateHoldsThePageShown()
    {
        Fixture f;
        auto bar = f.make<Bar>(10, 10);
        auto light = f.make<Light>(40, 40);
        f.editor->Sel(bar, false);
        f.editor->Sel(light, true);
        // Sampled as each copy reaches the unit, inside Duplicate's pauses.
        QList<int> holds;
        f.onStep = [&](const QByteArray &bytes) {
            if (bytes.startsWith("wb") || bytes.startsWith("wl"))
                holds << f.host->pageHolds;
        };
        QVERIFY(f.lcd->EditDuplicate_Action());
        f.drain();
        QCOMPARE(f.lcd->bars.size(), 2);
        QCOMPARE(f.lcd->lights.size(), 2);
        QCOMPARE(holds.size(), 2);
        for (int h : holds)
            QVERIFY(h > 0);
        QCOMPARE(f.host->pageHolds, 0);
    }
};

QTEST_MAIN(EditorHoldsTest)
#include "tst_editor_holds.moc"
