/*
 * Turns typed text into raw item values and raw values back into text, with the item code choosing
 * the scale. VVal() parses with TextToNumber() and then scales; FText() undoes the scaling and
 * formats. GetMin() and GetMax() give default limits as text in the units a user would type, so
 * they have to pass through VVal() to become raw values. No state is kept between calls.
 */
#include "app/Spec.h"

#include <QRegularExpression>

#include <cmath>

// Conversions between the unit's raw limit values and the texts the property
// panels show, by data item code.
namespace {

// One raw step of a voltage item in volts: raw 0..255 spans 0..5 V.
constexpr double kVoltStep = 0.0196078431372549;
// The two atmospheric constants describe the same pressure, so 0 PSI on the gauge scale
// corresponds to 1013 mbar.
constexpr double kAtmosphericPsi = 14.7;
constexpr double kAtmosphericMbar = 1013;
// Code 7 takes typed numbers up to this as PSI, larger ones as mbar.
constexpr double kLargestPsiText = 59;
// Code 7 shows raw values up to this in mbar, larger ones in PSI.
constexpr int kLargestMbarShown = 1012;

constexpr int kMap = 7;
constexpr int kO2 = 5;
constexpr int kBattVolt = 17;

bool isVoltageItem(int code)
{
    switch (code) {
    case 4: case 6: case 8: case 10: case 16: case 52: case 53:
        return true;
    default:
        return false;
    }
}

bool isTrimItem(int code)  // short- and long-term fuel trim, stored plus 100
{
    return code == 67 || code == 68;
}

struct Limits
{
    int min;
    int max;
};

Limits defaultLimits(int code)
{
    if (isVoltageItem(code))
        return {0, 5};
    if (isTrimItem(code))
        return {-100, 100};
    switch (code) {
    case 1: return {0, 10000};
    case 3: return {0, 100};
    case kO2: return {10, 20};
    // Looks reversed but mixes units: VVal() takes 100 as mbar because it is above 59, and 25 as
    // PSI, giving raw limits 100 and 2735.
    case kMap: return {100, 25};
    case 9: return {0, 1300};
    case 11: case 12: return {0, 250};
    case 13: return {0, 180};
    case 15: return {1, 5};
    case kBattVolt: return {8, 16};
    case 18: case 19: return {0, 50};
    case 20: return {0, 100};
    case 74: return {0, 1000};
    case 79: return {0, 64};
    default: return {0, 0};
    }
}

} // namespace

namespace Spec {

double TextToNumber(const QString &text)
{
    // Matches only a leading number, so "14.7 psi" gives 14.7 and "14,7" gives 14.
    static const QRegularExpression leadingNumber(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = leadingNumber.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    // A number too large for a double, such as "1e999", counts as 0.
    return ok && std::isfinite(v) ? v : 0;
}

int CeilToInt(double v)
{
    return ToInt(std::ceil(v));
}

double RoundNearest(double v)
{
    return std::round(v);
}

QString FormatHashDecimals(double v, int decimals)
{
    if (!std::isfinite(v))
        v = 0;
    QString digits = QString::number(std::fabs(v), 'f', decimals);
    if (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);  // "#" shows no leading zero
    // Keeps a minus sign off a value that rounds to zero: -0.04 with one decimal gives ".0", not
    // "-.0".
    const bool allZero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (v < 0 && !allZero) ? QLatin1Char('-') + digits : digits;
}

QString TenthsText(double v)
{
    const qint64 tenths = static_cast<qint64>(RoundNearest(v * 10));
    const qint64 whole = tenths / 10;
    const qint64 rest = std::llabs(tenths % 10);
    QString text = QString::number(std::llabs(whole));
    if (rest != 0)
        text += QLatin1Char('.') + QString::number(rest);
    // The sign comes from tenths because whole loses it for small values: -0.5 gives tenths -5,
    // whole 0 and rest 5, hence "-0.5".
    return tenths < 0 ? QLatin1Char('-') + text : text;
}

int PSITomBar(double psi)
{
    const double a = psi + kAtmosphericPsi;
    const double b = a / kAtmosphericPsi;
    const double c = b * kAtmosphericMbar;
    return ToInt(c);
}

double mBarToPSI(int mbar)
{
    if (mbar <= kLargestMbarShown)
        return mbar;
    // Scales to absolute PSI, subtracts the atmosphere, and works in tenths for rounding: 2735
    // mbar gives about 249.89 tenths, which rounds to 25 PSI.
    const double t = ((mbar / kAtmosphericMbar) * kAtmosphericPsi - kAtmosphericPsi) * 10;
    return RoundNearest(t) / 10;
}

int VVal(const QString &text, int code)
{
    const double v = TextToNumber(text);
    // Rounds up to a whole step: "2.5" is 127.5 steps and becomes 128.
    if (isVoltageItem(code))
        return CeilToInt(v / kVoltStep);
    if (isTrimItem(code))
        return CeilToInt(v + 100);
    switch (code) {
    case kO2:
        return ToInt(v * 10);
    case kMap:
        return v > kLargestPsiText ? ToInt(v) : PSITomBar(v);
    case kBattVolt:
        // Raw values are tenths of a volt plus 5, so "12.5" becomes 130; FText() subtracts the 5
        // again.
        return ToInt(v * 10 + 5);
    default:
        return ToInt(v);
    }
}

QString FText(int raw, int code)
{
    if (isVoltageItem(code))
        return FormatHashDecimals(raw * kVoltStep, 2);
    // Widened first so that subtracting 100 cannot overflow for a very low raw value.
    if (isTrimItem(code))
        return QString::number(static_cast<qint64>(raw) - 100);
    switch (code) {
    case kO2:
        return FormatHashDecimals(raw / 10.0, 1);
    case kMap:
        return raw > kLargestMbarShown ? TenthsText(mBarToPSI(raw)) : QString::number(raw);
    case kBattVolt:
        return FormatHashDecimals((static_cast<double>(raw) - 5) / 10, 1);
    default:
        return QString::number(raw);
    }
}

QString GetMin(int code)
{
    return QString::number(defaultLimits(code).min);
}

QString GetMax(int code)
{
    return QString::number(defaultLimits(code).max);
}

} // namespace Spec
