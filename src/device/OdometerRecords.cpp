/*
 * Packs a mileage in tenths for writing and unpacks the two mileages of a read reply. The two
 * directions use different byte layouts, so written bytes cannot be fed back to Reading.
 */
#include "device/OdometerRecords.h"

#include "app/Spec.h"

#include <algorithm>

namespace OdometerWriteRecord {

QByteArray Write(double mileage)
{
    // The largest tenths the record holds: 255 in the first byte, 9 in the
    // second, 9999 in the word.
    constexpr int kMostTenths = 255 * 100000 + 9 * 10000 + 9999;
    const int t = std::clamp(Spec::ToInt(mileage * 10), 0, kMostTenths);
    // For 123456.7 miles t is 1234567, giving h = 12, d = 3 and rest = 4567.
    const int h = t / 100000;
    const int d = (t - 100000 * h) / 10000;
    const int rest = t - 100000 * h - 10000 * d;
    QByteArray out;
    out += char(h);
    out += char(d);
    out += Spec::IntToStr(rest);
    return out;
}

} // namespace OdometerWriteRecord

double OdometerReadRecord::Reading(const QByteArray &bytes, int at)
{
    auto byte = [&bytes, at](int i) { return qint64(quint8(bytes.at(at + i))); };
    // The first word counts ten-thousands of tenths: bytes 0, 123, 17, 215 give 123 * 10000 + 4567
    // = 1234567, or 123456.7.
    const qint64 tenths = (byte(0) * 256 + byte(1)) * 10000 + byte(2) * 256 + byte(3);
    return tenths / 10.0;
}

std::optional<OdometerReadRecord> OdometerReadRecord::Read(const QByteArray &bytes)
{
    if (bytes.size() != kSize)
        return std::nullopt;
    OdometerReadRecord r;
    r.baseMileage = Reading(bytes, 0);
    r.accumulatedMileage = Reading(bytes, 4);
    return r;
}
