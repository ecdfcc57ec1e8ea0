#include "link/BGThread.h"

#include "app/Spec.h"
#include "app/Waits.h"
#include "link/AutoDetect.h"
#include "link/MainLink.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"

BGThread::BGThread(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kPassMs);
    connect(&m_timer, &QTimer::timeout, this, &BGThread::Event_Run);
}

void BGThread::Run()
{
    if (!Spec::Quitting && !Waits::ShuttingDown())
        m_timer.start();
}

void BGThread::Stop()
{
    m_timer.stop();
}

void BGThread::Event_Run()
{
    if (Spec::Quitting || Waits::ShuttingDown()) {
        Stop();
        return;
    }
    ++PassCount;
    if (Count >= kPassesPerCheck) {
        check();
        Count = 0;
    } else {
        ++Count;
    }
}

void BGThread::check()
{
    SuperSerial *link = MainLink::Sline();
    // The firmware question holds Opened False with the port open: still busy.
    if (Spec::Quitting || !link || link->Opened || link->PortOpen())
        return;
    const int ports = SerialPorts::Count();
    if (ports == CurPorts)
        return;
    MainLink::ListPorts();
    CurPorts = ports;
    Spec::AutoDetect();
    // The scan may end with the program shutting down or the window gone.
    link = MainLink::Sline();
    if (link && !Waits::ShuttingDown())
        link->Connect();
}
