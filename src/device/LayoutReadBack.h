#pragma once
#include "display/DisplayObject.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The unit's objects of one kind as a read-back reply carries them: a count byte
// N, then N records of the kind's size, each laid out as the object write packet
// writes it.
namespace LayoutReadBack {

// The kind a reply letter stands for: "g" gauges, "b" bars, "x" graphs, "t"
// texts, "l" lights (ASCII case ignored); ObjKind::None for any other letter.
ObjKind KindOf(char letter);

// The reply's objects in reply order, each a plain new object with the record's
// fields. Nothing when the reply is not exactly 1 + N x R bytes: the link checks
// lengths already, and a reply that still does not fit changes nothing.
std::optional<QList<DisplayObjectPtr>> Objects(ObjKind kind, const QByteArray &response);

} // namespace LayoutReadBack
