// The port watcher on its own timer, with the main window and the simulated
// unit: a unit unplugged and plugged back at any point of the watcher's cycle is
// identified again once it stays plugged in, each change earning one scan; a
// Disconnect the user chose stays; the link probe repeats only a back-light
// level the unit is known to hold.
#include "app/App.h"
#include "app/TestShard.h"
#include "app/Clock.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "link/BGThread.h"
#include "link/PtyLinkFixture.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "sim/SimUnit.h"
#include "ui/VOZErod.h"
#include "ui/WindowFixture.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <limits>
#include <memory>

namespace {
const QString kSimName = QString::fromLatin1(kv7sim::SimUnit::LinkName);

bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    Waits::WaitUntil([&] { return done() || deadline.hasExpired(); });
    return done();
}

// Where in the watcher's cycle the unit is pulled out.
enum class Phase {
    CheckRead,        // as the check is about to read the port count
    Settle,           // while the scan lets new adapters settle
    OtherAdapter,     // while the scan tries the adapter listed before the unit's
    ConnectWait,      // in Connect's wait on the unit's port, before it opens
    Identification,   // the port open, the unit asked to identify itself
    WatcherConnect,   // in the watcher's own Connect (after a scan that found nothing), in its wait
    WatcherConnectStart, // as the watcher's own Connect begins, before it looks the port up
};

// When the user presses Disconnect during a check of the watcher.
enum class Press {
    InTheSettle,      // in the settle pause, once a Connect by hand identified the unit
    SettleLastTick,   // the same, in the settle pause's last tick
    PortOpened,       // in the scan's try of the unit's port: open, "VV" not yet written
    RequestReceived,  // as the unit receives "VV"
    ReplySent,        // just after the unit's answer left
};
} // namespace
Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(Press)

class LinkReplugTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void replugAtEveryPhase_data();
    void replugAtEveryPhase();
    void unplugInTheUsersConnect_data();
    void unplugInTheUsersConnect();
    void replugSequences_data();
    void replugSequences();
    void oneScanForAFailureThenTheCount();
    void otherAdapterPulledDuringAScan_data();
    void otherAdapterPulledDuringAScan();
    void disconnectAfterConnectByHandStays_data();
    void disconnectAfterConnectByHandStays();
    void disconnectDuringAScanConnectsNothing_data();
    void disconnectDuringAScanConnectsNothing();
    void probeAfterConnectByHand();
    void probeAfterAReadGaveUp_data();
    void probeAfterAReadGaveUp();

private:
    // The unit's port, with a silent adapter listed before or after it.
    void listPorts(bool adapterFirst);
    void startWatcher(int passesDone = 0);
    bool identified() const { return m_window->Sline->isConnected; }
    // Identified and read back, the link quiet.
    bool connectedAndRead(int ms = 10000);
    // Connects the unit from the Com page and waits for its read-back.
    bool connectByHand();
    // Lets n more checks of the watcher run.
    bool letChecksRun(int n);
    // Plugs the unit back in and leaves it: it is identified again within two
    // checks of the watcher.
    void plugBackInForGood();

    QTemporaryDir m_dir;
    kv7sim::SimUnit *m_sim = nullptr;
    std::unique_ptr<SilentTerminal> m_adapter;
    VOZErod *m_window = nullptr;
    QStringList m_messages;
};

void LinkReplugTest::init()
{
    if (TestShard::CaseRunsElsewhere())
        QSKIP("This case runs in another process of this test.");
    WindowFixture::PrepareForUnit();
    MsgBoxForTests::SetSink([this](const QString &text) { m_messages << text; });
    m_messages.clear();
    m_sim = new kv7sim::SimUnit;
    QVERIFY(m_sim->start(m_dir.path()));
    PtyLinkFixture::setExtraPorts({m_sim->linkPath()});
    m_window = VOZErod::instance();
    QVERIFY(m_window && m_window->ConButton && m_window->stat);
}

void LinkReplugTest::cleanup()
{
    delete App::TheThread;
    App::TheThread = nullptr;
    WindowFixture::CloseAfterUnit();
    m_window = nullptr;
    delete m_sim;
    m_sim = nullptr;
    m_adapter.reset();
    Spec::Detecting = false;
    Spec::DetectStopped = false;
}

void LinkReplugTest::listPorts(bool adapterFirst)
{
    m_adapter = std::make_unique<SilentTerminal>();
    const QString adapter = m_dir.filePath(adapterFirst ? QStringLiteral("ttyUSB-adapter") : QStringLiteral("ttyUSB-other"));
    QVERIFY(m_adapter->start(adapter));
    PtyLinkFixture::setExtraPorts(adapterFirst ? QStringList{adapter, m_sim->linkPath()}
                                               : QStringList{m_sim->linkPath(), adapter});
}

void LinkReplugTest::startWatcher(int passesDone)
{
    App::TheThread = new BGThread;
    App::TheThread->CurPorts = SerialPorts::Count();
    App::TheThread->Count = passesDone;
    App::TheThread->Run();
}

bool LinkReplugTest::connectedAndRead(int ms)
{
    return waitFor([&] {
        return identified() && m_sim->requestLog().contains("rz") && !m_window->Sline->CurrentPacket
               && m_window->Sline->Packets.isEmpty();
    }, ms);
}

bool LinkReplugTest::connectByHand()
{
    Spec::DataPort = kSimName;
    m_window->ListPorts();
    m_window->ConButton->click();
    return connectedAndRead();
}

bool LinkReplugTest::letChecksRun(int n)
{
    const int until = App::TheThread->Checks + n;
    // A check with a scan is over once the watcher is idle again.
    return waitFor([&] { return App::TheThread->Checks >= until && !App::TheThread->Checking(); }, 8000 * n);
}

void LinkReplugTest::plugBackInForGood()
{
    m_sim->clearLog();
    QVERIFY(m_sim->start(m_dir.path()));
    const int checksAtReturn = App::TheThread->Checks;
    QVERIFY2(waitFor([&] { return identified(); }, 15000), "the unit was never found again");
    const int checks = App::TheThread->Checks - checksAtReturn;
    QVERIFY2(checks <= 2, qPrintable(QStringLiteral("found after %1 checks").arg(checks)));
    QCOMPARE(m_sim->requestLog().value(0), QByteArray("VV"));
    QCOMPARE(m_window->Sline->PortName(), kSimName);
}

// The unit goes in while the program runs with an adapter and no unit; the
// check that notices it is where it is pulled out again, at the phase given;
// it goes back in before the next check reads the count, or after. Once back it
// is identified within two checks.
void LinkReplugTest::replugAtEveryPhase_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<bool>("adapterFirst");
    QTest::addColumn<bool>("backAfterNextRead");
    const struct
    {
        const char *name;
        Phase phase;
        bool adapterFirst;
    } phases[] = {
        {"at the check's read", Phase::CheckRead, true},
        {"in the settle", Phase::Settle, true},
        {"while the adapter before it is tried", Phase::OtherAdapter, true},
        {"in Connect's wait on its port", Phase::ConnectWait, true},
        {"in the identification wait", Phase::Identification, true},
        {"in the identification wait, the adapter tried next", Phase::Identification, false},
        {"in the watcher's own Connect", Phase::WatcherConnect, true},
        {"as the watcher's own Connect begins", Phase::WatcherConnectStart, true},
    };
    for (const auto &p : phases) {
        QTest::addRow("%s, back before the next check", p.name) << p.phase << p.adapterFirst << false;
        QTest::addRow("%s, back after the next check's read", p.name) << p.phase << p.adapterFirst << true;
    }
}

void LinkReplugTest::replugAtEveryPhase()
{
    QFETCH(Phase, phase);
    QFETCH(bool, adapterFirst);
    QFETCH(bool, backAfterNextRead);
    listPorts(adapterFirst);
    // The user had the unit's port chosen: the watcher's own Connect opens it.
    Spec::DataPort = kSimName;
    m_window->ListPorts();
    m_sim->unplug();
    startWatcher();
    QVERIFY(letChecksRun(1));  // the adapter alone, counted
    QVERIFY(!m_window->Sline->Opened);

    SuperSerial *link = m_window->Sline;
    BGThread *watcher = App::TheThread;
    bool pulled = false;
    int checksAtPull = 0;
    const auto pull = [&] {
        if (pulled)
            return;
        pulled = true;
        checksAtPull = watcher->Checks;
        m_sim->unplug();
    };
    // Callbacks, not the test's own wait: the scan's waits run inside the
    // watcher's timer, above this test's wait.
    QTimer later;  // a pull inside Connect's wait, once it is under way
    later.setSingleShot(true);
    connect(&later, &QTimer::timeout, this, pull);
    const auto pullSoon = [&] { later.start(50); };
    const bool watcherConnect = phase == Phase::WatcherConnect || phase == Phase::WatcherConnectStart;
    connect(link, &SuperSerial::CallConnect, this, [&] {
        if (phase == Phase::OtherAdapter && Spec::Detecting && Spec::DataPort != kSimName)
            pull();
        else if (phase == Phase::ConnectWait && Spec::Detecting && Spec::DataPort == kSimName)
            pullSoon();
        else if (phase == Phase::WatcherConnect && watcher->Checking() && !Spec::Detecting)
            pullSoon();
        else if (phase == Phase::WatcherConnectStart && watcher->Checking() && !Spec::Detecting)
            pull();
    });
    connect(link, &SuperSerial::Connecting, this, [&] {
        if (phase == Phase::Identification && Spec::Detecting && link->PortName() == kSimName)
            pull();
    });
    QTimer settle;
    connect(&settle, &QTimer::timeout, this, [&] {
        if (phase == Phase::Settle && watcher->Checking() && !Spec::Detecting)
            pull();
    });
    settle.start(5);
    // The watcher's own Connect opens the unit's port only when the scan found
    // no unit there: the unit stays silent through the scan.
    if (watcherConnect)
        m_sim->setFaults({.silent = true});
    QVERIFY(m_sim->start(m_dir.path()));  // plugged in
    if (phase == Phase::CheckRead) {
        QVERIFY(waitFor([&] { return watcher->Count >= BGThread::kPassesPerCheck; }, 4000));
        pull();
    }
    QVERIFY(waitFor([&] { return pulled; }, 8000));
    settle.stop();
    disconnect(link, nullptr, this, nullptr);
    m_sim->setFaults({});
    QVERIFY(waitFor([&] { return !link->Opened || identified(); }, 3000));

    if (backAfterNextRead)
        QVERIFY(waitFor([&] { return watcher->Checks > checksAtPull; }, 8000));
    else
        QVERIFY(waitFor([&] { return !watcher->Checking(); }, 8000));
    plugBackInForGood();
}

// The user presses Connect and the unit is pulled out during Connect's wait, so
// the open finds it gone; it comes back under the count the watcher last saw.
void LinkReplugTest::unplugInTheUsersConnect_data()
{
    QTest::addColumn<bool>("backAfterNextRead");
    QTest::newRow("back before the next check") << false;
    QTest::newRow("back after the next check's read") << true;
}

void LinkReplugTest::unplugInTheUsersConnect()
{
    QFETCH(bool, backAfterNextRead);
    startWatcher();
    QVERIFY(letChecksRun(1));  // the unit's port counted, the link closed
    Spec::DataPort = kSimName;
    m_window->ListPorts();
    QTimer later;
    later.setSingleShot(true);
    connect(&later, &QTimer::timeout, this, [this] { m_sim->unplug(); });
    later.start(100);  // Connect waits a third of a second before it opens
    m_window->ConButton->click();
    QVERIFY(!m_sim->isPlugged());
    QVERIFY(!m_window->Sline->Opened);
    const int checksAtPull = App::TheThread->Checks;
    if (backAfterNextRead)
        QVERIFY(waitFor([&] { return App::TheThread->Checks > checksAtPull; }, 8000));
    plugBackInForGood();
}

// Replugs a user makes by hand, a few seconds apart: each pair of gaps leaves
// the port count where the watcher saw it at some check.
void LinkReplugTest::replugSequences_data()
{
    QTest::addColumn<bool>("connectedFirst");
    QTest::addColumn<QList<int>>("gapsMs");  // out, in, out, in...
    QTest::newRow("connected; out 1.94 s, in 2.1 s, out 0.81 s, in") << true << QList<int>{1940, 2100, 810};
    QTest::newRow("no unit; in 2.2 s, out 0.3 s, in") << false << QList<int>{2200, 300};
    QTest::newRow("no unit; in 2.6 s, out 0.4 s, in") << false << QList<int>{2600, 400};
}

void LinkReplugTest::replugSequences()
{
    QFETCH(bool, connectedFirst);
    QFETCH(QList<int>, gapsMs);
    if (connectedFirst) {
        QVERIFY(connectByHand());
    } else {
        m_sim->unplug();
    }
    startWatcher();
    bool in = connectedFirst;
    for (const int gap : gapsMs) {
        if (in)
            m_sim->unplug();
        else
            QVERIFY(m_sim->start(m_dir.path()));
        in = !in;
        const QDeadlineTimer until(gap);
        QVERIFY(waitFor([&] { return until.hasExpired(); }, gap + 2000));
    }
    QVERIFY(!in);
    plugBackInForGood();
}

// A port failure owes one scan; with the unit away for good the count rule
// holds after it, so the watcher does not scan at every check.
void LinkReplugTest::oneScanForAFailureThenTheCount()
{
    QVERIFY(connectByHand());
    startWatcher();
    m_sim->unplug();
    QVERIFY(waitFor([&] { return !m_window->Sline->Opened; }, 2000));
    // Ten seconds with the unit away: six checks or so.
    QVERIFY(letChecksRun(6));
    QCOMPARE(App::TheThread->Scans, 1);
    QVERIFY(!App::TheThread->ScanOwed());
    QVERIFY(!m_window->Sline->Opened);
}

// At a fresh start two adapters are listed, the unit's second. The other one is
// pulled while the scan tries it, or as its try ends: the scan's next count ends
// it before the unit is tried, and the count the watcher keeps is already the
// new one. The change seen during the check owes a scan, which finds the unit.
void LinkReplugTest::otherAdapterPulledDuringAScan_data()
{
    QTest::addColumn<bool>("asItsTryEnds");
    QTest::newRow("pulled while it is tried") << false;
    QTest::newRow("pulled as its try ends") << true;
}

void LinkReplugTest::otherAdapterPulledDuringAScan()
{
    QFETCH(bool, asItsTryEnds);
    listPorts(true);
    SuperSerial *link = m_window->Sline;
    bool pulled = false;
    const auto pullTheOther = [&] {
        if (!pulled && Spec::Detecting && link->PortName() != kSimName) {
            pulled = true;
            m_adapter.reset();
        }
    };
    connect(link, &SuperSerial::Connecting, this, [&] {
        if (!asItsTryEnds)
            pullTheOther();
    });
    connect(link, &SuperSerial::Disconnected, this, [&] {
        if (asItsTryEnds)
            pullTheOther();
    });
    startWatcher();
    App::TheThread->CurPorts = 0;  // as at start: the first check scans
    QVERIFY(waitFor([&] { return pulled; }, 8000));
    disconnect(link, nullptr, this, nullptr);
    QVERIFY2(waitFor([&] { return identified(); }, 15000), "the unit was never found");
    QCOMPARE(link->PortName(), kSimName);
}

// After a port failure the user plugs the unit back and connects it before the
// watcher's next check, then disconnects, once the unit has identified itself or
// while it still shows "Connecting": the failure's scan is not run after that
// Disconnect.
void LinkReplugTest::disconnectAfterConnectByHandStays_data()
{
    QTest::addColumn<bool>("identifiedFirst");
    QTest::newRow("identified, then Disconnect") << true;
    QTest::newRow("Disconnect while connecting") << false;
}

void LinkReplugTest::disconnectAfterConnectByHandStays()
{
    QFETCH(bool, identifiedFirst);
    QVERIFY(connectByHand());
    startWatcher();
    m_sim->unplug();
    QVERIFY(waitFor([&] { return !m_window->Sline->Opened; }, 2000));
    QVERIFY(m_sim->start(m_dir.path()));
    if (identifiedFirst) {
        QVERIFY(connectByHand());
        // Found: nothing is owed any more.
        QVERIFY(!App::TheThread->ScanOwed());
    } else {
        m_sim->setFaults({.silent = true});
        m_window->ConButton->click();
        QCOMPARE(m_window->ConButton->text(), QStringLiteral("Connecting"));
        m_sim->setFaults({});
    }
    m_window->ConButton->click();
    QVERIFY(!m_window->Sline->Opened);
    m_sim->clearLog();
    QVERIFY(letChecksRun(2));
    QVERIFY(m_sim->requestLog().isEmpty());
    QVERIFY(!m_window->Sline->Opened);
    QCOMPARE(m_window->stat->text(), QStringLiteral("Status: Disconnected"));
}

// Disconnect pressed during a check ends it: no port is tried after it, the
// watcher connects nothing, and no scan is owed. In the settle pause the press
// follows a Connect by hand, at once or in the pause's last tick (the clock
// stands there until the press). In the scan's try it races the unit's answer to
// "VV": before it is asked, as it is asked, just after its answer left, and
// from a unit that answers late, up to the last tens of ms of the scan's wait
// for it (a third of a second).
void LinkReplugTest::disconnectDuringAScanConnectsNothing_data()
{
    QTest::addColumn<Press>("press");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("in the settle pause, after a Connect by hand") << Press::InTheSettle << 0;
    QTest::newRow("in the settle pause's last tick, after a Connect by hand") << Press::SettleLastTick << 0;
    QTest::newRow("before \"VV\"") << Press::PortOpened << 0;
    QTest::newRow("as the unit gets \"VV\"") << Press::RequestReceived << 0;
    QTest::newRow("just after its answer") << Press::ReplySent << 0;
    QTest::newRow("unit 150 ms late, just after its answer") << Press::ReplySent << 150;
    QTest::newRow("unit 260 ms late, just after its answer") << Press::ReplySent << 260;
}

void LinkReplugTest::disconnectDuringAScanConnectsNothing()
{
    QFETCH(Press, press);
    QFETCH(int, delayMs);
    listPorts(false);
    Spec::DataPort = kSimName;
    m_window->ListPorts();
    m_sim->unplug();
    startWatcher();
    QVERIFY(letChecksRun(1));
    BGThread *watcher = App::TheThread;
    const auto inTheSettle = [watcher] { return watcher->Checking() && !Spec::Detecting; };
    const bool inTheSettleRow = press == Press::InTheSettle || press == Press::SettleLastTick;
    // The settle pause counts 60 ticks from the watcher's refill of the port
    // list. For the last-tick row the clock stops at its 59th until the press.
    auto realTime = std::make_shared<QElapsedTimer>();
    realTime->start();
    const qint64 base = Clock::Milliseconds();
    auto stopAtMs = std::make_shared<qint64>(std::numeric_limits<qint64>::max());
    Clock::SetSource([realTime, base, stopAtMs] { return std::min(base + realTime->elapsed(), *stopAtMs); });
    qint64 lastSettleTick = -1;
    connect(m_window->port->model(), &QAbstractItemModel::rowsInserted, this, [&] {
        if (press == Press::SettleLastTick && lastSettleTick < 0 && inTheSettle()) {
            lastSettleTick = Clock::Ticks() + 59;
            *stopAtMs = (lastSettleTick * 1000 + 59) / 60;  // the first millisecond of that tick
        }
    });
    bool pressed = false;
    bool pressedOpen = false;
    bool pressedWhere = false;  // in the settle pause, or in the scan, as the row asks
    const auto pressDisconnect = [&] {
        if (pressed)
            return;
        pressed = true;
        // The press comes from the event loop, as a click does.
        QTimer::singleShot(0, this, [&, stopAtMs] {
            pressedWhere = inTheSettleRow ? inTheSettle() : Spec::Detecting;
            // Pressed while the button still offers Disconnect: a closed link
            // would make the press a Connect.
            pressedOpen = m_window->Sline->Opened;
            if (pressedOpen)
                m_window->ConButton->click();
            *stopAtMs = std::numeric_limits<qint64>::max();
        });
    };
    bool connectedByHand = false;
    QTimer settle;
    connect(&settle, &QTimer::timeout, this, [&] {
        if (inTheSettleRow && !connectedByHand && inTheSettle()) {
            connectedByHand = true;
            m_window->ConButton->click();
        }
        if (press == Press::SettleLastTick && connectedByHand && m_window->Sline->isConnected
            && Clock::Ticks() == lastSettleTick)
            pressDisconnect();
    });
    settle.start(5);
    connect(m_window->Sline, &SuperSerial::Connected, this, [&] {
        if (press == Press::InTheSettle && connectedByHand)
            pressDisconnect();
    });
    connect(m_window->Sline, &SuperSerial::Connecting, this, [&] {
        if (press == Press::PortOpened && Spec::Detecting)
            pressDisconnect();
    });
    connect(m_sim, &kv7sim::SimUnit::requestReceived, this, [&](const QByteArray &request) {
        if (press == Press::RequestReceived && request == "VV" && Spec::Detecting)
            pressDisconnect();
    });
    connect(m_sim, &kv7sim::SimUnit::replyWritten, this, [&](const QByteArray &reply) {
        if (press == Press::ReplySent && reply.startsWith("TD") && Spec::Detecting)
            pressDisconnect();
    });
    m_sim->setFaults({.delayMs = delayMs});
    QVERIFY(m_sim->start(m_dir.path()));
    QVERIFY(waitFor([&] { return pressed && !watcher->Checking(); }, 8000));
    settle.stop();
    disconnect(m_window->port->model(), nullptr, this, nullptr);
    disconnect(m_window->Sline, nullptr, this, nullptr);
    disconnect(m_sim, nullptr, this, nullptr);
    m_sim->setFaults({});
    QVERIFY(pressedOpen);
    QVERIFY(pressedWhere);
    const int connections = m_window->Sline->ConnectionCount();
    QVERIFY(!m_window->Sline->Opened);
    QVERIFY(!App::TheThread->ScanOwed());
    QVERIFY(letChecksRun(2));
    QCOMPARE(m_window->Sline->ConnectionCount(), connections);
    QVERIFY(!identified());
    QCOMPARE(m_window->stat->text(), QStringLiteral("Status: Disconnected"));
    Clock::ResetSource();
}

// With the unit reconnected by hand after a port failure, the watcher's count is
// a real count: another adapter unplugged makes the probe write the unit's own
// level.
void LinkReplugTest::probeAfterConnectByHand()
{
    m_sim->state().backLight = 7;
    listPorts(false);
    QVERIFY(connectByHand());
    startWatcher();
    m_sim->unplug();
    QVERIFY(waitFor([&] { return !m_window->Sline->Opened; }, 2000));
    QVERIFY(m_sim->start(m_dir.path()));
    QVERIFY(connectByHand());
    QCOMPARE(m_window->BL->value(), 7);
    m_sim->clearLog();
    m_adapter.reset();  // the other adapter unplugged
    QVERIFY(waitFor([&] { return m_sim->requestLog().contains(QByteArray("wf\x07")); }, 3000));
    QCOMPARE(m_sim->state().backLight, 7);
    QVERIFY(identified());
}

// A read that gave up before its "f" reply was applied (stopped before "rf", or
// at it) leaves the slider at a level the unit never had: the probe sends
// nothing, and the unit keeps its back-light. That holds too when the slider
// shows the level of another unit, read whole before this one took its place.
// Given up just after it, at "ro", the slider holds the unit's level and the
// probe repeats it.
void LinkReplugTest::probeAfterAReadGaveUp_data()
{
    QTest::addColumn<QByteArray>("stopAt");
    QTest::addColumn<bool>("levelRead");
    QTest::addColumn<int>("otherUnitLevel");  // read whole first; 0: none
    QTest::newRow("given up at \"ra\", before") << QByteArray("ra") << false << 0;
    QTest::newRow("given up at \"ra\", after another unit's read") << QByteArray("ra") << false << 10;
    QTest::newRow("given up at \"rf\"") << QByteArray("rf") << false << 0;
    QTest::newRow("given up at \"ro\", just after") << QByteArray("ro") << true << 0;
}

void LinkReplugTest::probeAfterAReadGaveUp()
{
    QFETCH(QByteArray, stopAt);
    QFETCH(bool, levelRead);
    QFETCH(int, otherUnitLevel);
    listPorts(false);
    if (otherUnitLevel) {
        m_sim->state().backLight = otherUnitLevel;
        QVERIFY(connectByHand());
        QCOMPARE(m_window->BL->value(), otherUnitLevel);
        m_sim->unplug();  // and this unit plugged in its place
        QVERIFY(waitFor([&] { return !m_window->Sline->Opened; }, 2000));
        QVERIFY(m_sim->start(m_dir.path()));
        m_messages.clear();
    }
    m_sim->state().backLight = 7;
    // From stopAt on the unit answers nothing, and the window's clock jumps past
    // each try's time-out, so the read gives up at once.
    QElapsedTimer realTime;
    realTime.start();
    const qint64 base = Clock::Milliseconds();
    auto skipped = std::make_shared<qint64>(0);
    Clock::SetSource([&realTime, base, skipped] { return base + realTime.elapsed() + *skipped; });
    connect(m_sim, &kv7sim::SimUnit::requestReceived, this, [&, skipped](const QByteArray &request) {
        if (!request.startsWith(stopAt))
            return;
        m_sim->setFaults({.silent = true});
        QTimer::singleShot(0, this, [skipped] { *skipped += 1000; });
    });
    Spec::DataPort = kSimName;
    m_window->ListPorts();
    m_window->ConButton->click();
    QVERIFY(waitFor([&] { return !m_messages.isEmpty(); }, 20000));
    disconnect(m_sim, nullptr, this, nullptr);
    m_sim->setFaults({});
    QVERIFY(identified());
    QCOMPARE(m_window->BL->value(), levelRead ? 7 : otherUnitLevel);

    startWatcher(10);
    m_sim->clearLog();
    m_adapter.reset();  // the other adapter unplugged
    if (levelRead) {
        QVERIFY(waitFor([&] { return m_sim->requestLog().contains(QByteArray("wf\x07")); }, 3000));
    } else {
        // Four of the probe's periods.
        const QDeadlineTimer quiet(2000);
        QVERIFY(waitFor([&] { return quiet.hasExpired(); }, 3000));
    }
    for (const QByteArray &request : m_sim->requestLog()) {
        if (request.startsWith("wf"))
            QCOMPARE(request, QByteArray("wf\x07"));
    }
    QCOMPARE(m_sim->state().backLight, 7);
    QVERIFY(identified());
}

QTEST_MAIN(LinkReplugTest)
#include "tst_link_replug.moc"
