#pragma once
#include "display/DisplayObject.h"

#include <QObject>

#include <memory>

class QLineEdit;

// What a range field remembers while the user types into it. Every keystroke is
// applied at once, so on the way to a figure the field will refuse ("-40000",
// "65536") its prefixes are stored and sent; a refused text must put back the
// value the object held before the typing, not leave the last prefix accepted.
// Typing lasts while the field has the keyboard focus; texts set by the program
// while it has not are not typing.
class RangeTyping : public QObject
{
    Q_OBJECT
public:
    // Watches `field` for as long as the field lives.
    explicit RangeTyping(QLineEdit *field);
    // The field's watcher, if it has one.
    static RangeTyping *Of(const QLineEdit *field);

    // The field has the keyboard focus.
    bool Typing() const { return m_typing; }
    // The value `obj` held when typing into the field began: `current` when this
    // is the first edit of `obj` since the field took the focus (nothing else
    // changes the property while the field has it).
    int Held(const DisplayObjectPtr &obj, int current);

    // Shows `text` in the field as the panel's fill does: the field's handler
    // must store nothing while Showing() is true.
    void Show(const QString &text);
    bool Showing() const { return m_showing; }

signals:
    // The field lost the focus or Return was pressed: what it shows should be
    // the object's value again if its text is refused.
    void Finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_field;
    bool m_typing = false;
    bool m_showing = false;
    std::weak_ptr<DisplayObject> m_object;  // the object Held() is about
    int m_held = 0;
};
