#pragma once
#include <QHash>
#include <QMenuBar>
#include <QSet>
#include <QString>

#include <functional>

class QAction;
class QMenu;

// The program's one menu bar: File, Edit, Templates and Help. Every item is a
// QAction whose objectName is the item's name; handlers are bound and items found
// by that name. The application binds its 26 commands, the layout canvas its
// three Edit commands; Quit is the platform's own quit item.
class MenuBar1 : public QMenuBar
{
    Q_OBJECT
public:
    using Handler = std::function<bool()>;

    // The one menu bar, created on first use.
    static MenuBar1 *instance();
    // The menu bar if it exists; never creates one.
    static MenuBar1 *existing();
    // Deletes the menu bar (end of the run).
    static void Release();

    // The item of exactly that name anywhere in the bar, or nullptr.
    QAction *Item(const QString &name) const;
    // Items in building order, menus and separators included.
    QList<QAction *> Items() const;
    // Whether the item is enabled at every menu update without help.
    bool AutoEnabled(const QString &name) const;

    // The application's handler table.
    void BindAppAction(const QString &name, Handler handler);
    bool HasAppAction(const QString &name) const;
    // The canvas's handler table (EditClear, EditDuplicate, EditClearPage). Once
    // the canvas has bound its actions, Clear Screen and Clear Page are enabled and
    // Duplicate follows the selection.
    static void BindCanvasAction(const QString &name, Handler handler);
    // The canvas or the main window calls this whenever its selection changes,
    // so Duplicate (and its shortcut) is enabled exactly while something is
    // selected, not only when a menu opens.
    static void SelectionChanged(bool anySelected);

    // Runs the handler bound to the item (the canvas's first); false when none
    // handled it.
    bool Dispatch(const QString &name);
    // Settles every item's enabled state afresh (also run before a menu shows).
    void UpdateMenus();

    // The menu item accessors the canvas's enabling uses.
    static QAction *EditClearPage();
    static QAction *EditClear();
    static QAction *EditDuplicate();

private:
    MenuBar1();
    void Untitled0();  // File
    void Untitled1();  // Edit
    void Untitled2();  // Templates
    void Untitled3();  // Help
    QMenu *AddMenu(const char *name, const char *caption, QWidget *parent);
    QAction *AddItem(QMenu *parent, const char *name, const char *caption, const QKeySequence &shortcut,
                     bool autoEnable);
    QAction *AddSeparator(QMenu *parent, const char *name);
    QMenu *Menu(const QString &name) const;

    QList<QAction *> m_items;
    QSet<QString> m_autoEnabled;
    QHash<QString, Handler> m_appHandlers;
    QHash<QString, Handler> m_canvasHandlers;
    bool m_anySelected = false;
};
