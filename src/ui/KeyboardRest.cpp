#include "ui/KeyboardRest.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QWidget>

KeyboardRest::KeyboardRest(QWidget *window, std::function<QWidget *()> place, std::function<QWidget *()> page)
    : QObject(window)
    , m_window(window)
    , m_place(std::move(place))
    , m_page(std::move(page))
{
    connect(qApp, &QApplication::focusChanged, this, &KeyboardRest::focusChanged);
}

void KeyboardRest::RestOnEveryPage(QStackedWidget *stack)
{
    connect(stack, &QStackedWidget::currentChanged, this, &KeyboardRest::Rest);
}

void KeyboardRest::RestOnHandOff(QStackedWidget *stack)
{
    // The page that held the keyboard is gone, so a control of the new page
    // holding it now was given it by Qt, not by the user.
    connect(stack, &QStackedWidget::currentChanged, this, [this, stack] {
        if (stack->isAncestorOf(QApplication::focusWidget()))
            Rest();
    });
}

void KeyboardRest::Rest()
{
    if (!m_window || m_resting)
        return;
    const QScopedValueRollback<bool> resting(m_resting, true);
    const auto usable = [this](QWidget *widget) {
        return widget && widget->isVisible() && widget->isEnabled() && m_window->isAncestorOf(widget);
    };
    QWidget *place = m_place();
    if (!usable(place))
        place = m_page();
    // A plain page keeps the keyboard from every control and stays the window's
    // focus, so the window, active again, gives it back there and not to the
    // first control in the Tab order.
    if (usable(place))
        place->setFocus(Qt::OtherFocusReason);
    else if (QWidget *focus = m_window->focusWidget())
        focus->clearFocus();
}

void KeyboardRest::focusChanged(QWidget *old, QWidget *now)
{
    if (!now || !m_window || !m_window->isVisible() || now->window() != m_window)
        return;
    // Qt moves the keyboard on by itself when the control holding it is hidden
    // or disabled; a Tab or a click starts from a control still usable. An open
    // list or menu is a window of its own: closed, it gives the keyboard back to
    // the control that opened it, which keeps it.
    const bool handedOn = old && old->window() == m_window && (!old->isVisible() || !old->isEnabled());
    // The canvas takes the keyboard only when code gives it (it has no focus of
    // its own); given it behind another page, by a read of the unit's layout, it
    // would act on keys the user cannot see land. A control code focuses while
    // hidden (a table's cell editor) keeps it.
    const bool hiddenByCode = !now->isVisible() && now->focusPolicy() == Qt::NoFocus;
    if (handedOn || hiddenByCode)
        Rest();
}
