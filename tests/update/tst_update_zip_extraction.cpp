// The ZIP reader: extraction on its own thread, and the refusal of any archive
// that would write outside its folder.
#include "UpdateTestKit.h"

#include "platform/ZipArchive.h"
#include "platform/ZipThread.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace UpdateTestKit;

namespace {
// Extracts and waits for the thread (a condition with a deadline, not a sleep).
bool extract(const QString &archivePath, const QString &folder, QString *error)
{
    ZipArchive archive;
    // A failed open returns before any thread exists, so the message comes from the archive and
    // not from the thread.
    if (!archive.Open(archivePath)) {
        *error = archive.ErrorMessage();
        return false;
    }
    // Declared after the archive, so it is destroyed first and the archive outlives it on the way
    // out of the function.
    ZipThread thread;
    thread.Decompress(archive, folder);
    // The ten seconds limit only the polling loop. Wait() is called whether or not the deadline
    // passed, and the error and result are read after it.
    QDeadlineTimer deadline(10000);
    while (!thread.done() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    thread.Wait();
    *error = thread.ErrorMessage();
    return thread.Succeeded();
}
} // namespace

// QtTest runs a slot once for each row of the function with the same name plus "_data", so the two
// names must stay in step. Each run makes its own temporary folder, which is removed with its
// contents at the end, and no test depends on files left by another.
class UpdateZipExtraction : public QObject
{
    Q_OBJECT
private slots:
    void extractsFilesFoldersAndModes()
    {
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("a.zip"));
        // "docs/" has an entry of its own, but "deep/" and "deep/er/" have none, so the extraction
        // must make the parents of a file by itself.
        MakeArchive(archive, {directory("docs/"), file("docs/readme.txt", "read me"),
                              file("quandrell-kv7", "program bytes", 0755), file("deep/er/x.bin", QByteArray(200000, 'x'))});
        const QString out = work.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        QString error;
        QVERIFY2(extract(archive, out, &error), qPrintable(error));
        QCOMPARE(ReadFile(out + QStringLiteral("/docs/readme.txt")), QByteArray("read me"));
        QCOMPARE(ReadFile(out + QStringLiteral("/deep/er/x.bin")), QByteArray(200000, 'x'));
        QCOMPARE(ReadFile(out + QStringLiteral("/quandrell-kv7")), QByteArray("program bytes"));
        QVERIFY(QFileInfo(out + QStringLiteral("/quandrell-kv7")).isExecutable());
    }

    // The recorded mode is kept, but never more than rwxr-xr-x: no write for
    // others, no set-user-ID.
    void permissionMask_data()
    {
        QTest::addColumn<int>("recorded");
        QTest::addColumn<int>("written");
        QTest::newRow("rwxr-xr-x") << 0755 << 0755;
        QTest::newRow("rw-r--r--") << 0644 << 0644;
        QTest::newRow("rwx------") << 0700 << 0700;
        QTest::newRow("writable by all") << 0777 << 0755;
        // 0664 & 0755 gives 0644: the group's 6 (rw-) masked with 5 (r-x) leaves 4 (r--).
        QTest::newRow("group writable") << 0664 << 0644;
        QTest::newRow("set-user-ID") << 04755 << 0755;
        // 03775 & 0755 gives 0755: the leading 3 (set-group-ID and sticky) goes, and the group's 7
        // becomes 5.
        QTest::newRow("set-group-ID, sticky") << 03775 << 0755;
    }
    void permissionMask()
    {
        QFETCH(int, recorded);
        QFETCH(int, written);
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("a.zip"));
        MakeArchive(archive, {file("quandrell-kv7", "program bytes", quint32(recorded))});
        const QString out = work.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        QString error;
        QVERIFY2(extract(archive, out, &error), qPrintable(error));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(out + QStringLiteral("/quandrell-kv7")).constData(), &info), 0);
        // 07777 cuts off the file type but keeps the set-ID and sticky bits, so one of those left
        // on the file fails the test. The comparison is exact: a permission lost fails it as
        // surely as one too many.
        QCOMPARE(int(info.st_mode & 07777), written);
    }

    // Some archivers record the folder itself as "./": nothing to make, no reason to refuse.
    void folderItselfEntrySkipped_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("dot slash") << QByteArray("./");
        // The depth goes to 1 at "a" and back to 0 at "..", so the name ends at the folder where
        // it began.
        QTest::newRow("down and back up") << QByteArray("a/../");
    }
    void folderItselfEntrySkipped()
    {
        QFETCH(QByteArray, name);
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("a.zip"));
        MakeArchive(archive, {directory(name), file("quandrell-kv7", "program bytes", 0755)});
        const QString out = work.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        QString error;
        QVERIFY2(extract(archive, out, &error), qPrintable(error));
        // The whole listing is compared, so a stray folder "a" made on the way down and up would
        // show here.
        QCOMPARE(Snapshot(out).keys(), QStringList{QStringLiteral("quandrell-kv7")});
        QVERIFY(ZipArchive::EntryNamesFolderItself(QString::fromLatin1(name)));
        // A plain file cannot take the folder's place: still refused.
        MakeArchive(archive, {file(".", "x"), file("quandrell-kv7", "program bytes")});
        // Only the result is checked: the folder still holds the program written by the first
        // extraction.
        QVERIFY(!extract(archive, out, &error));
    }

    // Each row gives the entries and a piece of text that the error must contain, so an archive
    // refused for some other cause does not pass.
    void refusesUnsafeEntries_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QString>("reason");
        // The harmless entry comes first: a refused archive must not have written it.
        QTest::newRow("parent folder") << QList<Entry>{file("ok.txt", "ok"), file("../escaped.txt", "x")} << "outside";
        // The depth runs 1, 0, -1: the first ".." only undoes "a", and the second leaves the
        // folder.
        QTest::newRow("climbs after going down")
            << QList<Entry>{file("ok.txt", "ok"), file("a/../../escaped.txt", "x")} << "outside";
        // The depth runs -1, -2, -1, 0, 1. It ends above zero, so a check of the final depth alone
        // would let this name through; the depth must be checked at each step.
        QTest::newRow("climbs out, then deeper than it climbed")
            << QList<Entry>{file("ok.txt", "ok"), file("../../x/y/z", "x")} << "outside";
        // The depth runs 1, 0, -1, 0, 1, which again is below zero only in the middle.
        QTest::newRow("down, out, then deeper")
            << QList<Entry>{file("ok.txt", "ok"), file("a/../../x/y", "x")} << "outside";
        QTest::newRow("absolute") << QList<Entry>{file("ok.txt", "ok"), file("/tmp/escaped.txt", "x")} << "outside";
        // On Unix a backslash is an ordinary character in a file name, so this row holds only if
        // the reader treats it as a separator too.
        QTest::newRow("backslash parent") << QList<Entry>{file("ok.txt", "ok"), file("..\\escaped.txt", "x")} << "outside";
        QTest::newRow("symbolic link") << QList<Entry>{file("ok.txt", "ok"), linkEntry("link", "/etc")} << "symbolic link";
        // The second name has no ".." and looks harmless. It would leave the folder only through
        // the link "up", so the link itself has to be refused.
        QTest::newRow("link then file through it")
            << QList<Entry>{linkEntry("up", ".."), file("up/escaped.txt", "x")} << "symbolic link";
    }
    void refusesUnsafeEntries()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, reason);
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("a.zip"));
        // Makes sure the archive was built, as a missing one would be refused as well.
        QVERIFY(!MakeArchive(archive, entries).isEmpty());
        // Two levels below the temporary folder, so that names climbing one or two levels still
        // land inside it, where the listing at the end can find them.
        const QString out = work.filePath(QStringLiteral("inner/out"));
        QDir().mkpath(out);
        QString error;
        QVERIFY(!extract(archive, out, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(Snapshot(out).isEmpty());
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("inner/escaped.txt"))));
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("escaped.txt"))));
        // Nothing anywhere around the folder either.
        QCOMPARE(Snapshot(work.path()).keys(),
                 (QStringList{QStringLiteral("a.zip"), QStringLiteral("inner"), QStringLiteral("inner/out")}));
    }

    void entryPathRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "quandrell-kv7" << true;
        QTest::newRow("nested") << "a/b/c.txt" << true;
        QTest::newRow("down and up inside") << "a/../b.txt" << true;
        QTest::newRow("dot parts") << "./a/./b" << true;
        QTest::newRow("empty") << "" << false;
        // Refused here because no file can have this path. A folder entry of this kind is
        // recognised by EntryNamesFolderItself() and skipped.
        QTest::newRow("the folder itself") << "a/.." << false;
        QTest::newRow("parent") << "../a" << false;
        QTest::newRow("climbs out, then deeper") << "../../x/y/z" << false;
        QTest::newRow("down, out, then deeper") << "a/../../x/y" << false;
        // Refused even where the folder is called "out": the rule sees only the name, not the
        // folder it will be joined to.
        QTest::newRow("out and back in") << "../out/a" << false;
        QTest::newRow("absolute") << "/a" << false;
        QTest::newRow("backslash absolute") << "\\a" << false;
        // Refused on each platform the test runs on, although elsewhere than on Windows "C:" could
        // be a plain folder name.
        QTest::newRow("drive letter") << "C:/a" << false;
    }
    void entryPathRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(ZipArchive::EntryPathIsSafe(name), safe);
    }

    void unreadableArchives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a zip") << QByteArray("<html>404 Not Found</html>");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("cut short") << QByteArray("cut");  // replaced by a truncated archive below
    }
    void unreadableArchives()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("a.zip"));
        if (bytes == "cut") {
            const QByteArray whole = MakeArchive(archive, {file("a.txt", QByteArray(5000, 'a'))});
            // A ZIP file ends with the record that locates its directory, at least 22 bytes long.
            // Taking off 30 bytes damages that record while the file still begins like a proper
            // archive.
            bytes = whole.left(whole.size() - 30);
        }
        QVERIFY(WriteFile(archive, bytes));
        ZipArchive reader;
        QVERIFY(!reader.Open(archive));
        QVERIFY(!reader.ErrorMessage().isEmpty());
        QVERIFY(!ZipArchive().Open(work.filePath(QStringLiteral("missing.zip"))));
    }

    // Two entries under one name: which one lands last would be up to the
    // order of writing. libzip refuses such an archive when it opens it with
    // its consistency check.
    void duplicateNamesRefused()
    {
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("a.zip"));
        // The archive is built with two different names and made a duplicate afterwards. The names
        // have the same length, so the replacement moves no byte and the offsets and sizes in the
        // archive stay right.
        QByteArray bytes = MakeArchive(archive, {file("quandrell-kv7", "first program", 0755),
                                                 file("quandrell-kvX", "second program", 0755)});
        QCOMPARE(bytes.count("quandrell-kvX"), 2);  // its local header and its central record
        bytes.replace("quandrell-kvX", "quandrell-kv7");
        QVERIFY(WriteFile(archive, bytes));
        const QString out = work.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        QString error;
        QVERIFY(!extract(archive, out, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(Snapshot(out).isEmpty());
    }

    void damagedEntryFailsWithItsName()
    {
        QTemporaryDir work;
        const QString archive = work.filePath(QStringLiteral("a.zip"));
        // Stored uncompressed so the data bytes can be found and spoiled; the CRC then fails.
        QByteArray data(4000, 'q');
        Entry entry = file("quandrell-kv7", data);
        entry.stored = true;
        QByteArray bytes = MakeArchive(archive, {entry});
        // The file name has a single "q", so a run of a hundred can only be the stored data.
        const qsizetype at = bytes.indexOf(QByteArray(100, 'q'));
        QVERIFY(at > 0);
        // Well inside the 4000 data bytes, and one letter for another: the sizes still agree and
        // only the checksum can tell.
        bytes[at + 50] = 'Q';
        QVERIFY(WriteFile(archive, bytes));
        const QString out = work.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        QString error;
        QVERIFY(!extract(archive, out, &error));
        // Only the beginning is compared; the text after the colon gives the cause and is left
        // open.
        QVERIFY2(error.startsWith(QStringLiteral("Extraction of \"quandrell-kv7\" failed: ")), qPrintable(error));
    }
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(UpdateZipExtraction)
#include "tst_update_zip_extraction.moc"
