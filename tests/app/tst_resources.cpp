/*
 * Checks what Resources and Files hand out: built-in pictures and texts, the caches in front of
 * them, and the table of file types. Some tests read the shipped data; others put their own reader
 * behind the getters through ResourcesForTests and judge the cache by how often, or with which
 * path, that reader is called. Readers and caches are shared by the whole process, so cleanup()
 * resets them between tests. The file type test needs no reader: it fills the table, looks entries
 * up and releases it again.
 */
#include "app/Files.h"
#include "app/Resources.h"

#include <QtTest>

// The pictures, texts and file types the program ships with, and how they are
// cached: a text is read once even when missing; a missing picture is asked for
// again.
class ResourcesTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void shippedPictures_data();
    void shippedPictures();
    void versionHistoryShipped();
    void firmwareImageOnlyWhenBuiltIn();
    void missingTemplateIsEmptyAndReadOnce();
    void templateReadOnce();
    void eachTemplateHasItsOwnResource();
    void shippedTemplatesAreTheFilesOfTheTree();
    void missingPictureIsAskedAgain();
    void foundPictureIsKept();
    void releaseEmptiesTheCaches();
    void fileTypes();
};

// Qt Test calls this after every test function and every data row, passed or failed. The readers
// hold references to local counters of the test that set them, so one left in place would write to
// variables that no longer exist. The tests that count reads also rely on starting with nothing
// cached.
void ResourcesTest::cleanup()
{
    ResourcesForTests::Reset();
}

// The getters run while the table is built, before the first row is tested. A picture that can't
// be loaded goes in as a null image and fails in its own row, under its own name.
void ResourcesTest::shippedPictures_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("size");
    QTest::newRow("layout") << Resources::layout() << 64;
    QTest::newRow("sens") << Resources::sens() << 64;
    QTest::newRow("graph64") << Resources::graph64() << 64;
    QTest::newRow("text64") << Resources::text64() << 64;
    QTest::newRow("light64") << Resources::light64() << 64;
    QTest::newRow("bar64") << Resources::bar64() << 64;
    QTest::newRow("gauge64") << Resources::gauge64() << 64;
    QTest::newRow("read32") << Resources::read32() << 32;
    QTest::newRow("com") << Resources::com() << 64;
    QTest::newRow("settings") << Resources::settings() << 64;
    QTest::newRow("save") << Resources::save() << 64;
    QTest::newRow("revert") << Resources::revert() << 64;
    QTest::newRow("clearpage") << Resources::clearpage() << 64;
    QTest::newRow("clearall") << Resources::clearall() << 64;
    QTest::newRow("save32") << Resources::save32() << 32;
}

// The null check comes first so that a missing picture isn't reported as one of the wrong size.
// The corner pixel is masked to its lower 24 bits, which drops the alpha byte: only the colour has
// to be white.
void ResourcesTest::shippedPictures()
{
    QFETCH(QImage, picture);
    QFETCH(int, size);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(size, size));
    // Drawn on white, so the icon masks can make the background transparent.
    QCOMPARE(picture.pixel(0, 0) & 0xffffff, 0xffffffu);
}

void ResourcesTest::versionHistoryShipped()
{
    QVERIFY(Resources::Verslist().contains("Version History"));
}

// The build decides which half is compiled. A build without the image must still offer the getter
// and answer with empty data.
void ResourcesTest::firmwareImageOnlyWhenBuiltIn()
{
#if KV7_TEST_FIRMWARE_BUILT_IN
    QVERIFY(!Resources::QDTOUC1().isEmpty());
#else
    QVERIFY(Resources::QDTOUC1().isEmpty());
#endif
}

// The reader's nullopt means there is no such text. Both calls return empty, so only the counter
// can show that the failure itself was remembered; a cache that took an empty text for "not read
// yet" would count 2.
void ResourcesTest::missingTemplateIsEmptyAndReadOnce()
{
    int reads = 0;
    ResourcesForTests::SetTextReader([&reads](const QString &) -> std::optional<QByteArray> {
        ++reads;
        return std::nullopt;
    });
    QVERIFY(Resources::SpeedoTo160().isEmpty());
    QVERIFY(Resources::SpeedoTo160().isEmpty());
    QCOMPARE(reads, 1);
}

// The length 3 is spelled out because the sample holds zero bytes; without it QByteArray would
// stop at the first one and keep a single byte. Comparing the list of paths checks two things at
// once: there was one read, and it asked for the right resource.
void ResourcesTest::templateReadOnce()
{
    QStringList paths;
    ResourcesForTests::SetTextReader([&paths](const QString &path) -> std::optional<QByteArray> {
        paths << path;
        return QByteArray("\x01\x00\x00", 3);
    });
    QCOMPARE(Resources::BarTachTo9(), QByteArray("\x01\x00\x00", 3));
    QCOMPARE(Resources::BarTachTo9(), QByteArray("\x01\x00\x00", 3));
    QCOMPARE(paths, QStringList{QStringLiteral(":/templates/BarTachTo9.kv7")});
}

// The reader answers with the path it was asked for, so each text shows where it came from. Two
// getters that share a path or a cache slot return equal texts, which the set merges, and the
// count drops from 21 to 20. Two getters with their paths swapped would pass here; the comparison
// by name in the next test is what can tell them apart.
void ResourcesTest::eachTemplateHasItsOwnResource()
{
    ResourcesForTests::SetTextReader([](const QString &path) -> std::optional<QByteArray> {
        return path.toUtf8();
    });
    const QList<QByteArray (*)()> templates = {
        &Resources::BarGraphGear, &Resources::BarGraphTPS, &Resources::BarTachTo10,
        &Resources::BarTachTo9, &Resources::BarTachTo95, &Resources::BasicAF,
        &Resources::BottomCut2BarBoost, &Resources::GearInCircleLG, &Resources::GearInCircleM,
        &Resources::SliverECTReverse, &Resources::SliverIATReverse, &Resources::SpeedoTo160,
        &Resources::SpeedoTo180, &Resources::TopHalfECTLines, &Resources::TopHalfIATLines,
        &Resources::TopHalfSweepingAF, &Resources::TopHalfTachTo10, &Resources::TopHalfTachTo10LG,
        &Resources::TopHalfTachTo9, &Resources::TopHalfTachTo9LG, &Resources::TPSSliceLines,
    };
    QSet<QByteArray> seen;
    for (auto text : templates)
        seen.insert(text());
    QCOMPARE(seen.size(), 21);
    QVERIFY(seen.contains(":/templates/TPSSliceLines.kv7"));
}

void ResourcesTest::shippedTemplatesAreTheFilesOfTheTree()
{
    // Whatever templates the source tree holds are built in; one it lacks reads
    // as an empty text.
    const QList<QPair<const char *, QByteArray (*)()>> templates = {
        {"BarGraphGear", &Resources::BarGraphGear}, {"BarGraphTPS", &Resources::BarGraphTPS},
        {"BarTachTo10", &Resources::BarTachTo10}, {"BarTachTo9", &Resources::BarTachTo9},
        {"BarTachTo95", &Resources::BarTachTo95}, {"BasicAF", &Resources::BasicAF},
        {"BottomCut2BarBoost", &Resources::BottomCut2BarBoost}, {"GearInCircleLG", &Resources::GearInCircleLG},
        {"GearInCircleM", &Resources::GearInCircleM}, {"SliverECTReverse", &Resources::SliverECTReverse},
        {"SliverIATReverse", &Resources::SliverIATReverse}, {"SpeedoTo160", &Resources::SpeedoTo160},
        {"SpeedoTo180", &Resources::SpeedoTo180}, {"TopHalfECTLines", &Resources::TopHalfECTLines},
        {"TopHalfIATLines", &Resources::TopHalfIATLines}, {"TopHalfSweepingAF", &Resources::TopHalfSweepingAF},
        {"TopHalfTachTo10", &Resources::TopHalfTachTo10}, {"TopHalfTachTo10LG", &Resources::TopHalfTachTo10LG},
        {"TopHalfTachTo9", &Resources::TopHalfTachTo9}, {"TopHalfTachTo9LG", &Resources::TopHalfTachTo9LG},
        {"TPSSliceLines", &Resources::TPSSliceLines},
    };
    for (const auto &[name, text] : templates) {
        QFile file(QStringLiteral(KV7_TEST_TEMPLATES_DIR "/%1.kv7").arg(QLatin1String(name)));
        // A file that can't be opened makes the expected text empty, the same answer a getter
        // gives for a missing resource. A template present in the tree but left out of the build
        // therefore fails, and the message carries its name.
        const QByteArray expected = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QVERIFY2(text() == expected, name);
    }
}

// A null picture doesn't fill its slot, so two calls make two reads, where the missing text above
// makes one.
void ResourcesTest::missingPictureIsAskedAgain()
{
    int asks = 0;
    ResourcesForTests::SetPictureReader([&asks](const QString &) {
        ++asks;
        return QImage();
    });
    QVERIFY(Resources::gauge64().isNull());
    QVERIFY(Resources::gauge64().isNull());
    QCOMPARE(asks, 2);
}

void ResourcesTest::foundPictureIsKept()
{
    int asks = 0;
    // Only a path ending in /com.png gets a picture, so a getter asking for another file fails in
    // the loop. The pixels are never set; just the image being non-null matters.
    ResourcesForTests::SetPictureReader([&asks](const QString &path) {
        ++asks;
        return path.endsWith(QLatin1String("/com.png")) ? QImage(4, 4, QImage::Format_RGB32) : QImage();
    });
    for (int i = 0; i < 4; ++i)  // a toolbar button asks four times
        QVERIFY(!Resources::com().isNull());
    QCOMPARE(asks, 1);
}

// Release treats the two caches differently. A picture slot goes back to "not asked", so the next
// call reads again. A text slot loses its content but still counts as read, so the getter returns
// empty although the reader would still give "x".
void ResourcesTest::releaseEmptiesTheCaches()
{
    int asks = 0;
    ResourcesForTests::SetPictureReader([&asks](const QString &) {
        ++asks;
        return QImage(2, 2, QImage::Format_RGB32);
    });
    ResourcesForTests::SetTextReader([](const QString &) -> std::optional<QByteArray> { return QByteArray("x"); });
    QVERIFY(!Resources::com().isNull());
    QCOMPARE(Resources::BasicAF(), QByteArray("x"));
    Resources::ReleaseAll();
    QVERIFY(!Resources::com().isNull());
    QCOMPARE(asks, 1 + 0 + 1);  // the picture slot was emptied and is read again
    QVERIFY(Resources::BasicAF().isEmpty());  // texts stay loaded, now empty
}

// A filter is the type's name with a star and its extension in brackets, and the preference file's
// filter matches every file. An unknown name gives an empty filter instead of one that lets
// everything through. After Release() the shared pointer must be null and the lookup by name must
// find nothing.
void ResourcesTest::fileTypes()
{
    Files::_Initialize();
    QVERIFY(Files::pHexType && Files::pPreferenceFile && Files::pCalibration && Files::pBinType);
    QCOMPARE(Files::pCalibration->Name, QStringLiteral("Calibration"));
    QCOMPARE(Files::pCalibration->Extensions, QStringLiteral(".kv7"));
    QCOMPARE(Files::pCalibration->MacType, QStringLiteral("kv7c"));
    QCOMPARE(Files::pCalibration->MacCreator, QStringLiteral("Qkv7"));
    QCOMPARE(Files::pPreferenceFile->MacCreator, QStringLiteral("Kzqe"));
    QCOMPARE(Files::NameFilter(QStringLiteral("Calibration")), QStringLiteral("Calibration (*.kv7)"));
    QCOMPARE(Files::NameFilter(QStringLiteral("BinType")), QStringLiteral("BinType (*.bin)"));
    QCOMPARE(Files::NameFilter(QStringLiteral("HexType")), QStringLiteral("HexType (*.hex)"));
    QCOMPARE(Files::NameFilter(QStringLiteral("Preference File")), QStringLiteral("Preference File (*)"));
    QVERIFY(Files::NameFilter(QStringLiteral("Nothing")).isEmpty());
    Files::Release();
    QVERIFY(!Files::pCalibration);
    QVERIFY(!Files::ByName(QStringLiteral("Calibration")));
}

QTEST_MAIN(ResourcesTest)
#include "tst_resources.moc"
