/*
 * Lets code wait for a condition while events and a registered link step keep running. WaitUntil()
 * loops over DoEvents(), which pumps events and then tries the step. Depth counters in one shared
 * state keep that step and deferred work from starting inside a running step or a ParserScope.
 * Once shutdown begins, waits return false and no further step or deferred work starts.
 */
#include "app/Waits.h"

#include "app/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {
constexpr int kWakeIntervalMs = 2;
constexpr qint64 kStepIntervalMs = 10;

struct WaitState
{
    std::function<void()> linkStep;
    qint64 lastStepMs = 0;
    bool stepRanOnce = false;
    int stepDepth = 0;
    int parserDepth = 0;
    int waitDepth = 0;
    bool shuttingDown = false;
    QTimer *wakeTimer = nullptr;
};

WaitState &state()
{
    static WaitState s;
    return s;
}

QTimer *wakeTimer()
{
    WaitState &s = state();
    if (!s.wakeTimer) {
        s.wakeTimer = new QTimer(QCoreApplication::instance());
        s.wakeTimer->setInterval(kWakeIntervalMs);
        // The timeout itself does nothing: its only job is to end a blocking pump.
        QObject::connect(s.wakeTimer, &QTimer::timeout, [] {});
        // The timer is the application's child and dies with it, so the pointer is cleared to keep
        // it from dangling.
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { state().wakeTimer = nullptr; });
    }
    return s.wakeTimer;
}

void runStep()
{
    WaitState &s = state();
    if (!s.linkStep)
        return;
    // Stamped before the step runs, so the interval counts from start to start: after a step at
    // 100 ms, the next is due from 110 ms.
    s.lastStepMs = Clock::Milliseconds();
    s.stepRanOnce = true;
    ++s.stepDepth;
    const auto step = s.linkStep;  // the step may replace the registration
    step();
    --s.stepDepth;
}

void maybeRunStep()
{
    WaitState &s = state();
    if (!s.linkStep || s.stepDepth > 0 || s.parserDepth > 0 || s.shuttingDown)
        return;
    if (s.stepRanOnce && Clock::Milliseconds() - s.lastStepMs < kStepIntervalMs)
        return;
    runStep();
}
} // namespace

namespace Waits {

void DoEvents()
{
    WaitState &s = state();
    if (s.shuttingDown || !QCoreApplication::instance())
        return;
    QTimer *timer = wakeTimer();
    // Waits can nest through event handlers; the outermost one starts the timer and stops it.
    if (s.waitDepth++ == 0)
        timer->start();
    // Blocks until some event arrives; the 2 ms timer makes sure one does, so the caller's
    // condition is tested again.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    maybeRunStep();
    // Reads the pointer again because the events just handled may have cleared it.
    if (--s.waitDepth == 0 && state().wakeTimer)
        state().wakeTimer->stop();
}

bool WaitUntil(const std::function<bool()> &done)
{
    for (;;) {
        // Tested before done(), so during shutdown the result is false even if the condition
        // holds.
        if (ShuttingDown())
            return false;
        if (done())
            return true;
        DoEvents();
    }
}

void SetLinkStep(std::function<void()> step)
{
    state().linkStep = std::move(step);
}

void RunLinkStep()
{
    if (state().shuttingDown)
        return;
    // Skips the interval and depth checks of maybeRunStep(), so it runs even inside a step or
    // parser.
    runStep();
}

void Defer(std::function<void()> work)
{
    if (state().shuttingDown || !QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [work = std::move(work)]() mutable {
        const WaitState &s = state();
        if (s.shuttingDown)
            return;
        if (s.stepDepth > 0 || s.parserDepth > 0) {
            // Queues the work again instead of nesting it; it is retried from the event loop until
            // both depths are zero.
            Defer(std::move(work));
            return;
        }
        work();
    });
}

ParserScope::ParserScope() { ++state().parserDepth; }
ParserScope::~ParserScope() { --state().parserDepth; }

bool ParserOnStack() { return state().parserDepth > 0; }
bool StepOnStack() { return state().stepDepth > 0; }

void BeginShutdown()
{
    WaitState &s = state();
    s.shuttingDown = true;
    if (s.wakeTimer)
        s.wakeTimer->stop();
}

bool ShuttingDown() { return state().shuttingDown; }

void ResetForTests()
{
    WaitState &s = state();
    s.shuttingDown = false;
    s.linkStep = nullptr;
    s.stepRanOnce = false;
    // Call only with no step or ParserScope active, as their later decrement would take the
    // counter to -1.
    s.stepDepth = 0;
    s.parserDepth = 0;
}

} // namespace Waits
