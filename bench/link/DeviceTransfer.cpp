// The device side's batches through the main window against the simulated unit
// with the line's speed emulated:
// - read-back: from "VV" written to the acknowledgement of "sr" of the read batch
//   of a unit holding the largest layout, with the canvas drawn and the drawing
//   order rebuilt by then (13 requests);
// - the same read-back with the machine's own port list and the port watcher
//   running, as in the program;
// - Program with 120 changed calibration cells: from "sl" written to the
//   acknowledgement of "sr" (130 requests).
// The floor of a batch: every request takes the line time of its request and
// reply rounded up to whole 10 ms ticks, at least one tick. The ratio to it is
// the counter "ratio" (target 1.25 at most). Run by hand:
//   build/bench/link/bench_device_transfer
#include "device/UnitLayout.h"  // tests/device: the largest layout

#include "BenchSupport.h"

#include "app/App.h"
#include "app/Spec.h"
#include "display/LCD.h"
#include "link/BGThread.h"
#include "link/Packet.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "sim/SimUnit.h"
#include "ui/VOZErod.h"
#include "ui/panels/FormControls.h"

#include <QElapsedTimer>
#include <QSlider>
#include <QTemporaryDir>

#include <cmath>

namespace {
using BenchSupport::kByteSeconds;
using BenchSupport::kTickSeconds;
using BenchSupport::waitFor;

struct Exchange
{
    int requestBytes = 0;
    int replyBytes = 0;
};

double floorSeconds(const QList<Exchange> &exchanges)
{
    double ticks = 0;
    for (const Exchange &e : exchanges)
        ticks += std::max(1.0, std::ceil((e.requestBytes + e.replyBytes) * kByteSeconds / kTickSeconds));
    return ticks * kTickSeconds;
}

// The program's main window and the unit, with the unit's requests and replies
// timed from the request named `from` to the acknowledgement of "sr".
struct Bench
{
    QTemporaryDir dir;
    kv7sim::SimUnit sim;
    VOZErod *w = nullptr;
    bool ready = false;

    QByteArray from;
    bool timing = false;
    bool finished = false;
    QElapsedTimer clock;
    double seconds = 0;
    QList<Exchange> exchanges;

    Bench()
    {
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:1");
        UnitLayout::Fill(sim.state(), UnitLayout::Largest(), 2);
        if (!sim.start(dir.path()))
            return;
        sim.setLineSpeedEmulation(true);
        qputenv("KV7_EXTRA_PORTS", sim.linkPath().toLocal8Bit());
        SerialPorts::SetSourceForTests([] { return SerialPorts::ExtraPorts(); });
        w = VOZErod::instance();
        // The slider already shows the unit's level: no write follows the read.
        sim.state().backLight = w->BL->value();
        QObject::connect(&sim, &kv7sim::SimUnit::requestReceived, [this](const QByteArray &request) {
            if (!timing && !finished && request == from) {
                timing = true;
                clock.start();
            }
            if (timing)
                exchanges.append({int(request.size()), 0});
        });
        QObject::connect(&sim, &kv7sim::SimUnit::replySent, [this](const QByteArray &reply) {
            if (timing && !exchanges.isEmpty())
                exchanges.last().replyBytes = int(reply.size());
        });
        // After the window's own dispatcher: the reply has been applied.
        QObject::connect(w->Sline, &SuperSerial::PacketSucceeded, [this](Packet *p) {
            if (timing && p->Final == "sr") {
                seconds = clock.nsecsElapsed() / 1e9;
                timing = false;
                finished = true;
            }
        });
        ready = true;
    }

    void arm(const QByteArray &first)
    {
        from = first;
        timing = false;
        finished = false;
        exchanges.clear();
    }

    bool idle() const { return w->Sline->Packets.isEmpty() && !w->Sline->CurrentPacket; }
};

Bench &bench()
{
    static Bench b;
    return b;
}

int onPageOne(const LCD &lcd)
{
    int n = 0;
    auto count = [&n](const auto &list) {
        for (const auto &o : list)
            n += o->page == 2;
    };
    count(lcd.gauges);
    count(lcd.txts);
    count(lcd.bars);
    count(lcd.lights);
    count(lcd.Graphs);
    return n;
}

void report(benchmark::State &state, double total, double floor)
{
    if (state.iterations() > 0 && floor > 0) {
        state.counters["floor_ms"] = floor * 1000;
        state.counters["ratio"] = total / state.iterations() / floor;
    }
}

// With the machine's own port list and the port watcher running, as in the
// program: the watcher's passes and the probe timer read the list meanwhile.
struct RealPortList
{
    BGThread watcher;
    RealPortList()
    {
        SerialPorts::ResetSource();
        watcher.CurPorts = SerialPorts::Count();  // nothing new to detect
        App::TheThread = &watcher;
        watcher.Run();
    }
    ~RealPortList()
    {
        watcher.Stop();
        App::TheThread = nullptr;
        SerialPorts::SetSourceForTests([] { return SerialPorts::ExtraPorts(); });
    }
};

void readBack(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.ready) {
        state.SkipWithError("simulated unit not reachable");
        return;
    }
    Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
    double total = 0;
    double floor = 0;
    for (auto _ : state) {
        b.w->Sline->Disconnect();
        b.arm("VV");
        b.w->Sline->Connect();
        if (!waitFor([&] { return b.finished; }, 10000)) {
            state.SkipWithError("read-back did not complete");
            break;
        }
        // By the acknowledgement of "sr" the page is drawn and its order rebuilt.
        if (!b.w->TheLCD->FinalPic || b.w->Order.size() != onPageOne(*b.w->TheLCD) || b.exchanges.size() != 13) {
            state.SkipWithError("layout not shown by the end of the batch");
            break;
        }
        total += b.seconds;
        floor = floorSeconds(b.exchanges);
        state.SetIterationTime(b.seconds);
        waitFor([&] { return b.idle(); }, 2000);
    }
    report(state, total, floor);
}

void BM_ReadBackLargestLayout(benchmark::State &state)
{
    readBack(state);
}

void BM_ReadBackLargestLayoutRealPorts(benchmark::State &state)
{
    RealPortList ports;
    readBack(state);
}

void BM_Program120Cells(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.ready) {
        state.SkipWithError("simulated unit not reachable");
        return;
    }
    Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
    if (!b.w->Sline->isConnected) {
        b.arm("VV");
        b.w->Sline->Connect();
        waitFor([&] { return b.finished; }, 10000);
        waitFor([&] { return b.idle(); }, 2000);
    }
    double total = 0;
    double floor = 0;
    ListBox *const tables[] = {b.w->O2List, b.w->ELDList, b.w->EGRList, b.w->B6List};
    int pass = 0;
    for (auto _ : state) {
        // Every cell of the four sensor tables differs from what the unit holds:
        // Program sends only the cells that changed since the last write.
        for (ListBox *table : tables) {
            for (int row = 0; row < 15; ++row) {
                table->SetCell(row, 0, pass % 2 ? QStringLiteral("4.8") : QStringLiteral("4.9"));
                table->SetCell(row, 1, QString::number(1000 + 100 * pass + row));
            }
        }
        ++pass;
        b.arm("sl");
        b.w->WriteSettings();
        if (!waitFor([&] { return b.finished; }, 20000)) {
            state.SkipWithError("write batch did not complete");
            break;
        }
        if (b.exchanges.size() != 130) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 requests, not 130").arg(b.exchanges.size())));
            break;
        }
        total += b.seconds;
        floor = floorSeconds(b.exchanges);
        state.SetIterationTime(b.seconds);
    }
    report(state, total, floor);
}
} // namespace

BENCHMARK(BM_ReadBackLargestLayout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadBackLargestLayoutRealPorts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Program120Cells)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return BenchSupport::runQtBenchmarks(argc, argv, [] { delete VOZErod::existing(); });
}
