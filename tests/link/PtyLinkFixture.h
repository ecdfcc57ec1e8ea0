#pragma once
// The link on the real serial port facility, over pseudo-terminals, against the
// simulated unit; the link's 10 ms step runs from a timer as in the program.
#include "app/Clock.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "link/MainLink.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "sim/SimUnit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

// A terminal on which nothing ever answers: an adapter without a unit.
class SilentTerminal
{
public:
    bool start(const QString &linkPath)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return false;
        m_link = linkPath;
        return QFile::link(QString::fromLocal8Bit(ptsname(m_master)), linkPath);
    }
    ~SilentTerminal()
    {
        if (!m_link.isEmpty())
            QFile::remove(m_link);
        if (m_master >= 0)
            ::close(m_master);
    }

private:
    int m_master = -1;
    QString m_link;
};

struct PtyLinkFixture
{
    QTemporaryDir dir;
    kv7sim::SimUnit sim;
    std::unique_ptr<SuperSerial> link = std::make_unique<SuperSerial>();
    QTimer timer1;
    QStringList events;
    int listPortsCalls = 0;

    PtyLinkFixture()
    {
        Waits::ResetForTests();
        Clock::ResetSource();
        Spec::WaitR = false;
        Spec::Detecting = false;
        Spec::Detected = false;
        Spec::DataPort.clear();
        // Only the simulated ports, whatever the machine has plugged in.
        SerialPorts::SetSourceForTests([] { return SerialPorts::ExtraPorts(); });
        qputenv("KV7_EXTRA_PORTS", QByteArray());
        Waits::SetLinkStep([this] {
            if (link->CurrentPacket || link->Draining())
                link->Poll();
            link->SendNext();
        });
        timer1.setInterval(10);
        QObject::connect(&timer1, &QTimer::timeout, [] { Waits::RunLinkStep(); });
        timer1.start();
        MainLink::Register(link.get(), [this] { ++listPortsCalls; });
        // The link's retries from before a cleared log excuse no repeat after it.
        QObject::connect(&sim, &kv7sim::SimUnit::logCleared, link.get(), &SuperSerial::clearRetriedRequests);
        // What the main window does with the link's events, as far as the link
        // and the auto-detection rely on it.
        QObject::connect(link.get(), &SuperSerial::CallConnect, [this] { events << "CallConnect"; });
        QObject::connect(link.get(), &SuperSerial::Connecting, [this] {
            events << "Connecting";
            link->AddPacket(Identify, "VV");
        });
        QObject::connect(link.get(), &SuperSerial::Connected, [this] { events << "Connected"; });
        QObject::connect(link.get(), &SuperSerial::Disconnected, [this] { events << "Disconnected"; });
        QObject::connect(link.get(), &SuperSerial::PacketSucceeded, [this](Packet *p) {
            events << "Succeeded " + QString::fromLatin1(p->Final);
            if (p->Type == Identify && Spec::Detecting)
                Spec::Detected = true;
        });
        QObject::connect(link.get(), &SuperSerial::GaveUp,
                         [this](const Packet &p) { events << "GaveUp " + QString::fromLatin1(p.Final); });
    }

    ~PtyLinkFixture()
    {
        timer1.stop();
        MainLink::Unregister(link.get());
        link.reset();
        sim.stop();
        SerialPorts::ResetSource();
        qunsetenv("KV7_EXTRA_PORTS");
        Waits::ResetForTests();
        Spec::Detecting = false;
        Spec::Detected = false;
    }

    bool startSim()
    {
        if (!sim.start(dir.path()))
            return false;
        setExtraPorts({sim.linkPath()});
        return true;
    }

    static void setExtraPorts(const QStringList &paths)
    {
        qputenv("KV7_EXTRA_PORTS", paths.join(u':').toLocal8Bit());
    }

    // Pumps through the program's wait helper until done() or the deadline.
    static bool waitFor(const std::function<bool()> &done, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        Waits::WaitUntil([&] { return done() || deadline.hasExpired(); });
        return done();
    }

    bool connectToSim()
    {
        Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
        link->Connect();
        return waitFor([this] { return link->isConnected && !link->CurrentPacket; });
    }
};
