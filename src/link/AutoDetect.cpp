#include "link/AutoDetect.h"

#include "app/Clock.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "link/MainLink.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"

namespace {
// A freshly plugged adapter needs a moment before it answers.
constexpr qint64 kSettleTicks = 60;
// How long a tried port has to identify itself once it is open.
constexpr qint64 kAnswerTicks = 20;

bool waitTicks(qint64 ticks, const std::function<bool()> &until = {})
{
    const qint64 start = Clock::Ticks();
    return Waits::WaitUntil([&] { return (until && until()) || Clock::Ticks() > start + ticks; });
}
} // namespace

namespace Spec {

bool IsAdapterPortName(const QString &name)
{
    return SerialPorts::StartsWithAscii(name, QStringLiteral("ttyUSB"));
}

bool AutoDetect()
{
    SuperSerial *link = MainLink::Sline();
    const QString previous = Spec::DataPort;
    if (!link || link->Opened || link->PortOpen())
        return true;
    if (!waitTicks(kSettleTicks))
        return true;
    Spec::Detecting = true;
    Spec::Detected = false;
    bool shuttingDown = false;
    for (int i = 0; i < SerialPorts::Count(); ++i) {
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
        if (stillOurs() && !waitTicks(kAnswerTicks, [&] { return Spec::Detected || !stillOurs(); })) {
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
