// The largest firmware upload (131072 bytes: "e" and 512 blocks of "A" and "B",
// 1025 requests, then "E") from the main window to the simulated unit with the
// line's speed emulated. Measured from the unit receiving "e" to the link
// accepting the acknowledgement of "E". The floor gives every request the line
// time of its request and reply rounded up to whole 10 ms send ticks, at least
// one tick; the counter "ratio" is the time over that floor (target 1.25 at most).
#include "BenchSupport.h"

#include "app/Spec.h"
#include "device/FirmwareImage.h"
#include "device/FirmwareUpload.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "sim/SimUnit.h"
#include "ui/VOZErod.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>

namespace {
using BenchSupport::kByteSeconds;
using BenchSupport::kTickSeconds;
using BenchSupport::waitFor;

QByteArray largestImage()
{
    QByteArray image(FirmwareImage::MaxSize, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 13 + i / 256) & 0xFF);
    return image;
}

double floorSeconds(const QByteArray &image)
{
    QList<QByteArray> requests = FirmwareRequests::Upload(image);
    requests.append(FirmwareRequests::LeaveProgramming());
    double total = 0;
    for (const QByteArray &r : requests) {
        const double line = (r.size() + 1) * kByteSeconds;  // every reply is one carriage return
        total += std::max(1.0, std::ceil(line / kTickSeconds)) * kTickSeconds;
    }
    return total;
}

struct Bench
{
    QTemporaryDir dir;
    kv7sim::SimUnit sim;
    VOZErod *window = nullptr;
    bool ready = false;

    Bench()
    {
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:1");  // the version check stays on this machine
        if (!sim.start(dir.path()))
            return;
        sim.setLineSpeedEmulation(true);
        qputenv("KV7_EXTRA_PORTS", sim.linkPath().toLocal8Bit());
        SerialPorts::SetSourceForTests([] { return SerialPorts::ExtraPorts(); });
        const QByteArray image = largestImage();
        FirmwareImage::SetSource([image] { return std::optional(image); });
        window = VOZErod::instance();
        Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
        window->ConButton_Action();
        ready = waitFor([this] { return idle() && sim.requestLog().contains("sr"); }, 10000);
    }

    bool idle() const
    {
        return window->Sline->isConnected && !window->Sline->CurrentPacket && window->Sline->Packets.isEmpty();
    }
};

void BM_LargestUpload(benchmark::State &state)
{
    static Bench b;
    if (!b.ready) {
        state.SkipWithError("simulated unit not reachable");
        return;
    }
    const QByteArray image = largestImage();
    const double floor = floorSeconds(image);
    QElapsedTimer clock;
    qint64 startNs = -1, endNs = -1;
    QObject::connect(&b.sim, &kv7sim::SimUnit::requestReceived, &b.sim, [&](const QByteArray &r) {
        if (r == "e")
            startNs = clock.nsecsElapsed();
    });
    QObject::connect(b.window->Sline, &SuperSerial::PacketSucceeded, &b.sim, [&](Packet *p) {
        if (p->Type == AckCR && p->Final == "E")
            endNs = clock.nsecsElapsed();
    });
    double total = 0;
    for (auto _ : state) {
        startNs = endNs = -1;
        const int uploads = b.sim.state().firmwareUploads;
        clock.start();
        b.window->StartUpgrade();
        if (!waitFor([&] { return endNs >= 0 && b.idle(); }, 60000) || startNs < 0
            || b.sim.state().firmwareUploads != uploads + 1 || b.sim.state().firmware != image) {
            state.SkipWithError("upload did not complete");
            break;
        }
        const double seconds = (endNs - startNs) / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    QObject::disconnect(&b.sim, nullptr, &b.sim, nullptr);
    QObject::disconnect(b.window->Sline, nullptr, &b.sim, nullptr);
    if (state.iterations() > 0) {
        state.counters["requests"] = double(FirmwareRequests::Upload(image).size() + 1);
        state.counters["floor_ms"] = floor * 1000;
        state.counters["ratio"] = total / state.iterations() / floor;
    }
}
} // namespace

BENCHMARK(BM_LargestUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    return BenchSupport::runQtBenchmarks(argc, argv, [] { delete VOZErod::existing(); });
}
