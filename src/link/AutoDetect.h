#pragma once
#include <QString>

namespace Spec {
// What a scan saw of the port count: the last count it read, and whether the
// counts it read differed (a port came or went while it ran, so a port may have
// been skipped, or tried while it was away).
struct PortsSeen
{
    int last = 0;
    bool changed = false;
};

// Tries each USB serial adapter port in turn and keeps the first on which a unit
// answers the identification. Run by the port watcher; always returns true.
// Ends after the try under way when Spec::DetectStopped is set (the user pressed
// Disconnect); set during the settle pause, it tries no port. When given,
// seen->last starts as the count the caller read.
bool AutoDetect(PortsSeen *seen = nullptr);

// Whether auto-detection tries a port of this name: the Linux name of a USB
// serial adapter, "ttyUSB..." in any ASCII case.
bool IsAdapterPortName(const QString &name);
} // namespace Spec
