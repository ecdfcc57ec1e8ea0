/*
 * Turns a read-back reply into display objects: KindOf picks the kind from the letter, and Objects
 * cuts the payload into records of that kind's size.
 */
#include "device/LayoutReadBack.h"

#include "transfer/ObjectPacket.h"

namespace LayoutReadBack {

ObjKind KindOf(char letter)
{
    // Setting bit 0x20 folds ASCII capitals to lower case: 'G' (0x47) becomes 'g' (0x67).
    switch (letter | 0x20) {
    case 'g': return ObjKind::Gauge;
    case 'b': return ObjKind::Bar;
    case 'x': return ObjKind::Graph;
    case 't': return ObjKind::Txt;
    case 'l': return ObjKind::Light;
    default: return ObjKind::None;
    }
}

std::optional<QList<DisplayObjectPtr>> Objects(ObjKind kind, const QByteArray &response)
{
    const int size = ObjectRecord::Size(kind);
    if (size == 0 || response.isEmpty())
        return std::nullopt;
    // Read as unsigned so that counts above 127 stay positive. A count of 0 with no further bytes
    // gives an empty list, which is not the same as nothing.
    const int count = static_cast<quint8>(response.at(0));
    if (response.size() != 1 + qsizetype(count) * size)
        return std::nullopt;
    QList<DisplayObjectPtr> objects;
    objects.reserve(count);
    for (int k = 0; k < count; ++k)
        objects.append(ObjectRecord::Read(kind, response.mid(1 + qsizetype(size) * k, size)));
    return objects;
}

} // namespace LayoutReadBack
