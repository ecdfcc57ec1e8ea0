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

void BGThread::UserDisconnected()
{
    m_scanOwed = false;
    // Anywhere in a check (its settle pause, its scan, its own Connect), or in a
    // scan run on its own: the check ends with nothing connected.
    if (m_checking || Spec::Detecting)
        Spec::DetectStopped = true;
}

void BGThread::check()
{
    SuperSerial *link = MainLink::Sline();
    // The firmware question holds Opened False with the port open: still busy.
    if (Spec::Quitting || !link || link->Opened || link->PortOpen())
        return;
    ++Checks;
    const int ports = SerialPorts::Count();
    if (ports == CurPorts && !m_scanOwed)
        return;
    // This check pays what was owed; anything that fails from here on owes anew.
    m_scanOwed = false;
    m_checking = true;
    ++Scans;
    MainLink::ListPorts();
    Spec::PortsSeen seen{ports, false};
    Spec::AutoDetect(&seen);
    const bool stopped = Spec::DetectStopped;
    Spec::DetectStopped = false;
    // The scan may end with the program shutting down or the window gone.
    link = MainLink::Sline();
    if (link && !stopped && !Waits::ShuttingDown())
        link->Connect();
    m_checking = false;
    // Read once more: a port that went or came back during the watcher's own
    // Connect counts as a change seen during this check.
    const int after = SerialPorts::Count();
    seen.changed = seen.changed || after != seen.last;
    CurPorts = after;
    // A port that went or came back during the check may have been skipped: one
    // more scan, unless a unit is found already or the user stopped this one.
    if (seen.changed && !stopped && !(link && link->isConnected))
        m_scanOwed = true;
}
