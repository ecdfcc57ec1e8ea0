// The wheel over a closed chooser takes no keyboard focus: the arrow key that
// follows goes where the focus was, so no chooser changes behind the user's
// back. On the Layout page that key nudges the selected object, and the unit
// receives the nudge and nothing else. Wheel and keys go through the window as
// the window system delivers them, so the application's focus rules apply.
#include "LayoutWindowFixture.h"

#include "editor/EditorGeometry.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/PropertyPanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpontaneKeyEvent>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace {

// One notch of the wheel with the pointer over the middle of `target`, handed to
// the top-level window as a spontaneous event: the way a real wheel arrives, and
// the only way the application gives focus for the wheel.
void turnWheelOver(QWidget *target, int notches)
{
    QWidget *top = target->window();
    const QPointF at(target->mapTo(top, target->rect().center()));
    QWheelEvent wheel(at, top->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(top->windowHandle(), &wheel);
}

// Whether the pointer at the middle of `target` is over it (and not over
// something covering it).
bool underPointer(QWidget *target)
{
    QWidget *top = target->window();
    QWidget *hit = top->childAt(target->mapTo(top, target->rect().center()));
    return hit && (hit == target || target->isAncestorOf(hit));
}

// A key pressed and released, delivered to the window's focus.
void pressKey(QWidget *window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

// Shows every page panel the control lies on, from the outside in.
void bringToFront(QWidget *control)
{
    QList<QPair<QStackedWidget *, QWidget *>> path;
    for (QWidget *child = control; child->parentWidget(); child = child->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(child->parentWidget()))
            path.prepend({stack, child});
    }
    for (const auto &[stack, page] : path)
        stack->setCurrentWidget(page);
}

// The property panel page a chooser lies on (0 when outside the panel).
int panelPage(VOZErod *w, QWidget *control)
{
    for (int page = 1; page < w->Info->count(); ++page) {
        if (w->Info->widget(page)->isAncestorOf(control))
            return page;
    }
    return 0;
}

// A chooser's row, with rows above and below to go to.
void chooseMiddleRow(QComboBox *popup)
{
    int row = popup->count() / 2;
    while (row < popup->count() - 1 && popup->itemText(row).isEmpty())
        ++row;
    popup->setCurrentIndex(row);
}
} // namespace

class WheelFocusTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(f.open());
        QVERIFY(f.connectToSim());
        VOZErod *w = f.window;
        w->Pages->setCurrentIndex(1);
        f.choosePage(0);
        objects[int(ObjKind::Gauge)] = f.add(ObjKind::Gauge, 40, 40);
        objects[int(ObjKind::Txt)] = f.add(ObjKind::Txt, 100, 20);
        objects[int(ObjKind::Bar)] = f.add(ObjKind::Bar, 150, 30);
        objects[int(ObjKind::Light)] = f.add(ObjKind::Light, 200, 60);
        objects[int(ObjKind::Graph)] = f.add(ObjKind::Graph, 20, 90);
        for (int kind = 1; kind <= 5; ++kind)
            QVERIFY(objects[kind]);
        QVERIFY(f.waitIdle());
    }
    // The window has the keyboard as on a desk (a transfer's notice may have
    // taken it meanwhile).
    void init()
    {
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
    }
    void cleanupTestCase()
    {
        for (DisplayObjectPtr &obj : objects)
            obj.reset();
        f.close();
    }

    void layoutChoosersLeaveTheKeyToTheCanvas_data();
    void layoutChoosersLeaveTheKeyToTheCanvas();
    void otherChoosersLeaveTheFocusWhereItWas_data();
    void otherChoosersLeaveTheFocusWhereItWas();

private:
    // One row a notch each way for every chooser on the Layout page and the
    // property panel, or for every other chooser; `expected` must be among them.
    void chooserRows(bool layoutPage, std::initializer_list<const char *> expected)
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("notches");
        VOZErod *w = f.window;
        QStringList names;
        for (QComboBox *popup : w->findChildren<QComboBox *>()) {
            const bool onLayout = w->Pages->widget(1)->isAncestorOf(popup) || w->Info->isAncestorOf(popup);
            if (onLayout == layoutPage)
                names << popup->objectName();
        }
        names.sort();
        for (const char *kind : expected)
            QVERIFY2(names.contains(QString::fromLatin1(kind)), kind);
        for (const QString &name : std::as_const(names)) {
            QTest::newRow(qPrintable(name + QStringLiteral(" down"))) << name << -1;
            QTest::newRow(qPrintable(name + QStringLiteral(" up"))) << name << 1;
        }
    }

    LayoutWindowFixture f;
    DisplayObjectPtr objects[6];
};

// Every chooser of the Layout page: those of the property panel, with an object
// of their page's kind selected, and the page selector, with the gauge selected.
void WheelFocusTest::layoutChoosersLeaveTheKeyToTheCanvas_data()
{
    chooserRows(true, {"Page", "gtype", "ttype", "btype", "ltype", "grtype", "gwt", "tfont"});
}

void WheelFocusTest::layoutChoosersLeaveTheKeyToTheCanvas()
{
    QFETCH(QString, name);
    QFETCH(int, notches);
    VOZErod *w = f.window;
    auto *popup = w->findChild<QComboBox *>(name);
    QVERIFY(popup);
    const int kind = panelPage(w, popup);
    const DisplayObjectPtr obj = objects[kind == 0 ? int(ObjKind::Gauge) : kind];
    // Selected as a click selects it: the canvas has the keyboard.
    w->Editor->Sel(obj, false);
    w->TheLCD->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->TheLCD));
    QVERIFY2(popup->isVisible() && underPointer(popup), qPrintable(name));
    const int row = popup->currentIndex();
    QVERIFY(row >= 0);
    const int x = EditorGeometry::X(*obj);
    const int y = EditorGeometry::Y(*obj);
    const QByteArray before = ObjectPacket::For(*obj, w->Transfer().ObjectNumber(obj.get()));
    QVERIFY(f.waitIdle());
    f.sim->clearLog();

    turnWheelOver(popup, notches);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->TheLCD));
    pressKey(w, Qt::Key_Down);

    QCOMPARE(popup->currentIndex(), row);
    QCOMPARE(EditorGeometry::X(*obj), x);
    QCOMPARE(EditorGeometry::Y(*obj), y + 1);
    // Only the place changed: the object's packet as before, one lower.
    const QByteArray after = ObjectPacket::For(*obj, w->Transfer().ObjectNumber(obj.get()));
    EditorGeometry::SetPosition(*obj, x, y);
    QCOMPARE(ObjectPacket::For(*obj, w->Transfer().ObjectNumber(obj.get())), before);
    EditorGeometry::SetPosition(*obj, x, y + 1);
    QCOMPARE(ObjectPacket::For(*obj, w->Transfer().ObjectNumber(obj.get())), after);
    QVERIFY(f.waitIdle());
    QVERIFY(!f.sim->requestLog().isEmpty());
    QVERIFY(f.unitHoldsTheCanvas());
}

// The choosers of the Settings, Sensors and Com pages: the focus stays on the
// control that had it, and the key that follows changes no chooser.
void WheelFocusTest::otherChoosersLeaveTheFocusWhereItWas_data()
{
    chooserRows(false, {"Sys", "maps", "vact", "prest", "afrlist", "port"});
}

void WheelFocusTest::otherChoosersLeaveTheFocusWhereItWas()
{
    QFETCH(QString, name);
    QFETCH(int, notches);
    VOZErod *w = f.window;
    auto *popup = w->findChild<QComboBox *>(name);
    QVERIFY(popup);
    bringToFront(popup);
    QVERIFY2(popup->isVisible() && underPointer(popup), qPrintable(name));
    // The port list holds the simulated unit alone: give it rows to go to.
    const QString port = Spec::DataPort;
    {
        // Set up quietly: the pages' own handlers are not what is tested here.
        const QSignalBlocker quiet(popup);
        while (popup->count() < 3)
            popup->addItem(QStringLiteral("row %1").arg(popup->count()));
        chooseMiddleRow(popup);
    }
    const int row = popup->currentIndex();
    QVERIFY(row >= 0);
    // The focus in an edit field of the same page (where the arrow key moves
    // nothing), or, on a page without one, on no control.
    QWidget *page = w->Pages->currentWidget();
    QWidget *anchor = nullptr;
    for (QLineEdit *field : page->findChildren<QLineEdit *>()) {
        if (field->isVisible() && field->isEnabled() && !field->isReadOnly()) {
            anchor = field;
            break;
        }
    }
    if (anchor)
        anchor->setFocus();
    else if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    QTRY_COMPARE(QApplication::focusWidget(), anchor);

    turnWheelOver(popup, notches);
    QCOMPARE(QApplication::focusWidget(), anchor);
    pressKey(w, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), anchor);
    QCOMPARE(popup->currentIndex(), row);

    // Leave the port the unit is connected through as it was.
    if (name == QLatin1String("port")) {
        const QSignalBlocker quiet(popup);
        popup->clear();
        Spec::DataPort = port;
    }
}

QTEST_MAIN(WheelFocusTest)
#include "tst_wheel_focus.moc"
