/*
 * Converts the five analog tables between the unit's bytes and AnalogTable values. Decode splits
 * one reply into fixed-size records, while WriteRequest wraps a single Record for one input.
 */
#include "device/AnalogTables.h"

namespace AnalogTables {

std::optional<Tables5> Decode(const QByteArray &response)
{
    if (response.size() != ReplySize)
        return std::nullopt;
    Tables5 tables;
    for (int n = 0; n < Inputs; ++n) {
        // Input 3 has n = 2, so its points start at byte 92 and its flag is byte 137.
        const int base = RecordSize * n;
        for (int p = 0; p < CalibrationTable::Points; ++p)
            tables[n].points[p] = CalibrationPoint::Read(response, base + CalibrationPoint::Size * p);
        // Any non-zero flag byte shows the decimals; a write sends it back as 1.
        tables[n].showDecimals = response.at(base + RecordSize - 1) != 0;
    }
    return tables;
}

QByteArray Record(const AnalogTable &table)
{
    QByteArray record;
    record.reserve(RecordSize);
    for (const CalibrationPoint &point : table.points)
        record.append(point.Write());
    record.append(char(table.showDecimals ? 1 : 0));
    return record;
}

QByteArray WriteRequest(int input, const AnalogTable &table)
{
    // The input number goes out as a raw byte, not as an ASCII digit.
    return QByteArray("wz") + char(input) + Record(table);
}

} // namespace AnalogTables
