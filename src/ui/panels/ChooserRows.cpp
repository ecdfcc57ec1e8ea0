/*
 * Builds the choosers' row lists from literal tables, making a fresh list on each call and keeping
 * no state. Plain lists go through rowsOf, lists with separators through groups, and the two style
 * lists that repeat their rows with 128 added walk one table twice. The order of a table is the
 * order of the rows, and it often differs from the order of the codes, so a row's position cannot
 * stand in for its code.
 */
#include "ui/panels/ChooserRows.h"

#include <initializer_list>

namespace {
// The label points at a string literal, so a Row is cheap to copy; the QString is made only when
// the row becomes a ChooserRow.
struct Row
{
    const char *label;
    int code;
};

QList<ChooserRow> rowsOf(std::initializer_list<Row> list)
{
    QList<ChooserRow> rows;
    for (const Row &r : list)
        ChooserRows::add(rows, r.label, r.code);
    return rows;
}

// Groups of rows with a separator between two groups.
QList<ChooserRow> groups(std::initializer_list<std::initializer_list<Row>> list)
{
    QList<ChooserRow> rows;
    // This flag keeps separators strictly between groups: the five groups of LightType get four,
    // with none at the top or the end.
    bool first = true;
    for (const auto &group : list) {
        if (!first)
            ChooserRows::separator(rows);
        first = false;
        rows += rowsOf(group);
    }
    return rows;
}
} // namespace

void ChooserRows::add(QList<ChooserRow> &rows, const char *label, int code)
{
    // The label is read as Latin-1, one byte per character, so a UTF-8 literal beyond ASCII would
    // come out garbled.
    rows.append({QString::fromLatin1(label), code, false});
}

void ChooserRows::separator(QList<ChooserRow> &rows)
{
    // Code 0 is also a real code in several lists, such as that of "Full Circle", so a search by
    // code has to test the separator flag too.
    rows.append({QString(), 0, true});
}

QList<ChooserRow> ChooserRows::WarnTrigger()
{
    // The codes are the bit already in its place, ready for MergeWarnBits: with set 3 and mask
    // 251, choosing 4 gives 7 and the type in bits 0-1 stays 3.
    return rowsOf({{"Trigger Warning Below Threshold", 0}, {"Trigger Warning Above Threshold", 4}});
}

QList<ChooserRow> ChooserRows::WarnType()
{
    // These codes fill bits 0-1 unshifted: with set 5 and mask 252, choosing 3 gives 4 | 3 = 7, so
    // the trigger bit stays.
    return rowsOf({{"No Warning", 0},
                   {"Flash Screen Only", 1},
                   {"Flash Item Only", 2},
                   {"Flash Screen And Item", 3}});
}

// Five groups of dial shapes, then the same groups again without the perimeter
// (code + 128). The top cut is listed before the bottom cut although its code is
// higher, and slice 8 carries 20, below slice 1's 21: the unit's numbering.
QList<ChooserRow> ChooserRows::GaugeStyle()
{
    const std::initializer_list<std::initializer_list<Row>> shapes = {
        {{"Full Circle", 0},
         {"Full Circle With Top Cut", 2},
         {"Full Circle With Bottom Cut", 1},
         {"Full Circle With Left Cut", 3},
         {"Full Circle With Right Cut", 4}},
        {{"Top Half", 5}, {"Bottom Half", 6}, {"Left Half", 7}, {"Right Half", 8}},
        {{"Top Left Quarter", 9},
         {"Bottom Left Quarter", 10},
         {"Top Right Quarter", 11},
         {"Bottom Right Quarter", 12}},
        {{"Left Quarter", 13}, {"Right Quarter", 14}, {"Top Quarter", 15}, {"Bottom Quarter", 16}},
        {{"1/8 Slice 1", 21},
         {"1/8 Slice 2", 22},
         {"1/8 Slice 3", 23},
         {"1/8 Slice 4", 24},
         {"1/8 Slice 5", 25},
         {"1/8 Slice 6", 26},
         {"1/8 Slice 7", 27},
         {"1/8 Slice 8", 20}},
    };
    QList<ChooserRow> rows;
    for (const bool noPerimeter : {false, true}) {
        for (const auto &group : shapes) {
            // Testing the whole list also puts a separator between the two halves: ten groups,
            // nine separators, 59 rows in all.
            if (!rows.isEmpty())
                separator(rows);
            for (const Row &r : group) {
                // "Top Half" with code 5 returns as "No Perimeter Top Half" with 133. The plain
                // codes end at 27, so adding 128 cannot collide with one of them.
                rows.append({noPerimeter ? QStringLiteral("No Perimeter ") + QString::fromLatin1(r.label)
                                         : QString::fromLatin1(r.label),
                             noPerimeter ? r.code + 128 : r.code, false});
            }
        }
    }
    return rows;
}

QList<ChooserRow> ChooserRows::IncrementStyle()
{
    // "None" comes first but carries 255, so the row at position 1 has code 0.
    return rowsOf({{"None", 255},
                   {"Increment Inside Of Gauge Perimeter", 0},
                   {"IncrementThrough Gauge Perimeter", 1},
                   {"Increment On Outside Of Gauge Perimeter", 2}});
}

// "None", the eight pointers, a separator, then the pointers reversed (code + 128).
QList<ChooserRow> ChooserRows::NeedleStyle()
{
    const std::initializer_list<Row> pointers = {{"Needle From Center", 0},
                                                 {"Needle Inside Gauge Perimeter", 1},
                                                 {"Needle Through Gauge Perimeter", 2},
                                                 {"Needle Outside Of Gauge Perimeter", 3},
                                                 {"Lines From Start To Finish", 4},
                                                 {"Ball On Inside Of Gauge Perimeter", 6},
                                                 {"Ball Through Gauge Perimeter", 7},
                                                 {"Ball On Outside Of Gauge Perimeter", 8}};
    QList<ChooserRow> rows;
    // "None" stays out of the pointer table, otherwise the loop below would give it a reversed
    // twin. Its 255 lies outside both 0-8 and 128-136.
    add(rows, "None", 255);
    rows += rowsOf(pointers);
    separator(rows);
    // "Ball On Inside Of Gauge Perimeter" turns from 6 into 134. Code 5 has no row, so 133 has
    // none either.
    for (const Row &r : pointers)
        rows.append({QStringLiteral("Reverse ") + QString::fromLatin1(r.label), r.code + 128, false});
    return rows;
}

QList<ChooserRow> ChooserRows::LightType()
{
    // Rows are grouped by subject, not by number: 44 closes the first group and 71 the second.
    // Moving a row changes only where it is listed, as its code travels with it.
    return groups({
        {{"None", 0},
         {"AC Clutch Output", 21},
         {"Fan Output", 22},
         {"Fuel Relay Output", 23},
         {"Intake Air Butterfly Output", 24},
         {"Malfunction Indicator Light", 25},
         {"Purge Canister Solenoid Output", 26},
         {"O2 Heater Output", 27},
         {"VTEC Solenoid Output", 28},
         {"Alternator Control Output", 44}},
        {{"AC Switch Input", 29},
         {"Brake Switch Input", 30},
         {"Power Steering Pressure Input (EPS For K-Pro)", 31},
         {"Service Connector Switch Input", 32},
         {"Start Signal Input", 33},
         {"VTEC Pressure Input", 34},
         {"A10 Input (S300)", 71}},
        {{"Secondary Maps", 35},
         {"Fuel Cut", 36},
         {"2-Step Active", 39},
         {"Full Throttle Shift Active", 40},
         {"Anti-lag Active", 45},
         {"Closed Loop (All Hondata)", 73},
         {"Reverse Lockup Solenoid (K-Pro)", 72}},
        {{"Output 1 Active", 37},
         {"Output 2 Active", 38},
         {"Output 3 Active", 46},
         {"Input 1 Armed (All Hondata)", 49},
         {"Input 2 Armed (All Hondata)", 50},
         {"Input 3 Armed (All Hondata)", 51}},
        {{"EBC Active", 47},
         {"Boost 1 Output Active", 41},
         {"Boost 2 Output Active", 42},
         {"Boost 3 Output Active", 43}},
    });
}

QList<ChooserRow> ChooserRows::LightText()
{
    return rowsOf({{"No Text", 0}, {"Show Item Text", 1}});
}

QList<ChooserRow> ChooserRows::FontCode()
{
    // The codes have gaps and 20 stands third, so each row must keep its own number.
    return rowsOf({{"Bold 8x8", 0},
                   {"Natural 8x8", 1},
                   {"Small 5x7", 20},
                   {"Verdana Medium 24x24", 10},
                   {"Verdana Large 32x32", 11},
                   {"Digital Medium 17x17", 14},
                   {"Digital Large 24x24", 15},
                   {"Stencil 15x22", 16},
                   {"Snap 21x25", 18}});
}

QList<ChooserRow> ChooserRows::TextOrientation()
{
    // Code 1 comes last, after the three left-to-right rows.
    return rowsOf({{"Left Align - Left To Right", 0},
                   {"Centered - Left To Right", 2},
                   {"Right Align - Left To Right", 3},
                   {"Top To Bottom", 1}});
}
