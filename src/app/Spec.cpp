#include "app/Spec.h"

#include <cmath>
#include <limits>

namespace Spec {

int ToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);  // truncates toward zero
}

QByteArray IntToStr(int n)
{
    // Floored division keeps the low byte in 0..255 for negative n as well; the
    // high byte wraps instead of depending on how a too-large value becomes a byte.
    const qint64 high = static_cast<qint64>(std::floor(static_cast<double>(n) / 256.0));
    const qint64 low = static_cast<qint64>(n) - 256 * high;
    const qint64 highByte = ((high % 256) + 256) % 256;
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(static_cast<unsigned char>(highByte));
    bytes[1] = static_cast<char>(static_cast<unsigned char>(low));
    return bytes;
}

QByteArray Dec2Hex(int n)
{
    return IntToStr(n);
}

void SetWaitR()
{
    // A batch sent with no unit attached never marks the program busy.
    if (LinkConnected && LinkConnected())
        WaitR = true;
}

bool SavePrefs()
{
    return true;
}

} // namespace Spec
