#pragma once
#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// One point of a calibration table: the sensor voltage and the real value the
// unit shows for it. On the wire 3 bytes: the volt byte, then the value in tenths
// as a two-byte number, high byte first.
struct CalibrationPoint
{
    static constexpr int Size = 3;

    double volts = 0;
    double real = 0;

    // The point whose 3 bytes start at `at`; the caller has checked the length.
    static CalibrationPoint Read(const QByteArray &bytes, qsizetype at);
    QByteArray Write() const;

    bool operator==(const CalibrationPoint &) const = default;
};

// A 15-point table that maps a sensor input's voltage to a real value, as the
// Sensors page shows it: column 0 the voltage, column 1 the real value, one row a
// point. The same rules serve the sensor tables and the analog input tables.
namespace CalibrationTable {

constexpr int Points = 15;
constexpr int VoltColumn = 0;
constexpr int RealColumn = 1;
constexpr double MaxVolts = 5;
constexpr double MaxReal = 3200;

using Table = std::array<CalibrationPoint, Points>;

// The text an edited cell is replaced by when its number lies outside the
// column's range, or nothing when the text stays exactly as typed.
std::optional<QString> ClampedCell(int column, const QString &text);

// The number a cell's text holds (0 when it holds none), and the text a number is
// shown with in a cell: the shortest that reads back as the same number, so a
// value read from the unit and left alone compares equal at the next write.
double CellNumber(const QString &text);
QString CellText(double value);

} // namespace CalibrationTable
