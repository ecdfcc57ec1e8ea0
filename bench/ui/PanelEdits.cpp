// A burst of panel edits against the simulated unit with the line's speed
// emulated: 200 edits of one gauge's warning field, one every 2 ms through the
// event loop. Reported:
// - packets: the gauge's write packets the unit received for the burst;
// - last_edit_to_unit_ms: from the last edit to the unit's receipt of the packet
//   carrying the final value, both read from one monotonic clock;
// - round_trip_ms: one object packet queued alone until its acknowledgement;
// - target_ms: 2 x (Timer1's 10 ms + round_trip_ms); "ratio" = last edit to unit / target.
// Run by hand: build/bench/ui/bench_panel_edits
#include "BenchSupport.h"

#include "app/Spec.h"
#include "display/DisplayObjects.h"
#include "editor/LayoutEditor.h"
#include "link/Packet.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "sim/SimUnit.h"
#include "ui/VOZErod.h"
#include "ui/panels/FormControls.h"

#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {
constexpr int kEdits = 200;
constexpr int kEditIntervalMs = 2;
constexpr double kTimer1Ms = 10;
constexpr int kWarnAt = 14;  // the warning value's two bytes in the gauge's record

using BenchSupport::waitFor;

int recordWarn(const QByteArray &request)
{
    // "wg", then the record (object number first), then "O".
    return (quint8(request.at(2 + kWarnAt)) << 8) | quint8(request.at(2 + kWarnAt + 1));
}

struct Bench
{
    QTemporaryDir dir;
    kv7sim::SimUnit sim;
    VOZErod *w = nullptr;
    std::shared_ptr<Gauge> gauge;
    QElapsedTimer clock;                  // the one monotonic clock of every figure
    QList<QPair<qint64, QByteArray>> received;  // the unit's requests with their time
    bool ready = false;

    bool idle() const { return !w->Sline->CurrentPacket && w->Sline->Packets.isEmpty() && !Spec::WaitR; }

    Bench()
    {
        clock.start();
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:1");
        if (!sim.start(dir.path()))
            return;
        sim.setLineSpeedEmulation(true);
        QObject::connect(&sim, &kv7sim::SimUnit::requestReceived, &sim,
                         [this](const QByteArray &r) { received.append({clock.nsecsElapsed(), r}); });
        SerialPorts::SetSourceForTests([] { return SerialPorts::ExtraPorts(); });
        qputenv("KV7_EXTRA_PORTS", sim.linkPath().toLocal8Bit());
        w = VOZErod::instance();
        Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
        w->ConButton_Action();
        if (!waitFor([this] { return w->Sline->isConnected && idle(); }, 10000))
            return;
        waitFor([] { return false; }, 100);  // deferred work after the read-back
        if (!waitFor([this] { return idle(); }, 10000))
            return;
        w->Pages->setCurrentIndex(1);
        gauge = std::dynamic_pointer_cast<Gauge>(w->Editor->Add(ObjKind::Gauge, true, 60, 60));
        if (!gauge || !waitFor([this] { return idle(); }, 10000))
            return;
        gauge->type = 1;
        w->Editor->Sel(gauge, false);
        ready = waitFor([this] { return idle(); }, 10000);
    }

    // One object packet alone: queued until the link has the unit's "O".
    double roundTripMs()
    {
        bool answered = false;
        auto c = QObject::connect(w->Sline, &SuperSerial::PacketSucceeded, w->Sline,
                                  [&](Packet *p) { answered = answered || p->Final.startsWith("wg"); });
        const qint64 start = clock.nsecsElapsed();
        w->SendGauge(gauge.get(), true);
        waitFor([&] { return answered; }, 5000);
        const double ms = (clock.nsecsElapsed() - start) / 1e6;
        QObject::disconnect(c);
        waitFor([this] { return idle(); }, 5000);
        return answered ? ms : -1;
    }
};

Bench &bench()
{
    static Bench b;
    return b;
}

void BM_WarningFieldBurst(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.ready) {
        state.SkipWithError("simulated unit not reachable");
        return;
    }
    double packets = 0, lastEditToUnit = 0, roundTrip = 0;
    int base = 1000;
    for (auto _ : state) {
        roundTrip += b.roundTripMs();
        b.received.clear();
        int made = 0;
        qint64 lastEdit = 0;
        const int first = base;
        QTimer editor;
        editor.setInterval(kEditIntervalMs);
        QObject::connect(&editor, &QTimer::timeout, &editor, [&] {
            b.w->gwarn->setText(QString::number(first + made));
            lastEdit = b.clock.nsecsElapsed();
            if (++made == kEdits)
                editor.stop();
        });
        const qint64 start = b.clock.nsecsElapsed();
        editor.start();
        const int finalValue = first + kEdits - 1;
        auto arrived = [&] {
            for (const auto &r : b.received) {
                if (r.second.startsWith("wg") && recordWarn(r.second) == finalValue)
                    return r.first;
            }
            return qint64(-1);
        };
        if (!waitFor([&] { return made == kEdits && arrived() >= 0 && b.idle(); }, 20000)) {
            state.SkipWithError("the final value did not reach the unit");
            break;
        }
        int written = 0;
        for (const auto &r : b.received)
            written += r.second.startsWith("wg") ? 1 : 0;
        packets += written;
        lastEditToUnit += (arrived() - lastEdit) / 1e6;
        state.SetIterationTime((arrived() - start) / 1e9);
        base += kEdits;
    }
    const double n = double(state.iterations());
    if (n > 0) {
        state.counters["packets"] = packets / n;
        state.counters["last_edit_to_unit_ms"] = lastEditToUnit / n;
        state.counters["round_trip_ms"] = roundTrip / n;
        const double target = 2 * (kTimer1Ms + roundTrip / n);
        state.counters["target_ms"] = target;
        state.counters["ratio"] = lastEditToUnit / n / target;
    }
}
} // namespace

BENCHMARK(BM_WarningFieldBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return BenchSupport::runQtBenchmarks(argc, argv, [] { delete VOZErod::existing(); });
}
