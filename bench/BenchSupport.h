#pragma once
// What the benchmarks share: the line's timing, a wait with a deadline, and a
// main() that runs Google Benchmark inside a QApplication.
#include "app/Waits.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>

#include <functional>

namespace BenchSupport {

constexpr double kByteSeconds = 10.0 / 921600.0;  // 8N1: ten bits a byte
constexpr double kTickSeconds = 0.010;            // the link's send tick

// Pumps events until done() holds or `ms` have passed; says whether done() holds.
inline bool waitFor(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    Waits::WaitUntil([&] { return done() || deadline.hasExpired(); });
    return done();
}

// Runs the benchmarks chosen on the command line under a QApplication (offscreen
// unless the environment names a platform). `afterRun` runs while the application
// still exists: reports that follow the run, or tearing down the main window.
inline int runQtBenchmarks(int &argc, char **argv, const std::function<void()> &afterRun = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun)
        afterRun();
    return 0;
}

} // namespace BenchSupport
