#pragma once
#include <QString>

#include <optional>

// The number a location or size field of the property panel accepts. Each of
// these properties travels as one byte, yet the test is "below 255" (254 is the
// largest whole number taken); only a gauge's radius must also be above 0.
namespace PositionField {

enum class Bound { BelowLimit, PositiveBelowLimit };

// The value to store for `text`, or nothing when the number is refused. The text
// reads as a number the way every panel field reads one (no number: 0); the test
// is made on the number as typed, and the stored value is its whole part,
// saturated to the integer range (the sender clamps it to one byte).
std::optional<int> Accept(const QString &text, Bound bound = Bound::BelowLimit);

} // namespace PositionField
