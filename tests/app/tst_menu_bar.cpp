/*
 * Pins the menu bar's contents and behaviour through its single shared instance. Items are found
 * by object name; handlers are bound by name too, either as application actions or as canvas
 * actions, and triggering an item, pressing its shortcut or calling Dispatch leads to the bound
 * handler. Enabling depends on which canvas actions are bound and on the last SelectionChanged
 * call, so the tests build up that state step by step and their order of calls matters.
 */
#include "app/App.h"
#include "app/MenuBar1.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QtTest>

// The menu bar as built: every item in order with its name, caption and
// shortcut; which items are enabled and when; dispatch by name.
class MenuBarTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tree();
    void lookupByName();
    void enablingWithoutCanvas();
    void enablingFollowsCanvasAndSelection();
    void dispatchByName();
    void duplicateShortcutOnlyWhileEnabled();

private:
    static QStringList flatten(QWidget *menuOrBar);
};

void MenuBarTest::init()
{
    // Released before as well as after, so that each test gets a new bar without the bindings or
    // selection of the one before.
    MenuBar1::Release();
}

void MenuBarTest::cleanup()
{
    MenuBar1::Release();
}

// "parent>name|caption|shortcut" for every item, depth first in menu order.
QStringList MenuBarTest::flatten(QWidget *menuOrBar)
{
    QStringList rows;
    for (QAction *action : menuOrBar->actions()) {
        const QString caption = action->isSeparator() ? QStringLiteral("-") : action->text();
        // Save gives "FileMenu>FileSave|Save Layout To File|Ctrl+S"; an item without a shortcut
        // ends in "|". The portable form spells the keys the same on every system.
        rows << QStringLiteral("%1>%2|%3|%4")
                    .arg(menuOrBar->objectName(), action->objectName(), caption,
                         action->shortcut().toString(QKeySequence::PortableText));
        // A submenu's rows begin with the menu's own object name, so the list also shows that this
        // equals the name of the action that opens it.
        if (QMenu *sub = action->menu())
            rows << flatten(sub);
    }
    return rows;
}

void MenuBarTest::tree()
{
    // A new, moved or renamed item, or a changed caption or shortcut, needs its row changed here
    // too.
    const QStringList expected = {
        "MenuBar1>FileMenu|&File|",
        "FileMenu>FileSave|Save Layout To File|Ctrl+S",
        "FileMenu>FileLoad|Load Layout From File|Ctrl+O",
        "FileMenu>UntitledItem|-|",
        "FileMenu>FileQuit|Quit|Ctrl+Q",
        "MenuBar1>EditMenu|&Edit|",
        "EditMenu>EditUndo|&Undo|Ctrl+Z",
        "EditMenu>UntitledMenu1|-|",
        "EditMenu>EditCopy|&Copy|Ctrl+C",
        "EditMenu>EditPaste|&Paste|Ctrl+V",
        "EditMenu>UntitledSeparator|-|",
        "EditMenu>EditDuplicate|Duplicate|Ctrl+D",
        "EditMenu>EditClear|Clear Screen|",
        "EditMenu>EditClearPage|Clear Page|",
        "MenuBar1>TemplatesMenu|Templates|",
        "TemplatesMenu>TemplatesTachs|Tachs|",
        "TemplatesTachs>TempTach9k|Bar Tach To 9K|",
        "TemplatesTachs>TempTach95|Bar Tach To 9.5K|",
        "TemplatesTachs>TempTach10|Bar Tach To 10K|",
        "TemplatesTachs>TachsTopHalfTachTo9|Top Half Tach To 9|",
        "TemplatesTachs>TachsTopHalfTachTo9LargeText|Top Half Tach To 9 Large Text|",
        "TemplatesTachs>TachsTopHalfTachTo10|Top Half Tach To 10|",
        "TemplatesTachs>TachsTopHalfTachTo10LargeText|Top Half Tach To 10 Large Text|",
        "TemplatesMenu>TemplatesAirFuel|Air/Fuel|",
        "TemplatesAirFuel>AirFuelBasicAFGauge|Basic A/F Gauge|",
        "TemplatesAirFuel>AirFuelTopHalfSweepingAFGauge|Top Half Sweeping A/F Gauge|",
        "TemplatesMenu>TemplatesBoost|Boost|",
        "TemplatesBoost>BoostBottomCut2BarBoostGauge|Bottom Cut 2 Bar Boost Gauge|",
        "TemplatesMenu>TemplatesTPS|TPS|",
        "TemplatesTPS>TPSBarGraphs|Bar Graphs|",
        "TemplatesTPS>TPSSliverWithLines|Sliver With Lines|",
        "TemplatesMenu>TemplatesECT|ECT|",
        "TemplatesECT>ECTTopHalfECTWithLines|Top Half With Lines|",
        "TemplatesECT>ECTthSliverReverseDirection|8th Sliver Reverse Lines|",
        "TemplatesMenu>TemplatesIAT|IAT|",
        "TemplatesIAT>IATTopHalfWithLines|Top Half With Lines|",
        "TemplatesIAT>IATthSliverWithLines|8th Sliver Reverse Lines|",
        "TemplatesMenu>TemplatesSpeedo|Speedos|",
        "TemplatesSpeedo>SpeedosSpeedoTo160|Speedo To 160|",
        "TemplatesSpeedo>SpeedosSpeedoTo180|Speedo To 180|",
        "TemplatesMenu>TemplatesGearIndicators|Gear Indicators|",
        "TemplatesGearIndicators>GearIndicatorsBarGraphs|Bar Graphs|",
        "TemplatesGearIndicators>GearIndicatorsGearTextInCircleMedium|Gear Text In Circle Medium|",
        "TemplatesGearIndicators>GearIndicatorsGearTextInCircleLarge|Gear Text In Circle Large|",
        "MenuBar1>HelpMenu|Help|",
        "HelpMenu>HelpOnlineHelp|Online Help|",
        "HelpMenu>vershist|Version History|",
        "HelpMenu>CheckVers|Check Version|",
    };
    const QStringList actual = flatten(MenuBar1::instance());
    QCOMPARE(actual, expected);
    // The role lets the platform place Quit itself, as macOS does in the application menu.
    QCOMPARE(MenuBar1::instance()->Item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
}

void MenuBarTest::lookupByName()
{
    MenuBar1 *bar = MenuBar1::instance();
    QCOMPARE(MenuBar1::existing(), bar);
    QCOMPARE(MenuBar1::instance(), bar);  // one instance
    QCOMPARE(MenuBar1::EditDuplicate(), bar->Item(QStringLiteral("EditDuplicate")));
    QCOMPARE(MenuBar1::EditClear()->text(), QStringLiteral("Clear Screen"));
    QCOMPARE(MenuBar1::EditClearPage()->text(), QStringLiteral("Clear Page"));
    QCOMPARE(bar->Item(QStringLiteral("TemplatesGearIndicators"))->text(), QStringLiteral("Gear Indicators"));
    // An unknown name gives null.
    QVERIFY(!bar->Item(QStringLiteral("NoSuchItem")));
}

void MenuBarTest::enablingWithoutCanvas()
{
    MenuBar1 *bar = MenuBar1::instance();
    bar->BindAppAction(QStringLiteral("FileSave"), [] { return false; });
    // EditClearPage is not among these: unlike EditClear, it is enabled even before a canvas
    // action is bound.
    const QStringList disabled = {"EditUndo", "EditCopy", "EditPaste", "EditDuplicate", "EditClear"};
    for (QAction *action : bar->Items()) {
        if (action->isSeparator())
            continue;
        QCOMPARE(action->isEnabled(), !disabled.contains(action->objectName()));
    }
}

void MenuBarTest::enablingFollowsCanvasAndSelection()
{
    MenuBar1 *bar = MenuBar1::instance();
    QAction *duplicate = MenuBar1::EditDuplicate();
    QAction *clear = MenuBar1::EditClear();
    MenuBar1::SelectionChanged(true);  // no canvas yet: nothing to duplicate with
    QVERIFY(!duplicate->isEnabled());

    MenuBar1::BindCanvasAction(QStringLiteral("EditClear"), [] { return true; });
    MenuBar1::BindCanvasAction(QStringLiteral("EditDuplicate"), [] { return true; });
    MenuBar1::BindCanvasAction(QStringLiteral("EditClearPage"), [] { return true; });
    // With the canvas actions bound, both clearing items work at once, but Duplicate also waits
    // for a selection.
    MenuBar1::SelectionChanged(false);
    QVERIFY(clear->isEnabled());
    QVERIFY(MenuBar1::EditClearPage()->isEnabled());
    QVERIFY(!duplicate->isEnabled());

    MenuBar1::SelectionChanged(true);
    QVERIFY(duplicate->isEnabled());
    bar->UpdateMenus();  // a menu update keeps it
    QVERIFY(duplicate->isEnabled());

    MenuBar1::SelectionChanged(false);
    QVERIFY(!duplicate->isEnabled());
    // Nothing was bound to Undo and Paste, so the other canvas actions do not enable them.
    QVERIFY(!bar->Item(QStringLiteral("EditUndo"))->isEnabled());
    QVERIFY(!bar->Item(QStringLiteral("EditPaste"))->isEnabled());
}

void MenuBarTest::dispatchByName()
{
    MenuBar1 *bar = MenuBar1::instance();
    QStringList ran;
    // Each handler adds its word, so the list shows which ones ran and in what order. "save" is
    // recorded although its handler returns false.
    bar->BindAppAction(QStringLiteral("FileSave"), [&ran] { ran << "save"; return false; });
    bar->BindAppAction(QStringLiteral("vershist"), [&ran] { ran << "vers"; return true; });
    MenuBar1::BindCanvasAction(QStringLiteral("EditClearPage"), [&ran] { ran << "clear page"; return true; });

    bar->Item(QStringLiteral("FileSave"))->trigger();
    bar->Item(QStringLiteral("vershist"))->trigger();
    bar->Item(QStringLiteral("EditClearPage"))->trigger();
    bar->Item(QStringLiteral("EditUndo"))->trigger();  // disabled and unbound: nothing
    // Compared before the direct calls below, which run two of the handlers again and lengthen the
    // list.
    QCOMPARE(ran, (QStringList{"save", "vers", "clear page"}));
    // Dispatch hands back the handler's own result: true for vershist, false for FileSave.
    // EditCopy gives false with nothing bound to it.
    QVERIFY(bar->Dispatch(QStringLiteral("vershist")));
    QVERIFY(!bar->Dispatch(QStringLiteral("FileSave")));
    QVERIFY(!bar->Dispatch(QStringLiteral("EditCopy")));
}

void MenuBarTest::duplicateShortcutOnlyWhileEnabled()
{
    QMainWindow window;
    // The main window takes ownership of the bar, so the bar is deleted with it at the end of this
    // function, before cleanup() calls Release.
    window.setMenuBar(MenuBar1::instance());
    window.show();
    window.activateWindow();
    // Shortcuts need an active window; without this wait, the count of 0 below could come from
    // missing focus and not from the disabled item.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    int duplicates = 0;
    MenuBar1::BindCanvasAction(QStringLiteral("EditDuplicate"), [&duplicates] { ++duplicates; return true; });
    // The handler is bound already, so the missing selection alone has to hold back Ctrl+D.
    MenuBar1::SelectionChanged(false);
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(duplicates, 0);

    // The same keys now count from 0 to 1, which shows that the first press was ignored because of
    // the item's state.
    MenuBar1::SelectionChanged(true);
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(duplicates, 1);

    int saves = 0;
    // Ctrl+S belongs to an application item and needs no canvas action.
    MenuBar1::instance()->BindAppAction(QStringLiteral("FileSave"), [&saves] { ++saves; return false; });
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves, 1);
}

QTEST_MAIN(MenuBarTest)
#include "tst_menu_bar.moc"
