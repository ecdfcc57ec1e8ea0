#include "ui/panels/RangeTyping.h"

#include <QEvent>
#include <QLineEdit>

RangeTyping::RangeTyping(QLineEdit *field)
    : QObject(field)
    , m_field(field)
{
    field->installEventFilter(this);
    connect(field, &QLineEdit::returnPressed, this, &RangeTyping::Finished);
}

RangeTyping *RangeTyping::Of(const QLineEdit *field)
{
    return field ? field->findChild<RangeTyping *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int RangeTyping::Held(const DisplayObjectPtr &obj, int current)
{
    if (m_object.lock() != obj) {
        m_object = obj;
        m_held = current;
    }
    return m_held;
}

void RangeTyping::Show(const QString &text)
{
    m_showing = true;
    m_field->setText(text);
    m_showing = false;
}

bool RangeTyping::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn) {
            // Each time the field takes the focus, typing starts from the value
            // the object holds then (also after a context menu: its items set the
            // text as the program, and a figure refused then goes back to the
            // value from before the menu).
            m_typing = true;
            m_object.reset();
        } else if (event->type() == QEvent::FocusOut && m_typing) {
            m_typing = false;
            m_object.reset();
            emit Finished();
        }
    }
    return QObject::eventFilter(watched, event);
}
