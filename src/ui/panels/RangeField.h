#pragma once
#include <QString>

#include <optional>

// What a range field (minimum, maximum, warning value of a gauge, bar or graph)
// makes of its text: the raw value stored in the object and sent to the unit, in
// the encoding of the object's data item, or nothing when the text is refused.
// No widgets here: the handlers ask, then store and send.
namespace RangeField {

// The field's own test before anything is stored.
enum class Test {
    None,      // minimum fields, bar and graph maximum: any number the word holds
    GaugeMax,  // an empty text stores nothing (a figure below 1 is raised to "1" first)
    Warning,   // the typed figure must stay below 65535
};

// The unit keeps min, max and warn in one unsigned word: any other raw value
// would reach it wrapped (2000 typed as a voltage is 102000 raw, which two bytes
// turn into 36464; -40000 would arrive as 25536, a real threshold), so the field
// refuses it. Only the fields refuse: the word's encoder and the layout files
// keep what they are given.
constexpr int kSmallestRaw = 0;
constexpr int kLargestRaw = 65535;
// The warning fields' bound on the typed figure, before it is scaled.
constexpr double kWarningBound = 65535;

// The raw value to store for `text` typed for data item `code`, or nothing when
// the field refuses the text.
std::optional<int> RawValue(const QString &text, int code, Test test);

// Gauge maximum only: true when the field must first be rewritten to "1" (a
// non-empty text whose figure is below 1).
bool RaisesToOne(const QString &text);

// The raw value for `text` while the user types it: as RawValue, except that a
// gauge maximum below 1 is refused too. Rewriting it to "1" under the user's
// keys would turn "-1" into "11".
std::optional<int> TypedRawValue(const QString &text, int code, Test test);

// The one item of the pressure conversion menu, and what it makes of a figure:
// the text read as gauge PSI, rewritten as absolute mbar.
inline constexpr const char *kConvertItem = "Convert PSI to mBar";
inline constexpr int kCalculatedMap = 7;
QString ConvertedPsiText(const QString &text);

} // namespace RangeField
