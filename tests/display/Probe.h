#pragma once
// Small helpers for reading preview pictures in tests.
#include "platform/Picture.h"

#include <QList>
#include <QRgb>

#include <memory>

#include <time.h>

namespace probe {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kGreen = 0xFF00C800u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Processor time this thread has used, in milliseconds. A bound on work done
// that holds while other programs keep the machine busy, as wall time does not.
inline qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A fresh white picture of the canvas's size.
inline std::unique_ptr<Picture> canvasPicture()
{
    return Picture::create(717, 381);
}

inline QRgb at(const Picture &p, int x, int y)
{
    return p.image().pixel(x, y) | 0xFF000000u;
}

inline int countColour(const Picture &p, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            n += at(p, x, y) == colour;
    return n;
}

// Records every string drawn while it lives.
struct StringLog
{
    QList<PictureGraphics::DrawnString> strings;
    StringLog()
    {
        PictureGraphics::setStringObserverForTests(
            [this](const PictureGraphics::DrawnString &s) { strings.append(s); });
    }
    ~StringLog() { PictureGraphics::setStringObserverForTests({}); }
};

} // namespace probe
