#include "device/VoltByte.h"

#include "app/Spec.h"

#include <algorithm>
#include <cmath>

namespace VoltByte {

namespace {
// One step of the unit's converter, 1/51 V, as the unit's own tools spell it.
constexpr double kStep = 0.0196078431372549;
}

quint8 Write(double volts)
{
    if (std::isnan(volts))
        return 0;
    const double steps = std::clamp(volts / kStep, -1.0, 256.0);
    return static_cast<quint8>(std::clamp(Spec::CeilToInt(steps), 0, 255));
}

double Read(quint8 b)
{
    // Hundredths by whole-number division: exact for every byte.
    return (int(b) * 100 / 51) / 100.0;
}

} // namespace VoltByte
