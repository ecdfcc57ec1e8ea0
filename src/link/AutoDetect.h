#pragma once
#include <QString>

namespace Spec {
// Tries each USB serial adapter port in turn and keeps the first on which a unit
// answers the identification. Run by the port watcher; always returns true.
bool AutoDetect();

// Whether auto-detection tries a port of this name: the Linux name of a USB
// serial adapter, "ttyUSB..." in any ASCII case.
bool IsAdapterPortName(const QString &name);
} // namespace Spec
