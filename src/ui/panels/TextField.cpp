/*
 * Limits typing through a validator with one exception, the text code last showed, which Show
 * keeps up to date.
 */
#include "ui/panels/TextField.h"

#include "ui/panels/FormControls.h"
#include "ui/panels/TextBytes.h"

TypedLengthValidator::TypedLengthValidator(int limit, QObject *parent)
    : QValidator(parent)
    , m_limit(limit)
{
}

QValidator::State TypedLengthValidator::validate(QString &input, int &) const
{
    if (input == m_shown || (input.size() <= m_limit && TextBytes::Storable(input)))
        return Acceptable;
    return Invalid;
}

namespace TextField {

void LimitTyping(EditField *field, int limit)
{
    field->setValidator(new TypedLengthValidator(limit, field));
}

void Show(EditField *field, const QByteArray &objectText)
{
    const QString shown = TextBytes::Shown(objectText);
    // This must come before setText: with a limit of 9, a ten-byte text is acceptable only once it
    // equals m_shown.
    if (auto *limit = field->findChild<TypedLengthValidator *>(QString(), Qt::FindDirectChildrenOnly))
        limit->allowShown(shown);
    field->setText(shown);
}

} // namespace TextField
