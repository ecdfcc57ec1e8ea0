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

namespace {

// Each kind's record is spelled once below, as a walk over its fields in the
// unit's order after the object number. Writing and reading walk the same
// description, so a field can never be written at one offset and read at another.
// byte: one byte 0..255; word: two bytes, high first, 0..65535; text: 10 bytes.

template<typename Walk, typename G>
void gaugeFields(Walk &w, G &g)
{
    w.byte(g.x);
    w.byte(g.y);
    w.byte(g.radius);
    w.byte(g.style);
    w.byte(g.nstyle);
    w.byte(g.istyle);
    w.byte(g.segments);
    w.byte(g.segstart);
    w.byte(g.segend);
    w.word(g.min);
    w.word(g.max);
    w.word(g.warn);
    w.word(g.val);
    w.byte(g.fill);
    w.byte(g.col);
    w.byte(g.page);
    w.byte(g.pos);
    w.byte(g.type);
    w.byte(g.set);
}

template<typename Walk, typename T>
void txtFields(Walk &w, T &t)
{
    w.text(t.text);
    w.byte(t.x);
    w.byte(t.y);
    w.byte(t.ori);
    w.byte(t.font);
    w.byte(t.style);
    w.byte(t.page);
    w.byte(t.pos);
    w.byte(t.type);
    w.word(t.warn);
    w.byte(t.set);
}

// Bars and graphs share one record layout.
template<typename Walk, typename B>
void barFields(Walk &w, B &b)
{
    w.byte(b.x);
    w.byte(b.y);
    w.byte(b.width);
    w.byte(b.height);
    w.word(b.min);
    w.word(b.max);
    w.word(b.warn);
    w.word(b.val);
    w.byte(b.col);
    w.byte(b.page);
    w.byte(b.pos);
    w.byte(b.type);
    w.byte(b.set);
}

template<typename Walk, typename L>
void lightFields(Walk &w, L &l)
{
    w.byte(l.x);
    w.byte(l.y);
    w.byte(l.radius);
    w.byte(l.txt);
    w.byte(l.val); // the light's value slot is a single byte on the unit
    w.byte(l.page);
    w.byte(l.pos);
    w.byte(l.type);
}

// Appends the fields: one-byte fields clamped, words and the text as the wire has them.
struct RecordWriter
{
    QByteArray out;
    void byte(int v) { out += WireBytes::Byte(v); }
    void word(int v) { out += WireBytes::Word(v); }
    void text(const QByteArray &t) { out += WireBytes::Text10(t); }
};

// Takes the fields from a record whose length the caller has checked. Values
// are unsigned; the text keeps its 10 bytes as they stand, NULs included.
struct RecordReader
{
    const QByteArray &in;
    qsizetype at = 1; // the object number is not read
    void byte(int &v) { v = static_cast<quint8>(in.at(at++)); }
    void word(int &v)
    {
        v = static_cast<quint8>(in.at(at)) * 256 + static_cast<quint8>(in.at(at + 1));
        at += 2;
    }
    void text(QByteArray &t)
    {
        t = in.mid(at, 10);
        at += 10;
    }
};

template<typename Obj, typename Fields>
QByteArray writeRecord(const Obj &obj, int number, int size, Fields fields)
{
    RecordWriter w;
    w.out.reserve(size);
    w.byte(number);
    fields(w, obj);
    return w.out;
}

template<typename Obj, typename Fields>
DisplayObjectPtr readRecord(const QByteArray &record, Fields fields)
{
    auto obj = std::make_shared<Obj>();
    RecordReader r{record};
    fields(r, *obj);
    return obj;
}

constexpr int kGaugeSize = 24;
constexpr int kTxtSize = 22;
constexpr int kBarSize = 18;
constexpr int kLightSize = 9;

auto gaugeWalk = [](auto &w, auto &o) { gaugeFields(w, o); };
auto txtWalk = [](auto &w, auto &o) { txtFields(w, o); };
auto barWalk = [](auto &w, auto &o) { barFields(w, o); };
auto lightWalk = [](auto &w, auto &o) { lightFields(w, o); };

} // namespace

namespace ObjectRecord {

QByteArray ForGauge(const Gauge &g, int number) { return writeRecord(g, number, kGaugeSize, gaugeWalk); }
QByteArray ForTxt(const Txt &t, int number) { return writeRecord(t, number, kTxtSize, txtWalk); }
QByteArray ForBar(const Bar &b, int number) { return writeRecord(b, number, kBarSize, barWalk); }
QByteArray ForGraph(const Graph &g, int number) { return writeRecord(g, number, kBarSize, barWalk); }
QByteArray ForLight(const Light &l, int number) { return writeRecord(l, number, kLightSize, lightWalk); }

int Size(ObjKind kind)
{
    switch (kind) {
    case ObjKind::Gauge: return kGaugeSize;
    case ObjKind::Txt: return kTxtSize;
    case ObjKind::Bar:
    case ObjKind::Graph: return kBarSize;
    case ObjKind::Light: return kLightSize;
    case ObjKind::None: break;
    }
    return 0;
}

DisplayObjectPtr Read(ObjKind kind, const QByteArray &record)
{
    if (kind == ObjKind::None || record.size() != Size(kind))
        return nullptr;
    switch (kind) {
    case ObjKind::Gauge: return readRecord<Gauge>(record, gaugeWalk);
    case ObjKind::Txt: return readRecord<Txt>(record, txtWalk);
    case ObjKind::Bar: return readRecord<Bar>(record, barWalk);
    case ObjKind::Graph: return readRecord<Graph>(record, barWalk);
    case ObjKind::Light: return readRecord<Light>(record, lightWalk);
    case ObjKind::None: break;
    }
    return nullptr;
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

bool Is(const QByteArray &data)
{
    return data.size() == 8 && data.startsWith("ws") && data.endsWith('O');
}

} // namespace TotalsPacket
