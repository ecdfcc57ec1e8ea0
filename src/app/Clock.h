#pragma once
#include <QtGlobal>
#include <functional>

// The program's one clock. It counts monotonic milliseconds; a tick is 1/60 s.
// Tests replace the source to drive time-outs without waiting for real time.
namespace Clock {
qint64 Milliseconds();
// Ticks since an arbitrary start: Milliseconds() * 60 / 1000, rounded down.
qint64 Ticks();
void SetSource(std::function<qint64()> source);
void ResetSource();
}
