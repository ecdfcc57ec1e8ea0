#pragma once
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QMenu;
class QToolButton;

// Button style object of the toolbar kit. The program only ever passes a fresh
// one to Setup; it carries no settings of its own.
class KTBStyleFudge
{
public:
    virtual ~KTBStyleFudge() = default;
};

// The toolbar kit: a strip of named buttons (icon above caption), gaps and
// existing controls carried as items. Set up with one call, filled with
// CreateButton / CreateSpacer / CreateControl, laid out by Update. A click on a
// button raises Action with the button's name and caption. In preference mode
// the toolbar keeps a selected button: the first visible button starts selected
// and a click makes the clicked button the only selected one before Action.
class KillerToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit KillerToolBar(QWidget *parent = nullptr);
    ~KillerToolBar() override;

    // Places the toolbar (left/top in the coordinates of the window's content
    // area), names it and keeps the rest as its settings.
    void Setup(const QString &name, int left, int top, int width, int height, bool vertical,
               std::shared_ptr<KTBStyleFudge> buttonStyle, int toolbarStyle, bool isPreference,
               int iconSize);
    void CreateButton(const QString &name, const QString &caption, const QString &helpTag,
                      const QImage &icon, const QImage &iconMask, const QImage &icon16,
                      const QImage &iconMask16, bool visible, bool enabled, QMenu *menu = nullptr);
    void CreateSpacer(bool visible);
    // Carries an existing control of the window as an item; the control keeps its size.
    void CreateControl(const QString &name, const QString &caption, const QString &helpTag,
                       bool visible, QWidget *control, bool stretch);
    // Lays the items out and draws them; selects the first visible button in
    // preference mode when none is selected yet.
    void Update();
    // Marks the first button of that name (case ignored) selected or not.
    void SelectButton(const QString &name, bool selected);
    // Replaces the icons of the first button of that name (case ignored).
    void SetIcon(const QString &name, const QImage &icon, const QImage &iconMask);

    bool IsButtonSelected(const QString &name) const;
    QStringList ButtonNames() const;
    QString SelectedButton() const;  // first selected button's name, empty when none
    QToolButton *Button(const QString &name) const;

    // Settings kept from Setup, and the kit's flags.
    bool Vertical() const { return m_vertical; }
    bool IsPreference() const { return m_isPreference; }
    int IconSize() const { return m_iconSize; }
    int ToolbarStyle() const { return m_toolbarStyle; }
    bool NoCustomize = false;  // never offers customising; the kit has no customising anyway
    bool SmallIcon = false;
    bool CapUnder = false;
    bool hasLostFocus = false;
    bool IsSelected = false;

signals:
    void Action(const QString &name, const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Item;
    void buttonClicked(Item *item);
    Item *findButton(const QString &name) const;
    void applyIcon(Item &item);

    std::vector<std::unique_ptr<Item>> m_items;
    std::shared_ptr<KTBStyleFudge> m_buttonStyle;
    bool m_vertical = false;
    bool m_isPreference = false;
    int m_iconSize = 32;
    int m_toolbarStyle = 0;
    int m_barHeight = 0;
};

// Combines a picture with its mask: pixels whose mask is dark stay, the rest
// become transparent.
QImage ApplyIconMask(const QImage &picture, const QImage &mask);
