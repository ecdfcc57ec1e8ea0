#include "device/SettingsPageRules.h"

#include "app/Spec.h"

namespace {
constexpr int kCrome = 5;
constexpr int kKPro = 6;
constexpr int kAem = 7;
constexpr int kVosklarRtpRow = 0;
constexpr int kECtuneRow = 2;

constexpr double kMaxWidebandVolts = 5;
constexpr double kMaxAirFuel = 25.5;
// The odometer record counts hundred-thousands of tenths in one byte of at most
// 25, so 255000.0 is the largest mileage it carries.
constexpr double kMaxBaseMileage = 255000;

// Replaces a number above max by maxText and one below 0 by "0".
std::optional<QString> clamped(const QString &text, double max, const QString &maxText)
{
    const double v = Spec::TextToNumber(text);
    if (v > max)
        return maxText;
    if (v < 0)
        return QStringLiteral("0");
    return std::nullopt;
}
} // namespace

namespace SettingsPageRules {

QStringList WidebandInputs(int ecu)
{
    QStringList rows{QStringLiteral("O2 Input")};
    if (ecu < kCrome || ecu == kKPro)
        rows << QStringLiteral("ELD Input");
    if (ecu < kCrome)
        rows << QStringLiteral("EGR Lift Input") << QStringLiteral("B6 Input");
    return rows;
}

QStringList SensorCaptions(int ecu)
{
    // The AEM names its four analog channels after its own inputs.
    if (ecu == kAem)
        return {QStringLiteral("ADCR13"), QStringLiteral("ADCR14"), QStringLiteral("ADCR15"),
                QStringLiteral("ADCR16")};
    return {QStringLiteral("O2 Input"), QStringLiteral("ELD Input"), QStringLiteral("EGR Lift Input"),
            QStringLiteral("B6 Input")};
}

bool DemonForcedOn(int systemRow)
{
    return systemRow != kVosklarRtpRow && systemRow != kECtuneRow;
}

std::optional<QString> ClampedWidebandCell(int column, const QString &text)
{
    switch (column) {
    case 0: return clamped(text, kMaxWidebandVolts, QStringLiteral("5"));
    case 1: return clamped(text, kMaxAirFuel, QStringLiteral("25.5"));
    default: return std::nullopt;
    }
}

std::optional<QString> ClampedBaseMileage(const QString &text)
{
    if (Spec::TextToNumber(text) > kMaxBaseMileage)
        return QStringLiteral("255000.0");
    return std::nullopt;
}

} // namespace SettingsPageRules
