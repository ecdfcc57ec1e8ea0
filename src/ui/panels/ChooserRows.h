#pragma once
#include <QList>
#include <QString>

// One row of a value chooser: a label with its code, or a separator.
struct ChooserRow
{
    QString label;  // empty for a separator
    int code = 0;   // meaningless for a separator
    bool separator = false;

    bool operator==(const ChooserRow &) const = default;
};

// The fixed row lists of the property panel's value choosers, in list order.
// The labels are the unit's own wording, misspellings and all.
namespace ChooserRows {

QList<ChooserRow> WarnTrigger();     // gwt, bwt, grwt: bit 2 of set
QList<ChooserRow> WarnType();        // gwtype, bwtype, grwtype: bits 0-1 of set
QList<ChooserRow> GaugeStyle();      // gstyle
QList<ChooserRow> IncrementStyle();  // gistyle
QList<ChooserRow> NeedleStyle();     // gnstyle
QList<ChooserRow> LightType();       // ltype: status bits
QList<ChooserRow> LightText();       // ltxt
QList<ChooserRow> FontCode();        // tfont
QList<ChooserRow> TextOrientation(); // tori

// The warning choosers edit bit fields of `set`. Each mask keeps bits 0-7 but
// its own field, so the other field and bits 3-7 survive an edit and bits 8 and
// up are dropped.
constexpr int kWarnTriggerMask = 251;  // clears bit 2
constexpr int kWarnTypeMask = 252;     // clears bits 0-1
// `set` with the chooser's field replaced by `code`.
constexpr int MergeWarnBits(int set, int mask, int code) { return (set & mask) | code; }

// Building blocks of the lists.
void add(QList<ChooserRow> &rows, const char *label, int code);
void separator(QList<ChooserRow> &rows);

} // namespace ChooserRows
