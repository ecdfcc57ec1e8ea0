#include "transfer/ObjectPacket.h"

#include "app/Spec.h"
#include "display/DisplayObjects.h"

#include <algorithm>

namespace WireBytes {

char Byte(int v)
{
    return static_cast<char>(static_cast<unsigned char>(std::clamp(v, 0, 255)));
}

QByteArray Word(int v)
{
    return Spec::IntToStr(v);
}

QByteArray Text10(const QByteArray &text)
{
    QByteArray out = text.left(10);
    out.append(QByteArray(10 - out.size(), '\0'));
    return out;
}

} // namespace WireBytes

using WireBytes::Byte;
using WireBytes::Word;

namespace ObjectRecord {

QByteArray ForGauge(const Gauge &g, int number)
{
    QByteArray r;
    r.reserve(24);
    r += Byte(number);
    r += Byte(g.x);
    r += Byte(g.y);
    r += Byte(g.radius);
    r += Byte(g.style);
    r += Byte(g.nstyle);
    r += Byte(g.istyle);
    r += Byte(g.segments);
    r += Byte(g.segstart);
    r += Byte(g.segend);
    r += Word(g.min);
    r += Word(g.max);
    r += Word(g.warn);
    r += Word(g.val);
    r += Byte(g.fill);
    r += Byte(g.col);
    r += Byte(g.page);
    r += Byte(g.pos);
    r += Byte(g.type);
    r += Byte(g.set);
    return r;
}

QByteArray ForTxt(const Txt &t, int number)
{
    QByteArray r;
    r.reserve(22);
    r += Byte(number);
    r += WireBytes::Text10(t.text);
    r += Byte(t.x);
    r += Byte(t.y);
    r += Byte(t.ori);
    r += Byte(t.font);
    r += Byte(t.style);
    r += Byte(t.page);
    r += Byte(t.pos);
    r += Byte(t.type);
    r += Word(t.warn);
    r += Byte(t.set);
    return r;
}

namespace {
// Bars and graphs share one record layout.
template<typename BarLike>
QByteArray barLike(const BarLike &b, int number)
{
    QByteArray r;
    r.reserve(18);
    r += Byte(number);
    r += Byte(b.x);
    r += Byte(b.y);
    r += Byte(b.width);
    r += Byte(b.height);
    r += Word(b.min);
    r += Word(b.max);
    r += Word(b.warn);
    r += Word(b.val);
    r += Byte(b.col);
    r += Byte(b.page);
    r += Byte(b.pos);
    r += Byte(b.type);
    r += Byte(b.set);
    return r;
}
} // namespace

QByteArray ForBar(const Bar &b, int number) { return barLike(b, number); }
QByteArray ForGraph(const Graph &g, int number) { return barLike(g, number); }

QByteArray ForLight(const Light &l, int number)
{
    QByteArray r;
    r.reserve(9);
    r += Byte(number);
    r += Byte(l.x);
    r += Byte(l.y);
    r += Byte(l.radius);
    r += Byte(l.txt);
    r += Byte(l.val); // the light's value slot is a single byte on the unit
    r += Byte(l.page);
    r += Byte(l.pos);
    r += Byte(l.type);
    return r;
}

} // namespace ObjectRecord

namespace ObjectPacket {

QByteArray Code(ObjKind kind)
{
    switch (kind) {
    case ObjKind::Gauge: return QByteArrayLiteral("wg");
    case ObjKind::Txt: return QByteArrayLiteral("wt");
    case ObjKind::Bar: return QByteArrayLiteral("wb");
    case ObjKind::Light: return QByteArrayLiteral("wl");
    case ObjKind::Graph: return QByteArrayLiteral("wx");
    case ObjKind::None: break;
    }
    return {};
}

QByteArray For(const DisplayObject &obj, int number)
{
    QByteArray record;
    switch (obj.Kind()) {
    case ObjKind::Gauge: record = ObjectRecord::ForGauge(static_cast<const Gauge &>(obj), number); break;
    case ObjKind::Txt: record = ObjectRecord::ForTxt(static_cast<const Txt &>(obj), number); break;
    case ObjKind::Bar: record = ObjectRecord::ForBar(static_cast<const Bar &>(obj), number); break;
    case ObjKind::Light: record = ObjectRecord::ForLight(static_cast<const Light &>(obj), number); break;
    case ObjKind::Graph: record = ObjectRecord::ForGraph(static_cast<const Graph &>(obj), number); break;
    case ObjKind::None: return {};
    }
    return Code(obj.Kind()) + record + 'O';
}

} // namespace ObjectPacket

namespace TotalsPacket {

QByteArray Build(int gauges, int txts, int bars, int lights, int graphs)
{
    QByteArray out = QByteArrayLiteral("ws");
    for (int count : {gauges, txts, bars, lights, graphs})
        out += WireBytes::Byte(count);
    out += 'O';
    return out;
}

} // namespace TotalsPacket
