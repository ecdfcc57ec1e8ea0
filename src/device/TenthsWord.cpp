/*
 * Scales by ten and splits into two bytes, and back: 300.5 is 3005, bytes 11 and 189.
 */
#include "device/TenthsWord.h"

#include "app/Spec.h"

#include <algorithm>

namespace TenthsWord {

QByteArray Write(double v)
{
    const int tenths = std::clamp(Spec::ToInt(v * 10), 0, 65535);
    return Spec::IntToStr(tenths);
}

double Read(quint8 high, quint8 low)
{
    return (int(high) * 256 + int(low)) / 10.0;
}

} // namespace TenthsWord
