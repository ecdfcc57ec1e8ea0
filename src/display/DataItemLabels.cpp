/*
 * Maps a data item code to its label by using the code as a direct index into a constant table. An
 * entry's position is therefore its meaning: inserting or removing one in the middle relabels
 * every later code, so a code that loses its label needs a nullptr left in its place.
 */
#include "display/DataItemLabels.h"

#include <array>

namespace {
// Indexed by code; nullptr marks a code without a label.
constexpr std::array<const char *, 95> kLabels = {
    nullptr,     "RPM",       nullptr,       "TPS",        "TPS Volt",  // 0-4
    "O2",        "O2 Volt",   "MAP",         "MAP Volt",   "PA",        // 5-9
    "PA Volt",   "ECT",       "IAT",         "VSS",        nullptr,     // 10-14
    "Gear",      "ELD Volt",  "Batt Volt",   "Tbl Ign",    "Act Ign",   // 15-19
    "DCY",       "ACC",       "FAN",         "FLR",        "IAB",       // 20-24
    "MIL",       "PCS",       "O2H",         "VTS",        "ACS",       // 25-29
    "BKS",       "PSP",       "SCS",         "STS",        "VTP",       // 30-34
    "SMP",       "FCT",       "OU1",         "OU2",        "2ST",       // 35-39
    "FTS",       "BC1",       "BC2",         "BC3",        "ALT",       // 40-44
    "ANT",       "OU3",       "EBC",         "MBO",        "ST3",       // 45-49
    "ST3",       "ST4",       "EGR Volt",    "B6 Volt",    "EBi",       // 50-54
    "EBh",       "EBCBaseDuty", "EBC Duty",  "EBC Target", nullptr,     // 55-59
    nullptr,     nullptr,     nullptr,       "S1 O2",      "S2 ELD",    // 60-64
    "S3 EGR",    "S4 B6",     "ST O2",       "LT O2",      "ECT Cor",   // 65-69
    "IAT Cor",   "A10",       "RLk",         "CLA",        "Knock Cnt", // 70-74
    nullptr,     nullptr,     nullptr,       nullptr,      "Cam Angle", // 75-79
    "Odo.x",     "Odo",       "TOdo.x",      "TOdo",       nullptr,     // 80-84
    "S5V AN1",   "S6V AN2",   "S7V AN3",     "S8V AN4",    "S9V AN5",   // 85-89
    "S5 AN1",    "S6 AN2",    "S7 AN3",      "S8 AN4",     "S9 AN5",    // 90-94
};
} // namespace

// Accepts any int: negative codes, codes from 95 up and gaps such as 59 all give an empty string,
// so callers need no range check of their own.
QString dataItemShortLabel(int code)
{
    // The range tests must come before the table is indexed; the short-circuit keeps an outside
    // code from reading past the array.
    if (code < 0 || code >= int(kLabels.size()) || kLabels[code] == nullptr)
        return QString();
    return QString::fromLatin1(kLabels[code]);
}
