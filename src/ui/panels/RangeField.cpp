/*
 * Decides in two stages: the field's own test looks at the typed figure, then the converted raw
 * value must fit the word.
 */
#include "ui/panels/RangeField.h"

#include "app/Spec.h"

namespace RangeField {

std::optional<int> RawValue(const QString &text, int code, Test test)
{
    const double typed = Spec::TextToNumber(text);
    if (test == Test::GaugeMax && text.isEmpty())
        return std::nullopt;
    if (test == Test::Warning && !(typed < kWarningBound))
        return std::nullopt;
    const int raw = Spec::VVal(text, code);
    // Applies to every field, so a warning figure that passed its own bound can still be refused
    // after scaling.
    if (raw < kSmallestRaw || raw > kLargestRaw)
        return std::nullopt;
    return raw;
}

bool RaisesToOne(const QString &text)
{
    // Empty text is excluded first, so clearing the field is not answered with a "1".
    return !text.isEmpty() && Spec::TextToNumber(text) < 1;
}

std::optional<int> TypedRawValue(const QString &text, int code, Test test)
{
    if (test == Test::GaugeMax && RaisesToOne(text))
        return std::nullopt;
    return RawValue(text, code, test);
}

QString ConvertedPsiText(const QString &text)
{
    return QString::number(Spec::PSITomBar(Spec::TextToNumber(text)));
}

} // namespace RangeField
