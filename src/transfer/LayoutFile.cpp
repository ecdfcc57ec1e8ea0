/*
 * Turns layout bytes into display objects and back, and copies stored fields between objects. Read
 * takes the header, then lets each kind byte choose a function that pulls its fields through
 * Reader; Write does the reverse with the matching record functions. The order of the statements
 * in these functions is the file format, so a change to a field has to be made in the reader and
 * the record function alike, and in ApplyStoredFields. On import the objects from Read are only
 * carriers: LayoutTransfer makes new ones and copies the fields onto them.
 */
#include "transfer/LayoutFile.h"

#include "display/DisplayObjects.h"
#include "transfer/ObjectPacket.h"

namespace {

constexpr int kMaxRecords = 255; // the count is one byte

// Sequential reader over the image; every read checks the remaining length, and
// the first short read marks the whole reader as failed.
class Reader
{
public:
    // Keeps a reference, not a copy: the bytes must outlive the reader.
    explicit Reader(const QByteArray &data) : m_data(data) {}

    bool ok() const { return m_ok; }

    // Yields 0 once the reader has failed, so callers can read a whole record and ask ok() once at
    // the end.
    int byte()
    {
        if (!need(1))
            return 0;
        return static_cast<unsigned char>(m_data.at(m_pos++));
    }
    // The byte 0xFF is -1 here but 255 from byte().
    int signedByte()
    {
        if (!need(1))
            return 0;
        return static_cast<signed char>(m_data.at(m_pos++));
    }
    int word()
    {
        if (!need(2))
            return 0;
        // Without the unsigned casts a byte from 0x80 up could turn negative. Example: 0x01 0x2C
        // gives 1 * 256 + 44 = 300.
        const int high = static_cast<unsigned char>(m_data.at(m_pos));
        const int low = static_cast<unsigned char>(m_data.at(m_pos + 1));
        m_pos += 2;
        return high * 256 + low;
    }
    QByteArray text()
    {
        // A length of 0 is a valid empty text. If the length byte itself is absent, n is 0 as
        // well, but need() then still fails because m_ok is already false.
        const int n = byte();
        if (!need(n))
            return {};
        const QByteArray out = m_data.mid(m_pos, n);
        m_pos += n;
        return out;
    }

private:
    // Only checks; the caller moves m_pos. Failure sticks: a word() with one byte left fails, and
    // so does a byte() after it, although that byte is still there.
    bool need(qsizetype n)
    {
        if (!m_ok || m_data.size() - m_pos < n) {
            m_ok = false;
            return false;
        }
        return true;
    }

    const QByteArray &m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// The kind byte is already consumed by Read. 18 bytes follow it: six single bytes, three words,
// six single bytes.
DisplayObjectPtr readGauge(Reader &in)
{
    auto g = std::make_shared<Gauge>();
    g->col = 1;
    g->x = in.byte();
    g->y = in.byte();
    g->radius = in.byte();
    g->segments = in.byte();
    g->segstart = in.byte();
    g->segend = in.byte();
    g->min = in.word();
    g->max = in.word();
    g->warn = in.word();
    g->style = in.byte();
    g->istyle = in.byte();
    g->nstyle = in.byte();
    g->type = in.byte();
    g->page = in.byte();
    g->set = in.byte();
    return g;
}

DisplayObjectPtr readTxt(Reader &in)
{
    auto t = std::make_shared<Txt>();
    t->x = in.byte();
    t->y = in.byte();
    t->font = in.byte();
    t->text = in.text();
    t->ori = in.byte();
    // Not in the file; a preset placed between reads, which consumes nothing.
    t->style = 2;
    t->type = in.byte();
    t->warn = in.word();
    t->page = in.byte();
    t->set = in.byte();
    return t;
}

// Bars and graphs have the same 13 bytes after the kind byte, so one template serves both.
template<typename BarLike>
DisplayObjectPtr readBarLike(Reader &in)
{
    auto b = std::make_shared<BarLike>();
    b->col = 1;
    b->x = in.byte();
    b->y = in.byte();
    b->width = in.byte();
    b->height = in.byte();
    b->min = in.word();
    b->max = in.word();
    b->warn = in.word();
    b->type = in.byte();
    b->page = in.byte();
    b->set = in.byte();
    return b;
}

// The shortest known record, six bytes after the kind byte; it has no words and no set.
DisplayObjectPtr readLight(Reader &in)
{
    auto l = std::make_shared<Light>();
    l->x = in.byte();
    l->y = in.byte();
    l->radius = in.byte();
    l->txt = in.byte();
    l->type = in.byte();
    l->page = in.byte();
    return l;
}

using WireBytes::Byte;
using WireBytes::Word;

QByteArray gaugeRecord(const Gauge &g)
{
    QByteArray r;
    // Has to match the case in Read that calls readGauge; the same holds for the kind numbers of
    // the other records.
    r += Byte(1);
    r += Byte(g.x);
    r += Byte(g.y);
    r += Byte(g.radius);
    r += Byte(g.segments);
    r += Byte(g.segstart);
    r += Byte(g.segend);
    r += Word(g.min);
    r += Word(g.max);
    r += Word(g.warn);
    r += Byte(g.style);
    r += Byte(g.istyle);
    r += Byte(g.nstyle);
    r += Byte(g.type);
    r += Byte(g.page);
    r += Byte(g.set);
    return r;
}

QByteArray txtRecord(const Txt &t)
{
    // The length is one byte; the unit keeps ten bytes of a text anyway.
    const QByteArray text = t.text.left(255);
    QByteArray r;
    r += Byte(2);
    r += Byte(t.x);
    r += Byte(t.y);
    r += Byte(t.font);
    // Taken from the shortened copy, so the length always agrees with the bytes that follow. A
    // three-byte text makes a record of 14 bytes: 11 fixed and 3 of text.
    r += Byte(text.size());
    r += text;
    r += Byte(t.ori);
    r += Byte(t.type);
    r += Word(t.warn);
    r += Byte(t.page);
    r += Byte(t.set);
    return r;
}

// The two types share a layout, so the caller passes the kind that tells them apart: 3 for a bar,
// 5 for a graph.
template<typename BarLike>
QByteArray barLikeRecord(const BarLike &b, int kind)
{
    QByteArray r;
    r += Byte(kind);
    r += Byte(b.x);
    r += Byte(b.y);
    r += Byte(b.width);
    r += Byte(b.height);
    r += Word(b.min);
    r += Word(b.max);
    r += Word(b.warn);
    r += Byte(b.type);
    r += Byte(b.page);
    r += Byte(b.set);
    return r;
}

QByteArray lightRecord(const Light &l)
{
    QByteArray r;
    r += Byte(4);
    r += Byte(l.x);
    r += Byte(l.y);
    r += Byte(l.radius);
    r += Byte(l.txt);
    r += Byte(l.type);
    r += Byte(l.page);
    return r;
}

} // namespace

std::optional<LayoutFile> LayoutFile::Read(const QByteArray &data, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<LayoutFile> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    Reader in(data);
    LayoutFile file;
    // Version and askErase are handed on as found; no value is turned away here.
    file.version = in.signedByte();
    file.askErase = in.byte();
    const int count = in.byte();
    // One check covers all three reads because failure sticks. Two bytes fail here, while three
    // bytes with a count of 0 give a valid layout without records.
    if (!in.ok())
        return fail(QStringLiteral("The file is too short to be a layout file (%1 bytes).").arg(data.size()));

    for (int i = 0; i < count; ++i) {
        DisplayObjectPtr obj;
        // After an unknown kind the very next byte is taken as the next record's kind. A byte
        // missing here reads as 0, lands in default and is caught by the check below.
        switch (in.byte()) {
        case 1: obj = readGauge(in); break;
        case 2: obj = readTxt(in); break;
        case 3: obj = readBarLike<Bar>(in); break;
        case 4: obj = readLight(in); break;
        case 5: obj = readBarLike<Graph>(in); break;
        default: break; // an unknown kind is a record of its kind byte alone
        }
        // Checked before the append, so an object filled up with zeros from failed reads never
        // gets into records.
        if (!in.ok())
            return fail(QStringLiteral("The layout file is incomplete: it ends inside object %1 of %2.")
                            .arg(i + 1)
                            .arg(count));
        // Null is appended too, which keeps records.size() equal to the header's count.
        file.records.append(obj);
    }
    return file;
}

QByteArray LayoutFile::Write(const QList<DisplayObjectPtr> &objects)
{
    // The records are built first because the header in front of them needs their final number.
    QByteArray body;
    int count = 0;
    for (const DisplayObjectPtr &obj : objects) {
        // Past 255 records the remaining objects are left out, as a larger count would not fit its
        // byte.
        if (!obj || count == kMaxRecords)
            continue;
        switch (obj->Kind()) {
        case ObjKind::Gauge: body += gaugeRecord(static_cast<const Gauge &>(*obj)); break;
        case ObjKind::Txt: body += txtRecord(static_cast<const Txt &>(*obj)); break;
        case ObjKind::Bar: body += barLikeRecord(static_cast<const Bar &>(*obj), 3); break;
        case ObjKind::Light: body += lightRecord(static_cast<const Light &>(*obj)); break;
        case ObjKind::Graph: body += barLikeRecord(static_cast<const Graph &>(*obj), 5); break;
        // Continues the for loop, not the switch, so ++count is skipped and the count matches the
        // records in body.
        case ObjKind::None: continue;
        }
        ++count;
    }
    QByteArray out;
    out += Byte(kVersion);
    out += Byte(1);
    out += Byte(count);
    return out + body;
}

void LayoutFile::ApplyStoredFields(const DisplayObject &from, DisplayObject &to)
{
    // The casts below rely on both objects being of the same kind; on a mismatch nothing is
    // changed.
    if (from.Kind() != to.Kind())
        return;
    // Copied here for all kinds, so the cases below leave it out. The page is left to the caller:
    // Import sets it to the page on screen.
    to.type = from.type;
    switch (from.Kind()) {
    case ObjKind::Gauge: {
        const auto &f = static_cast<const Gauge &>(from);
        auto &t = static_cast<Gauge &>(to);
        t.x = f.x;
        t.y = f.y;
        t.radius = f.radius;
        t.segments = f.segments;
        t.segstart = f.segstart;
        t.segend = f.segend;
        t.min = f.min;
        t.max = f.max;
        t.warn = f.warn;
        t.style = f.style;
        t.istyle = f.istyle;
        t.nstyle = f.nstyle;
        t.set = f.set;
        // Set again on the target, which may come from LayoutTransfer's addObject callback with
        // another col.
        t.col = 1;
        break;
    }
    case ObjKind::Txt: {
        const auto &f = static_cast<const Txt &>(from);
        auto &t = static_cast<Txt &>(to);
        t.x = f.x;
        t.y = f.y;
        t.font = f.font;
        t.text = f.text;
        t.ori = f.ori;
        t.style = 2;
        t.warn = f.warn;
        t.set = f.set;
        break;
    }
    case ObjKind::Bar:
    case ObjKind::Graph: {
        // Generic so that one list of fields serves both types; the branch below supplies the
        // right casts.
        auto copy = [](const auto &f, auto &t) {
            t.x = f.x;
            t.y = f.y;
            t.width = f.width;
            t.height = f.height;
            t.min = f.min;
            t.max = f.max;
            t.warn = f.warn;
            t.set = f.set;
            t.col = 1;
        };
        if (from.Kind() == ObjKind::Bar)
            copy(static_cast<const Bar &>(from), static_cast<Bar &>(to));
        else
            copy(static_cast<const Graph &>(from), static_cast<Graph &>(to));
        break;
    }
    case ObjKind::Light: {
        const auto &f = static_cast<const Light &>(from);
        auto &t = static_cast<Light &>(to);
        t.x = f.x;
        t.y = f.y;
        t.radius = f.radius;
        t.txt = f.txt;
        break;
    }
    case ObjKind::None: break;
    }
}
