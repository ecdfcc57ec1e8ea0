/*
 * Converts between a text object's NUL-ended bytes and the field's Latin-1 string, one byte per
 * character.
 */
#include "ui/panels/TextBytes.h"

namespace TextBytes {

QString Shown(const QByteArray &text)
{
    const qsizetype end = text.indexOf('\0');
    return QString::fromLatin1(end < 0 ? text : text.left(end));
}

QByteArray Stored(const QString &fieldText)
{
    QByteArray bytes = fieldText.toLatin1();
    // Ten NULs pad even an empty text; "ABC" grows to 13 bytes, then is cut to 10.
    bytes.append(QByteArray(kStoredBytes, '\0'));
    return bytes.left(kStoredBytes);
}

bool Storable(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

} // namespace TextBytes
