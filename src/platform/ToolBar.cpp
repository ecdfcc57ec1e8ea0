/*
 * Builds a strip of buttons, gaps and controls, lays it out and keeps track of which buttons are
 * selected. Setup comes first, because the Create methods read the icon size and preference mode
 * it stores; they append to m_items, whose order is the order on screen. Positions are worked out
 * only in Update, so it has to run after items are added or the bar is resized. Clicks go through
 * buttonClicked, which settles the selection and then emits Action.
 */
#include "platform/ToolBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int kMargin = 2;
constexpr int kSpacing = 2;
constexpr int kSpacerWidth = 12;
constexpr int kSmallIconSize = 16;

enum class ItemKind { Button, Spacer, Control };

// The window's content area: positions given to Setup are counted from it.
QWidget *contentArea(QWidget *widget)
{
    QWidget *top = widget->window();
    if (auto *mainWindow = qobject_cast<QMainWindow *>(top); mainWindow && mainWindow->centralWidget())
        return mainWindow->centralWidget();
    return top;
}
} // namespace

// One entry of the bar. Each is allocated on its own, so its address holds while m_items grows;
// the click handlers rely on that. The QToolButton is a child of the bar and is deleted by Qt, not
// by the item.
struct KillerToolBar::Item
{
    ItemKind kind = ItemKind::Button;
    QString name;
    QString caption;
    QString helpTag;
    QImage icon, iconMask, icon16, iconMask16;
    bool visible = true;
    bool enabled = true;
    bool stretch = false;
    // The selection as the bar sees it; the button's checked state is made to follow this field.
    bool selected = false;
    QMenu *menu = nullptr;
    QToolButton *button = nullptr;
    // Turns null when the control is destroyed elsewhere, and Update then gives the item no room.
    QPointer<QWidget> control;
};

QImage ApplyIconMask(const QImage &picture, const QImage &mask)
{
    if (picture.isNull())
        return {};
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    if (mask.isNull())
        return result;
    // Stretched to the picture's size, so that one x and y address both images in the loops below.
    const QImage m = mask.convertToFormat(QImage::Format_RGB32).scaled(result.size());
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        const auto *maskLine = reinterpret_cast<const QRgb *>(m.constScanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Only alpha changes: a mask gray of 255 clears the pixel, 128 still does, and 127
            // leaves the pixel with the alpha it had.
            if (qGray(maskLine[x]) >= 128)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 0);
        }
    }
    return result;
}

KillerToolBar::KillerToolBar(QWidget *parent)
    : QWidget(parent)
{
}

KillerToolBar::~KillerToolBar() = default;

void KillerToolBar::Setup(const QString &name, int left, int top, int width, int height, bool vertical,
                          std::shared_ptr<KTBStyleFudge> buttonStyle, int toolbarStyle,
                          bool isPreference, int iconSize)
{
    setObjectName(name);
    m_vertical = vertical;
    m_buttonStyle = std::move(buttonStyle);
    // Styles 1 to 4 are kept; a value outside that range becomes 0.
    m_toolbarStyle = (toolbarStyle >= 1 && toolbarStyle <= 4) ? toolbarStyle : 0;
    m_isPreference = isPreference;
    m_iconSize = std::max(iconSize, 1);
    m_barHeight = height;
    QPoint at(left, top);
    if (QWidget *parent = parentWidget()) {
        QWidget *content = contentArea(this);
        // setGeometry counts from the parent, left and top from the content area. They differ when
        // the parent lies deeper inside: with a parent at (10, 40) in the content area, (15, 50)
        // becomes (5, 10).
        if (parent != content && content->isAncestorOf(parent))
            at = parent->mapFrom(content, at);
    }
    setGeometry(at.x(), at.y(), width, height);
}

void KillerToolBar::CreateButton(const QString &name, const QString &caption, const QString &helpTag,
                                 const QImage &icon, const QImage &iconMask, const QImage &icon16,
                                 const QImage &iconMask16, bool visible, bool enabled, QMenu *menu)
{
    auto item = std::make_unique<Item>();
    item->kind = ItemKind::Button;
    item->name = name;
    item->caption = caption;
    item->helpTag = helpTag;
    item->icon = icon;
    item->iconMask = iconMask;
    item->icon16 = icon16;
    item->iconMask16 = iconMask16;
    item->visible = visible;
    item->enabled = enabled;
    item->menu = menu;

    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(helpTag);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // A checkable button toggles itself before clicked is emitted; buttonClicked then sets the
    // state that should show.
    button->setCheckable(m_isPreference);
    button->setEnabled(enabled);
    button->setVisible(visible);
    if (menu) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    item->button = button;
    // Safe to capture in the handler below as long as nothing erases items from m_items.
    Item *raw = item.get();
    connect(button, &QToolButton::clicked, this, [this, raw] { buttonClicked(raw); });
    m_items.push_back(std::move(item));
    applyIcon(*raw);
}

void KillerToolBar::CreateSpacer(bool visible)
{
    auto item = std::make_unique<Item>();
    item->kind = ItemKind::Spacer;
    item->visible = visible;
    m_items.push_back(std::move(item));
}

void KillerToolBar::CreateControl(const QString &name, const QString &caption, const QString &helpTag,
                                  bool visible, QWidget *control, bool stretch)
{
    auto item = std::make_unique<Item>();
    item->kind = ItemKind::Control;
    item->name = name;
    item->caption = caption;
    item->helpTag = helpTag;
    item->visible = visible;
    item->stretch = stretch;
    item->control = control;
    if (control) {
        // Reparenting hides a widget, so setVisible has to come after it. The bar also becomes the
        // control's parent and deletes it along with itself.
        control->setParent(this);
        control->setToolTip(helpTag);
        control->setVisible(visible);
    }
    m_items.push_back(std::move(item));
}

void KillerToolBar::applyIcon(Item &item)
{
    if (!item.button)
        return;
    // SmallIcon is read when the picture is made, so it should be set before the buttons are
    // created. A button without a 16-pixel picture falls back to the large one.
    const bool small = SmallIcon && !item.icon16.isNull();
    const QImage picture = small ? ApplyIconMask(item.icon16, item.iconMask16)
                                 : ApplyIconMask(item.icon, item.iconMask);
    const int size = small ? kSmallIconSize : m_iconSize;
    // A null picture leaves the icon the button already has.
    if (!picture.isNull())
        item.button->setIcon(QPixmap::fromImage(
            picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    item.button->setIconSize(QSize(size, size));
}

void KillerToolBar::Update()
{
    const int iconSize = SmallIcon ? kSmallIconSize : m_iconSize;
    const QFontMetrics metrics(font());
    // With a 32-pixel icon and a font height of 15 this is 57.
    const int buttonHeight = iconSize + metrics.height() + 10;

    // The starting selection goes through SelectButton, which emits no Action, so only real clicks
    // raise it.
    if (m_isPreference && SelectedButton().isEmpty()) {
        for (auto &item : m_items) {
            if (item->kind == ItemKind::Button && item->visible) {
                SelectButton(item->name, true);
                break;
            }
        }
    }

    if (m_vertical) {
        int y = kMargin;
        for (auto &item : m_items) {
            if (!item->visible)
                continue;
            if (item->kind == ItemKind::Button) {
                // In a vertical bar the buttons fill the width between the margins, and gaps keep
                // their fixed size instead of sharing spare room.
                item->button->setGeometry(kMargin, y, width() - 2 * kMargin, buttonHeight);
                y += buttonHeight + kSpacing;
            } else if (item->kind == ItemKind::Spacer) {
                y += kSpacerWidth;
            } else if (item->control) {
                const QSize size = item->control->size();
                item->control->move((width() - size.width()) / 2, y);
                y += size.height() + kSpacing;
            }
        }
        update();
        return;
    }

    // Horizontal: buttons and controls keep their widths, visible gaps share
    // what is left, so a gap before a control puts the control at the right end.
    // A button's caption stands under its icon, below a 4-pixel gap and inside
    // the button's frame; measured in the bar's font, it must show whole. When
    // the bar's margins leave too little height for that, the buttons take the
    // bar's whole height, and only then does the icon shrink.
    const int captionRoom =
        metrics.height() + 4 + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // Example with a 32-pixel icon, font height 15 and frame width 1: captionRoom is 21, so 53
    // pixels are needed. A bar 56 high leaves 52 within its margins, so the buttons take all 56
    // and the icon stays at 32. A bar 48 high gives 48, and the icon shrinks to 27.
    int buttonTop = kMargin;
    int barButtonHeight = std::min(buttonHeight, height() - 2 * kMargin);
    if (barButtonHeight < iconSize + captionRoom) {
        buttonTop = 0;
        barButtonHeight = std::min(buttonHeight, height());
    }
    const int shownIcon = std::max(1, std::min(iconSize, barButtonHeight - captionRoom));
    int fixed = 2 * kMargin;
    int gaps = 0;
    for (auto &item : m_items) {
        if (!item->visible)
            continue;
        // The same width formula as in the placing loop below; the two must change together, or
        // the spare room comes out wrong. It uses the full iconSize even when the shown icon is
        // smaller. A 50-pixel caption with a 32-pixel icon gives max(48, 62) = 62, plus spacing.
        if (item->kind == ItemKind::Button)
            fixed += std::max(iconSize + 16, metrics.horizontalAdvance(item->caption) + 12) + kSpacing;
        else if (item->kind == ItemKind::Spacer)
            ++gaps;
        else if (item->control)
            fixed += item->control->width() + kSpacing;
    }
    // A bar 400 wide with 250 fixed and two visible gaps has 150 to spare, 75 for each gap. When
    // nothing is left, a gap still takes kSpacerWidth, so later items can run past the right edge.
    const int spare = std::max(0, width() - fixed);
    int x = kMargin;
    for (auto &item : m_items) {
        if (!item->visible)
            continue;
        if (item->kind == ItemKind::Button) {
            const int w = std::max(iconSize + 16, metrics.horizontalAdvance(item->caption) + 12);
            item->button->setGeometry(x, buttonTop, w, barButtonHeight);
            item->button->setIconSize(QSize(shownIcon, shownIcon));
            x += w + kSpacing;
        } else if (item->kind == ItemKind::Spacer) {
            x += std::max(kSpacerWidth, gaps ? spare / gaps : 0);
        } else if (item->control) {
            QWidget *c = item->control;
            // Centred in height, but a control taller than the bar starts at the top margin rather
            // than above it.
            c->move(x, std::max(kMargin, (height() - c->height()) / 2));
            x += c->width() + kSpacing;
        }
    }
    update();
}

KillerToolBar::Item *KillerToolBar::findButton(const QString &name) const
{
    // With duplicate names, the first button in creation order wins.
    for (auto &item : m_items) {
        if (item->kind == ItemKind::Button && item->name.compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    }
    return nullptr;
}

void KillerToolBar::SelectButton(const QString &name, bool selected)
{
    Item *item = findButton(name);
    if (!item || item->selected == selected)
        return;
    // Other buttons are left as they are, so several can be selected this way; only a click in
    // preference mode clears the rest.
    item->selected = selected;
    // Outside preference mode buttons are created uncheckable, and setChecked would have no effect
    // on them.
    item->button->setCheckable(true);
    item->button->setChecked(selected);
    item->button->update();
}

void KillerToolBar::SetIcon(const QString &name, const QImage &icon, const QImage &iconMask)
{
    Item *item = findButton(name);
    if (!item)
        return;
    item->icon = icon;
    item->iconMask = iconMask;
    // The new picture also replaces the small one, so it shows whichever size SmallIcon picks.
    item->icon16 = icon;
    item->iconMask16 = iconMask;
    applyIcon(*item);
}

bool KillerToolBar::IsButtonSelected(const QString &name) const
{
    const Item *item = findButton(name);
    return item && item->selected;
}

QStringList KillerToolBar::ButtonNames() const
{
    QStringList names;
    for (auto &item : m_items) {
        if (item->kind == ItemKind::Button)
            names << item->name;
    }
    return names;
}

QString KillerToolBar::SelectedButton() const
{
    for (auto &item : m_items) {
        if (item->kind == ItemKind::Button && item->selected)
            return item->name;
    }
    return {};
}

QToolButton *KillerToolBar::Button(const QString &name) const
{
    const Item *item = findButton(name);
    return item ? item->button : nullptr;
}

void KillerToolBar::buttonClicked(Item *clicked)
{
    if (m_isPreference) {
        for (auto &item : m_items) {
            if (item->kind == ItemKind::Button && item.get() != clicked && item->selected) {
                item->selected = false;
                item->button->setChecked(false);
            }
        }
        // Clicking the button that is already selected has just unchecked it, so the check is put
        // back here.
        clicked->selected = true;
        clicked->button->setChecked(true);
    } else {
        // Outside preference mode a click leaves the selection as the program set it.
        clicked->button->setChecked(clicked->selected);
    }
    // Emitted last, so that a slot asking for SelectedButton() gets the new selection.
    emit Action(clicked->name, clicked->caption);
}

void KillerToolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Window).darker(104));
    painter.setPen(pal.color(QPalette::Mid));
    // The border line runs along the right edge of a vertical bar and the bottom edge of a
    // horizontal one.
    if (m_vertical)
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    else
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}
