// Reading the unit's layout replies: the records as the object write packets
// write them, the reply's count and the length check.
#include "device/LayoutReadBack.h"
#include "display/DisplayObjects.h"
#include "transfer/ObjectPacket.h"

#include <QTest>

namespace {
// Every byte is written as two hex digits, and fromHex skips the spaces, which only mark the
// fields. "0A0B" is therefore a two-byte field, high byte first.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// Null both for a null object and for one of another class, so a record read as the wrong kind
// shows up as a null pointer.
template<typename T>
std::shared_ptr<T> as(const DisplayObjectPtr &obj)
{
    return std::dynamic_pointer_cast<T>(obj);
}
} // namespace

// Single records go through ObjectRecord::Read and are checked field by field, or turned back into
// bytes by ObjectPacket::For. Whole replies, a count byte followed by the records, go through
// LayoutReadBack::Objects. No window or link is needed.
class DeviceLayoutRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    // A gauge record written out by hand, every field distinct.
    void gaugeRecord()
    {
        // 24 bytes: the object number 2A, nine one-byte fields, four two-byte fields, then six
        // one-byte fields. The number has no property to compare with here.
        const QByteArray record = hex("2A 01 02 03 04 05 06 07 08 09 0A0B 0C0D 0E0F FFFF 12 13 14 15 16 17");
        const auto g = as<Gauge>(ObjectRecord::Read(ObjKind::Gauge, record));
        QVERIFY(g);
        QCOMPARE(g->x, 1);
        QCOMPARE(g->y, 2);
        QCOMPARE(g->radius, 3);
        QCOMPARE(g->style, 4);
        QCOMPARE(g->nstyle, 5);
        QCOMPARE(g->istyle, 6);
        QCOMPARE(g->segments, 7);
        QCOMPARE(g->segstart, 8);
        QCOMPARE(g->segend, 9);
        // High byte first: 0A 0B is 2571. Read the other way round it would be 2826, and distinct
        // bytes make such a swap visible.
        QCOMPARE(g->min, 0x0A0B);
        QCOMPARE(g->max, 0x0C0D);
        QCOMPARE(g->warn, 0x0E0F);
        QCOMPARE(g->val, 65535);  // never -1
        QCOMPARE(g->fill, 0x12);
        QCOMPARE(g->col, 0x13);
        QCOMPARE(g->page, 0x14);
        QCOMPARE(g->pos, 0x15);
        QCOMPARE(g->type, 0x16);
        QCOMPARE(g->set, 0x17);
        // The record has no bytes for these, so a freshly read object must start with them
        // cleared.
        QVERIFY(!g->Selected && !g->Dragging && !g->Resize);
        QCOMPARE(g->dragpoint, 0);
    }

    void textRecord()
    {
        // 22 bytes: the number, ten bytes of text, eight one-byte fields, the two-byte warn and
        // set.
        const QByteArray record = hex("03 52504D 00000000000000 01 02 03 04 05 06 07 08 0102 09");
        const auto t = as<Txt>(ObjectRecord::Read(ObjKind::Txt, record));
        QVERIFY(t);
        // The length 10 has to be given, because a QByteArray made from the bare literal would end
        // at the first NUL and hold just "RPM".
        QCOMPARE(t->text, QByteArray("RPM\0\0\0\0\0\0\0", 10));  // the NULs stay
        QCOMPARE(t->x, 1);
        QCOMPARE(t->y, 2);
        QCOMPARE(t->ori, 3);
        QCOMPARE(t->font, 4);
        QCOMPARE(t->style, 5);
        QCOMPARE(t->page, 6);
        QCOMPARE(t->pos, 7);
        QCOMPARE(t->type, 8);
        QCOMPARE(t->warn, 0x0102);
        QCOMPARE(t->set, 9);
    }

    void barAndGraphRecords()
    {
        // 18 bytes that serve both kinds: the number, four one-byte fields, four two-byte fields
        // and five one-byte fields.
        const QByteArray record = hex("01 05 06 14 0A 0000 03E8 0100 00FF 01 04 02 03 06");
        for (ObjKind kind : {ObjKind::Bar, ObjKind::Graph}) {
            const DisplayObjectPtr obj = ObjectRecord::Read(kind, record);
            QVERIFY(obj);
            // The bytes are the same for both kinds, so the kind passed to Read alone decides
            // which object comes back.
            QCOMPARE(obj->Kind(), kind);
            // The same record back from the object: every field in its place.
            QCOMPARE(ObjectPacket::For(*obj, 1), ObjectPacket::Code(kind) + record + 'O');
        }
        // The round trip would still pass if reading and writing swapped the same two fields.
        // Named values rule that out: 0x14 is the width 20, 03E8 the max 1000.
        const auto bar = as<Bar>(ObjectRecord::Read(ObjKind::Bar, record));
        QCOMPARE(bar->width, 20);
        QCOMPARE(bar->height, 10);
        QCOMPARE(bar->max, 1000);
        QCOMPARE(bar->warn, 256);
        QCOMPARE(bar->val, 255);
        QCOMPARE(bar->set, 6);
    }

    void lightRecord()
    {
        // Nine bytes, all one-byte fields after the number: 0x64 is 100, 0x28 is 40, 0x19 is 25.
        const auto l = as<Light>(ObjectRecord::Read(ObjKind::Light, hex("02 64 28 03 01 07 03 04 19")));
        QVERIFY(l);
        QCOMPARE(l->x, 100);
        QCOMPARE(l->y, 40);
        QCOMPARE(l->radius, 3);
        QCOMPARE(l->txt, 1);
        QCOMPARE(l->val, 7);
        QCOMPARE(l->page, 3);
        QCOMPARE(l->pos, 4);
        QCOMPARE(l->type, 25);
    }

    // What a write packet carries reads back into the same properties, for
    // every kind and for the edges of its one- and two-byte fields.
    void writtenRecordsReadBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fill");
        for (int kind = 1; kind <= 5; ++kind) {
            // 127 and 128 lie on either side of the sign bit of a char. With 255 a two-byte field
            // holds 65535, which must not come back as -1.
            for (int fill : {0, 1, 127, 128, 255}) {
                QTest::newRow(qPrintable(QStringLiteral("kind %1 byte %2").arg(kind).arg(fill))) << kind << fill;
            }
        }
    }
    void writtenRecordsReadBack()
    {
        QFETCH(int, kind);
        QFETCH(int, fill);
        const ObjKind k = static_cast<ObjKind>(kind);
        const int size = ObjectRecord::Size(k);
        // A record of one byte value throughout, object number aside.
        QByteArray record(size, char(fill));
        // The packet takes its object number from the argument of For, so this byte has to match
        // the 9 passed there.
        record[0] = char(9);
        const DisplayObjectPtr obj = ObjectRecord::Read(k, record);
        QVERIFY(obj);
        QCOMPARE(ObjectPacket::For(*obj, 9), ObjectPacket::Code(k) + record + 'O');
    }

    void wrongRecordSize()
    {
        // One byte short for a gauge, one byte over for a light, and no kind at all: each gives a
        // null object instead of a partly filled one.
        QVERIFY(!ObjectRecord::Read(ObjKind::Gauge, QByteArray(23, '\0')));
        QVERIFY(!ObjectRecord::Read(ObjKind::Light, QByteArray(10, '\0')));
        QVERIFY(!ObjectRecord::Read(ObjKind::None, QByteArray()));
    }

    void kindOfLetter_data()
    {
        QTest::addColumn<char>("letter");
        QTest::addColumn<int>("kind");
        QTest::newRow("g") << 'g' << int(ObjKind::Gauge);
        QTest::newRow("b") << 'b' << int(ObjKind::Bar);
        QTest::newRow("x") << 'x' << int(ObjKind::Graph);
        QTest::newRow("t") << 't' << int(ObjKind::Txt);
        QTest::newRow("l") << 'l' << int(ObjKind::Light);
        // The capital G is accepted as well, while u and i give None.
        QTest::newRow("G") << 'G' << int(ObjKind::Gauge);
        QTest::newRow("u") << 'u' << int(ObjKind::None);
        QTest::newRow("i") << 'i' << int(ObjKind::None);
    }
    void kindOfLetter()
    {
        QFETCH(char, letter);
        QFETCH(int, kind);
        QCOMPARE(int(LayoutReadBack::KindOf(letter)), kind);
    }

    // Records keep the reply's order, whatever their object numbers.
    void replyKeepsRecordOrder()
    {
        QByteArray reply(1, char(3));
        // The numbers are out of order on purpose: sorting by number would put x = 10 first
        // instead of 50. Each light's x is the byte after its number, ten times that number.
        for (int number : {5, 1, 3})
            reply += QByteArray(1, char(number)) + QByteArray(8, char(number * 10));
        const auto objects = LayoutReadBack::Objects(ObjKind::Light, reply);
        QVERIFY(objects);
        QCOMPARE(objects->size(), 3);
        QCOMPARE(as<Light>(objects->at(0))->x, 50);
        QCOMPARE(as<Light>(objects->at(1))->x, 10);
        QCOMPARE(as<Light>(objects->at(2))->x, 30);
    }

    void replyCountAndLength_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("objects");  // -1: the reply is ignored
        // A count of 0 is a valid reply and gives an empty list, unlike the empty reply below,
        // which lacks even the count and gives no list.
        QTest::newRow("count 0") << int(ObjKind::Gauge) << hex("00") << 0;
        QTest::newRow("empty") << int(ObjKind::Gauge) << QByteArray() << -1;
        QTest::newRow("one light") << int(ObjKind::Light) << hex("01") + QByteArray(9, '\0') << 1;
        QTest::newRow("a record short") << int(ObjKind::Light) << hex("02") + QByteArray(9, '\0') << -1;
        QTest::newRow("a byte short") << int(ObjKind::Light) << hex("01") + QByteArray(8, '\0') << -1;
        QTest::newRow("a byte over") << int(ObjKind::Light) << hex("01") + QByteArray(10, '\0') << -1;
        // The 18 bytes are exactly one bar record, so only the disagreement with the count rejects
        // the reply.
        QTest::newRow("count 0 with a record") << int(ObjKind::Bar) << hex("00") + QByteArray(18, '\0') << -1;
        QTest::newRow("30 gauges, beyond the editor's limit") << int(ObjKind::Gauge)
                                                              << hex("1E") + QByteArray(30 * 24, '\1') << 30;
        // The count must be read as unsigned: 0xFF means 255 records, 5611 bytes with the count
        // itself.
        QTest::newRow("255 texts") << int(ObjKind::Txt) << hex("FF") + QByteArray(255 * 22, 'A') << 255;
    }
    void replyCountAndLength()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, reply);
        QFETCH(int, objects);
        const auto read = LayoutReadBack::Objects(static_cast<ObjKind>(kind), reply);
        // An ignored reply has no value at all, so the size is compared only when there is one.
        QCOMPARE(read.has_value(), objects >= 0);
        if (read) {
            QCOMPARE(read->size(), objects);
            for (const DisplayObjectPtr &obj : *read)
                QCOMPARE(int(obj->Kind()), kind);
        }
    }
};

QTEST_MAIN(DeviceLayoutRecordsTest)
#include "tst_device_layout_records.moc"
