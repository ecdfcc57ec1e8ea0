#pragma once
#include "display/DisplayObject.h"

#include <QByteArray>

struct Gauge;
struct Txt;
struct Bar;
struct Light;
struct Graph;

// Byte forms shared by the unit's write packets and the layout files.
namespace WireBytes {
// One-byte field: clamped to 0..255, so a nudge past an edge never wraps to the
// other side of the screen.
char Byte(int v);
// Two-byte number, high byte first (the program's one two-byte form, Spec::IntToStr).
QByteArray Word(int v);
// Exactly ten bytes: the text's first ten, NUL-padded.
QByteArray Text10(const QByteArray &text);
}

// The fixed-size record of one object as the unit stores it: the object number
// (its 1-based place in its kind list over all pages) and the kind's fields in
// the unit's own order. The read-back returns the same records.
namespace ObjectRecord {
QByteArray ForGauge(const Gauge &g, int number);  // 24 bytes
QByteArray ForTxt(const Txt &t, int number);      // 22 bytes
QByteArray ForBar(const Bar &b, int number);      // 18 bytes
QByteArray ForLight(const Light &l, int number);  // 9 bytes
QByteArray ForGraph(const Graph &g, int number);  // 18 bytes, laid out as a bar
// Record size of the kind, object number included; 0 for ObjKind::None.
int Size(ObjKind kind);
// A new plain object (every other property 0) with the fields of a record as
// the unit returns it; the object number is not read. Null unless the record is
// exactly Size(kind) bytes.
DisplayObjectPtr Read(ObjKind kind, const QByteArray &record);
}

// One object write request: the kind's two letters, its record and "O".
namespace ObjectPacket {
// "wg", "wt", "wb", "wl" or "wx"; empty for ObjKind::None.
QByteArray Code(ObjKind kind);
QByteArray For(const DisplayObject &obj, int number);
}

// The counts of the five kinds over the whole layout: "ws", five bytes, "O".
namespace TotalsPacket {
QByteArray Build(int gauges, int txts, int bars, int lights, int graphs);
// Whether the request's bytes are a totals packet.
bool Is(const QByteArray &data);
}

// The two requests that frame a batch of layout changes on the link.
namespace TransferBracket {
inline const QByteArray Open = QByteArrayLiteral("sl");
inline const QByteArray Close = QByteArrayLiteral("sr");
inline bool IsBracket(const QByteArray &data) { return data == Open || data == Close; }
}
