/*
 * Builds the application's menu bar and routes its commands. The constructor adds the menus in
 * order, and each entry's object name is the key for lookup, enabling and dispatch. Triggering an
 * item made by AddItem leads to Dispatch, which tries the handler bound by the canvas, then the
 * one bound by the application. Binding a handler, reporting a selection change or opening a menu
 * recomputes the enabled states. One shared bar is created on first use through instance.
 */
#include "app/MenuBar1.h"

#include "app/App.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// Guarded, so the pointer clears itself when an owner deletes the bar. A later instance() then
// builds a new bar that has none of the earlier bindings.
QPointer<MenuBar1> &theBar()
{
    static QPointer<MenuBar1> bar;
    return bar;
}

QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}

struct TemplateItem
{
    const char *submenu;
    const char *name;
    const char *caption;
};

// Submenu, item name and caption, in menu order. Three captions occur twice; the
// items differ by name and each loads its own template.
constexpr TemplateItem kTemplateItems[] = {
    {"TemplatesTachs", "TempTach9k", "Bar Tach To 9K"},
    {"TemplatesTachs", "TempTach95", "Bar Tach To 9.5K"},
    {"TemplatesTachs", "TempTach10", "Bar Tach To 10K"},
    {"TemplatesTachs", "TachsTopHalfTachTo9", "Top Half Tach To 9"},
    {"TemplatesTachs", "TachsTopHalfTachTo9LargeText", "Top Half Tach To 9 Large Text"},
    {"TemplatesTachs", "TachsTopHalfTachTo10", "Top Half Tach To 10"},
    {"TemplatesTachs", "TachsTopHalfTachTo10LargeText", "Top Half Tach To 10 Large Text"},
    {"TemplatesAirFuel", "AirFuelBasicAFGauge", "Basic A/F Gauge"},
    {"TemplatesAirFuel", "AirFuelTopHalfSweepingAFGauge", "Top Half Sweeping A/F Gauge"},
    {"TemplatesBoost", "BoostBottomCut2BarBoostGauge", "Bottom Cut 2 Bar Boost Gauge"},
    {"TemplatesTPS", "TPSBarGraphs", "Bar Graphs"},
    {"TemplatesTPS", "TPSSliverWithLines", "Sliver With Lines"},
    {"TemplatesECT", "ECTTopHalfECTWithLines", "Top Half With Lines"},
    {"TemplatesECT", "ECTthSliverReverseDirection", "8th Sliver Reverse Lines"},
    {"TemplatesIAT", "IATTopHalfWithLines", "Top Half With Lines"},
    {"TemplatesIAT", "IATthSliverWithLines", "8th Sliver Reverse Lines"},
    {"TemplatesSpeedo", "SpeedosSpeedoTo160", "Speedo To 160"},
    {"TemplatesSpeedo", "SpeedosSpeedoTo180", "Speedo To 180"},
    {"TemplatesGearIndicators", "GearIndicatorsBarGraphs", "Bar Graphs"},
    {"TemplatesGearIndicators", "GearIndicatorsGearTextInCircleMedium", "Gear Text In Circle Medium"},
    {"TemplatesGearIndicators", "GearIndicatorsGearTextInCircleLarge", "Gear Text In Circle Large"},
};

} // namespace

MenuBar1 *MenuBar1::instance()
{
    if (!theBar())
        theBar() = new MenuBar1;
    return theBar();
}

MenuBar1 *MenuBar1::existing()
{
    return theBar();
}

void MenuBar1::Release()
{
    // The guarded pointer turns null by itself, so a second call, or one before any bar exists,
    // has no effect.
    delete theBar().data();
}

MenuBar1::MenuBar1()
{
    setObjectName(QStringLiteral("MenuBar1"));
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    UpdateMenus();
}

// The parent decides the nesting: under a QMenu the new menu becomes a submenu, otherwise it goes
// on the bar itself. The menu and its title action share one object name, so Menu() finds the menu
// and Item() finds the action.
QMenu *MenuBar1::AddMenu(const char *name, const char *caption, QWidget *parent)
{
    auto *menu = new QMenu(QString::fromLatin1(caption), parent);
    menu->setObjectName(QString::fromLatin1(name));
    QAction *action = menu->menuAction();
    action->setObjectName(QString::fromLatin1(name));
    m_autoEnabled.insert(action->objectName());  // every menu title is auto-enabled
    m_items.append(action);
    if (auto *parentMenu = qobject_cast<QMenu *>(parent))
        parentMenu->addMenu(menu);
    else
        addMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &MenuBar1::UpdateMenus);
    return menu;
}

// With autoEnable the item stays enabled even while no handler is bound. Without it the item is
// grey until the application binds its name or the canvas rules in UpdateMenus turn it on.
QAction *MenuBar1::AddItem(QMenu *parent, const char *name, const char *caption, const QKeySequence &shortcut,
                           bool autoEnable)
{
    auto *action = new QAction(QString::fromLatin1(caption), parent);
    action->setObjectName(QString::fromLatin1(name));
    if (autoEnable)
        m_autoEnabled.insert(action->objectName());
    action->setShortcut(shortcut);
    parent->addAction(action);
    m_items.append(action);
    // Only the name is captured, and the handler is looked up at trigger time, so bindings made or
    // replaced after the item was built take effect without reconnecting.
    const QString itemName = action->objectName();
    connect(action, &QAction::triggered, this, [this, itemName] { Dispatch(itemName); });
    return action;
}

QAction *MenuBar1::AddSeparator(QMenu *parent, const char *name)
{
    QAction *action = parent->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    m_autoEnabled.insert(action->objectName());
    m_items.append(action);
    return action;
}

QMenu *MenuBar1::Menu(const QString &name) const
{
    // The search is recursive, so submenus are found too, and it is limited to QMenu, so the title
    // action of the same name is not a match.
    return findChild<QMenu *>(name);
}

void MenuBar1::Untitled0()
{
    AddMenu("FileMenu", "&File", this);
    QMenu *file = Menu(QStringLiteral("FileMenu"));
    AddItem(file, "FileSave", "Save Layout To File", ctrl(Qt::Key_S), true);
    AddItem(file, "FileLoad", "Load Layout From File", ctrl(Qt::Key_O), true);
    AddSeparator(file, "UntitledItem");
    // The platform's quit item: quits the application whatever the tables hold.
    auto *quit = new QAction(QStringLiteral("Quit"), file);
    quit->setObjectName(QStringLiteral("FileQuit"));
    // On macOS this role lets Qt move the item into the application menu.
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcut(ctrl(Qt::Key_Q));
    file->addAction(quit);
    // Registered by hand, because AddItem would connect the item to Dispatch as well. These two
    // entries keep it enabled and let Item() find it.
    m_autoEnabled.insert(quit->objectName());
    m_items.append(quit);
    connect(quit, &QAction::triggered, this, [] { App::Quit(); });
}

void MenuBar1::Untitled1()
{
    AddMenu("EditMenu", "&Edit", this);
    QMenu *edit = Menu(QStringLiteral("EditMenu"));
    // Items added with false start out disabled, since no handler is bound yet. Clear Page, added
    // with true, can be chosen from the start; until something binds it, Dispatch just returns
    // false.
    AddItem(edit, "EditUndo", "&Undo", ctrl(Qt::Key_Z), false);
    AddSeparator(edit, "UntitledMenu1");
    AddItem(edit, "EditCopy", "&Copy", ctrl(Qt::Key_C), false);
    AddItem(edit, "EditPaste", "&Paste", ctrl(Qt::Key_V), false);
    AddSeparator(edit, "UntitledSeparator");
    AddItem(edit, "EditDuplicate", "Duplicate", ctrl(Qt::Key_D), false);
    AddItem(edit, "EditClear", "Clear Screen", QKeySequence(), false);
    AddItem(edit, "EditClearPage", "Clear Page", QKeySequence(), true);
}

void MenuBar1::Untitled2()
{
    QMenu *templates = AddMenu("TemplatesMenu", "Templates", this);
    AddMenu("TemplatesTachs", "Tachs", templates);
    AddMenu("TemplatesAirFuel", "Air/Fuel", templates);
    AddMenu("TemplatesBoost", "Boost", templates);
    AddMenu("TemplatesTPS", "TPS", templates);
    AddMenu("TemplatesECT", "ECT", templates);
    AddMenu("TemplatesIAT", "IAT", templates);
    AddMenu("TemplatesSpeedo", "Speedos", templates);
    AddMenu("TemplatesGearIndicators", "Gear Indicators", templates);
    for (const TemplateItem &item : kTemplateItems) {
        // The submenus must be created before this loop: the lookup goes by object name, and
        // AddItem needs a real parent to attach the action to.
        QMenu *submenu = templates->findChild<QMenu *>(QString::fromLatin1(item.submenu));
        AddItem(submenu, item.name, item.caption, QKeySequence(), true);
    }
}

void MenuBar1::Untitled3()
{
    AddMenu("HelpMenu", "Help", this);
    QMenu *help = Menu(QStringLiteral("HelpMenu"));
    AddItem(help, "HelpOnlineHelp", "Online Help", QKeySequence(), true);
    AddItem(help, "vershist", "Version History", QKeySequence(), true);
    AddItem(help, "CheckVers", "Check Version", QKeySequence(), true);
}

QAction *MenuBar1::Item(const QString &name) const
{
    for (QAction *action : m_items) {
        // Names need to be unique among the items, as the first match in creation order wins.
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

QList<QAction *> MenuBar1::Items() const
{
    // Holds menu titles, separators and Quit as well as the ordinary commands, in creation order.
    return m_items;
}

bool MenuBar1::AutoEnabled(const QString &name) const
{
    return m_autoEnabled.contains(name);
}

void MenuBar1::BindAppAction(const QString &name, Handler handler)
{
    // Replaces any handler already bound to the name. The refresh that follows enables the item at
    // once.
    m_appHandlers.insert(name, std::move(handler));
    UpdateMenus();
}

bool MenuBar1::HasAppAction(const QString &name) const
{
    return m_appHandlers.contains(name);
}

void MenuBar1::BindCanvasAction(const QString &name, Handler handler)
{
    // Creates the bar if there is none yet, so the canvas can bind before the bar is installed.
    MenuBar1 *bar = instance();
    bar->m_canvasHandlers.insert(name, std::move(handler));
    bar->UpdateMenus();
}

void MenuBar1::SelectionChanged(bool anySelected)
{
    MenuBar1 *bar = instance();
    // Stored rather than applied directly, so a selection reported before the canvas binds its
    // items still counts at the later refresh.
    bar->m_anySelected = anySelected;
    bar->UpdateMenus();
}

// When both sides have bound a name, the canvas handler wins and its result is final: if it
// returns false, the application's handler is not tried. An unbound name gives false.
bool MenuBar1::Dispatch(const QString &name)
{
    // Copies: a handler may rebind or run a nested event loop.
    if (const Handler canvas = m_canvasHandlers.value(name))
        return canvas();
    if (const Handler app = m_appHandlers.value(name))
        return app();
    return false;
}

void MenuBar1::UpdateMenus()
{
    // Every state is first set from scratch; the canvas rules below then override some of them, so
    // this pass has to come first.
    for (QAction *action : std::as_const(m_items)) {
        const QString name = action->objectName();
        action->setEnabled(m_autoEnabled.contains(name) || m_appHandlers.contains(name));
    }
    // The canvas's part: its items once it has bound them; Duplicate only with
    // a selection.
    if (!m_canvasHandlers.isEmpty()) {
        if (QAction *clear = Item(QStringLiteral("EditClear")))
            clear->setEnabled(true);
        if (QAction *clearPage = Item(QStringLiteral("EditClearPage")))
            clearPage->setEnabled(true);
        // This overrides the first pass in both directions: with no selection Duplicate is greyed
        // even if the application has bound a handler for it.
        if (QAction *duplicate = Item(QStringLiteral("EditDuplicate")))
            duplicate->setEnabled(m_anySelected);
    }
}

namespace {
// Prefers the installed bar, then one that is built but not installed, and creates none. With
// neither, the accessors below return null, so their callers must check.
QAction *installedItem(const char *name)
{
    auto *bar = qobject_cast<MenuBar1 *>(App::MenuBar.data());
    if (!bar)
        bar = MenuBar1::existing();
    return bar ? bar->Item(QString::fromLatin1(name)) : nullptr;
}
} // namespace

QAction *MenuBar1::EditClearPage() { return installedItem("EditClearPage"); }
QAction *MenuBar1::EditClear() { return installedItem("EditClear"); }
QAction *MenuBar1::EditDuplicate() { return installedItem("EditDuplicate"); }
