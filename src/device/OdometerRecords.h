#pragma once
#include <QByteArray>

#include <optional>

// The base mileage as "wo" writes it: 4 bytes from the mileage's tenths t:
// t / 100000, then the next decimal digit, then the remaining tenths 0..9999 as
// a two-byte number (12345.6 is 01 02 0D 80).
namespace OdometerWriteRecord {
constexpr int kSize = 4;
// A negative mileage writes as 0; tenths beyond what the first byte can carry
// are clamped, never wrapped.
QByteArray Write(double mileage);
}

// The reply to "ro": two readings of 4 bytes, the base mileage and then the
// accumulated mileage. A reading carries its whole ten-thousands of tenths as one
// two-byte number, then the remaining tenths as another (12345.6 is 00 0C 0D 80).
struct OdometerReadRecord
{
    static constexpr int kSize = 8;
    double baseMileage = 0;
    double accumulatedMileage = 0;

    // One 4-byte reading, from `at` on.
    static double Reading(const QByteArray &bytes, int at);
    // Nothing unless exactly 8 bytes are given.
    static std::optional<OdometerReadRecord> Read(const QByteArray &bytes);
};
