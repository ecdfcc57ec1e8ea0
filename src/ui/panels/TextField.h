#pragma once
#include <QByteArray>
#include <QString>
#include <QValidator>

class EditField;

// The text panel's field keeps what the user types to 9 characters, each one
// byte (Latin-1), while a text shown from an object may be longer (10 bytes
// without a NUL) and is kept whole. A field's maximum length would also cut text
// set by code, and the cut text would then be stored and sent; this validator
// refuses only edits.
class TypedLengthValidator : public QValidator
{
    Q_OBJECT
public:
    explicit TypedLengthValidator(int limit, QObject *parent = nullptr);

    // A longer edit, or one holding a character that is not one byte, is refused
    // unless it is exactly the text code last showed (which the field validates
    // as it is set).
    State validate(QString &input, int &pos) const override;
    void allowShown(const QString &text) { m_shown = text; }
    int limit() const { return m_limit; }

private:
    int m_limit;
    QString m_shown;
};

namespace TextField {
// Gives the field its validator (the form calls this for ttext).
void LimitTyping(EditField *field, int limit);
// Shows a text object's own text: its bytes up to the first NUL, whole.
void Show(EditField *field, const QByteArray &objectText);
} // namespace TextField
