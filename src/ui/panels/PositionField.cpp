/*
 * Reads the text once and tests the unrounded number.
 */
#include "ui/panels/PositionField.h"

#include "app/Spec.h"

namespace {
constexpr double kLimit = 255;  // exclusive
}

std::optional<int> PositionField::Accept(const QString &text, Bound bound)
{
    const double v = Spec::TextToNumber(text);
    if (bound == Bound::PositiveBelowLimit && !(v > 0))
        return std::nullopt;
    // Written as a negation so NaN is refused too; 254.9 passes and is stored as 254.
    if (!(v < kLimit))
        return std::nullopt;
    return Spec::ToInt(v);
}
