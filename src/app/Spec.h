#pragma once
#include <QByteArray>
#include <QString>

// Process-wide state and the small helpers several subsystems share. All of it is
// used from the main thread only.
namespace Spec {

inline QString DataPort;       // serial port name the link uses (device file name)
inline bool Detecting = false; // an auto-detection run is in progress
inline bool Detected = false;  // the unit answered during the current detection run
inline bool WaitR = false;     // busy: a bracketed batch runs with the link connected
inline bool WaitWinOpen = false;
inline bool DownloadUpdate = false;
inline bool Quitting = false;
inline int Revision = 0;
inline int AFRIn = 0;
inline QString TheSN;

// Real-to-integer conversion used wherever the program turns a real into an
// integer: truncates toward zero, NaN gives 0, out-of-range values saturate.
int ToInt(double v);

} // namespace Spec
