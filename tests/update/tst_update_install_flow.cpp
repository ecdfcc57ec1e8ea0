// The whole update against a real HTTP server on 127.0.0.1: version check, offer,
// signature, download, extraction and the swap of the running copy; and every way
// it can fail without changing anything on disk.
#include "UpdateTestKit.h"
#include "UpdateTestServer.h"

#include "app/App.h"
#include "app/ConfirmWin.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "update/DLWin.h"
#include "platform/ZipThread.h"
#include "update/SoftwareUpdate.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSocket.h"
#include "update/UpdateVersion.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace UpdateTestKit;

namespace {
const QByteArray kVersionPath("/quandrellkv7.ver");
const QByteArray kNewer("1303281\n");
const QByteArray kOldProgram("old program");
const QByteArray kNewProgram("new program, one version on");
const QString kOffer = QStringLiteral(
    "A new version of the Quandrell KV 7 software has become available, would you like to download and install now?");

QByteArray archivePath(const QByteArray &version) { return UpdateVersion::ArchivePath(version).toLatin1(); }
QByteArray signaturePath(const QByteArray &version) { return UpdateVersion::SignaturePath(version).toLatin1(); }

// One update setting: a folder holding the running copy, a server, the maker's
// key, and the program's questions and messages caught.
struct Fixture
{
    QTemporaryDir dir;
    QTemporaryDir scratch;  // where test archives are made, outside the watched folder
    UpdateTestServer server;
    KeyPair maker;
    UpdateSocket socket;
    SoftwareUpdate update{&socket};
    QString running;
    QStringList messages;
    QStringList questions;
    bool answer = true;
    bool quit = false;

    Fixture()
    {
        running = dir.filePath(QStringLiteral("quandrell-kv7"));
        WriteFile(running, kOldProgram);
        QFile::setPermissions(running, QFile::permissions(running) | QFile::ExeOwner);
        qputenv("KV7_UPDATE_HOST", server.hostSpec().toLatin1());
        UpdateSettings::SetRunningCopyForTests(running);
        UpdateSettings::SetPublicKeyHexForTests(maker.PublicHex());
        MsgBoxForTests::SetSink([this](const QString &text) { messages.append(text); });
        ConfirmWin::SetAnswerForTests([this](const QString &text) {
            questions.append(text);
            return answer;
        });
        ConnectUpdateForTests(socket, update);
        update.SetQuit([this] { quit = true; });
    }

    ~Fixture() { ResetUpdateForTests(); }

    QByteArray archiveWith(const QList<Entry> &entries)
    {
        return MakeArchive(scratch.filePath(QStringLiteral("made.zip")), entries);
    }
    QByteArray goodArchive() { return archiveWith({file("quandrell-kv7", kNewProgram, 0755), file("notes.txt", "new")}); }

    // Publishes a version file, an archive and the signature given.
    void publish(const QByteArray &archive, const QByteArray &signature)
    {
        server.set(kVersionPath, kNewer);
        server.set(archivePath(kNewer), archive);
        server.set(signaturePath(kNewer), signature);
    }

    // Made once: the archive records the time, so two makings may differ.
    void publishGood()
    {
        const QByteArray archive = goodArchive();
        publish(archive, maker.Sign(Statement("1303281", archive)));
    }

    bool idleAfter(int requests) const
    {
        return server.requests.size() >= requests && update.state() == SoftwareUpdate::State::Idle;
    }
};

enum Fault {
    SignatureMissing, SignatureShort, SignatureLong, SignatureOtherKey, ArchiveTampered, ArchiveMissing, DownloadBroken,
    NotAnArchive, DamagedEntry, NoProgramInside, ParentEntry, AbsoluteEntry, LinkEntry
};
} // namespace

Q_DECLARE_METATYPE(Fault)

class UpdateInstallFlow : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ClearProxiesForTests();
    }

    void newerVersionReplacesRunningCopy()
    {
        Fixture f;
        f.publishGood();
        f.update.CheckVersion(false);
        QTRY_VERIFY2(f.quit, qPrintable(f.messages.join(QLatin1Char('|'))));

        QCOMPARE(f.questions, QStringList{kOffer});
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.server.requests, (QList<QByteArray>{kVersionPath, signaturePath(kNewer), archivePath(kNewer)}));
        QCOMPARE(ReadFile(f.running), kNewProgram);
        QVERIFY(QFileInfo(f.running).isExecutable());
        QCOMPARE(ReadFile(f.dir.filePath(QStringLiteral("OLD quandrell-kv7"))), kOldProgram);
        // The download and the staging folder are gone; only the program is installed.
        QCOMPARE(Snapshot(f.dir.path()).keys(), (QStringList{QStringLiteral("OLD quandrell-kv7"), QStringLiteral("quandrell-kv7")}));
        QCOMPARE(App::LaunchNew, f.running);
        QVERIFY(!Spec::DownloadUpdate);
    }

    // The progress window follows the download while it runs, not only once
    // it has ended: the server holds the archive half way until the window
    // shows that half.
    void progressShownWhileDownloading()
    {
        Fixture f;
        Entry program = file("quandrell-kv7", QByteArray(8 * 1024, 'n'), 0755);
        program.stored = true;  // so the archive is as long as the program
        const QByteArray archive = f.archiveWith({program});
        f.publish(archive, f.maker.Sign(Statement("1303281", archive)));
        UpdateTestServer::Answer held;
        held.body = archive;
        held.holdAt = 4096;
        f.server.set(archivePath(kNewer), held);
        f.update.CheckVersion(false);
        const QString halfWay = QStringLiteral("4096 of %1 bytes").arg(archive.size());
        QTRY_VERIFY(DLWin::existing() && DLWin::existing()->Prog->text() == halfWay);
        QCOMPARE(DLWin::existing()->progress->maximum(), archive.size() / 1024);
        QCOMPARE(DLWin::existing()->progress->value(), 4);
        QVERIFY(f.socket.DownloadPending());
        f.server.release();
        QTRY_VERIFY2(f.quit, qPrintable(f.messages.join(QLatin1Char('|'))));
        QCOMPARE(ReadFile(f.running), program.data);
    }

    // The new copy starts like the running one did, whatever mode the archive
    // recorded for it: the running copy's bits are added to the recorded ones.
    void installedProgramKeepsRunningCopysMode_data()
    {
        QTest::addColumn<int>("recorded");
        QTest::newRow("rw-r--r--") << 0644;
        QTest::newRow("rw-------") << 0600;
        QTest::newRow("rwxr-xr-x") << 0755;
    }
    void installedProgramKeepsRunningCopysMode()
    {
        QFETCH(int, recorded);
        Fixture f;
        QVERIFY(QFile::setPermissions(f.running, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup));
        const QByteArray archive = f.archiveWith({file("quandrell-kv7", kNewProgram, quint32(recorded))});
        f.publish(archive, f.maker.Sign(Statement("1303281", archive)));
        f.update.CheckVersion(false);
        QTRY_VERIFY2(f.quit, qPrintable(f.messages.join(QLatin1Char('|'))));
        QCOMPARE(ReadFile(f.running), kNewProgram);
        struct stat installed {};
        QCOMPARE(::stat(QFile::encodeName(f.running).constData(), &installed), 0);
        QCOMPARE(int(installed.st_mode & 07777), recorded | 0750);
    }

    // A running copy the user renamed stays as it is; the new copy goes in beside it
    // under the program's own name, is started, and nothing is set aside as old.
    void renamedRunningCopyStaysBeside()
    {
        Fixture f;
        QVERIFY(QFile::remove(f.running));
        const QString mine = f.dir.filePath(QStringLiteral("my kv7"));
        QVERIFY(WriteFile(mine, kOldProgram));
        QFile::setPermissions(mine, QFile::permissions(mine) | QFile::ExeOwner);
        UpdateSettings::SetRunningCopyForTests(mine);
        f.publishGood();
        f.update.CheckVersion(false);
        QTRY_VERIFY2(f.quit, qPrintable(f.messages.join(QLatin1Char('|'))));

        QCOMPARE(f.messages, QStringList());
        QCOMPARE(ReadFile(mine), kOldProgram);
        QCOMPARE(ReadFile(f.running), kNewProgram);
        QVERIFY(QFileInfo(f.running).isExecutable());
        QCOMPARE(Snapshot(f.dir.path()).keys(), (QStringList{QStringLiteral("my kv7"), QStringLiteral("quandrell-kv7")}));
        QCOMPARE(App::LaunchNew, f.running);
    }

    void notNewerOffersNothing_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("direct");
        QTest::newRow("same, from the menu") << QByteArray("1303280\n") << true;
        QTest::newRow("same, at start-up") << QByteArray("1303280\n") << false;
        QTest::newRow("older, from the menu") << QByteArray("1303279.9") << true;
        QTest::newRow("older, at start-up") << QByteArray("1200000") << false;
        // Zeros in front add digits, not value.
        QTest::newRow("same after a zero, from the menu") << QByteArray("01303280") << true;
        QTest::newRow("older after zeros, at start-up") << QByteArray("0001303279\n") << false;
    }
    void notNewerOffersNothing()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, direct);
        Fixture f;
        f.server.set(kVersionPath, version);
        const auto before = Snapshot(f.dir.path());
        f.update.CheckVersion(direct);
        QVERIFY(f.update.DirectCheck == direct);
        QTRY_VERIFY(f.idleAfter(1));
        QCOMPARE(f.messages, direct ? QStringList{QStringLiteral("Your version is up to date.")} : QStringList());
        QVERIFY(f.questions.isEmpty());
        QCOMPARE(f.server.requests, QList<QByteArray>{kVersionPath});
        QVERIFY(!f.update.DirectCheck);
        QCOMPARE(Snapshot(f.dir.path()), before);
    }

    void newerButUnnamedOrDeclinedChangesNothing()
    {
        Fixture f;
        const auto before = Snapshot(f.dir.path());
        // The version is the digits the file begins with, so a newer version
        // always names its archive; a text that begins otherwise holds none.
        f.server.set(kVersionPath, QByteArray(" 1303281"));
        f.update.CheckVersion(true);
        QTRY_VERIFY(f.idleAfter(1));
        QVERIFY(f.questions.isEmpty());
        QCOMPARE(f.messages,
                 QStringList{QStringLiteral("The version check failed: the server's version file holds no version number.")});
        f.messages.clear();

        // "No": nothing is fetched, and the next check asks again.
        f.server.set(kVersionPath, kNewer);
        f.answer = false;
        f.update.CheckVersion(true);
        QTRY_VERIFY(f.idleAfter(2));
        f.update.CheckVersion(false);
        QTRY_VERIFY(f.idleAfter(3));
        QCOMPARE(f.questions, (QStringList{kOffer, kOffer}));
        QCOMPARE(f.server.requests, (QList<QByteArray>{kVersionPath, kVersionPath, kVersionPath}));
        QCOMPARE(Snapshot(f.dir.path()), before);
    }

    void failedCheckToldOnlyWhenDirect_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<bool>("direct");
        const QByteArray longFile = QByteArray("1303290\n").leftJustified(2048, 'n');
        for (bool direct : {true, false}) {
            const char *how = direct ? ", from the menu" : ", at start-up";
            QTest::addRow("unreachable%s", how) << 200 << QByteArray() << true << direct;
            QTest::addRow("not found%s", how) << 404 << QByteArray("1303290 not found") << false << direct;
            QTest::addRow("server error%s", how) << 500 << QByteArray("1303290") << false << direct;
            QTest::addRow("empty file%s", how) << 200 << QByteArray() << false << direct;
            QTest::addRow("not a number%s", how) << 200 << QByteArray("<html>hello</html>") << false << direct;
            // Not an error, and long enough that only its first KiB is kept:
            // still not the version file.
            QTest::addRow("moved, nowhere named, long%s", how) << 302 << longFile << false << direct;
            QTest::addRow("multiple choices, long%s", how) << 300 << longFile << false << direct;
        }
    }
    void failedCheckToldOnlyWhenDirect()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, unreachable);
        QFETCH(bool, direct);
        Fixture f;
        f.server.set(kVersionPath, UpdateTestServer::Answer{status, body, false});
        if (unreachable) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            const quint16 port = closed.serverPort();
            closed.close();
            qputenv("KV7_UPDATE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(port));
        }
        const auto before = Snapshot(f.dir.path());
        f.update.CheckVersion(direct);
        QTRY_VERIFY(f.update.state() == SoftwareUpdate::State::Idle);
        if (direct) {
            QCOMPARE(f.messages.size(), 1);
            QVERIFY2(f.messages.first().startsWith(QStringLiteral("The version check failed")), qPrintable(f.messages.first()));
        } else {
            QVERIFY(f.messages.isEmpty());
        }
        QVERIFY(f.questions.isEmpty());
        QCOMPARE(Snapshot(f.dir.path()), before);
    }

    void failedUpdateChangesNothing_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("requests");
        QTest::newRow("signature missing") << SignatureMissing << "could not be downloaded" << 2;
        QTest::newRow("signature cut short") << SignatureShort << "signature" << 2;
        QTest::newRow("signature too long") << SignatureLong << "signature" << 2;
        QTest::newRow("signed by another key") << SignatureOtherKey << "signature" << 3;
        QTest::newRow("archive tampered with") << ArchiveTampered << "signature" << 3;
        QTest::newRow("archive missing") << ArchiveMissing << "could not be downloaded" << 3;
        QTest::newRow("download broken off") << DownloadBroken << "could not be downloaded" << 3;
        QTest::newRow("not an archive") << NotAnArchive << "could not be opened" << 3;
        QTest::newRow("damaged entry") << DamagedEntry << "Extraction of \"quandrell-kv7\" failed" << 3;
        QTest::newRow("no program inside") << NoProgramInside << "holds no \"quandrell-kv7\"" << 3;
        QTest::newRow("entry in the parent folder") << ParentEntry << "outside its folder" << 3;
        QTest::newRow("absolute entry") << AbsoluteEntry << "outside its folder" << 3;
        QTest::newRow("symbolic link entry") << LinkEntry << "symbolic link" << 3;
    }
    void failedUpdateChangesNothing()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, told);
        QFETCH(int, requests);
        Fixture f;
        const QByteArray good = f.goodArchive();
        QByteArray archive = good;
        switch (fault) {
        case ArchiveTampered: archive.append("extra"); break;
        case NotAnArchive: archive = "<html>Server busy</html>"; break;
        case DamagedEntry: {
            Entry entry = file("quandrell-kv7", QByteArray(3000, 'n'), 0755);
            entry.stored = true;
            archive = f.archiveWith({entry});
            archive[archive.indexOf(QByteArray(100, 'n')) + 50] = 'N';
            break;
        }
        case NoProgramInside: archive = f.archiveWith({file("quandrell-kv7-other", kNewProgram)}); break;
        case ParentEntry: archive = f.archiveWith({file("quandrell-kv7", kNewProgram), file("../intruder", "x")}); break;
        case AbsoluteEntry:
            archive = f.archiveWith({file("quandrell-kv7", kNewProgram), file(f.scratch.filePath("intruder").toUtf8(), "x")});
            break;
        case LinkEntry: archive = f.archiveWith({file("quandrell-kv7", kNewProgram), linkEntry("lib", "/usr/lib")}); break;
        default: break;
        }
        // The maker signs what is served, except where the signature is the fault.
        QByteArray signature = f.maker.Sign(Statement("1303281", fault == ArchiveTampered ? good : archive));
        if (fault == SignatureShort)
            signature = signature.left(40);
        if (fault == SignatureLong)
            signature += '\n';
        if (fault == SignatureOtherKey) {
            KeyPair stranger;
            signature = stranger.Sign(Statement("1303281", archive));
        }
        f.publish(archive, signature);
        if (fault == SignatureMissing)
            f.server.set(signaturePath(kNewer), UpdateTestServer::Answer{404, "gone", false});
        if (fault == ArchiveMissing)
            f.server.set(archivePath(kNewer), UpdateTestServer::Answer{404, "gone", false});
        if (fault == DownloadBroken)
            f.server.set(archivePath(kNewer), UpdateTestServer::Answer{200, archive, true});

        // A transfer that fails never touches a file already under the download's name.
        if (fault == ArchiveMissing || fault == DownloadBroken)
            QVERIFY(WriteFile(f.dir.filePath(UpdateVersion::LocalArchiveName(kNewer)), "kept as it was"));

        const auto before = Snapshot(f.dir.path());
        f.update.CheckVersion(false);
        QTRY_VERIFY(!f.messages.isEmpty());
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages.first().contains(told), qPrintable(f.messages.first()));
        QCOMPARE(f.server.requests.size(), requests);
        QCOMPARE(f.update.state(), SoftwareUpdate::State::Idle);
        QCOMPARE(Snapshot(f.dir.path()), before);
        QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("../intruder"))));
        QVERIFY(!QFileInfo::exists(f.scratch.filePath(QStringLiteral("intruder"))));
        QVERIFY(!f.quit);
        QVERIFY(App::LaunchNew.isEmpty());
        QVERIFY(!Spec::DownloadUpdate);
        QVERIFY(!DLWin::existing());
    }

    // A copy built without the maker's key cannot check an update, so it offers
    // none: from the menu it says why, at start-up it says nothing.
    void noKeyOffersNothing_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("from the menu") << true;
        QTest::newRow("at start-up") << false;
    }
    void noKeyOffersNothing()
    {
        QFETCH(bool, direct);
        Fixture f;
        UpdateSettings::SetPublicKeyHexForTests(QString());
        f.publishGood();
        const auto before = Snapshot(f.dir.path());
        f.update.CheckVersion(direct);
        QTRY_VERIFY(f.idleAfter(1));
        QCOMPARE(f.messages, direct ? QStringList{QStringLiteral("Version 1303281 is available, but this copy cannot "
                                                                 "install updates.")}
                                    : QStringList());
        QVERIFY(f.questions.isEmpty());
        QCOMPARE(f.server.requests, QList<QByteArray>{kVersionPath});
        QCOMPARE(Snapshot(f.dir.path()), before);
    }

    void noNetworkDoesNothing()
    {
        Fixture f;
        f.server.set(kVersionPath, kNewer);
        UpdateSettings::SetNetworkSourceForTests([] { return false; });
        f.update.CheckVersion(true);
        f.update.CheckVersion(false);
        // Nothing was even asked for: no request is under way.
        QCOMPARE(f.update.state(), SoftwareUpdate::State::Idle);
        QVERIFY(!f.update.DirectCheck);
        QVERIFY(f.messages.isEmpty() && f.questions.isEmpty());
    }

    void menuCheckTakesOverSilentOne_data()
    {
        QTest::addColumn<bool>("firstDirect");
        QTest::newRow("silent, then menu") << false;
        QTest::newRow("menu, then silent") << true;
    }
    void menuCheckTakesOverSilentOne()
    {
        QFETCH(bool, firstDirect);
        Fixture f;
        f.server.set(kVersionPath, QByteArray("1303280"));
        f.update.CheckVersion(firstDirect);
        f.update.CheckVersion(!firstDirect);
        QVERIFY(f.update.DirectCheck);
        QTRY_VERIFY(f.idleAfter(1));
        QCOMPARE(f.messages, QStringList{QStringLiteral("Your version is up to date.")});
        QCOMPARE(f.server.requests.size(), 1);
    }

    void noSecondCheckWhileDownloading()
    {
        Fixture f;
        f.publishGood();
        bool triedDuringDownload = false;
        QObject::connect(&f.socket, &UpdateSocket::ReceiveProgress, &f.update, [&] {
            triedDuringDownload = true;
            f.update.CheckVersion(true);
        });
        f.update.CheckVersion(false);
        QTRY_VERIFY(f.quit);
        QVERIFY(triedDuringDownload);
        QCOMPARE(f.server.requests.count(kVersionPath), 1);
        QCOMPARE(f.questions.size(), 1);
    }

    // The window closes while the extraction thread is writing: the wait for it
    // ends, the extraction is stopped, and the staging folder and download go.
    void shutDownDuringExtractionLeavesRunningCopy()
    {
        Fixture f;
        // Large enough that its extraction is still writing when the hook runs.
        Entry big = file("quandrell-kv7", QByteArray(48 * 1024 * 1024, 'k'), 0755);
        big.stored = true;
        const QByteArray archive = f.archiveWith({big});
        f.publish(archive, f.maker.Sign(Statement("1303281", archive)));
        bool hookRan = false;
        bool extractingAtShutdown = false;
        // The staged file is held open, so its length can be read after the
        // staging folder is gone: what the extraction had written when it ended.
        QFile staged;
        UpdateInstaller::SetExtractionHookForTests([&](ZipThread &thread) {
            hookRan = true;
            const QDeadlineTimer deadline(10000);
            while (!staged.isOpen() && !thread.done() && !deadline.hasExpired()) {
                const QStringList folders =
                    QDir(f.dir.path()).entryList({QStringLiteral(".kv7-update-*")}, QDir::Dirs | QDir::Hidden);
                if (!folders.isEmpty()) {
                    staged.setFileName(f.dir.filePath(folders.first() + QStringLiteral("/quandrell-kv7")));
                    staged.open(QIODevice::ReadOnly);
                }
            }
            extractingAtShutdown = !thread.done();
            Waits::BeginShutdown();
        });
        const auto before = Snapshot(f.dir.path());
        f.update.CheckVersion(false);
        QTRY_VERIFY_WITH_TIMEOUT(f.idleAfter(3), 20000);
        UpdateInstaller::SetExtractionHookForTests(nullptr);
        QVERIFY(hookRan);
        QVERIFY(extractingAtShutdown);
        QVERIFY(staged.isOpen());
        struct stat written {};
        QCOMPARE(::fstat(staged.handle(), &written), 0);
        QVERIFY2(written.st_size < big.data.size(), qPrintable(QString::number(written.st_size)));
        QCOMPARE(Snapshot(f.dir.path()), before);
        QVERIFY(!f.quit);
        QVERIFY(App::LaunchNew.isEmpty());
        QVERIFY(f.messages.isEmpty());
    }
};

QTEST_MAIN(UpdateInstallFlow)
#include "tst_update_install_flow.moc"
