#pragma once
#include "link/Packet.h"

#include <QList>

// Which requests change what the unit holds. Reads, identifications, the
// transfer bracket and the escape bytes only ask or frame; the back-light level
// doubles as the link's probe and shows on the unit itself; a firmware upload's
// requests ("e", "A", "B", "E") have the upload's own handling when cut off.
namespace UnitChanges {
bool Changes(const Packet &p);
// A change written and not yet answered, or still waiting in the queue.
bool AnyPending(const PacketPtr &outstanding, const QList<PacketPtr> &queue);
}
