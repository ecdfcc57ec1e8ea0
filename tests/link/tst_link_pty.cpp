// The link end to end over pseudo-terminals against the simulated unit:
// identification, requests and their acknowledgements, replies that arrive in
// pieces or with bytes behind them, give-up, unplugging and auto-detection.
#include "PtyLinkFixture.h"
#include "RequestLogMatch.h"

#include "link/AutoDetect.h"
#include "link/BGThread.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

class LinkPtyTest : public QObject
{
    Q_OBJECT
private slots:
    void identifiesAndAcknowledges();
    void programmingModeIsLeft();
    void faultyRepliesStillAccepted_data();
    void faultyRepliesStillAccepted();
    void shortReplyRetried();
    void lateReplyRetryIsOnRecord();
    void retryBeforeClearExcusesNoRepeat();
    void silentProbeGivesUpAndDisconnects();
    void unplugDisconnectsAtOnce();
    void extraPortsListedWhileTheyExist();
    void autoDetectWithoutAdapter();
    void autoDetectOneAdapter();
    void autoDetectUnitOnSecondAdapter();
    void watcherConnectsUnitPluggedIn();
    void detectionSurvivesAStall_data();
    void detectionSurvivesAStall();
};

void LinkPtyTest::identifiesAndAcknowledges()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    f.sim.setRevision(12);
    QVERIFY(f.connectToSim());
    QCOMPARE(Spec::Revision, 12);
    QVERIFY(!f.link->PMode);
    QCOMPARE(f.events, (QStringList{"CallConnect", "Connecting", "Connected", "Succeeded VV"}));
    f.link->AddPacket(AckO, "sl");
    f.link->AddPacket(ReadBack, "rf");
    f.link->AddPacket(AckO, "sr");
    QVERIFY(f.waitFor([&] { return f.events.contains(QStringLiteral("Succeeded sr")); }));
    QCOMPARE(f.events.mid(4), (QStringList{"Succeeded sl", "Succeeded rf", "Succeeded sr"}));
    COMPARE_REQUESTS(f.sim.requestLog(), (QList<QByteArray>{"VV", "sl", "rf", "sr"}), f.link->retriedRequests());
}

void LinkPtyTest::programmingModeIsLeft()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    f.sim.setProgrammingMode(true);
    Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
    f.link->Connect();
    // "22", then the link's own "E" and a new identification.
    QVERIFY(f.waitFor([&] { return f.events.count(QStringLiteral("Succeeded VV")) == 2; }));
    QCOMPARE(RequestLogMatch::withoutRetries(f.sim.requestLog(), f.link->retriedRequests()).mid(0, 3),
             (QList<QByteArray>{"VV", "E", "VV"}));
    QVERIFY(!f.link->PMode);
}

void LinkPtyTest::faultyRepliesStillAccepted_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<QByteArray>("junk");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("split") << true << QByteArray() << 0;
    QTest::newRow("trailing bytes") << false << QByteArray("xyz") << 0;
    QTest::newRow("late but in time") << false << QByteArray() << 200;
}

// A reply in two pieces is collected; bytes behind a reply are dropped; a reply
// later than a timer tick but inside the time-out is accepted.
void LinkPtyTest::faultyRepliesStillAccepted()
{
    QFETCH(bool, split);
    QFETCH(QByteArray, junk);
    QFETCH(int, delayMs);
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    kv7sim::Faults faults;
    faults.splitReply = split;
    faults.trailingJunk = junk;
    faults.delayMs = delayMs;
    f.sim.setFaults(faults);
    QVERIFY(f.connectToSim());
    f.link->AddPacket(ReadBack, "ri");
    f.link->AddPacket(AckO, "sl");
    QVERIFY(f.waitFor([&] { return f.events.contains(QStringLiteral("Succeeded sl")); }));
    QVERIFY(f.events.contains(QStringLiteral("Succeeded ri")));
    // Nothing but the link's own retries, should the machine be too busy to
    // take even the late reply in time.
    COMPARE_REQUESTS(f.sim.requestLog(), (QList<QByteArray>{"VV", "ri", "sl"}), f.link->retriedRequests());
}

void LinkPtyTest::shortReplyRetried()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    kv7sim::Faults shortOnce;
    shortOnce.shortReply = true;
    f.sim.setFaults(shortOnce);
    int requests = 0;
    QObject::connect(&f.sim, &kv7sim::SimUnit::requestReceived, [&](const QByteArray &) {
        if (++requests == 2)
            f.sim.setFaults({});
    });
    QVERIFY(f.connectToSim());  // "TD" alone times out; the second "VV" is answered whole
    COMPARE_REQUESTS(f.sim.requestLog(), (QList<QByteArray>{"VV", "VV"}), f.link->retriedRequests());
}

// An object write answered later than its short time-out reaches the unit
// twice; the repeat is on the link's record, and only with that record does the
// unit's log match the requests queued.
void LinkPtyTest::lateReplyRetryIsOnRecord()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    QVERIFY(f.connectToSim());
    const QByteArray text = QByteArray("wt\x01") + QByteArray(21, 'k') + 'O';
    int texts = 0;
    QObject::connect(&f.sim, &kv7sim::SimUnit::requestReceived, [&](const QByteArray &r) {
        kv7sim::Faults late;
        late.delayMs = r == text && ++texts == 1 ? 400 : 0;
        f.sim.setFaults(late);
    });
    f.link->AddPacket(AckO, text);
    QVERIFY(f.waitFor([&] { return f.events.contains("Succeeded " + QString::fromLatin1(text)); }));
    const QList<QByteArray> log = f.sim.requestLog();
    QVERIFY(texts >= 2);
    QVERIFY(f.link->retriedRequests().contains(text));
    COMPARE_REQUESTS(log, (QList<QByteArray>{"VV", text}), f.link->retriedRequests());
    QVERIFY(!RequestLogMatch::mismatch(log, {"VV", text}, {}).isEmpty());
}

// A retry the link made before the unit's log was cleared excuses no repeat
// after the clear: a request queued twice is told from a retry.
void LinkPtyTest::retryBeforeClearExcusesNoRepeat()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    QVERIFY(f.connectToSim());
    kv7sim::Faults late;
    late.lateRequest = "rf";
    late.lateMs = 1000;  // past the 40-tick time-out: "rf" is written again
    f.sim.setFaults(late);
    f.link->AddPacket(ReadBack, "rf");
    QVERIFY(f.waitFor([&] { return f.events.contains("Succeeded rf") && !f.link->Draining(); }));
    QCOMPARE(f.link->retriedRequests(), QList<QByteArray>{"rf"});
    f.sim.setFaults({});
    f.sim.clearLog();

    f.link->AddPacket(ReadBack, "rf");
    f.link->AddPacket(ReadBack, "rf");
    QVERIFY(f.waitFor([&] { return f.events.count("Succeeded rf") == 3 && !f.link->CurrentPacket; }));
    const QList<QByteArray> log = f.sim.requestLog();
    COMPARE_REQUESTS(log, (QList<QByteArray>{"rf", "rf"}), f.link->retriedRequests());
    QVERIFY2(!RequestLogMatch::mismatch(log, {"rf"}, f.link->retriedRequests()).isEmpty(),
             "a request queued twice passed as a retry");
}

void LinkPtyTest::silentProbeGivesUpAndDisconnects()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    QVERIFY(f.connectToSim());
    kv7sim::Faults silent;
    silent.silent = true;
    f.sim.setFaults(silent);
    f.link->AddPacket(AckO, QByteArray("wf\x05"));
    QVERIFY(f.waitFor([&] { return !f.link->Opened; }));
    QCOMPARE(f.events.mid(4), (QStringList{"Disconnected", QStringLiteral("GaveUp wf\x05")}));
    QCOMPARE(f.sim.requestLog().count(QByteArray("wf\x05")), 2);
}

void LinkPtyTest::unplugDisconnectsAtOnce()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    QVERIFY(f.connectToSim());
    f.link->AddPacket(AckO, "sl");
    Spec::WaitR = true;
    f.sim.unplug();
    QVERIFY(f.waitFor([&] { return !f.link->Opened; }, 2000));
    QVERIFY(!f.link->PortOpen());
    QVERIFY(!Spec::WaitR);
    QVERIFY(f.link->Packets.isEmpty());
    QCOMPARE(f.events.last(), QStringLiteral("Disconnected"));
    QCOMPARE(f.events.count(QStringLiteral("Disconnected")), 1);
}

void LinkPtyTest::extraPortsListedWhileTheyExist()
{
    PtyLinkFixture f;
    SerialPorts::ResetSource();  // the real list, extra ports included
    QVERIFY(f.startSim());
    const int withSim = SerialPorts::Count();
    const auto found = SerialPorts::Find(QString::fromLatin1(kv7sim::SimUnit::LinkName));
    QVERIFY(found.has_value());
    QCOMPARE(found->path, f.sim.linkPath());
    f.sim.unplug();
    QCOMPARE(SerialPorts::Count(), withSim - 1);
    QVERIFY(!SerialPorts::Find(QString::fromLatin1(kv7sim::SimUnit::LinkName)).has_value());
}

void LinkPtyTest::autoDetectWithoutAdapter()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    // The unit is there, but on a port that is not a USB adapter's.
    const QString other = f.dir.filePath(QStringLiteral("ttyACM-sim"));
    QVERIFY(QFile::link(f.sim.linkPath(), other));
    f.setExtraPorts({other});
    Spec::DataPort = QStringLiteral("None");
    QVERIFY(Spec::AutoDetect());
    QVERIFY(!f.link->Opened);
    QVERIFY(f.sim.requestLog().isEmpty());
    QCOMPARE(Spec::DataPort, QStringLiteral("None"));
    QVERIFY(!Spec::Detecting);
    QCOMPARE(f.listPortsCalls, 1);
    QVERIFY(f.events.isEmpty());
}

void LinkPtyTest::autoDetectOneAdapter()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    Spec::DataPort = QStringLiteral("None");
    QVERIFY(Spec::AutoDetect());
    QVERIFY(f.link->isConnected);
    QCOMPARE(Spec::DataPort, QString::fromLatin1(kv7sim::SimUnit::LinkName));
    QVERIFY(!Spec::Detecting);
    QVERIFY(!Spec::Detected);
    QCOMPARE(f.listPortsCalls, 2);
}

void LinkPtyTest::autoDetectUnitOnSecondAdapter()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    SilentTerminal empty;
    const QString emptyLink = f.dir.filePath(QStringLiteral("ttyUSB-empty"));
    QVERIFY(empty.start(emptyLink));
    f.setExtraPorts({emptyLink, f.sim.linkPath()});
    Spec::DataPort = QStringLiteral("None");
    QVERIFY(Spec::AutoDetect());
    QVERIFY(f.link->isConnected);
    QCOMPARE(f.link->PortName(), QString::fromLatin1(kv7sim::SimUnit::LinkName));
    QCOMPARE(Spec::DataPort, QString::fromLatin1(kv7sim::SimUnit::LinkName));
    QCOMPARE(f.events, (QStringList{"CallConnect", "Connecting", "Disconnected",
                                    "CallConnect", "Connecting", "Connected", "Succeeded VV"}));
}

// The watcher's first check after the start finds the port count changed and
// connects the unit it detects.
void LinkPtyTest::watcherConnectsUnitPluggedIn()
{
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    BGThread watcher;
    for (int pass = 0; pass < BGThread::kPassesPerCheck; ++pass)
        watcher.Event_Run();
    QVERIFY(!f.link->Opened);  // no check before the 81st pass
    watcher.Event_Run();
    QCOMPARE(watcher.CurPorts, 1);
    QCOMPARE(watcher.Count, 0);
    QVERIFY(f.link->isConnected);
    QCOMPARE(Spec::DataPort, QString::fromLatin1(kv7sim::SimUnit::LinkName));
    // Unchanged count with the link closed: no scan at all.
    f.link->Disconnect();
    f.events.clear();
    for (int pass = 0; pass <= BGThread::kPassesPerCheck; ++pass)
        watcher.Event_Run();
    QVERIFY(f.events.isEmpty());
}

// The watcher's scan opens the unit's port and asks it to identify itself. A
// stall of the event handling right there (a slow walk of the port list, a long
// paint; half a second on the program's clock here) must not make the scan give
// up a unit that was not yet asked, or whose answer waits unread: the watcher
// does not scan again for the same port count, and the window would stay
// "Disconnected" with the unit plugged in.
void LinkPtyTest::detectionSurvivesAStall_data()
{
    QTest::addColumn<QString>("stallAt");
    QTest::newRow("port open, identification not yet written") << "open";
    QTest::newRow("identification written, answer not yet read") << "asked";
    QTest::newRow("port list walked by the probe timer meanwhile") << "list";
}
void LinkPtyTest::detectionSurvivesAStall()
{
    QFETCH(QString, stallAt);
    PtyLinkFixture f;
    QVERIFY(f.startSim());
    QElapsedTimer real;
    real.start();
    qint64 stalledMs = 0;
    Clock::SetSource([&] { return real.elapsed() + stalledMs; });
    const auto restoreClock = qScopeGuard([] { Clock::ResetSource(); });
    int stalls = 0;
    const auto stall = [&] {
        if (stalls == 0) {
            ++stalls;
            stalledMs += 500;
        }
    };
    if (stallAt == u"asked") {
        QObject::connect(&f.sim, &kv7sim::SimUnit::requestReceived, [&](const QByteArray &request) {
            if (request == "VV")
                stall();
        });
    } else if (stallAt == u"open") {
        QObject::connect(f.link.get(), &SuperSerial::Connecting, [&] { QTimer::singleShot(0, stall); });
    } else {
        // The window's probe timer reads the list just after the open, and that
        // read takes half a second.
        SerialPorts::SetSourceForTests([&] {
            if (f.link->Opened)
                stall();
            return SerialPorts::ExtraPorts();
        });
        QObject::connect(f.link.get(), &SuperSerial::Connecting, [] {
            QTimer::singleShot(0, [] { SerialPorts::Count(); });
        });
    }
    BGThread watcher;
    for (int pass = 0; pass <= BGThread::kPassesPerCheck; ++pass)
        watcher.Event_Run();
    QCOMPARE(stalls, 1);
    QVERIFY(f.link->isConnected);
    QCOMPARE(Spec::DataPort, QString::fromLatin1(kv7sim::SimUnit::LinkName));
    QCOMPARE(f.sim.requestLog(), QList<QByteArray>{"VV"});
    QCOMPARE(f.events, (QStringList{"CallConnect", "Connecting", "Connected", "Succeeded VV"}));
}

QTEST_MAIN(LinkPtyTest)
#include "tst_link_pty.moc"
