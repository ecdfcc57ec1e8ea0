// The canvas's Qt events, handed to the installed editor.
#include "display/CanvasInteraction.h"
#include "display/LCD.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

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
    if (m_pressRunning) {
        // A press handler may wait and so pump events: keep what arrives
        // meanwhile for after it, in order.
        m_queuedMouse.emplace_back(static_cast<QMouseEvent *>(event->clone()));
        return;
    }
    handleMouse(*event);
    while (!m_queuedMouse.empty() && !m_pressRunning) {
        std::unique_ptr<QMouseEvent> next = std::move(m_queuedMouse.front());
        m_queuedMouse.pop_front();
        handleMouse(*next);
    }
}

void LCD::handleMouse(QMouseEvent &event)
{
    if (!m_interaction)
        return;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_pressRunning = true;
        m_pressClaimed = m_interaction->mousePress(event);
        m_pressRunning = false;
        break;
    case QEvent::MouseMove:
        if (m_pressClaimed)
            m_interaction->mouseMove(event);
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
