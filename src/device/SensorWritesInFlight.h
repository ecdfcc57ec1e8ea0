#pragma once
#include "device/SensorTables.h"
#include "link/Packet.h"

#include <QList>

#include <memory>
#include <optional>

// The sensor tables' point writes queued on the link and not yet acknowledged.
// The stored copy takes a cell's written value only once the unit has
// acknowledged its write; until then the write is on its way, and a write the
// link drops (given up, or gone with the queue of a closed link) never counts.
class SensorWritesInFlight
{
public:
    // Remembers that `packet` carries `write`.
    void Queued(const PacketPtr &packet, const SensorTables::PointWrite &write);
    // What the unit will hold once the writes still on their way have arrived:
    // `stored` with each such cell's latest written value.
    SensorTables::Tables4 Expected(const SensorTables::Tables4 &stored) const;
    // The write that `packet` carried, now acknowledged, and forgets it; nothing
    // for any other request.
    std::optional<SensorTables::PointWrite> Acknowledged(const Packet &packet);
    // The link gave a request up or closed: its whole queue went with it. The
    // link may still hold a dropped request for its own reasons, so this does
    // not wait for the requests to expire.
    void Forget() { m_entries.clear(); }

private:
    struct Entry
    {
        std::weak_ptr<Packet> packet;  // expires when the link lets go of the request
        SensorTables::PointWrite write;
    };
    void forgetDropped();

    QList<Entry> m_entries;  // in queue order
};
