#include "ui/panels/TextBytes.h"

namespace TextBytes {

QString Shown(const QByteArray &text)
{
    const qsizetype end = text.indexOf('\0');
    return QString::fromUtf8(end < 0 ? text : text.left(end));
}

QByteArray Stored(const QString &fieldText)
{
    QByteArray bytes = fieldText.toUtf8();
    bytes.append(QByteArray(kStoredBytes, '\0'));
    return bytes.left(kStoredBytes);
}

} // namespace TextBytes
