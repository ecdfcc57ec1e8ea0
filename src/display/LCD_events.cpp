// The canvas's Qt events, handed to the installed editor.
#include "display/CanvasInteraction.h"
#include "display/LCD.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

bool LCD::EditClear_Action() { return m_interaction && m_interaction->editClear(); }
bool LCD::EditDuplicate_Action() { return m_interaction && m_interaction->editDuplicate(); }
bool LCD::EditClearPage_Action() { return m_interaction && m_interaction->editClearPage(); }

void LCD::mousePressEvent(QMouseEvent *event) { routeMouse(event); }

// Qt reports the second press of a double-click only as a double-click; it is a
// press like any other.
void LCD::mouseDoubleClickEvent(QMouseEvent *event) { routeMouse(event); }
void LCD::mouseMoveEvent(QMouseEvent *event) { routeMouse(event); }
void LCD::mouseReleaseEvent(QMouseEvent *event) { routeMouse(event); }

void LCD::routeMouse(QMouseEvent *event)
{
    event->accept();
    if (!m_interaction)
        return;
    if (m_handling) {
        // A handler may wait and so pump events: keep what arrives meanwhile
        // for after it, in order.
        m_queuedMouse.emplace_back(static_cast<QMouseEvent *>(event->clone()));
        return;
    }
    handleInOrder(event);
}

void LCD::handleInOrder(QMouseEvent *event)
{
    m_handling = true;
    event ? handleMouse(*event) : endOpenPress();
    while (!m_queuedMouse.empty()) {
        std::unique_ptr<QMouseEvent> next = std::move(m_queuedMouse.front());
        m_queuedMouse.pop_front();
        next ? handleMouse(*next) : endOpenPress();
    }
    m_handling = false;
}

void LCD::handleMouse(QMouseEvent &event)
{
    if (!m_interaction)
        return;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press while another is open means its release went elsewhere.
        endOpenPress();
        m_pressButton = event.button();
        m_lastPos = event.position();
        m_lastGlobalPos = event.globalPosition();
        m_lastModifiers = event.modifiers();
        m_pressClaimed = m_interaction->mousePress(event);
        break;
    case QEvent::MouseMove:
        if (m_pressClaimed) {
            m_lastPos = event.position();
            m_lastGlobalPos = event.globalPosition();
            m_interaction->mouseMove(event);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_pressClaimed) {
            m_pressClaimed = false;
            m_interaction->mouseRelease(event);
        }
        break;
    default:
        break;
    }
}

void LCD::mouseLost()
{
    if (!m_interaction)
        return;
    if (m_handling) {
        // Judged after the handler on the stack, in the order of the events
        // around it: a press still running has not said yet whether it claims.
        if (m_queuedMouse.empty() || m_queuedMouse.back())
            m_queuedMouse.emplace_back();
        return;
    }
    if (m_pressClaimed)
        handleInOrder(nullptr);
}

void LCD::endOpenPress()
{
    if (!m_pressClaimed || !m_interaction)
        return;
    // Ended once: its later moves and its own release, if it ever comes, are dropped.
    m_pressClaimed = false;
    QMouseEvent release(QEvent::MouseButtonRelease, m_lastPos, m_lastGlobalPos, m_pressButton, Qt::NoButton,
                        m_lastModifiers);
    m_interaction->mouseRelease(release);
}

bool LCD::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
        if (watched == window() || watched == window()->windowHandle())
            mouseLost();
        break;
    case QEvent::Show:
        // A menu or a list popping up grabs the mouse; a tooltip does not.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->windowType() == Qt::Popup)
            mouseLost();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void LCD::keyPressEvent(QKeyEvent *event)
{
    if (m_interaction && m_interaction->keyPress(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void LCD::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_interaction)
        m_interaction->dragEnter(*event);
    else
        event->ignore();
}

void LCD::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_interaction)
        m_interaction->dragMove(*event);
    else
        event->ignore();
}

void LCD::dropEvent(QDropEvent *event)
{
    if (m_interaction)
        m_interaction->drop(*event);
    else
        event->ignore();
}
