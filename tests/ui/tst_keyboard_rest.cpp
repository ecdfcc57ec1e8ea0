// No control gets the keyboard unless the user clicks it or reaches it with Tab.
// Showing a page puts it on the canvas (Layout) or on no control; so does Qt's
// hand-off when the control holding it is hidden (the property panel turning to
// another kind) or disabled ("Using Demon" under some systems), and a read of
// the unit's layout from another page leaves the hidden canvas without it. The
// arrow key that follows changes no chooser, field, check box or slider; off the
// Layout page it sends nothing, on it the canvas nudges the selection and
// re-sends the layout. A chooser holding the keyboard shows it, however it got it.
#include "LayoutWindowFixture.h"
#include "WindowFixture.h"

#include "editor/EditorGeometry.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/PropertyPanel.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {
const char *const kPageButtons[] = {"Settings", "Layout", "Sensors", "Com"};
constexpr int kLayout = 1;

// Every value a key could change, by control name.
QMap<QString, QVariant> controlValues(VOZErod *w)
{
    QMap<QString, QVariant> values;
    for (QWidget *control : w->findChildren<QWidget *>()) {
        const QString name = control->objectName();
        if (name.isEmpty())
            continue;
        if (auto *chooser = qobject_cast<QComboBox *>(control))
            values.insert(name, chooser->currentIndex());
        else if (auto *field = qobject_cast<QLineEdit *>(control))
            values.insert(name, field->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->isCheckable())
            values.insert(name, button->isChecked());
        else if (auto *slider = qobject_cast<QAbstractSlider *>(control))
            values.insert(name, slider->value());
    }
    return values;
}

// Says where the keyboard is, for a failure's message.
QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("nowhere");
}

// The control a user would click on a page: its first chooser, else its first
// control that takes the keyboard.
QWidget *controlToClick(QWidget *page)
{
    QWidget *any = nullptr;
    for (QWidget *control : page->findChildren<QWidget *>()) {
        if (!control->isVisible() || !control->isEnabled() || !(control->focusPolicy() & Qt::ClickFocus))
            continue;
        if (qobject_cast<QComboBox *>(control))
            return control;
        if (!any)
            any = control;
    }
    return any;
}

// The panel field that shows an object's y.
QString yField(ObjKind kind)
{
    switch (kind) {
    case ObjKind::Gauge: return QStringLiteral("gy");
    case ObjKind::Txt: return QStringLiteral("ty");
    case ObjKind::Bar: return QStringLiteral("by");
    case ObjKind::Light: return QStringLiteral("ly");
    case ObjKind::Graph: return QStringLiteral("gry");
    }
    return QString();
}
} // namespace

class KeyboardRestTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(f.open());
        QVERIFY(f.connectToSim());
        f.window->Pages->setCurrentIndex(kLayout);
        f.choosePage(0);
        const int places[][2] = {{}, {40, 40}, {100, 20}, {150, 30}, {200, 60}, {20, 90}};
        for (int kind = 1; kind <= 5; ++kind) {
            objects[kind] = f.add(ObjKind(kind), places[kind][0], places[kind][1]);
            QVERIFY(objects[kind]);
        }
        QVERIFY(f.waitIdle());
    }
    void init()
    {
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        QVERIFY(f.waitIdle());
    }
    void cleanupTestCase()
    {
        for (DisplayObjectPtr &obj : objects)
            obj.reset();
        f.close();
    }

    void shownPageTakesNoKey_data();
    void shownPageTakesNoKey();
    void panelTurnLeavesTheKeyToTheCanvas_data();
    void panelTurnLeavesTheKeyToTheCanvas();
    void disabledDemonHandsNoControlTheKey_data();
    void disabledDemonHandsNoControlTheKey();
    void chooserShowsItHasTheKey_data();
    void chooserShowsItHasTheKey();
    void readLayoutLeavesNoControlTheKey();

private:
    void showPage(int page)
    {
        QTest::mouseClick(f.window->KT->Button(QString::fromLatin1(kPageButtons[page])), Qt::LeftButton);
        QCOMPARE(f.window->Pages->currentIndex(), page);
    }

    // Presses the key and checks that only the selected object's place changed
    // (on the Layout page, where the canvas has the keyboard) or nothing at all.
    void pressAndCheck(int key, bool onLayout, const DisplayObjectPtr &selected);

    LayoutWindowFixture f;
    DisplayObjectPtr objects[6];
};

void KeyboardRestTest::pressAndCheck(int key, bool onLayout, const DisplayObjectPtr &selected)
{
    VOZErod *w = f.window;
    QMap<QString, QVariant> values = controlValues(w);
    const int x = selected ? EditorGeometry::X(*selected) : 0;
    const int y = selected ? EditorGeometry::Y(*selected) : 0;
    QVERIFY(f.waitIdle());  // what filling the panel sent is not the key's
    f.sim->clearLog();

    QTest::keyClick(w->windowHandle(), Qt::Key(key));

    if (selected) {
        const int moved = !onLayout ? 0 : key == Qt::Key_Down ? 1 : -1;
        QCOMPARE(EditorGeometry::X(*selected), x);
        QCOMPARE(EditorGeometry::Y(*selected), y + moved);
        if (onLayout)  // the panel shows the new place
            values.insert(yField(selected->Kind()), QString::number(y + moved));
    }
    QCOMPARE(controlValues(w), values);
    QVERIFY(f.waitIdle());
    // The canvas re-sends the layout for an arrow key, with or without a selection.
    QCOMPARE(f.requests().isEmpty(), !onLayout);
    QVERIFY(f.unitHoldsTheCanvas());
}

// Each page shown from each other page: Down with the gauge selected and the
// keyboard on a control of the page left (on the canvas, leaving Layout), Up
// with nothing selected and the keyboard on no control.
void KeyboardRestTest::shownPageTakesNoKey_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("selected");
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            if (from == to)
                continue;
            QTest::addRow("%s to %s, Down, gauge selected", kPageButtons[from], kPageButtons[to])
                << from << to << int(Qt::Key_Down) << true;
            QTest::addRow("%s to %s, Up, nothing selected", kPageButtons[from], kPageButtons[to])
                << from << to << int(Qt::Key_Up) << false;
        }
    }
}

void KeyboardRestTest::shownPageTakesNoKey()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, key);
    QFETCH(bool, selected);
    VOZErod *w = f.window;
    const DisplayObjectPtr gauge = selected ? objects[int(ObjKind::Gauge)] : nullptr;
    // The user has clicked a control on every page, which each page remembers.
    for (int page = 0; page < 4; ++page) {
        showPage(page);
        QWidget *control = controlToClick(w->Pages->widget(page));
        QVERIFY(control);
        control->setFocus(Qt::MouseFocusReason);
    }
    showPage(kLayout);
    w->Editor->Sel(gauge, false);
    showPage(from);
    if (!selected) {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
    } else if (from == kLayout) {
        w->TheLCD->setFocus(Qt::MouseFocusReason);  // as a click on the gauge leaves it
    } else {
        controlToClick(w->Pages->widget(from))->setFocus(Qt::MouseFocusReason);
    }

    showPage(to);
    if (to == kLayout)
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->TheLCD));
    else
        QVERIFY2(WindowFixture::KeyboardOnNoControl(), qPrintable(focusName()));
    pressAndCheck(key, to == kLayout, gauge);
}

// The panel, with the keyboard on one of its controls, turns to the next kind.
void KeyboardRestTest::panelTurnLeavesTheKeyToTheCanvas_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    static const char *const kinds[] = {"", "gauge", "text", "bar", "light", "graph"};
    for (int from = 1; from <= 5; ++from) {
        QTest::addRow("%s to %s, Down", kinds[from], kinds[from % 5 + 1]) << from << int(Qt::Key_Down);
        QTest::addRow("%s to %s, Up", kinds[from], kinds[from % 5 + 1]) << from << int(Qt::Key_Up);
    }
}

void KeyboardRestTest::panelTurnLeavesTheKeyToTheCanvas()
{
    QFETCH(int, from);
    QFETCH(int, key);
    VOZErod *w = f.window;
    showPage(kLayout);
    const DisplayObjectPtr next = objects[from % 5 + 1];
    w->Editor->Sel(next, false);
    // The panel still shows the other kind, with the keyboard on one of its
    // controls, when the window fills it for the selected object (as it does
    // again after a refused edit).
    w->Info->setCurrentIndex(from);
    QWidget *control = controlToClick(w->Info->widget(from));
    QVERIFY(control);
    control->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), control);

    w->TheLCD_SelectObj(next);
    QCOMPARE(w->Info->currentIndex(), from % 5 + 1);

    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->TheLCD));
    pressAndCheck(key, true, next);
}

void KeyboardRestTest::disabledDemonHandsNoControlTheKey_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Up") << int(Qt::Key_Up);
}

// "Using Demon", reached with Tab, is disabled by a change of System.
void KeyboardRestTest::disabledDemonHandsNoControlTheKey()
{
    QFETCH(int, key);
    VOZErod *w = f.window;
    showPage(0);
    w->Sys->setCurrentIndex(0);
    QVERIFY(w->demon->isEnabled());
    w->demon->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->demon));

    w->Sys->setCurrentIndex(1);
    QVERIFY(!w->demon->isEnabled());

    QVERIFY2(WindowFixture::KeyboardOnNoControl(), qPrintable(focusName()));
    pressAndCheck(key, false, objects[int(ObjKind::Gauge)]);
    w->Sys->setCurrentIndex(0);
}

// A chooser clicked or reached with the Tab key has the keyboard and looks
// different from one without it.
void KeyboardRestTest::chooserShowsItHasTheKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("tab");
    for (const auto &[name, page] : {std::pair{"Sys", 0}, std::pair{"gtype", kLayout}}) {
        QTest::addRow("%s clicked", name) << name << page << false;
        QTest::addRow("%s reached with Tab", name) << name << page << true;
    }
}

void KeyboardRestTest::chooserShowsItHasTheKey()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    QFETCH(bool, tab);
    VOZErod *w = f.window;
    showPage(page == 0 ? kLayout : 0);
    if (page == kLayout)
        w->Editor->Sel(objects[int(ObjKind::Gauge)], false);
    showPage(page);
    auto *chooser = w->findChild<QComboBox *>(name);
    QVERIFY(chooser && chooser->isVisible());
    QVERIFY(!chooser->hasFocus());
    const QImage without = chooser->grab().toImage();

    if (tab) {
        // From where the page left the keyboard, through the controls before it.
        for (int step = 0; step < 200 && !chooser->hasFocus(); ++step)
            QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
    } else {
        chooser->setFocus(Qt::MouseFocusReason);  // a press would open its list
    }
    QVERIFY(chooser->hasFocus());
    QVERIFY(chooser->grab().toImage() != without);
}

// Reading the unit's layout from the Settings page empties the panel and would
// give the hidden canvas the keyboard, and an arrow key would re-send the layout.
void KeyboardRestTest::readLayoutLeavesNoControlTheKey()
{
    VOZErod *w = f.window;
    showPage(0);
    QVERIFY(WindowFixture::KeyboardOnNoControl());
    QTest::mouseClick(w->ReadBtn, Qt::LeftButton);
    QVERIFY(f.waitIdle());
    QVERIFY(f.waitFor([w] { return !w->SettingsBeingRead(); }));

    QVERIFY2(WindowFixture::KeyboardOnNoControl(), qPrintable(focusName()));
    pressAndCheck(Qt::Key_Down, false, nullptr);
}

QTEST_MAIN(KeyboardRestTest)
#include "tst_keyboard_rest.moc"
