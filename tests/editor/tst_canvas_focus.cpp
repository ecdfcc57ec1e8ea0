// The canvas's keyboard focus on the real main window: only a press the canvas
// takes gives it the focus. The Tab key walks past it, and a press while the unit
// is busy leaves the focus where it was.
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/LCD.h"
#include "ui/VOZErod.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

class CanvasFocusTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:1"); // the version check stays on this machine
        Waits::ResetForTests();
        Spec::WaitR = false;
        MsgBoxForTests::SetSink([](const QString &) {});
        window = VOZErod::instance();
        QVERIFY(window->TheLCD && window->Pages);
        if (!window->Editor)
            window->InstallEditor();
        window->Pages->setCurrentIndex(1);  // the Layout page
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        other = firstFocusableOnLayoutPage();
        QVERIFY(other);
        other->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), other);
    }
    void cleanup()
    {
        Spec::WaitR = false;
        delete VOZErod::existing();
        window = nullptr;
        MsgBoxForTests::ResetSink();
        Waits::ResetForTests();
    }

    void tabNeverReachesTheCanvas()
    {
        // Round the whole chain and once more: every stop is somewhere else.
        QList<QWidget *> stops;
        for (int i = 0; i < 400; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            QVERIFY(now != window->TheLCD);
            if (stops.contains(now) && stops.size() > 2)
                break;
            stops.append(now);
        }
        QVERIFY(stops.size() > 1);
    }

    void pressFocusesTheCanvas_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("focused");
        QTest::addRow("idle: the press takes the focus") << false << true;
        QTest::addRow("busy: the focus stays") << true << false;
    }
    void pressFocusesTheCanvas()
    {
        QFETCH(bool, busy);
        QFETCH(bool, focused);
        Spec::WaitR = busy;
        QTest::mousePress(window->TheLCD, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QTest::mouseRelease(window->TheLCD, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QCOMPARE(window->TheLCD->hasFocus(), focused);
        QCOMPARE(QApplication::focusWidget() == other, !focused);
    }

private:
    // A control that takes the focus by Tab, so the walk has somewhere to start.
    QWidget *firstFocusableOnLayoutPage() const
    {
        const QList<QWidget *> all = window->findChildren<QWidget *>();
        for (QWidget *w : all) {
            if (w != window->TheLCD && w->isVisible() && w->isEnabled()
                && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                return w;
        }
        return nullptr;
    }

    VOZErod *window = nullptr;
    QWidget *other = nullptr;
};

QTEST_MAIN(CanvasFocusTest)
#include "tst_canvas_focus.moc"
