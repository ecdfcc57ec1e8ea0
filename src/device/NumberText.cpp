#include "device/NumberText.h"

#include <QLocale>

#include <cmath>

QString NumberText(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // Beyond this the plain form gets long; the exponent form still reads back.
    const char format = std::fabs(v) < 1e15 ? 'f' : 'g';
    return QString::number(v, format, QLocale::FloatingPointShortest);
}
