/*
 * Pairs queued packets with the cells they carry, holding the packets weakly so that an entry
 * never keeps a request alive. Queued and Acknowledged prune expired entries as they go, while
 * Expected lays the surviving writes over a copy of the stored tables.
 */
#include "device/SensorWritesInFlight.h"

void SensorWritesInFlight::Queued(const PacketPtr &packet, const SensorTables::PointWrite &write)
{
    forgetDropped();
    if (packet)
        m_entries.append({packet, write});
}

SensorTables::Tables4 SensorWritesInFlight::Expected(const SensorTables::Tables4 &stored) const
{
    SensorTables::Tables4 expected = stored;
    // In queue order, so a later write of the same cell wins.
    for (const Entry &entry : m_entries) {
        // This method is const and cannot prune, so writes already dropped are passed over here.
        if (entry.packet.expired())
            continue;
        const SensorTables::PointWrite &w = entry.write;
        CalibrationPoint &point = expected[w.table - 1][w.row];
        if (w.column == CalibrationTable::VoltColumn)
            point.volts = w.value;
        else
            point.real = w.value;
    }
    return expected;
}

std::optional<SensorTables::PointWrite> SensorWritesInFlight::Acknowledged(const Packet &packet)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // Matched by identity, not content; an expired entry locks to null and so never matches.
        if (m_entries.at(i).packet.lock().get() == &packet) {
            const SensorTables::PointWrite write = m_entries.takeAt(i).write;
            forgetDropped();
            return write;
        }
    }
    return std::nullopt;
}

void SensorWritesInFlight::forgetDropped()
{
    m_entries.removeIf([](const Entry &entry) { return entry.packet.expired(); });
}
