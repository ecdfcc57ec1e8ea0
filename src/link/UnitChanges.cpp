#include "link/UnitChanges.h"

namespace UnitChanges {

bool Changes(const Packet &p)
{
    if (p.Type != AckO)
        return false;
    if (Protocol::Equals(p.Final, "sl") || Protocol::Equals(p.Final, "sr") || Protocol::StartsWith(p.Final, "wf"))
        return false;
    return p.Final != QByteArray("\x1B\x1B", 2);
}

bool AnyPending(const PacketPtr &outstanding, const QList<PacketPtr> &queue)
{
    // An answered request has reached the unit, even while its handler runs.
    if (outstanding && !outstanding->Returned && Changes(*outstanding))
        return true;
    for (const PacketPtr &p : queue) {
        if (p && Changes(*p))
            return true;
    }
    return false;
}

} // namespace UnitChanges
