// Layout file reader and writer: byte forms, round trips, damaged files and the
// built-in templates.
#include "display/DisplayObjects.h"
#include "transfer/LayoutFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Each int is narrowed to one char, so 200 or 0xFF can be written as is and keeps its bit pattern.
// A 16-bit word has to be spelled as two entries, high byte first.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Gives null both for an empty record and for an object of another kind, so checking the result
// also checks which kind was read.
template<typename T>
std::shared_ptr<T> as(const DisplayObjectPtr &p) { return std::dynamic_pointer_cast<T>(p); }

// A page holding one object of every kind, fields chosen so a swap shows.
QList<DisplayObjectPtr> samplePage()
{
    // Several values lie beyond the signed range of their field: warn 40000 would come back as
    // -25536 from a signed word, style 133 as -123 and nstyle 128 as -128 from a signed byte.
    auto g = std::make_shared<Gauge>();
    g->x = 119; g->y = 63; g->radius = 60; g->segments = 7; g->segstart = 0; g->segend = 160;
    g->min = 0; g->max = 1000; g->warn = 40000; g->style = 133; g->istyle = 1; g->nstyle = 128;
    g->type = 13; g->page = 3; g->set = 6;
    auto t = std::make_shared<Txt>();
    // The length 10 is passed along with the literal because the padding zeros would otherwise end
    // the string after RPM.
    t->x = 4; t->y = 5; t->font = 10; t->text = QByteArray("RPM\0\0\0\0\0\0\0", 10); t->ori = 2;
    t->type = 0; t->warn = 300; t->page = 3; t->set = 1;
    auto b = std::make_shared<Bar>();
    b->x = 6; b->y = 7; b->width = 200; b->height = 30; b->min = 1; b->max = 9000; b->warn = 8000;
    b->type = 1; b->page = 3; b->set = 4;
    auto l = std::make_shared<Light>();
    l->x = 10; l->y = 20; l->radius = 3; l->txt = 1; l->type = 21; l->page = 3;
    auto x = std::make_shared<Graph>();
    x->x = 8; x->y = 9; x->width = 100; x->height = 40; x->min = 100; x->max = 200; x->warn = 150;
    x->type = 5; x->page = 3; x->set = 2;
    return {g, t, b, l, x};
}
} // namespace

class LayoutFileTest : public QObject
{
    Q_OBJECT
private slots:
    void emptyPage()
    {
        // The smallest image is three header bytes: version 2, ask-erase flag 1, record count 0.
        QCOMPARE(LayoutFile::Write({}), bytes({2, 1, 0}));
        const auto file = LayoutFile::Read(bytes({2, 1, 0}));
        QVERIFY(file);
        QCOMPARE(file->askErase, 1);
        QVERIFY(file->records.isEmpty());
    }

    void lightRecord()
    {
        auto l = std::make_shared<Light>();
        l->x = 10; l->y = 20; l->radius = 3; l->txt = 1; l->type = 1; l->page = 2;
        l->val = 7; l->pos = 5; // neither is stored
        // Three header bytes, then kind 4 and the light's x, y, radius, txt, type and page: ten
        // bytes, with neither the 7 nor the 5 among them.
        QCOMPARE(LayoutFile::Write({l}), bytes({2, 1, 1, 4, 10, 20, 3, 1, 1, 2}));
    }

    void recordsByHand()
    {
        const auto page = samplePage();
        // Spelled out byte by byte, so a mistake shared by writer and reader, which a round trip
        // would not notice, still shows here. Words go high byte first: 1000 is 03 E8, 40000 is 9C
        // 40. In the text record the first 10 is the font and the second the length of the text
        // that follows.
        const QByteArray expected = bytes({2, 1, 5,
            1, 119, 63, 60, 7, 0, 160, 0x00, 0x00, 0x03, 0xE8, 0x9C, 0x40, 133, 1, 128, 13, 3, 6,
            2, 4, 5, 10, 10, 'R', 'P', 'M', 0, 0, 0, 0, 0, 0, 0, 2, 0, 0x01, 0x2C, 3, 1,
            3, 6, 7, 200, 30, 0x00, 0x01, 0x23, 0x28, 0x1F, 0x40, 1, 3, 4,
            4, 10, 20, 3, 1, 21, 3,
            5, 8, 9, 100, 40, 0x00, 0x64, 0x00, 0xC8, 0x00, 0x96, 5, 3, 2});
        QCOMPARE(LayoutFile::Write(page), expected);
    }

    void roundTrip()
    {
        const auto page = samplePage();
        const auto file = LayoutFile::Read(LayoutFile::Write(page));
        QVERIFY(file);
        QCOMPARE(file->records.size(), 5);
        const auto g = as<Gauge>(file->records[0]);
        QVERIFY(g);
        QCOMPARE(g->warn, 40000); // words read back unsigned
        QCOMPARE(g->style, 133);
        QCOMPARE(g->nstyle, 128);
        // samplePage sets no col and the record has no byte for it, so this 1 can come only from
        // the reader.
        QCOMPARE(g->col, 1);      // the loader's preset
        QCOMPARE(g->page, 3);
        const auto t = as<Txt>(file->records[1]);
        QVERIFY(t);
        QCOMPARE(t->text, QByteArray("RPM\0\0\0\0\0\0\0", 10));
        // The text's style is not in the record either; the reader fills in 2.
        QCOMPARE(t->style, 2);
        QCOMPARE(t->warn, 300);
        QCOMPARE(t->ori, 2);
        QVERIFY(as<Bar>(file->records[2]));
        QCOMPARE(as<Bar>(file->records[2])->max, 9000);
        QCOMPARE(as<Light>(file->records[3])->type, 21);
        QVERIFY(as<Graph>(file->records[4]));
        QCOMPARE(as<Graph>(file->records[4])->warn, 150);
        // Writing what was read gives the same bytes.
        QCOMPARE(LayoutFile::Write(file->records), LayoutFile::Write(page));
    }

    void textLengths()
    {
        auto t = std::make_shared<Txt>();
        // Without any text a record still takes 11 bytes: kind, x, y, font, length 0, ori, type,
        // two for warn, page and set.
        QCOMPARE(LayoutFile::Write({t}).size(), 3 + 11);
        auto file = LayoutFile::Read(LayoutFile::Write({t}));
        QVERIFY(file);
        QVERIFY(as<Txt>(file->records[0])->text.isEmpty());

        // A text longer than the unit keeps is read whole; the wire cuts it later.
        const QByteArray image = bytes({2, 0, 1, 2, 1, 2, 0, 12}) + "ABCDEFGHIJKL" + bytes({0, 0, 0, 0, 2, 0});
        // The length byte says 12, and the six bytes after the letters are ori, type, the warn
        // word, page 2 and set 0. Reading them in step depends on taking all 12 letters.
        file = LayoutFile::Read(image);
        QVERIFY(file);
        QCOMPARE(as<Txt>(file->records[0])->text, QByteArray("ABCDEFGHIJKL"));
        QCOMPARE(file->askErase, 0);
    }

    void unknownKindIsOneByte()
    {
        // count 3: kind 0, kind 200, then a light; trailing bytes are ignored.
        const QByteArray image = bytes({7, 1, 3, 0, 200, 4, 1, 2, 3, 0, 0, 2, 99, 98});
        // An unknown kind uses up its own byte and one step of the count, leaving a null record in
        // its place. Had kind 200 swallowed more, the light would start late and its radius would
        // not be 3. Version 7 is accepted and simply reported.
        const auto file = LayoutFile::Read(image);
        QVERIFY(file);
        QCOMPARE(file->version, 7);
        QCOMPARE(file->records.size(), 3);
        QVERIFY(!file->records[0]);
        QVERIFY(!file->records[1]);
        QCOMPARE(as<Light>(file->records[2])->radius, 3);
    }

    void signedVersion()
    {
        // The version is a signed byte, so 0xFF reads as -1 and is no reason to refuse the file.
        const auto file = LayoutFile::Read(bytes({0xFF, 1, 0}));
        QVERIFY(file);
        QCOMPARE(file->version, -1);
    }

    void damagedFiles_data()
    {
        // Each row ends before its header or its counted records are complete. The gauge row stops
        // after the first byte of min, and the bar row does the same; the text rows declare 40
        // bytes with five present, or stop where the warn word should begin.
        QTest::addColumn<QByteArray>("image");
        const QByteArray light = bytes({4, 10, 20, 3, 1, 1, 2});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << bytes({2});
        QTest::newRow("header cut") << bytes({2, 1});
        QTest::newRow("count without records") << bytes({2, 1, 1});
        QTest::newRow("more counted than present") << bytes({2, 1, 2}) + light;
        QTest::newRow("cut inside a gauge") << bytes({2, 1, 1, 1, 10, 20, 30, 0, 0, 0, 0});
        QTest::newRow("cut inside a word") << bytes({2, 1, 1, 3, 1, 2, 3, 4, 0});
        QTest::newRow("text length past the end") << bytes({2, 1, 1, 2, 1, 2, 0, 40}) + "short";
        QTest::newRow("text cut after its bytes") << bytes({2, 1, 1, 2, 1, 2, 0, 3}) + "RPM" + bytes({2, 0});
        QTest::newRow("light missing its page") << bytes({2, 1, 1, 4, 10, 20, 3, 1, 1});
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, image);
        QString error;
        // One short record refuses the whole image: the caller gets no partial list, only an empty
        // result and a reason.
        QVERIFY(!LayoutFile::Read(image, &error));
        QVERIFY(!error.isEmpty());
    }

    void applyStoredFields()
    {
        const auto file = LayoutFile::Read(LayoutFile::Write(samplePage()));
        QVERIFY(file);
        // A freshly added gauge keeps what the file does not store.
        Gauge added;
        // These start values differ from those in the sample gauge, so each check below tells a
        // copied field from one left alone.
        added.radius = 20; added.max = 1; added.col = 0; added.fill = 5; added.val = 9;
        added.page = 2; added.pos = 4;
        LayoutFile::ApplyStoredFields(*file->records[0], added);
        QCOMPARE(added.radius, 60);
        QCOMPARE(added.max, 1000);
        // col follows the record's preset 1 even though the file holds no byte for it, while fill
        // and val keep the values set above.
        QCOMPARE(added.col, 1);
        QCOMPARE(added.fill, 5);
        QCOMPARE(added.val, 9);
        // The sample record says page 3, yet the target stays on page 2 at pos 4: place belongs to
        // the canvas, not to the file.
        QCOMPARE(added.page, 2);
        QCOMPARE(added.pos, 4);
        QCOMPARE(added.type, 13);
        Txt text;
        LayoutFile::ApplyStoredFields(*file->records[1], text);
        QCOMPARE(text.style, 2);
        QCOMPARE(text.font, 10);
        Light wrongKind;
        // With a gauge record and a light target nothing is copied, not even fields both kinds
        // have; otherwise x would be 119.
        LayoutFile::ApplyStoredFields(*file->records[0], wrongKind);
        QCOMPARE(wrongKind.x, 0);
    }

    void templates_data()
    {
        QTest::addColumn<QString>("name");
        // The names are listed rather than read from the folder, so a template that goes missing
        // fails its row instead of quietly dropping out.
        for (const char *name : {"BarGraphGear", "BarGraphTPS", "BarTachTo10", "BarTachTo9", "BarTachTo95",
                                 "BasicAF", "BottomCut2BarBoost", "GearInCircleLG", "GearInCircleM",
                                 "SliverECTReverse", "SliverIATReverse", "SpeedoTo160", "SpeedoTo180",
                                 "TopHalfECTLines", "TopHalfIATLines", "TopHalfSweepingAF", "TopHalfTachTo10",
                                 "TopHalfTachTo10LG", "TopHalfTachTo9", "TopHalfTachTo9LG", "TPSSliceLines"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void templates()
    {
        QFETCH(QString, name);
        QFile f(QDir(QStringLiteral(KV7_TEMPLATES_DIR)).filePath(name + QStringLiteral(".kv7")));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray image = f.readAll();
        QString error;
        const auto file = LayoutFile::Read(image, &error);
        QVERIFY2(file, qPrintable(error));
        QCOMPARE(file->version, 2);
        QCOMPARE(file->askErase, 1);
        QVERIFY(!file->records.isEmpty());
        // Exactly the records counted: nothing after them.
        QCOMPARE(LayoutFile::Write(file->records), image);
        // Indexed by the kind number, 1 for gauges to 5 for graphs; slot 0 stays unused.
        int perKind[6] = {};
        bool showsValue = false;
        for (const auto &obj : file->records) {
            QVERIFY(obj);
            ++perKind[int(obj->Kind())];
            // The templates are all stored for page 2. The page they end up on is settled when
            // they are imported.
            QCOMPARE(obj->page, 2);
            QVERIFY(obj->type >= 0 && obj->type <= 94);
            showsValue = showsValue || obj->type != 0;
            if (auto t = as<Txt>(obj)) {
                QVERIFY(t->text.size() <= 10);
                QVERIFY(t->x < 239 && t->y < 127);
            } else if (auto g = as<Gauge>(obj)) {
                QVERIFY(g->radius > 0);
                QVERIFY(g->min < g->max);
            } else if (auto b = as<Bar>(obj)) {
                // The far edge is checked as well as the origin: a bar at x 30 may be at most 209
                // wide.
                QVERIFY(b->x + b->width <= 239 && b->y + b->height <= 127);
                QVERIFY(b->min < b->max);
            }
        }
        QVERIFY(showsValue);
        // With these caps a template fits on an otherwise empty canvas without records being
        // dropped for want of room.
        QVERIFY(perKind[1] <= 20 && perKind[2] <= 40 && perKind[3] <= 42 && perKind[4] <= 25);
        QVERIFY(perKind[5] <= 1); // one graph per page
    }
};

QTEST_GUILESS_MAIN(LayoutFileTest)
#include "tst_LayoutFile.moc"
