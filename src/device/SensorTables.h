#pragma once
#include "device/CalibrationTable.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

// The unit's four sensor calibration tables, numbered 1 O2, 2 ELD, 3 EGR lift,
// 4 B6. They are read whole (reply "a") and written a cell at a time: a point
// write "a" carries one column of one point, and only cells that differ from what
// the unit last reported are sent.
namespace SensorTables {

constexpr int Tables = 4;
constexpr int TableSize = CalibrationTable::Points * CalibrationPoint::Size;  // 45
constexpr int ReplySize = Tables * TableSize;                                // 180 after the letter

// Index [k - 1] holds table k.
using Tables4 = std::array<CalibrationTable::Table, Tables>;

// The four tables of an "a" reply's payload; nothing when its length is wrong.
std::optional<Tables4> Decode(const QByteArray &response);

// Which column of which table a point write changes: k for the voltage of table k,
// k + 4 for its real value.
int VoltCode(int table);
int RealCode(int table);

// One point write: "a", code, row (point - 1), then the volt byte and 0 for a
// voltage code, or the tenths' high and low bytes for a value code.
QByteArray VoltWrite(int table, int row, double volts);
QByteArray RealWrite(int table, int row, double real);

// One changed cell on its way to the unit: which cell and the number it carries.
struct PointWrite
{
    int table = 1;  // 1 to 4
    int row = 0;    // point - 1
    int column = CalibrationTable::VoltColumn;
    double value = 0;

    QByteArray Request() const;
};

// The cells that differ from `stored` (what the unit holds as far as the program
// knows), row by row and within a row O2 voltage, O2 value, ELD voltage, ... B6
// value. A cell counts as changed when its number differs exactly from the
// stored one; untouched cells show the stored number and are never sent.
QList<PointWrite> ChangedCells(const Tables4 &cells, const Tables4 &stored);
// The requests of those writes, in the same order.
QList<QByteArray> PointWrites(const Tables4 &cells, const Tables4 &stored);

} // namespace SensorTables
