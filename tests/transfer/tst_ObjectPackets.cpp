// Object write packets and the totals packet, against bytes written out by hand.
#include "display/DisplayObjects.h"
#include "transfer/ObjectPacket.h"

#include <QTest>

namespace {
// Builds objects and checks the packets made from them byte for byte, so that field order, field
// width and the handling of out-of-range values cannot change unnoticed. An object packet is 'w',
// a letter for the kind, the object's number, its fields and a closing 'O' (4F); the totals packet
// has a similar frame around five counts. Each test builds its own objects, and slots ending in
// _data feed rows to the slot of the same name. The hex helper skips blanks, so expected bytes can
// be grouped by field.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
} // namespace

class ObjectPacketsTest : public QObject
{
    Q_OBJECT
private slots:
    // Fields left unset are expected as zero, so this also pins the defaults of a new Gauge. max =
    // 1 goes out as 00 01.
    void gaugePacket()
    {
        Gauge g;
        g.x = 10;
        g.y = 20;
        g.radius = 20;
        g.max = 1;
        g.col = 1;
        g.page = 2;
        g.pos = 1;
        QCOMPARE(ObjectPacket::For(g, 1),
                 hex("77 67 01 0A 14 14 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 01 02 01 00 00 4F"));
    }

    void gaugeFieldOrder()
    {
        // Every field distinct, so a swapped pair shows.
        Gauge g;
        g.x = 1; g.y = 2; g.radius = 3; g.style = 4; g.nstyle = 5; g.istyle = 6;
        g.segments = 7; g.segstart = 8; g.segend = 9; g.min = 0x0A0B; g.max = 0x0C0D;
        g.warn = 0x0E0F; g.val = 0x1011; g.fill = 0x12; g.col = 0x13; g.page = 0x14;
        g.pos = 0x15; g.type = 0x16; g.set = 0x17;
        // Editing state must stay out of the packet: dragpoint 99 would be 63 hex, which the
        // expected bytes do not contain.
        g.Selected = true; g.Dragging = true; g.Resize = true; g.dragpoint = 99;
        QCOMPARE(ObjectPacket::For(g, 0x2A),
                 hex("7767 2A 01 02 03 04 05 06 07 08 09 0A0B 0C0D 0E0F 1011 12 13 14 15 16 17 4F"));
    }

    void lightPacket()
    {
        Light l;
        l.x = 100; l.y = 40; l.radius = 3; l.txt = 1; l.val = 0; l.page = 3; l.pos = 4; l.type = 25;
        QCOMPARE(ObjectPacket::For(l, 2), hex("77 6C 02 64 28 03 01 00 03 04 19 4F"));
    }

    // The text fills a ten-byte field: shorter text is padded with NULs and longer text is cut, so
    // the twelve letters lose K and L.
    void textPacket_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("short") << QByteArray("RPM") << hex("52504D 00000000000000");
        QTest::newRow("empty") << QByteArray() << hex("00000000000000000000");
        QTest::newRow("twelve bytes") << QByteArray("ABCDEFGHIJKL") << QByteArray("ABCDEFGHIJ");
        // The explicit length 3 is needed because a plain literal would end at its first NUL.
        QTest::newRow("NULs kept") << QByteArray("A\0B", 3) << hex("41 00 42 00000000000000");
    }
    void textPacket()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, wire);
        Txt t;
        t.text = text;
        t.x = 1; t.y = 2; t.ori = 3; t.font = 4; t.style = 5; t.page = 6; t.pos = 7; t.type = 8;
        t.warn = 0x0102; t.set = 9;
        QCOMPARE(ObjectPacket::For(t, 3), hex("7774 03") + wire + hex("01 02 03 04 05 06 07 08 0102 09 4F"));
    }

    void barAndGraphAlike()
    {
        Bar b;
        Graph g;
        for (auto *o : {static_cast<DisplayObject *>(&b), static_cast<DisplayObject *>(&g)}) {
            o->page = 4; o->pos = 2; o->type = 3;
        }
        b.x = g.x = 5; b.y = g.y = 6; b.width = g.width = 20; b.height = g.height = 10;
        // 256 and 255 sit on either side of the byte boundary, 01 00 and 00 FF, so swapped high
        // and low bytes would show.
        b.min = g.min = 0; b.max = g.max = 1000; b.warn = g.warn = 256; b.val = g.val = 255;
        b.col = g.col = 1; b.set = g.set = 6;
        const QByteArray record = hex("01 05 06 14 0A 0000 03E8 0100 00FF 01 04 02 03 06");
        QCOMPARE(ObjectPacket::For(b, 1), QByteArray("wb") + record + 'O');
        QCOMPARE(ObjectPacket::For(g, 1), QByteArray("wx") + record + 'O');
    }

    void words_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0") << 0 << hex("0000");
        QTest::newRow("255") << 255 << hex("00FF");
        QTest::newRow("256") << 256 << hex("0100");
        QTest::newRow("1000") << 1000 << hex("03E8");
        QTest::newRow("65535") << 65535 << hex("FFFF");
        // Outside 16 bits: floored remainder low, high byte modulo 256.
        QTest::newRow("65536") << 65536 << hex("0000");
        QTest::newRow("-1") << -1 << hex("FFFF");
        QTest::newRow("-256") << -256 << hex("FF00");
        // -257 is -2 * 256 + 255, hence FE FF; division rounding toward zero would leave -1 and
        // -1, which is FF FF.
        QTest::newRow("-257") << -257 << hex("FEFF");
    }
    void words()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(WireBytes::Word(value), bytes);
    }

    // One-byte fields saturate where words wrap: -1 becomes 0 here but FF FF as a word, and 256
    // becomes 255 rather than 0.
    void oneByteFieldsClamp_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("wire");
        QTest::newRow("-1") << -1 << 0;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("255") << 255 << 255;
        QTest::newRow("256") << 256 << 255;
        QTest::newRow("huge") << 100000 << 255;
    }
    void oneByteFieldsClamp()
    {
        QFETCH(int, value);
        QFETCH(int, wire);
        Light l;
        l.x = value;
        // Index 3 is x, after 'w', 'l' and the object number.
        QCOMPARE(static_cast<unsigned char>(ObjectPacket::For(l, 1).at(3)), static_cast<unsigned char>(wire));
    }

    void totals_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QList<int>{0, 0, 0, 0, 0} << hex("77 73 00 00 00 00 00 4F");
        QTest::newRow("mixed") << QList<int>{3, 1, 0, 2, 1} << hex("77 73 03 01 00 02 01 4F");
    }
    void totals()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TotalsPacket::Build(counts[0], counts[1], counts[2], counts[3], counts[4]), bytes);
    }
};

// Packets are plain byte arrays, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ObjectPacketsTest)
#include "tst_ObjectPackets.moc"
