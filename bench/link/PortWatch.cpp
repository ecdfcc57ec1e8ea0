// What watching the ports costs the window's thread, on this machine's own port
// list (not a test source), with one extra port as a simulated unit has:
// - one walk of the system's ports, as every read of the list once cost;
// - one check pass of the port watcher (link closed, port count unchanged);
// - one pass of the window's 500 ms probe timer (link closed, count unchanged).
// Each reports its slowest pass as "max_us" besides the mean (target: 2 ms at
// most for the passes). Run by hand:
//   build/bench/link/bench_port_watch
#include "BenchSupport.h"

#include "app/App.h"
#include "link/BGThread.h"
#include "link/MainLink.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "ui/VOZErod.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPortInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The real list, plus a link in a folder of its own as KV7_EXTRA_PORTS names one.
struct RealList
{
    QTemporaryDir dir;
    RealList()
    {
        SerialPorts::ResetSource();
        const QString link = dir.filePath(QStringLiteral("ttyUSB-sim0"));
        QFile::link(QStringLiteral("/dev/null"), link);
        qputenv("KV7_EXTRA_PORTS", link.toLocal8Bit());
    }
};

RealList &realList()
{
    static RealList list;
    return list;
}

template <typename Pass>
void timePasses(benchmark::State &state, Pass pass)
{
    qint64 slowest = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        pass();
        slowest = std::max(slowest, t.nsecsElapsed());
        // The watch reports through the event loop, as between the program's passes.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["max_us"] = slowest / 1000.0;
    state.counters["ports"] = SerialPorts::Count();
}

void BM_SystemWalk(benchmark::State &state)
{
    realList();
    timePasses(state, [] { benchmark::DoNotOptimize(QSerialPortInfo::availablePorts()); });
}

void BM_WatcherCheckPass(benchmark::State &state)
{
    realList();
    SuperSerial link;
    MainLink::Register(&link, [] {});
    BGThread watcher;
    watcher.CurPorts = SerialPorts::Count();
    timePasses(state, [&] {
        watcher.Count = BGThread::kPassesPerCheck;
        watcher.Event_Run();
    });
    if (watcher.Count != 0 || link.Opened)
        state.SkipWithError("not a plain check pass");
    MainLink::Unregister(&link);
}

void BM_Timer2Pass(benchmark::State &state)
{
    realList();
    VOZErod *w = VOZErod::instance();
    w->Timer2->stop();
    BGThread watcher;
    watcher.CurPorts = SerialPorts::Count();
    App::TheThread = &watcher;
    timePasses(state, [w] { w->Timer2_Action(); });
    App::TheThread = nullptr;
}
} // namespace

BENCHMARK(BM_SystemWalk)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_WatcherCheckPass)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_Timer2Pass)->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char **argv)
{
    return BenchSupport::runQtBenchmarks(argc, argv, [] { delete VOZErod::existing(); });
}
