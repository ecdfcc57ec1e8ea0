/*
 * Turns the unit's calibration reply into four tables, and edits back into point writes.
 * ChangedCells compares two such sets of tables cell by cell; each difference becomes a
 * PointWrite, whose Request picks the voltage or the value encoding. Tables count from 1 in
 * requests but from 0 in the arrays, so the shift by one is made where the arrays are indexed.
 */
#include "device/SensorTables.h"

#include "device/TenthsWord.h"
#include "device/VoltByte.h"

namespace SensorTables {

std::optional<Tables4> Decode(const QByteArray &response)
{
    if (response.size() != ReplySize)
        return std::nullopt;
    Tables4 tables;
    for (int k = 0; k < Tables; ++k) {
        // Table index k starts at byte 45 * k, so ELD (k = 1) fills bytes 45 to 89; the length
        // check above keeps every offset inside the reply.
        for (int i = 0; i < CalibrationTable::Points; ++i)
            tables[k][i] = CalibrationPoint::Read(response, TableSize * k + CalibrationPoint::Size * i);
    }
    return tables;
}

int VoltCode(int table)
{
    return table;
}

int RealCode(int table)
{
    return table + Tables;
}

QByteArray VoltWrite(int table, int row, double volts)
{
    QByteArray request("a");
    request.append(char(VoltCode(table)));
    request.append(char(row));
    request.append(char(VoltByte::Write(volts)));
    // Pads the one-byte voltage so that both kinds of point write have the same length.
    request.append('\0');
    return request;
}

QByteArray RealWrite(int table, int row, double real)
{
    // Table 2, row 0, value 30.0 goes out as "a", 6, 0, 1, 44: the code is 2 + 4 and 300 tenths
    // are 1 * 256 + 44.
    QByteArray request("a");
    request.append(char(RealCode(table)));
    request.append(char(row));
    request.append(TenthsWord::Write(real));
    return request;
}

QByteArray PointWrite::Request() const
{
    return column == CalibrationTable::VoltColumn ? VoltWrite(table, row, value) : RealWrite(table, row, value);
}

QList<PointWrite> ChangedCells(const Tables4 &cells, const Tables4 &stored)
{
    QList<PointWrite> writes;
    for (int row = 0; row < CalibrationTable::Points; ++row) {
        for (int k = 1; k <= Tables; ++k) {
            const CalibrationPoint &cell = cells[k - 1][row];
            const CalibrationPoint &last = stored[k - 1][row];
            if (cell.volts != last.volts)
                writes.append({k, row, CalibrationTable::VoltColumn, cell.volts});
            // Compared in tenths, the unit's own unit for the value.
            if (cell.real * 10 != last.real * 10)
                writes.append({k, row, CalibrationTable::RealColumn, cell.real});
        }
    }
    return writes;
}

QList<QByteArray> PointWrites(const Tables4 &cells, const Tables4 &stored)
{
    QList<QByteArray> requests;
    for (const PointWrite &write : ChangedCells(cells, stored))
        requests.append(write.Request());
    return requests;
}

} // namespace SensorTables
