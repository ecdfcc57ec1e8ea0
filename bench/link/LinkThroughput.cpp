// How close the link comes to its pace against the simulated unit with the
// line's speed emulated: a 12-request settings read batch and 132 object writes
// (a full layout). The floor is one request per 10 ms send tick plus the time the
// request and reply bytes take on a 921600-baud line; the ratio to it is reported
// as the counter "ratio" (target 1.25 at most).
#include "app/Spec.h"
#include "app/Waits.h"
#include "link/MainLink.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "sim/SimUnit.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {
constexpr double kByteSeconds = 10.0 / 921600.0;  // 8N1: ten bits a byte
constexpr double kTickSeconds = 0.010;

struct Request
{
    int type;
    QByteArray bytes;
    // The expected size, used only for the floor; the reply that arrives is not compared with it.
    int replyBytes;
};

// The record size includes the number byte, hence one filler byte fewer: "wg" with size 24 is 2 +
// 1 + 23 + 1 = 27 bytes.
QByteArray objectPacket(const char *code, int recordSize, int number)
{
    QByteArray p(code);
    p.append(char(number));
    p.append(QByteArray(recordSize - 1, '\x01'));
    p.append('O');
    return p;
}

// The link on the simulated unit, with Timer1's step running every 10 ms.
struct Bench
{
    // Members are destroyed in reverse order: the timer, then the link, then the unit, and its
    // folder last.
    QTemporaryDir dir;
    kv7sim::SimUnit sim;
    SuperSerial link;
    QTimer timer1;
    bool ready = false;

    Bench()
    {
        timer1.setInterval(10);
        QObject::connect(&timer1, &QTimer::timeout, [] { Waits::RunLinkStep(); });
        Waits::SetLinkStep([this] {
            // Polling comes first, so a packet completed by this step can be followed by the next
            // one without waiting another tick.
            if (link.CurrentPacket)
                link.Poll();
            link.SendNext();
        });
        // Connected before Connect() is called, so the identification is queued as soon as the
        // link announces itself.
        QObject::connect(&link, &SuperSerial::Connecting, [this] { link.AddPacket(Identify, "VV"); });
        if (!sim.start(dir.path()))
            return;
        sim.setLineSpeedEmulation(true);
        qputenv("KV7_EXTRA_PORTS", sim.linkPath().toLocal8Bit());
        // The port list is narrowed to the unit's own link, which keeps the machine's real ports
        // out of the run.
        SerialPorts::SetSourceForTests([] { return SerialPorts::ExtraPorts(); });
        Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
        timer1.start();
        link.Connect();
        // An empty queue alone does not prove a connection, so the link's own flag is checked too.
        ready = drain(5000) && link.isConnected;
    }

    bool drain(int ms)
    {
        const QDeadlineTimer deadline(ms);
        // The deadline ends the wait, and the second test turns that into false. A queue that
        // empties just as time runs out also counts as a failure.
        return Waits::WaitUntil([&] {
            return (!link.CurrentPacket && link.Packets.isEmpty()) || deadline.hasExpired();
        }) && !deadline.hasExpired();
    }
};

Bench &bench()
{
    // Built on first use, after main() has made the application, and shared by both benchmarks, so
    // connecting stays outside the timed part.
    static Bench b;
    return b;
}

void runBatch(benchmark::State &state, const QList<Request> &batch)
{
    Bench &b = bench();
    if (!b.ready) {
        state.SkipWithError("simulated unit not reachable");
        return;
    }
    double floorSeconds = 0;
    // A full tick per request plus the unrounded line time. The read batch has 12 requests and 24
    // + 450 bytes: 120 ms + 5.1 ms, about 125.1 ms.
    for (const Request &r : batch)
        floorSeconds += kTickSeconds + (r.bytes.size() + r.replyBytes) * kByteSeconds;
    int succeeded = 0;
    QObject::connect(&b.link, &SuperSerial::PacketSucceeded, &b.link, [&](Packet *) { ++succeeded; });
    double total = 0;
    for (auto _ : state) {
        succeeded = 0;
        QElapsedTimer clock;
        // Started before queueing, so the wait for the first tick is included.
        clock.start();
        for (const Request &r : batch)
            b.link.AddPacket(r.type, r.bytes);
        // The queue can also empty without every packet succeeding, so the successes are counted
        // as well.
        if (!b.drain(30000) || succeeded != batch.size()) {
            state.SkipWithError("batch did not complete");
            break;
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    // The handler refers to a local counter and must be gone before this function returns; the
    // link lives on for the next benchmark.
    QObject::disconnect(&b.link, &SuperSerial::PacketSucceeded, &b.link, nullptr);
    if (state.iterations() > 0) {
        state.counters["floor_ms"] = floorSeconds * 1000;
        state.counters["ratio"] = total / state.iterations() / floorSeconds;
    }
}

void BM_ReadBatch(benchmark::State &state)
{
    const QList<Request> batch = {
        {AckO, "sl", 1}, {ReadBack, "rg", 2}, {ReadBack, "rb", 2}, {ReadBack, "rx", 2},
        {ReadBack, "rt", 2}, {ReadBack, "rl", 2}, {ReadBack, "ra", 181}, {ReadBack, "ri", 16},
        {ReadBack, "rf", 1}, {ReadBack, "ro", 9}, {ReadBack, "rz", 231}, {AckO, "sr", 1},
    };
    runBatch(state, batch);
}

void BM_ObjectWrites(benchmark::State &state)
{
    QList<Request> batch;
    // Together 132 writes and 2959 bytes with the replies, so the floor is 1320 ms + 32.1 ms.
    const struct { const char *code; int record; int count; } kinds[] = {
        {"wg", 24, 20}, {"wt", 22, 40}, {"wb", 18, 42}, {"wl", 9, 25}, {"wx", 18, 5},
    };
    for (const auto &kind : kinds) {
        for (int n = 1; n <= kind.count; ++n)
            batch.append({AckO, objectPacket(kind.code, kind.record, n), 1});
    }
    runBatch(state, batch);
}
} // namespace

BENCHMARK(BM_ReadBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ObjectWrites)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // The link's timer needs an application object, but no window is shown, so the core one is
    // enough.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
