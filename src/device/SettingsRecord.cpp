/*
 * Packs the settings into their fixed byte layout and unpacks them again. Write appends strictly
 * in byte order, so the position of each append is its byte number, and Read picks the same
 * numbers back out. Both sides must change together, or settings shift into their neighbours'
 * places.
 */
#include "device/SettingsRecord.h"

#include "app/Spec.h"
#include "device/VoltByte.h"

#include <algorithm>

namespace {
// Clamps before narrowing, so 300 becomes 255 rather than wrapping to 44.
char byteOf(int v)
{
    return static_cast<char>(static_cast<quint8>(std::clamp(v, 0, 255)));
}

// An air/fuel ratio in tenths: 14.7 is the byte 147.
char afrByte(double ratio)
{
    return byteOf(Spec::ToInt(ratio * 10));
}
} // namespace

QByteArray SettingsRecord::Write() const
{
    // Built from zero, so bits without a field here are written as 0, whatever the unit last
    // reported. Demon and odo together give 1 + 16 = 17.
    quint8 flags = 0;
    if (demon)
        flags |= kDemonBit;
    if (invert)
        flags |= kInvertBit;
    if (daisy)
        flags |= kDaisyBit;
    if (odo)
        flags |= kOdoBit;

    QByteArray out;
    out.reserve(kSize);
    out += byteOf(ecuType);
    out += char(flags);
    out += byteOf(mapSensor);
    out += byteOf(vacuumUnit);
    out += byteOf(pressureUnit);
    out += char(celsius ? 1 : 0);
    out += char(kph ? 1 : 0);
    out += byteOf(widebandInput);
    out += char(VoltByte::Write(widebandVolts[0]));
    out += char(VoltByte::Write(widebandVolts[1]));
    out += afrByte(widebandAfr[0]);
    out += afrByte(widebandAfr[1]);
    out += char(kFixedByte);
    out += char(VoltByte::Write(tpsClosedVolts));
    out += char(VoltByte::Write(tpsWideOpenVolts));
    return out;
}

std::optional<SettingsRecord> SettingsRecord::Read(const QByteArray &bytes)
{
    if (bytes.size() != kSize)
        return std::nullopt;
    // Takes byte numbers counted from 1, as in the record's layout. The cast matters where char is
    // signed: byte 147 would otherwise read as -109.
    auto at = [&bytes](int byteNumber) { return static_cast<quint8>(bytes.at(byteNumber - 1)); };
    SettingsRecord r;
    r.ecuType = at(1);
    const quint8 flags = at(2);
    r.demon = flags & kDemonBit;
    r.invert = flags & kInvertBit;
    r.daisy = flags & kDaisyBit;
    r.odo = flags & kOdoBit;
    r.mapSensor = at(3);
    r.vacuumUnit = at(4);
    r.pressureUnit = at(5);
    r.celsius = at(6) != 0;
    r.kph = at(7) != 0;
    r.widebandInput = at(8);
    r.widebandVolts[0] = VoltByte::Read(at(9));
    r.widebandVolts[1] = VoltByte::Read(at(10));
    r.widebandAfr[0] = at(11) / 10.0;
    r.widebandAfr[1] = at(12) / 10.0;
    // Byte 13 is skipped, so the throttle voltages come from 14 and 15.
    r.tpsClosedVolts = VoltByte::Read(at(14));
    r.tpsWideOpenVolts = VoltByte::Read(at(15));
    return r;
}
