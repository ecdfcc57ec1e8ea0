#pragma once
#include "device/CalibrationTable.h"

#include <QByteArray>

#include <array>
#include <optional>

// One analog input's table (AN1 to AN5) and its "Show Decimals" flag, which the
// unit keeps together with the table.
struct AnalogTable
{
    CalibrationTable::Table points{};
    bool showDecimals = false;

    bool operator==(const AnalogTable &) const = default;
};

// The five analog input tables. Unlike the sensor tables they travel whole: read
// together (reply "z"), written one request "wz" per input on every write.
namespace AnalogTables {

constexpr int Inputs = 5;
constexpr int RecordSize = CalibrationTable::Points * CalibrationPoint::Size + 1;  // 46
constexpr int ReplySize = Inputs * RecordSize;                                    // 230 after the letter

// Index [n - 1] holds input n.
using Tables5 = std::array<AnalogTable, Inputs>;

// The five tables of a "z" reply's payload; nothing when its length is wrong.
std::optional<Tables5> Decode(const QByteArray &response);

// 46 bytes: 15 points, then the flag (1 shown, 0 not).
QByteArray Record(const AnalogTable &table);

// "wz", the input number 1..5, the record: 49 bytes, no closing "O".
QByteArray WriteRequest(int input, const AnalogTable &table);

} // namespace AnalogTables
