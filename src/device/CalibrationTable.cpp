/*
 * Converts calibration points to and from their 3-byte form and keeps edited cells within their
 * column's range. Volts and real values each have their own encoding helper, used in both
 * directions.
 */
#include "device/CalibrationTable.h"

#include "app/Spec.h"
#include "device/NumberText.h"
#include "device/TenthsWord.h"
#include "device/VoltByte.h"

CalibrationPoint CalibrationPoint::Read(const QByteArray &bytes, qsizetype at)
{
    CalibrationPoint point;
    point.volts = VoltByte::Read(quint8(bytes.at(at)));
    point.real = TenthsWord::Read(quint8(bytes.at(at + 1)), quint8(bytes.at(at + 2)));
    return point;
}

QByteArray CalibrationPoint::Write() const
{
    return QByteArray(1, char(VoltByte::Write(volts))) + TenthsWord::Write(real);
}

namespace CalibrationTable {

// In the volt column "5.2" becomes "5" and "-1" becomes "0", while "4.50" gives nothing and so
// keeps its typed form. A column other than these two is never clamped.
std::optional<QString> ClampedCell(int column, const QString &text)
{
    double max = 0;
    QString maxText;
    switch (column) {
    case VoltColumn: max = MaxVolts; maxText = QStringLiteral("5"); break;
    case RealColumn: max = MaxReal; maxText = QStringLiteral("3200"); break;
    default: return std::nullopt;
    }
    const double v = CellNumber(text);
    if (v > max)
        return maxText;
    if (v < 0)
        return QStringLiteral("0");
    return std::nullopt;
}

double CellNumber(const QString &text)
{
    return Spec::TextToNumber(text);
}

QString CellText(double value)
{
    return NumberText(value);
}

} // namespace CalibrationTable
