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
        QTest::addColumn<bool>("alsoShown");  // an object of the page shown is selected too
        for (const bool alsoShown : {false, true}) {
            const char *which = alsoShown ? "shown and hidden" : "hidden";
            QTest::addRow("left, %s", which) << Qt::Key_Left << alsoShown;
            QTest::addRow("right, %s", which) << Qt::Key_Right << alsoShown;
            QTest::addRow("up, %s", which) << Qt::Key_Up << alsoShown;
            QTest::addRow("down, %s", which) << Qt::Key_Down << alsoShown;
            QTest::addRow("Backspace, %s", which) << Qt::Key_Backspace << alsoShown;
        }
    }
    void keysLeaveAHiddenSelectionAlone()
    {
        QFETCH(Qt::Key, key);
        QFETCH(bool, alsoShown);
        Fixture f;
        f.host->link.isConnected = true;
        auto shown = f.make<Bar>(10, 10);
        auto hidden = f.make<Gauge>(80, 40);
        f.editor->Sel(hidden, false);
        f.page = 3;  // the selection stays when another page is shown
        if (alsoShown) {
            shown->page = 3;
            f.editor->Sel(shown, true);
        }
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
