// The main window's side of the link against the simulated unit: the connect
// button and status text through a connection's life, a vanished port, the port
// chooser, the busy notice following Spec::WaitR and the link probe.
#include "app/App.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/Gauge.h"
#include "display/LCD.h"
#include "link/AutoDetect.h"
#include "link/BGThread.h"
#include "link/PtyLinkFixture.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "sim/SimUnit.h"
#include "ui/VOZErod.h"
#include "ui/WaitWin.h"
#include "ui/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {
bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    Waits::WaitUntil([&] { return done() || deadline.hasExpired(); });
    return done();
}

QStringList rows(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
} // namespace

class LinkWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void connectIdentifyDisconnect();
    void vanishedPortShowsDisconnected();
    void listPorts_data();
    void listPorts();
    void busyNoticeFollowsWaitR();
    void probeWhenPortCountDrops();
    void probeOnlyWhenIdentifiedAndIdle_data();
    void autoDetectThroughTheWindow_data();
    void autoDetectThroughTheWindow();
    void probeOnlyWhenIdentifiedAndIdle();
    void gaveUpTellsTheUser_data();
    void gaveUpTellsTheUser();
    void connectionAttemptKeepsTheLayout_data();
    void connectionAttemptKeepsTheLayout();
    void quickReplugIsFoundAgain_data();
    void quickReplugIsFoundAgain();
    void userDisconnectIsNotUndone();

private:
    QTemporaryDir m_dir;
    kv7sim::SimUnit *m_sim = nullptr;
    VOZErod *m_window = nullptr;
};

void LinkWindowTest::init()
{
    WindowFixture::PrepareForUnit();
    m_sim = new kv7sim::SimUnit;
    QVERIFY(m_sim->start(m_dir.path()));
    qputenv("KV7_EXTRA_PORTS", m_sim->linkPath().toLocal8Bit());
    m_window = VOZErod::instance();
    QVERIFY(m_window->ConButton && m_window->stat && m_window->port);
}

void LinkWindowTest::cleanup()
{
    WindowFixture::CloseAfterUnit();
    m_window = nullptr;
    delete m_sim;
    m_sim = nullptr;
    delete App::TheThread;
    App::TheThread = nullptr;
}

void LinkWindowTest::connectIdentifyDisconnect()
{
    QCOMPARE(m_window->stat->text(), QStringLiteral("Status: Disconnected"));
    m_window->port->setCurrentIndex(m_window->port->findText(QString::fromLatin1(kv7sim::SimUnit::LinkName)));
    QCOMPARE(Spec::DataPort, QString::fromLatin1(kv7sim::SimUnit::LinkName));
    m_window->ConButton->click();
    QCOMPARE(m_window->ConButton->text(), QStringLiteral("Connecting"));
    QCOMPARE(m_window->stat->text(), QStringLiteral("Status: Connecting"));
    QVERIFY(waitFor([&] { return m_window->stat->text() == QStringLiteral("Status: Connected"); }));
    QCOMPARE(m_window->ConButton->text(), QStringLiteral("Disconnect"));
    QCOMPARE(m_sim->requestLog().value(0), QByteArray("VV"));
    m_window->Upgrading = true;
    m_window->ConButton->click();
    QCOMPARE(m_window->stat->text(), QStringLiteral("Status: Disconnected"));
    QCOMPARE(m_window->ConButton->text(), QStringLiteral("Connect"));
    QVERIFY(!m_window->Upgrading);
    QVERIFY(!m_window->Sline->Opened);
}

void LinkWindowTest::vanishedPortShowsDisconnected()
{
    Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
    m_window->ConButton_Action();
    QVERIFY(waitFor([&] { return m_window->Sline->isConnected; }));
    m_sim->unplug();
    QVERIFY(waitFor([&] { return m_window->stat->text() == QStringLiteral("Status: Disconnected"); }, 2000));
    QCOMPARE(m_window->ConButton->text(), QStringLiteral("Connect"));
    // The chooser keeps the remembered port, now missing, as its last row.
    m_window->ListPorts();
    QCOMPARE(rows(m_window->port), (QStringList{"None", QString::fromLatin1(kv7sim::SimUnit::LinkName)}));
    QCOMPARE(m_window->port->currentIndex(), 1);
}

void LinkWindowTest::listPorts_data()
{
    const QString sim = QString::fromLatin1(kv7sim::SimUnit::LinkName);
    QTest::addColumn<QString>("dataPort");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("dataPortAfter");
    QTest::newRow("empty") << QString() << QStringList{"None", sim} << -1 << QString();
    QTest::newRow("none any case") << QStringLiteral("none") << QStringList{"None", sim} << 0 << QStringLiteral("None");
    QTest::newRow("present, case differs") << sim.toUpper() << QStringList{"None", sim} << 1 << sim;
    QTest::newRow("absent") << QStringLiteral("ttyUSB9") << QStringList{"None", sim, "ttyUSB9"} << 2 << QStringLiteral("ttyUSB9");
}

void LinkWindowTest::listPorts()
{
    QFETCH(QString, dataPort);
    QFETCH(QStringList, rows);
    QFETCH(int, chosen);
    QFETCH(QString, dataPortAfter);
    Spec::DataPort = dataPort;
    m_window->ListPorts();
    QCOMPARE(::rows(m_window->port), rows);
    QCOMPARE(m_window->port->currentIndex(), chosen);
    QCOMPARE(Spec::DataPort, dataPortAfter);
}

void LinkWindowTest::busyNoticeFollowsWaitR()
{
    Spec::WaitR = true;
    QVERIFY(waitFor([] { return Spec::WaitWinOpen; }, 2000));
    WaitWin *notice = WaitWin::existing();
    QVERIFY(notice && notice->isVisible());
    // Shown without taking the keyboard focus. (The offscreen platform used by
    // the tests activates every shown window, so only the request is checked.)
    QVERIFY(notice->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(notice->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QCOMPARE(notice->width(), 300);
    Spec::WaitR = false;
    QVERIFY(waitFor([] { return !Spec::WaitWinOpen; }, 2000));
    QVERIFY(waitFor([] { return WaitWin::existing() == nullptr; }, 2000));
}

void LinkWindowTest::probeWhenPortCountDrops()
{
    Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
    m_window->ConButton_Action();
    // Identified, and the read batch that follows (with its back-light write) done.
    QVERIFY(waitFor([&] {
        return m_window->Sline->isConnected && !m_window->Sline->CurrentPacket && m_window->Sline->Packets.isEmpty();
    }));
    m_window->Timer2->stop();  // driven by hand below
    App::TheThread = new BGThread;
    App::TheThread->CurPorts = 1;
    m_window->BL->setValue(7);
    QTRY_VERIFY(m_window->Sline->Packets.isEmpty() && !m_window->Sline->CurrentPacket);
    m_window->Timer2_Action();  // count unchanged: no probe
    QVERIFY(m_window->Sline->Packets.isEmpty());
    App::TheThread->CurPorts = 2;  // one port fewer than the watcher last saw
    m_window->Timer2_Action();
    QCOMPARE(m_window->Sline->Packets.size(), 1);
    QCOMPARE(m_window->Sline->Packets.first()->Final, QByteArray("wf\x07"));
    m_window->Timer2_Action();  // one waits already: no second probe
    QCOMPARE(m_window->Sline->Packets.size(), 1);
}

// The probe goes out only to an identified unit outside programming mode, with no
// request in flight or waiting, and only with a level the unit is known to hold
// (here set by the user on the slider); any one of those missing holds it back.
void LinkWindowTest::probeOnlyWhenIdentifiedAndIdle_data()
{
    QTest::addColumn<bool>("identified");
    QTest::addColumn<bool>("programming");
    QTest::addColumn<bool>("inFlight");
    QTest::addColumn<bool>("levelSet");
    QTest::addColumn<bool>("probed");
    QTest::newRow("identified and idle") << true << false << false << true << true;
    QTest::newRow("programming mode") << true << true << false << true << false;
    QTest::newRow("not yet identified") << false << false << false << true << false;
    QTest::newRow("request outstanding") << true << false << true << true << false;
    QTest::newRow("level neither read nor set") << true << false << false << false << false;
}

void LinkWindowTest::probeOnlyWhenIdentifiedAndIdle()
{
    QFETCH(bool, identified);
    QFETCH(bool, programming);
    QFETCH(bool, inFlight);
    QFETCH(bool, levelSet);
    QFETCH(bool, probed);
    // Driven by hand: no timer may send or drop what is set up here.
    m_window->Timer1->stop();
    m_window->Timer2->stop();
    App::TheThread = new BGThread;
    App::TheThread->CurPorts = SerialPorts::Count() + 1;  // a port has gone
    SuperSerial &link = *m_window->Sline;
    link.isConnected = identified;
    link.PMode = programming;
    if (levelSet)
        m_window->BL->setValue(m_window->BL->value() + 3);
    link.Packets.clear();  // the slider's own write
    if (inFlight)
        link.CurrentPacket = std::make_shared<Packet>(int(AckO), QByteArray("sr"));
    m_window->Timer2_Action();
    QCOMPARE(link.Packets.size(), probed ? 1 : 0);
    if (probed)
        QCOMPARE(link.Packets.first()->Final, QByteArray("wf") + char(m_window->BL->value()));
    link.Packets.clear();
    link.CurrentPacket.reset();
    link.isConnected = false;
    link.PMode = false;
}

// Auto-detection with the window's own handlers answering the link: its
// Connecting handler asks the unit to identify itself, its reply dispatcher marks
// the unit found, and its port chooser ends on the port found.
void LinkWindowTest::autoDetectThroughTheWindow_data()
{
    QTest::addColumn<bool>("silentAdapterFirst");
    QTest::newRow("one adapter") << false;
    QTest::newRow("unit on the second adapter") << true;
}

void LinkWindowTest::autoDetectThroughTheWindow()
{
    QFETCH(bool, silentAdapterFirst);
    SilentTerminal empty;
    QStringList ports{m_sim->linkPath()};
    if (silentAdapterFirst) {
        const QString emptyLink = m_dir.filePath(QStringLiteral("ttyUSB-empty"));
        QVERIFY(empty.start(emptyLink));
        ports.prepend(emptyLink);
    }
    qputenv("KV7_EXTRA_PORTS", ports.join(u':').toLocal8Bit());
    Spec::DataPort = QStringLiteral("None");
    QVERIFY(Spec::AutoDetect());
    QVERIFY(!Spec::Detecting);
    QVERIFY(m_window->Sline->isConnected);
    QCOMPARE(m_window->Sline->PortName(), QString::fromLatin1(kv7sim::SimUnit::LinkName));
    QCOMPARE(Spec::DataPort, QString::fromLatin1(kv7sim::SimUnit::LinkName));
    QCOMPARE(m_window->port->currentText(), QString::fromLatin1(kv7sim::SimUnit::LinkName));
    QCOMPARE(m_sim->requestLog().value(0), QByteArray("VV"));
    QVERIFY(waitFor([&] { return m_window->stat->text() == QStringLiteral("Status: Connected"); }));
    m_window->Sline->Disconnect();
}

void LinkWindowTest::gaveUpTellsTheUser_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("message");
    QTest::newRow("object write") << int(AckO) << QByteArray("wl\x01\x02", 4) << true;
    QTest::newRow("bracket") << int(AckO) << QByteArray("sl") << true;
    QTest::newRow("read-back") << int(ReadBack) << QByteArray("ri") << true;
    QTest::newRow("firmware block") << int(AckCR) << QByteArray("E") << true;
    QTest::newRow("identification") << int(Identify) << QByteArray("VV") << false;
    QTest::newRow("back-light probe") << int(AckO) << QByteArray("wf\x07") << false;
}

void LinkWindowTest::gaveUpTellsTheUser()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QFETCH(bool, message);
    QStringList shown;
    MsgBoxForTests::SetSink([&](const QString &text) { shown << text; });
    const Packet given(type, request);
    emit m_window->Sline->GaveUp(given);
    // The answer is deferred: nothing is shown from inside the link.
    QVERIFY(shown.isEmpty());
    QVERIFY(waitFor([&] { return !shown.isEmpty(); }, message ? 2000 : 100) == message);
    MsgBoxForTests::ResetSink();
    if (message) {
        QCOMPARE(shown, QStringList{QStringLiteral("The display did not answer; the last changes did not reach it.")});
    } else {
        QCOMPARE(m_window->stat->text(), QStringLiteral("Status: No Answer"));
    }
}

void LinkWindowTest::connectionAttemptKeepsTheLayout_data()
{
    QTest::addColumn<QString>("dataPort");
    QTest::addColumn<bool>("opens");
    QTest::newRow("missing port") << QStringLiteral("ttyUSB9") << false;
    QTest::newRow("None") << QStringLiteral("None") << false;
    QTest::newRow("port opens") << QString::fromLatin1(kv7sim::SimUnit::LinkName) << true;
}

// A connection attempt leaves the user's layout alone: only an identified unit
// whose layout is about to be read back replaces it.
void LinkWindowTest::connectionAttemptKeepsTheLayout()
{
    QFETCH(QString, dataPort);
    QFETCH(bool, opens);
    const auto gauge = std::make_shared<Gauge>();
    m_window->TheLCD->gauges.append(gauge);
    m_window->Order.append(gauge);
    Spec::DataPort = dataPort;
    m_window->ConButton_Action();
    QCOMPARE(m_window->Sline->Opened, opens);
    QCOMPARE(m_window->TheLCD->gauges.size(), 1);
    QCOMPARE(m_window->Order.size(), 1);
    if (opens)
        m_window->ConButton_Action();
    QVERIFY(!m_window->Sline->Opened);
}

// The unit is read back and the link has gone quiet.
static bool connectedAndRead(VOZErod *window, kv7sim::SimUnit *sim, int ms)
{
    return waitFor([&] {
        return window->Sline->isConnected && sim->requestLog().contains("rz") && !window->Sline->CurrentPacket
               && window->Sline->Packets.isEmpty();
    }, ms);
}

// Connects the simulated unit from the Com page, then starts the port watcher
// at the given point of its cycle, having seen the current port count.
static bool connectThenWatch(VOZErod *window, kv7sim::SimUnit *sim, int passesDone)
{
    window->port->setCurrentIndex(window->port->findText(QString::fromLatin1(kv7sim::SimUnit::LinkName)));
    window->ConButton->click();
    if (!connectedAndRead(window, sim, 10000))
        return false;
    App::TheThread = new BGThread;
    App::TheThread->CurPorts = SerialPorts::Count();
    App::TheThread->Count = passesDone;
    App::TheThread->Run();
    return true;
}

// A unit unplugged and plugged back in before the watcher's next check leaves
// the port count as the watcher last saw it. The link closed because its port
// failed, so the next check scans all the same and finds the unit again; where
// that check comes while the unit is still out, the count has changed anyway.
void LinkWindowTest::quickReplugIsFoundAgain_data()
{
    QTest::addColumn<int>("unplugAtPass");
    QTest::addColumn<int>("gapMs");
    QTest::newRow("early in the cycle, back after 300 ms") << 5 << 300;
    QTest::newRow("early in the cycle, back after 700 ms") << 5 << 700;
    QTest::newRow("mid-cycle, back after 500 ms") << 40 << 500;
    QTest::newRow("mid-cycle, back after 700 ms") << 40 << 700;
    QTest::newRow("check while unplugged, back after 300 ms") << 75 << 300;
    QTest::newRow("check while unplugged, back after 700 ms") << 60 << 700;
}

void LinkWindowTest::quickReplugIsFoundAgain()
{
    QFETCH(int, unplugAtPass);
    QFETCH(int, gapMs);
    QVERIFY(connectThenWatch(m_window, m_sim, unplugAtPass));
    m_sim->unplug();
    QVERIFY(waitFor([&] { return !m_window->Sline->Opened; }, 2000));
    QCOMPARE(m_window->stat->text(), QStringLiteral("Status: Disconnected"));
    m_sim->clearLog();
    const QDeadlineTimer gap(gapMs);
    QVERIFY(waitFor([&] { return gap.hasExpired(); }, gapMs + 1000));
    QVERIFY(m_sim->start(m_dir.path()));
    QVERIFY(connectedAndRead(m_window, m_sim, 8000));
    QCOMPARE(m_sim->requestLog().value(0), QByteArray("VV"));
    QCOMPARE(m_window->stat->text(), QStringLiteral("Status: Connected"));
}

// A Disconnect the user chose keeps the watcher's own rule: with the port count
// unchanged, no check connects again.
void LinkWindowTest::userDisconnectIsNotUndone()
{
    QVERIFY(connectThenWatch(m_window, m_sim, 40));
    m_window->ConButton->click();
    QVERIFY(!m_window->Sline->Opened);
    m_sim->clearLog();
    // More than a whole cycle of the watcher, so a check ran.
    const int start = App::TheThread->PassCount;
    QVERIFY(waitFor([&] { return App::TheThread->PassCount > start + BGThread::kPassesPerCheck + 1; }, 10000));
    QVERIFY(m_sim->requestLog().isEmpty());
    QCOMPARE(m_window->stat->text(), QStringLiteral("Status: Disconnected"));
}

QTEST_MAIN(LinkWindowTest)
#include "tst_link_window.moc"
