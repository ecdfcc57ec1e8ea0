// The main toolbar switches the four main pages; the property panel stays empty
// on every page but Layout; closing the window ends the program.
#include "WindowFixture.h"

#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "platform/ToolBar.h"
#include "ui/panels/FormControls.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

// Drives the main window through its toolbar, its page stack and the canvas selection, then checks
// the resulting page, property panel and shutdown flags. Qt Test calls init before every test
// function and every data row and cleanup after it, so each run goes through the fixture's Open
// and Close. A slot ending in _data fills the table that its namesake reads with QFETCH.
// Spec::Quitting and Waits::ShuttingDown() live outside the window, and the shutdown checks depend
// on both being false when a test begins.
class MainWindowNavigation : public QObject
{
    Q_OBJECT
private slots:
    void init() { w = WindowFixture::Open(); }
    void cleanup() { WindowFixture::Close(); }

    void startsOnSettingsWithEmptyPanel();
    void keyboardOnNoControlWhenActive();
    void toolbarClickShowsPage_data();
    void toolbarClickShowsPage();
    void actionNamesIgnoreCase_data();
    void actionNamesIgnoreCase();
    void toolbarFoundByFormName();
    void panelEmptyOffLayout_data();
    void panelEmptyOffLayout();
    void layoutRefillsSingleSelection();
    void layoutLeavesPanelForNoneOrSeveral_data();
    void layoutLeavesPanelForNoneOrSeveral();
    void clearedCanvasEmptiesOrderAndPanel();
    void closeButtonIsNoQuit();
    void applicationQuitClosesWithQuitting();

private:
    // Assigned again by init for each run. Cleanup closes through the fixture and leaves this
    // pointer as it was, so use it only between the two.
    VOZErod *w = nullptr;
};

void MainWindowNavigation::startsOnSettingsWithEmptyPanel()
{
    QCOMPARE(w->Pages->currentIndex(), 0);
    QCOMPARE(w->KT->SelectedButton(), QStringLiteral("Settings"));
    QCOMPARE(w->Info->currentIndex(), 0);
    QVERIFY(!Spec::Quitting);
}

// Opened, and active again after another window had the keyboard, the window
// gives the keyboard to no control: not to the first chooser of the Settings page.
void MainWindowNavigation::keyboardOnNoControlWhenActive()
{
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(WindowFixture::KeyboardOnNoControl());
    // Having no parent makes this a separate top-level window, so activating it takes the keyboard
    // away from w.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(WindowFixture::KeyboardOnNoControl());
    const int row = w->Sys->currentIndex();
    // Sent to the window instead of to Sys, the key goes wherever the keyboard focus is. If Sys
    // held the focus, Down could move its row.
    QTest::keyClick(w->windowHandle(), Qt::Key_Down);
    QCOMPARE(w->Sys->currentIndex(), row);
}

void MainWindowNavigation::toolbarClickShowsPage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::newRow("Layout") << "Layout" << 1;
    QTest::newRow("Sensors") << "Sensors" << 2;
    QTest::newRow("Com matches COM") << "Com" << 3;
    QTest::newRow("Settings") << "Settings" << 0;
}

void MainWindowNavigation::toolbarClickShowsPage()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    // Starts on a page other than the expected one, so the click has to cause the change: Settings
    // (0) starts from 2, the others from 0.
    w->Pages->setCurrentIndex(page == 0 ? 2 : 0);
    QTest::mouseClick(w->KT->Button(button), Qt::LeftButton);
    QCOMPARE(w->Pages->currentIndex(), page);
    // The comparison is case-sensitive, so the table must spell a button exactly as ButtonNames()
    // returns it. Every other button must be unselected.
    for (const QString &name : w->KT->ButtonNames())
        QCOMPARE(w->KT->IsButtonSelected(name), name == button);
}

void MainWindowNavigation::actionNamesIgnoreCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");  // -1: nothing changes
    QTest::newRow("com") << "com" << 3;
    QTest::newRow("LAYOUT") << "LAYOUT" << 1;
    QTest::newRow("sensors") << "sensors" << 2;
    QTest::newRow("unknown") << "Read" << -1;
    QTest::newRow("empty") << "" << -1;
}

void MainWindowNavigation::actionNamesIgnoreCase()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    w->Pages->setCurrentIndex(0);
    w->KT_Action(name, QStringLiteral("ignored caption"));
    // A row with -1 expects page 0, the page set just before the call.
    QCOMPARE(w->Pages->currentIndex(), page < 0 ? 0 : page);
}

void MainWindowNavigation::toolbarFoundByFormName()
{
    QCOMPARE(w->KT->objectName(), QStringLiteral("Main"));  // the set-up call renamed it
    // The lookup must still find the toolbar by "KT" although its objectName is now "Main", so a
    // search by objectName alone would not do.
    QVERIFY(w->Control(QStringLiteral("KT")) == w->KT);
    QVERIFY(w->KT->Vertical());
    QCOMPARE(w->KT->IconSize(), 64);
    QCOMPARE(WindowFixture::ContentGeometry(w, w->KT), QRect(2, 12, 70, 500));
}

void MainWindowNavigation::panelEmptyOffLayout_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("Settings") << 0;
    QTest::newRow("Sensors") << 2;
    QTest::newRow("Com") << 3;
}

void MainWindowNavigation::panelEmptyOffLayout()
{
    QFETCH(int, page);
    // Going to Layout first makes the later switch a real change even for page 0, since
    // QStackedWidget signals nothing when the index stays the same. It also comes before the
    // selection is set, because entering Layout with one object selected refills the panel.
    w->Pages->setCurrentIndex(1);
    auto gauge = std::make_shared<Gauge>();
    w->TheLCD->SelObj = {gauge};
    w->Info->setCurrentIndex(1);
    w->Pages->setCurrentIndex(page);
    QCOMPARE(w->Info->currentIndex(), 0);
    // The canvas keeps its selection.
    QCOMPARE(w->TheLCD->SelObj.size(), 1);
}

void MainWindowNavigation::layoutRefillsSingleSelection()
{
    auto gauge = std::make_shared<Gauge>();
    w->TheLCD->SelObj = {gauge};
    QSignalSpy deselected(w->TheLCD, &LCD::DeselectAll);
    QSignalSpy selected(w->TheLCD, &LCD::SelectObj);
    w->Pages->setCurrentIndex(1);
    QCOMPARE(deselected.count(), 1);
    QCOMPARE(selected.count(), 1);
    // Compares shared pointers, so the signal must carry the very gauge that was selected, not an
    // equal copy.
    QCOMPARE(selected.at(0).at(0).value<DisplayObjectPtr>(), DisplayObjectPtr(gauge));
    // DeselectAll was emitted on the way, yet the canvas's own selection must survive it.
    QCOMPARE(w->TheLCD->SelObj.size(), 1);
}

void MainWindowNavigation::layoutLeavesPanelForNoneOrSeveral_data()
{
    QTest::addColumn<int>("selected");
    QTest::newRow("none") << 0;
    QTest::newRow("two") << 2;
}

void MainWindowNavigation::layoutLeavesPanelForNoneOrSeveral()
{
    QFETCH(int, selected);
    w->TheLCD->SelObj.clear();
    for (int i = 0; i < selected; ++i)
        w->TheLCD->SelObj.append(std::make_shared<Light>());
    // A nonzero marker: had entering Layout emptied the panel, the index would now be 0 instead of
    // 4.
    w->Info->setCurrentIndex(4);
    QSignalSpy selectedSpy(w->TheLCD, &LCD::SelectObj);
    w->Pages->setCurrentIndex(1);
    QCOMPARE(selectedSpy.count(), 0);
    QCOMPARE(w->Info->currentIndex(), 4);
}

void MainWindowNavigation::clearedCanvasEmptiesOrderAndPanel()
{
    // Emptying the canvas takes the selection, the drawing order and the
    // property panel with it, whatever page is on screen.
    w->Pages->setCurrentIndex(1);
    auto gauge = std::make_shared<Gauge>();
    w->TheLCD->gauges.append(gauge);
    w->TheLCD->SelObj = {gauge};
    w->Order = {gauge};
    w->Info->setCurrentIndex(1);
    w->TheLCD->ClearAll();
    QVERIFY(w->TheLCD->SelObj.isEmpty());
    // Order belongs to the window, not the canvas, so this shows that clearing the canvas reaches
    // the window too.
    QVERIFY(w->Order.isEmpty());
    QCOMPARE(w->Info->currentIndex(), 0);
}

void MainWindowNavigation::closeButtonIsNoQuit()
{
    // Must be false beforehand, or the check after close() would prove nothing.
    QVERIFY(!Waits::ShuttingDown());
    w->close();
    QVERIFY(!Spec::Quitting);
    QVERIFY(Waits::ShuttingDown());
    QVERIFY(!w->Timer1->isActive());
}

void MainWindowNavigation::applicationQuitClosesWithQuitting()
{
    // The application's quit closes its windows from inside the event loop.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // Blocks until the queued quit has run, so the checks below see the finished shutdown. The
    // quit has to be queued beforehand, as nothing after this line runs while the loop does.
    QCoreApplication::exec();
    QVERIFY(Spec::Quitting);
    QVERIFY(Waits::ShuttingDown());
    QVERIFY(!w->isVisible());
}

// Generates main with the application object that the widgets and qApp need. The moc include
// follows because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(MainWindowNavigation)
#include "tst_main_window_navigation.moc"
