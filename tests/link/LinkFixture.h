#pragma once
// A link on the in-memory port with a clock the test moves by hand.
#include "app/Clock.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "platform/SerialPortMemory.h"

#include <QStringList>
#include <memory>

struct LinkFixture
{
    qint64 ms = 0;
    bool autoAdvance = false;  // every clock read moves 100 ms on (for the link's own waits)
    std::unique_ptr<SuperSerial> link = std::make_unique<SuperSerial>();
    MemorySerialPort *port = new MemorySerialPort;
    QStringList events;

    LinkFixture()
    {
        Waits::ResetForTests();
        Spec::WaitR = false;
        Spec::Revision = 0;
        Spec::DataPort = QStringLiteral("ttyUSB0");
        Clock::SetSource([this] { return autoAdvance ? (ms += 100) : ms; });
        SerialPorts::SetSourceForTests([] {
            return QList<SerialPortEntry>{{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0")}};
        });
        link->setPort(port);
        setTicks(1000);
        QObject::connect(link.get(), &SuperSerial::CallConnect, [this] { events << "CallConnect"; });
        QObject::connect(link.get(), &SuperSerial::Connecting, [this] { events << "Connecting"; });
        QObject::connect(link.get(), &SuperSerial::Connected, [this] { events << "Connected"; });
        QObject::connect(link.get(), &SuperSerial::Disconnected, [this] { events << "Disconnected"; });
        QObject::connect(link.get(), &SuperSerial::PortFailed, [this] { events << "PortFailed"; });
        QObject::connect(link.get(), &SuperSerial::PacketSucceeded,
                         [this](Packet *p) { events << "Succeeded " + QString::fromLatin1(p->Final); });
        QObject::connect(link.get(), &SuperSerial::GaveUp,
                         [this](const Packet &p) { events << "GaveUp " + QString::fromLatin1(p.Final); });
    }

    ~LinkFixture()
    {
        link.reset();
        Clock::ResetSource();
        SerialPorts::ResetSource();
        Waits::ResetForTests();
        Spec::WaitR = false;
    }

    qint64 ticks() const { return Clock::Ticks(); }
    // Sets the clock to the first millisecond of tick t.
    void setTicks(qint64 t) { ms = (t * 1000 + 59) / 60; }

    // Opens the port through Connect (its settle wait runs on the moving clock).
    void open()
    {
        autoAdvance = true;
        link->Connect();
        autoAdvance = false;
    }

    // Opens the port and lets the unit identify itself with revision 12.
    void connectUnit()
    {
        open();
        link->AddPacket(Identify, "VV");
        link->SendNext();
        port->feed(QByteArray("TD\x0c", 3));
        port->clearWrites();
        events.clear();
    }
};
