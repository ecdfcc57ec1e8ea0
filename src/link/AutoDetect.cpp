#include "link/AutoDetect.h"

#include "app/Clock.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "link/MainLink.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"

#include <algorithm>

namespace {
// A freshly plugged adapter needs a moment before it answers.
constexpr qint64 kSettleTicks = 60;
// How long a tried port has to identify itself once it is open.
constexpr qint64 kAnswerTicks = 20;
constexpr int kForgivenStalls = 10;

bool waitTicks(qint64 ticks)
{
    const qint64 start = Clock::Ticks();
    return Waits::WaitUntil([&] { return Clock::Ticks() > start + ticks; });
}

// Waits until answered() or the tried port has had its time to answer: 20 ticks
// in which the program was handling events. A stall of the window (a slow paint,
// a slow read of the port list, a busy machine) counts as two ticks at most and
// always leaves the port two more, so the scan never gives up a unit that was not
// yet asked, or whose answer is waiting unread. Only the first few stalls are
// forgiven, so a window that stalls at every turn still ends its wait.
bool awaitIdentification(const std::function<bool()> &answered)
{
    const qint64 windowMs = kAnswerTicks * 1000 / 60;
    const qint64 stallMs = 2 * 1000 / 60;
    qint64 last = Clock::Milliseconds();
    qint64 listened = 0;
    int forgiven = 0;
    return Waits::WaitUntil([&] {
        if (answered())
            return true;
        const qint64 now = Clock::Milliseconds();
        const qint64 gap = now - last;
        last = now;
        if (gap > stallMs && forgiven < kForgivenStalls) {
            ++forgiven;
            listened = std::min(listened + stallMs, windowMs - stallMs);
            return false;
        }
        listened += gap;
        return listened > windowMs;
    });
}
} // namespace

namespace Spec {

bool IsAdapterPortName(const QString &name)
{
    return SerialPorts::StartsWithAscii(name, QStringLiteral("ttyUSB"));
}

bool AutoDetect(PortsSeen *seen)
{
    SuperSerial *link = MainLink::Sline();
    const QString previous = Spec::DataPort;
    Spec::DetectStopped = false;
    if (!link || link->Opened || link->PortOpen())
        return true;
    if (!waitTicks(kSettleTicks))
        return true;
    // The user pressed Disconnect while the adapters settled: no port is tried.
    if (Spec::DetectStopped)
        return true;
    Spec::Detecting = true;
    Spec::Detected = false;
    bool shuttingDown = false;
    // Every count the loop reads is noted: a port that went or came back while
    // the scan ran is the caller's to look at again.
    const auto countPorts = [seen] {
        const int count = SerialPorts::Count();
        if (seen) {
            seen->changed = seen->changed || count != seen->last;
            seen->last = count;
        }
        return count;
    };
    for (int i = 0; i < countPorts(); ++i) {
        link = MainLink::Sline();
        // A connection the user opened meanwhile is never touched by the scan.
        if (!link || link->Opened || link->PortOpen())
            break;
        const QString name = SerialPorts::NameAt(i);
        if (!IsAdapterPortName(name))
            continue;
        Spec::DataPort = name;
        const int before = link->ConnectionCount();
        link->Connect();
        const int ours = link->ConnectionCount();
        const auto stillOurs = [link, ours, before] {
            return link->Opened && ours != before && link->ConnectionCount() == ours;
        };
        if (stillOurs() && !awaitIdentification([&] { return Spec::Detected || !stillOurs(); })) {
            shuttingDown = true;
            break;
        }
        if (Spec::Detected && stillOurs()) {
            Spec::Detected = false;
            Spec::DataPort = name;
            MainLink::ListPorts();
            break;
        }
        Spec::Detected = false;
        if (stillOurs())
            link->Disconnect();
        if (Spec::DataPort == name)  // unless the user chose a port meanwhile
            Spec::DataPort = previous;
        // The user's Disconnect ends the scan, not only the port it was trying.
        if (Spec::DetectStopped)
            break;
        if (Waits::ShuttingDown()) {
            shuttingDown = true;
            break;
        }
    }
    if (!shuttingDown)
        MainLink::ListPorts();
    Spec::Detecting = false;
    return true;
}

} // namespace Spec
