/*
 * Serves time from a replaceable source function, falling back to one process-wide elapsed timer,
 * and derives ticks from whichever is in force.
 */
#include "app/Clock.h"

#include <QElapsedTimer>

namespace {
std::function<qint64()> &source()
{
    static std::function<qint64()> fn;
    return fn;
}

qint64 monotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}
} // namespace

namespace Clock {
qint64 Milliseconds()
{
    return source() ? source()() : monotonicMs();
}

qint64 Ticks()
{
    const qint64 ms = Milliseconds();
    // Floor division: a negative fake clock still maps monotonically.
    const qint64 scaled = ms * 60;
    // Integer division truncates toward zero, so negatives are rounded by hand: -1 ms scales to
    // -60, and -(1059 / 1000) gives -1, not 0.
    return scaled >= 0 ? scaled / 1000 : -((-scaled + 999) / 1000);
}

void SetSource(std::function<qint64()> fn)
{
    source() = std::move(fn);
}

void ResetSource()
{
    source() = nullptr;
}
} // namespace Clock
