// Every transfer of an update is bounded in size and time, the signature names
// the version it was made for, and what an update leaves behind is cleared away.
// Caps and deadlines are shrunk so each case runs in about a second.
#include "UpdateTestKit.h"
#include "UpdateTestServer.h"

#include "app/App.h"
#include "app/ConfirmWin.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "update/DLWin.h"
#include "update/SoftwareUpdate.h"
#include "update/StagingFolder.h"
#include "update/Trash.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSocket.h"
#include "update/UpdateVersion.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace UpdateTestKit;

namespace {
const QByteArray kVersionPath("/quandrellkv7.ver");
const QString kNoAnswer = QStringLiteral("The update server did not answer.");
constexpr qint64 kLong = 64 * 1024 * 1024;  // far more than any cap below
constexpr qint64 kOneRead = 64 * 1024;       // the most the client takes in one read
// What the server can hand to a connection the client no longer reads: the
// system's socket buffers on both ends, a few MiB on loopback.
constexpr qint64 kBuffered = 16 * 1024 * 1024;

QByteArray archivePath(const QByteArray &version) { return UpdateVersion::ArchivePath(version).toLatin1(); }
QByteArray signaturePath(const QByteArray &version) { return UpdateVersion::SignaturePath(version).toLatin1(); }

// A folder holding the running copy, a server and the maker's key, the
// program's questions and messages caught, and small caps. The deadlines are
// the program's own, which a loaded machine keeps; the cases about a deadline
// set a short one.
struct Fixture
{
    QTemporaryDir dir;
    QTemporaryDir scratch;
    UpdateTestServer server;
    KeyPair maker;
    UpdateSocket socket;
    SoftwareUpdate update{&socket};
    QString running;
    QStringList messages;
    bool quit = false;

    Fixture()
    {
        running = dir.filePath(QStringLiteral("quandrell-kv7"));
        WriteFile(running, "old program");
        QFile::setPermissions(running, QFile::permissions(running) | QFile::ExeOwner);
        qputenv("KV7_UPDATE_HOST", server.hostSpec().toLatin1());
        UpdateSettings::SetRunningCopyForTests(running);
        UpdateSettings::SetPublicKeyHexForTests(maker.PublicHex());
        UpdateSettings::SetVersionFileCapForTests(1024);
        UpdateSettings::SetArchiveCapForTests(256 * 1024);
        UpdateSettings::SetPageDeadlineForTests(30000);
        UpdateSettings::SetStallForTests(30000, 1024);
        MsgBoxForTests::SetSink([this](const QString &text) { messages.append(text); });
        ConfirmWin::SetAnswerForTests([](const QString &) { return true; });
        ConnectUpdateForTests(socket, update);
        update.SetQuit([this] { quit = true; });
    }

    ~Fixture() { ResetUpdateForTests(); }

    QByteArray archiveWith(const QList<Entry> &entries)
    {
        return MakeArchive(scratch.filePath(QStringLiteral("made.zip")), entries);
    }
    QByteArray program() { return archiveWith({file("quandrell-kv7", "new program", 0755)}); }

    // Publishes `version` with an archive and the maker's signature over the
    // statement for `signedVersion`.
    void publish(const QByteArray &version, const QByteArray &archive, const QByteArray &signedVersion)
    {
        server.set(kVersionPath, version);
        server.set(archivePath(version), archive);
        server.set(signaturePath(version), maker.Sign(Statement(signedVersion, archive)));
    }

    bool idle() const { return update.state() == SoftwareUpdate::State::Idle; }

    // The update ended without changing anything and said so once.
    void checkRefused(const QMap<QString, QByteArray> &before, const QString &told)
    {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(told), qPrintable(messages.first()));
        QCOMPARE(Snapshot(dir.path()), before);
        QVERIFY(!quit);
        QVERIFY(App::LaunchNew.isEmpty());
        QVERIFY(!Spec::DownloadUpdate);
        QVERIFY(!DLWin::existing());
    }
};
// A loopback port where connection attempts go unanswered, as on a host that
// drops them: a listener that never accepts, its queue filled with connections
// of its own, so the system drops every further connection request unanswered.
class UnansweredPort
{
public:
    UnansweredPort()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::listen(m_listener, 0) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Each attempt either joins the queue at once or, once the queue is
        // full, waits unanswered; a handful are enough whatever the system
        // makes of a backlog of 0.
        for (int attempt = 0; attempt < 16 && !m_full; ++attempt) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (filler < 0)
                return;
            m_fillers.append(filler);
            if (::connect(filler, reinterpret_cast<sockaddr *>(&address), size) == 0)
                continue;
            if (errno != EINPROGRESS)
                return;
            pollfd connected{filler, POLLOUT, 0};
            m_full = ::poll(&connected, 1, 500) == 0;
        }
    }
    ~UnansweredPort()
    {
        for (int filler : std::as_const(m_fillers))
            ::close(filler);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    UnansweredPort(const UnansweredPort &) = delete;
    UnansweredPort &operator=(const UnansweredPort &) = delete;

    // True once a connection attempt was seen to go unanswered.
    bool full() const { return m_full; }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    bool m_full = false;
    QList<int> m_fillers;
};

enum Outcome { Installed, Refused, UpToDate };

// Sets environment variables for its lifetime and puts back what was there.
class EnvironmentOverride
{
public:
    void set(const char *name, const QByteArray &value)
    {
        keep(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        keep(name);
        qunsetenv(name);
    }
    ~EnvironmentOverride()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }

private:
    void keep(const char *name)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qgetenv(name));
    }
    QMap<QByteArray, QByteArray> m_saved;
};
} // namespace

Q_DECLARE_METATYPE(Outcome)

class UpdateLimits : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ClearProxiesForTests();
    }

    // The version file: its first kibibyte is kept and the transfer ends there
    // as a success, whatever length the server declares, so release notes
    // after the number never spoil the start-up check.
    void versionFileCapped_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("declare");
        QByteArray notes = "1303281\n";
        while (notes.size() < 2048)
            notes += "Release notes: new gauges, faster uploads. ";
        notes.truncate(2048);
        QTest::newRow("2 KiB declared") << notes << qint64(-1) << true;
        QTest::newRow("far more declared, body without end") << QByteArray("1303281\n") << kLong << true;
        QTest::newRow("no length declared, body without end") << QByteArray("1303281\n") << kLong << false;
    }
    void versionFileCapped()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, length);
        QFETCH(bool, declare);
        Fixture f;
        QStringList questions;
        ConfirmWin::SetAnswerForTests([&questions](const QString &text) {
            questions.append(text);
            return false;
        });
        UpdateTestServer::Answer answer;
        answer.body = body;
        answer.length = length;
        answer.declare = declare;
        f.server.set(kVersionPath, answer);
        QSignalSpy pages(&f.socket, &UpdateSocket::PageReceived);
        f.update.CheckVersion(false);
        QTRY_COMPARE(pages.size(), 1);
        const UpdateReply reply = pages.first().first().value<UpdateReply>();
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(reply.content, (body + QByteArray(1024, 'v')).left(1024));
        QTRY_VERIFY(f.idle());
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().startsWith(QStringLiteral("A new version")), qPrintable(questions.first()));
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(f.server.requests, QList<QByteArray>{kVersionPath});
        if (length > 1024) {
            QTRY_VERIFY(f.server.hungUp.contains(kVersionPath));
            QVERIFY(f.server.sent.value(kVersionPath) < kBuffered);
        }
    }

    // The archive is refused once it passes its cap, before it is read whole
    // and with nothing left on disk.
    void archiveCapped_data()
    {
        QTest::addColumn<bool>("declare");
        QTest::newRow("length not declared") << false;
        QTest::newRow("length declared") << true;
    }
    void archiveCapped()
    {
        QFETCH(bool, declare);
        QTemporaryDir dir;
        UpdateTestServer server;
        UpdateTestServer::Answer answer;
        answer.body = "PK";
        answer.length = kLong;
        answer.declare = declare;
        server.set("/big.zip", answer);
        UpdateSocket socket;
        QSignalSpy done(&socket, &UpdateSocket::DownloadComplete);
        const qint64 cap = 256 * 1024;
        const QString path = dir.filePath(QStringLiteral("big.zip"));
        socket.GetFile(QUrl(QStringLiteral("http://%1/big.zip").arg(server.hostSpec())), path, cap);
        QTRY_COMPARE(done.size(), 1);
        const UpdateReply reply = done.first().first().value<UpdateReply>();
        QVERIFY(reply.tooLarge);
        QVERIFY(!reply.ok());
        QVERIFY(reply.received <= cap + kOneRead);
        if (declare)
            QCOMPARE(reply.received, 0);
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QTRY_VERIFY(server.hungUp.contains("/big.zip"));
        QVERIFY(server.sent.value("/big.zip") < kBuffered);
    }

    // An error page served for the archive is never read: its status says all
    // there is to say, so the transfer ends at its headers.
    void errorPageNotDownloaded_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("declare");
        QTest::newRow("not found, declared under the cap") << 404 << qint64(128 * 1024) << true;
        QTest::newRow("server busy, no length, without end") << 503 << kLong << false;
    }
    void errorPageNotDownloaded()
    {
        QFETCH(int, status);
        QFETCH(qint64, length);
        QFETCH(bool, declare);
        QTemporaryDir dir;
        UpdateTestServer server;
        UpdateTestServer::Answer answer;
        answer.status = status;
        answer.body = "<html>Sorry</html>";
        answer.length = length;
        answer.declare = declare;
        server.set("/update.zip", answer);
        UpdateSocket socket;
        QSignalSpy done(&socket, &UpdateSocket::DownloadComplete);
        const QString path = dir.filePath(QStringLiteral("update.zip"));
        socket.GetFile(QUrl(QStringLiteral("http://%1/update.zip").arg(server.hostSpec())), path, 256 * 1024);
        QTRY_COMPARE(done.size(), 1);
        const UpdateReply reply = done.first().first().value<UpdateReply>();
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.error, QStringLiteral("The server answered with status %1").arg(status));
        QVERIFY(!reply.tooLarge);
        QCOMPARE(reply.received, 0);
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        if (length == kLong) {
            QTRY_VERIFY(server.hungUp.contains("/update.zip"));
            QVERIFY(server.sent.value("/update.zip") < kBuffered);
        }
    }

    // A host that drops connection attempts holds the download for one stall
    // window, not for as long as the system would keep trying to connect.
    void unansweredConnectionGivenUp()
    {
        UnansweredPort host;
        QVERIFY(host.full());
        QTemporaryDir dir;
        UpdateSettings::SetStallForTests(500, 1024);
        const auto resetSettings = qScopeGuard([] { UpdateSettings::ResetForTests(); });
        UpdateSocket socket;
        QSignalSpy done(&socket, &UpdateSocket::DownloadComplete);
        QElapsedTimer clock;
        clock.start();
        socket.GetFile(QUrl(QStringLiteral("http://127.0.0.1:%1/update.zip").arg(host.port())),
                       dir.filePath(QStringLiteral("update.zip")), 256 * 1024);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        const qint64 elapsed = clock.elapsed();
        const UpdateReply reply = done.first().first().value<UpdateReply>();
        QVERIFY(reply.timedOut);
        QCOMPARE(reply.error, kNoAnswer);
        QCOMPARE(reply.status, 0);
        QVERIFY2(elapsed >= 500 && elapsed < 3000, qPrintable(QString::number(elapsed)));
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The signature is read no further than one byte past its 64: an
    // over-long one is refused without being taken in, declared or streamed.
    // A declared length over the cap is refused at the headers: a body that
    // then stalls short of the cap is not waited for until the deadline.
    void signatureCapped_data()
    {
        QTest::addColumn<bool>("declare");
        QTest::addColumn<qint64>("stallAt");
        QTest::newRow("length not declared") << false << qint64(-1);
        QTest::newRow("length declared") << true << qint64(-1);
        QTest::newRow("length declared, body stalls within the cap") << true << qint64(16);
    }
    void signatureCapped()
    {
        QFETCH(bool, declare);
        QFETCH(qint64, stallAt);
        Fixture f;
        // Long enough that only a refusal at the headers says "signature": at
        // the deadline it would say the server did not answer.
        UpdateSettings::SetPageDeadlineForTests(5000);
        const QByteArray archive = f.program();
        f.publish("1303281", archive, "1303281");
        UpdateTestServer::Answer answer;
        answer.body = f.maker.Sign(Statement("1303281", archive));
        answer.length = kLong;
        answer.declare = declare;
        answer.holdAt = stallAt;
        const QByteArray path = signaturePath("1303281");
        f.server.set(path, answer);
        const auto before = Snapshot(f.dir.path());
        f.update.CheckVersion(false);
        QTRY_VERIFY_WITH_TIMEOUT(!f.messages.isEmpty() && f.idle(), 10000);
        f.checkRefused(before, QStringLiteral("signature"));
        QVERIFY(!f.server.requests.contains(archivePath("1303281")));
        QTRY_VERIFY(f.server.hungUp.contains(path));
        QVERIFY(f.server.sent.value(path) < kBuffered);
    }

    // Through the whole update: the progress window closes with a message.
    void oversizedArchiveRefused()
    {
        Fixture f;
        const QByteArray archive = f.archiveWith({file("quandrell-kv7", QByteArray(300 * 1024, 'p'), 0755)});
        f.publish("1303281", archive + QByteArray(300 * 1024, 'z'), "1303281");
        const auto before = Snapshot(f.dir.path());
        f.update.CheckVersion(false);
        QTRY_VERIFY(!f.messages.isEmpty() && f.idle());
        f.checkRefused(before, QStringLiteral("larger than this program accepts"));
    }

    // A server that trickles keeps nothing pending: a check ends after its
    // deadline, told in plain words only when asked for from the menu, and the
    // next check from the menu is answered.
    void tricklingVersionFile_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("from the menu") << true;
        QTest::newRow("at start-up") << false;
    }
    void tricklingVersionFile()
    {
        QFETCH(bool, direct);
        Fixture f;
        UpdateTestServer::Answer answer;
        answer.body = "1303281\n";
        answer.length = 1000;
        answer.trickleMs = 100;
        f.server.set(kVersionPath, answer);
        UpdateSettings::SetPageDeadlineForTests(1000);
        QElapsedTimer clock;
        clock.start();
        f.update.CheckVersion(direct);
        QTRY_VERIFY(f.idle());
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(f.messages, direct ? QStringList{kNoAnswer} : QStringList());

        f.server.set(kVersionPath, QByteArray("1303280"));
        f.update.CheckVersion(true);
        QTRY_VERIFY(f.idle());
        QCOMPARE(f.messages.last(), QStringLiteral("Your version is up to date."));
    }

    void tricklingDownload_data()
    {
        QTest::addColumn<bool>("signature");
        QTest::newRow("signature trickles") << true;
        QTest::newRow("archive trickles") << false;
    }
    void tricklingDownload()
    {
        QFETCH(bool, signature);
        Fixture f;
        const QByteArray archive = f.program();
        f.publish("1303281", archive, "1303281");
        UpdateTestServer::Answer answer;
        answer.body = signature ? f.maker.Sign(Statement("1303281", archive)) : archive;
        answer.trickleMs = 50;  // about 20 bytes a second
        UpdateSettings::SetPageDeadlineForTests(1000);
        UpdateSettings::SetStallForTests(1000, 1024);
        f.server.set(signature ? signaturePath("1303281") : archivePath("1303281"), answer);
        const auto before = Snapshot(f.dir.path());
        f.update.CheckVersion(false);
        QTRY_VERIFY_WITH_TIMEOUT(!f.messages.isEmpty() && f.idle(), 10000);
        f.checkRefused(before, kNoAnswer);
        QCOMPARE(f.messages.first(), kNoAnswer);
    }

    // A server that answers and then sends header lines without end is cut
    // off: the transfer ends within its deadline with a message, its connection
    // is closed at once, and the next check reaches a well-behaved server.
    void endlessHeaders_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::newRow("version check") << false;
        QTest::newRow("archive download") << true;
    }
    void endlessHeaders()
    {
        QFETCH(bool, archive);
        Fixture f;
        UpdateSettings::SetPageDeadlineForTests(2000);
        UpdateSettings::SetStallForTests(2000, 1024);
        const QByteArray program = f.program();
        f.publish("1303281", program, "1303281");
        const QByteArray flooded = archive ? archivePath("1303281") : kVersionPath;
        UpdateTestServer::Answer flood;
        flood.body = archive ? program : QByteArray("1303281\n");
        flood.endlessHeaders = true;
        f.server.set(flooded, flood);
        const auto before = Snapshot(f.dir.path());
        QElapsedTimer clock;
        clock.start();
        f.update.CheckVersion(true);
        QTRY_VERIFY_WITH_TIMEOUT(!f.messages.isEmpty() && f.idle(), 10000);
        QVERIFY2(clock.elapsed() < 2000 + 1000, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(f.server.hungUp.contains(flooded));
        QVERIFY(f.server.headerBytesSent.value(flooded) < kBuffered);
        if (archive) {
            f.checkRefused(before, QStringLiteral("more than the program accepts"));
        } else {
            QCOMPARE(f.messages, QStringList{QStringLiteral(
                                     "The version check failed: The update server sent more than the program accepts.")});
        }

        f.messages.clear();
        f.server.set(kVersionPath, QByteArray("1303280"));
        f.update.CheckVersion(true);
        QTRY_VERIFY(!f.messages.isEmpty() && f.idle());
        QCOMPARE(f.messages, QStringList{QStringLiteral("Your version is up to date.")});
    }

    // Redirects are followed, to another web page only and not forever.
    void redirects_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<int>("requests");
        QTest::newRow("path on the same server") << QByteArray("/moved.ver") << true << 2;
        QTest::newRow("full address") << QByteArray("http://HOST/moved.ver") << true << 2;
        QTest::newRow("to a local file") << QByteArray("file:///etc/hostname") << false << 1;
        QTest::newRow("to ftp") << QByteArray("ftp://HOST/moved.ver") << false << 1;
        QTest::newRow("without end") << QByteArray("/quandrellkv7.ver") << false << 51;
    }
    void redirects()
    {
        QFETCH(QByteArray, location);
        QFETCH(bool, followed);
        QFETCH(int, requests);
        Fixture f;
        UpdateSettings::SetPageDeadlineForTests(30000);  // the redirect limit ends it, not the clock
        UpdateTestServer::Answer moved;
        moved.status = 302;
        moved.body = "moved";
        moved.location = location.replace("HOST", f.server.hostSpec().toLatin1());
        f.server.set(kVersionPath, moved);
        f.server.set("/moved.ver", QByteArray("1303280"));
        f.update.CheckVersion(true);
        QTRY_VERIFY(!f.messages.isEmpty() && f.idle());
        QCOMPARE(f.server.requests.size(), requests);
        QCOMPARE(f.server.connections, requests);  // nothing else was tried either
        QCOMPARE(f.server.requests.contains("/moved.ver"), followed);
        QCOMPARE(f.messages.size(), 1);
        if (followed)
            QCOMPARE(f.messages.first(), QStringLiteral("Your version is up to date."));
        else
            QVERIFY2(f.messages.first().startsWith(QStringLiteral("The version check failed")), qPrintable(f.messages.first()));
    }

    // The archive may be redirected too.
    void redirectedArchiveInstalls()
    {
        Fixture f;
        const QByteArray program = f.program();
        f.publish("1303281", program, "1303281");
        UpdateTestServer::Answer moved;
        moved.status = 301;
        moved.location = "/mirror/archive.zip";
        f.server.set(archivePath("1303281"), moved);
        f.server.set("/mirror/archive.zip", program);
        f.update.CheckVersion(false);
        QTRY_VERIFY2(f.quit, qPrintable(f.messages.join(QLatin1Char('|'))));
        QCOMPARE(ReadFile(f.running), QByteArray("new program"));
        QVERIFY(f.server.requests.contains("/mirror/archive.zip"));
    }

    // A slow download that keeps delivering more than the stall rule asks is
    // not cut off, however long it takes in all: here a fifth longer than a
    // stall window. libcurl measures the pace once a second, so a window of one
    // second could end on a measure taken over a few milliseconds; two are
    // always measured over a second at least.
    void slowButSteadyDownloadCompletes()
    {
        Fixture f;
        UpdateSettings::SetPageDeadlineForTests(30000);  // only the download is slow
        const int windowMs = 2000;
        UpdateSettings::SetStallForTests(windowMs, 20);
        Entry notes = file("notes.txt", QByteArray(80, 'n'));
        notes.stored = true;
        const QByteArray archive = f.archiveWith({file("quandrell-kv7", "new program", 0755), notes});
        f.publish("1303281", archive, "1303281");
        UpdateTestServer::Answer answer;
        answer.body = archive;
        answer.trickleMs = 8;  // 125 bytes a second: twelve times the 10 the rule asks
        f.server.set(archivePath("1303281"), answer);
        const qint64 takes = archive.size() * answer.trickleMs;
        QVERIFY2(takes > windowMs * 6 / 5, qPrintable(QString::number(takes)));
        QElapsedTimer clock;
        clock.start();
        f.update.CheckVersion(false);
        QTRY_VERIFY_WITH_TIMEOUT(f.quit || !f.messages.isEmpty(), 20000);
        QVERIFY2(f.quit, qPrintable(f.messages.join(QLatin1Char('|'))));
        QVERIFY2(clock.elapsed() >= takes, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ReadFile(f.running), QByteArray("new program"));
    }

    // The signature names the version: an older, genuinely signed archive is
    // refused under a newer number, and so is a longer number replaying it. The
    // number compared is the number signed: a fraction after our own version,
    // even beside the maker's genuine statement for it, offers nothing.
    void oldSignedArchiveRefused_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("signedFor");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("its own version") << QByteArray("1303281\n") << QByteArray("1303281") << Installed;
        QTest::newRow("older archive, newer number") << QByteArray("1303290\n") << QByteArray("1303281") << Refused;
        QTest::newRow("longer number, same six digits") << QByteArray("1303281999") << QByteArray("1303281") << Refused;
        QTest::newRow("signed for more digits") << QByteArray("1303281") << QByteArray("13032810") << Refused;
        QTest::newRow("own version, fraction after") << QByteArray("1303280.5") << QByteArray("1303280") << UpToDate;
        QTest::newRow("own version, more after") << QByteArray("1303280.9 beta") << QByteArray("1303280") << UpToDate;
        QTest::newRow("newer version, fraction after") << QByteArray("1303281.5") << QByteArray("1303281") << Installed;
    }
    void oldSignedArchiveRefused()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, signedFor);
        QFETCH(Outcome, outcome);
        Fixture f;
        f.publish(version, f.program(), signedFor);
        const auto before = Snapshot(f.dir.path());
        // Only a check from the menu says "up to date".
        f.update.CheckVersion(outcome == UpToDate);
        QTRY_VERIFY(f.quit || (!f.messages.isEmpty() && f.idle()));
        switch (outcome) {
        case Installed:
            QVERIFY2(f.quit, qPrintable(f.messages.join(QLatin1Char('|'))));
            QCOMPARE(ReadFile(f.running), QByteArray("new program"));
            break;
        case Refused:
            f.checkRefused(before, QStringLiteral("signature"));
            break;
        case UpToDate:
            QCOMPARE(f.messages, QStringList{QStringLiteral("Your version is up to date.")});
            QCOMPARE(f.server.requests, QList<QByteArray>{kVersionPath});
            QCOMPARE(Snapshot(f.dir.path()), before);
            QVERIFY(!f.quit);
            break;
        }
    }

    // An old copy still beside the running one goes to the Trash, as at start-up;
    // it is deleted only when the Trash refuses it.
    void oldCopyInTheWay_data()
    {
        QTest::addColumn<bool>("trashWorks");
        QTest::newRow("moved to the Trash") << true;
        QTest::newRow("Trash refuses: deleted") << false;
    }
    void oldCopyInTheWay()
    {
        QFETCH(bool, trashWorks);
        Fixture f;
        const QString oldCopy = f.dir.filePath(QStringLiteral("OLD quandrell-kv7"));
        QVERIFY(WriteFile(oldCopy, "older program"));
        const QString trash = f.scratch.filePath(QStringLiteral("Trash"));
        QDir().mkpath(trash);
        QStringList trashed;
        UpdateSettings::SetTrashForTests([&](const QString &path) {
            trashed << QFileInfo(path).fileName();
            return trashWorks && QFile::rename(path, trash + QStringLiteral("/moved"));
        });
        f.publish("1303281", f.program(), "1303281");
        f.update.CheckVersion(false);
        QTRY_VERIFY2(f.quit, qPrintable(f.messages.join(QLatin1Char('|'))));
        QCOMPARE(trashed, QStringList{QStringLiteral("OLD quandrell-kv7")});
        QCOMPARE(ReadFile(trash + QStringLiteral("/moved")), trashWorks ? QByteArray("older program") : QByteArray("<missing>"));
        QCOMPARE(ReadFile(oldCopy), QByteArray("old program"));
        QCOMPARE(ReadFile(f.running), QByteArray("new program"));
    }

    // The system's own Trash, in a home of the test's own.
    void oldCopyToTheRealTrash()
    {
        QTemporaryDir home;
        EnvironmentOverride environment;
        environment.set("HOME", QFile::encodeName(home.path()));
        environment.set("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("data"))));
        const QString folder = home.filePath(QStringLiteral("programs"));
        QDir().mkpath(folder);
        const QString oldCopy = folder + QStringLiteral("/OLD quandrell-kv7");
        QVERIFY(WriteFile(oldCopy, "older program"));
        QVERIFY(UpdateSettings::MoveToTrash(oldCopy));
        QVERIFY(!QFileInfo::exists(oldCopy));
        QCOMPARE(ReadFile(home.filePath(QStringLiteral("data/Trash/files/OLD quandrell-kv7"))), QByteArray("older program"));
    }

    // Without a data folder the system's move lands in files/ and info/ under
    // the working folder. The data folder is made first when it can be; when it
    // cannot, the move is undone and reported as failed, so the old copy is
    // never said to be in the Trash when it is not.
    void trashWithoutDataFolder_data()
    {
        QTest::addColumn<bool>("dataFolderPossible");
        QTest::newRow("data folder made") << true;
        QTest::newRow("data folder impossible") << false;
    }
    void trashWithoutDataFolder()
    {
        QFETCH(bool, dataFolderPossible);
        QTemporaryDir root;
        const QString home = root.filePath(QStringLiteral("home"));
        const QString work = root.filePath(QStringLiteral("work"));
        const QString programs = root.filePath(QStringLiteral("programs"));
        for (const QString &folder : {home, work, programs})
            QVERIFY(QDir().mkpath(folder));
        if (!dataFolderPossible)
            QVERIFY(WriteFile(home + QStringLiteral("/.local"), "a file where the folder would go"));
        const QString oldCopy = programs + QStringLiteral("/OLD quandrell-kv7");
        QVERIFY(WriteFile(oldCopy, "older program"));

        EnvironmentOverride environment;
        environment.set("HOME", QFile::encodeName(home));
        environment.unset("XDG_DATA_HOME");
        const QString savedWork = QDir::currentPath();
        QDir::setCurrent(work);
        const bool moved = UpdateSettings::MoveToTrash(oldCopy);
        QDir::setCurrent(savedWork);

        QCOMPARE(moved, dataFolderPossible);
        QCOMPARE(Snapshot(work), (QMap<QString, QByteArray>{}));
        if (dataFolderPossible) {
            QVERIFY(!QFileInfo::exists(oldCopy));
            QCOMPARE(ReadFile(home + QStringLiteral("/.local/share/Trash/files/OLD quandrell-kv7")),
                     QByteArray("older program"));
        } else {
            QCOMPARE(ReadFile(oldCopy), QByteArray("older program"));
            QCOMPARE(Snapshot(programs).keys(), QStringList{QStringLiteral("OLD quandrell-kv7")});
        }
    }

    // Which folders count as a Trash: the home one and the per-disk ones of
    // this user, never a folder that merely holds files/ and info/.
    void trashFolders_data()
    {
        const QString uid = QString::number(::getuid());
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("isTrash");
        QTest::newRow("home Trash") << QStringLiteral("DATA/Trash") << true;
        QTest::newRow("disk, shared .Trash") << QStringLiteral("/media/disk/.Trash/") + uid << true;
        QTest::newRow("disk, own .Trash-uid") << QStringLiteral("/media/disk/.Trash-") + uid << true;
        QTest::newRow("another user's") << QStringLiteral("/media/disk/.Trash-") + uid + QLatin1Char('0') << false;
        QTest::newRow("uid folder outside .Trash") << QStringLiteral("/media/disk/Trash/") + uid << false;
        QTest::newRow("working folder") << QStringLiteral("/tmp/work") << false;
        QTest::newRow("Trash beside the data folder") << QStringLiteral("DATA/other/Trash") << false;
    }
    void trashFolders()
    {
        QFETCH(QString, folder);
        QFETCH(bool, isTrash);
        QTemporaryDir data;
        EnvironmentOverride environment;
        environment.set("XDG_DATA_HOME", QFile::encodeName(data.path()));
        QCOMPARE(Trash::IsTrashFolder(folder.replace(QStringLiteral("DATA"), data.path())), isTrash);
    }

    // Staging folders a crashed update left are removed at the next start; one
    // that a running update holds is not.
    void leftoverStagingRemoved()
    {
        QTemporaryDir dir;
        QDir folder(dir.path());
        QVERIFY(folder.mkpath(QStringLiteral(".kv7-update-nolock/inner")));
        QVERIFY(WriteFile(dir.filePath(QStringLiteral(".kv7-update-nolock/inner/part")), "x"));
        QVERIFY(folder.mkpath(QStringLiteral(".kv7-update-crashed")));
        QVERIFY(WriteFile(dir.filePath(QStringLiteral(".kv7-update-crashed/")) + QLatin1String(StagingFolder::kLockName), ""));
        QVERIFY(folder.mkpath(QStringLiteral(".kv7-other")));
        QVERIFY(WriteFile(dir.filePath(QStringLiteral("quandrell-kv7")), "program"));
        StagingFolder running(dir.path());
        QVERIFY(running.isValid());
        QVERIFY(WriteFile(running.path() + QStringLiteral("/quandrell-kv7"), "being extracted"));

        QCOMPARE(StagingFolder::RemoveLeftovers(dir.path()), 2);
        const QString held = QFileInfo(running.path()).fileName();
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral(".kv7-other"), held, QStringLiteral("quandrell-kv7")}));
        QCOMPARE(ReadFile(running.path() + QStringLiteral("/quandrell-kv7")), QByteArray("being extracted"));
    }
};

QTEST_MAIN(UpdateLimits)
#include "tst_update_limits.moc"
