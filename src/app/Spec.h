#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

class QImage;

// Process-wide state and the small helpers several subsystems share. All of it is
// used from the main thread only.
namespace Spec {

inline QString DataPort;       // serial port name the link uses (device file name)
inline bool Detecting = false; // an auto-detection run is in progress
inline bool Detected = false;  // the unit answered during the current detection run
inline bool DetectStopped = false; // the user pressed Disconnect during the current detection run
inline bool WaitR = false;     // busy: a bracketed batch runs with the link connected
inline bool WaitWinOpen = false;
inline bool DownloadUpdate = false;
inline bool Quitting = false;
inline int Revision = 0;
inline int AFRIn = 0;
inline QString TheSN;

// Whether the link has a unit identified on it. The main window sets this to read
// its link, so this module needs nothing of the link library.
inline std::function<bool()> LinkConnected;

// Real-to-integer conversion used wherever the program turns a real into an
// integer: truncates toward zero, NaN gives 0, out-of-range values saturate.
int ToInt(double v);

// ---- byte helpers

// Two-byte number, high byte first. The low byte is the floored remainder of
// n / 256; the high byte is the floored quotient taken modulo 256, so numbers
// outside 0..65535 still give exactly two bytes.
QByteArray IntToStr(int n);
// The same two bytes under the name the firmware upgrade uses.
QByteArray Dec2Hex(int n);

// Marks a bracketed batch busy, only while the link has a unit connected.
void SetWaitR();
// Nothing is stored between runs; always true.
bool SavePrefs();

// ---- engine-value conversions (raw unit values <-> text in engineering units)

int VVal(const QString &text, int code);
QString FText(int raw, int code);
QString GetMin(int code);
QString GetMax(int code);
int PSITomBar(double psi);
double mBarToPSI(int mbar);

// The rules the conversions name, each on its own.
// The number a text starts with (leading blanks allowed), 0 when it has none.
double TextToNumber(const QString &text);
// Smallest whole number not below v, as an integer.
int CeilToInt(double v);
// v taken to the nearest whole number; halves go away from zero.
double RoundNearest(double v);
// v with `decimals` digits after the point and no leading zero before it
// ("#.00": 0 -> ".00", 2.5098 -> "2.51").
QString FormatHashDecimals(double v, int decimals);
// A whole number of tenths without exponent: "14.3", "25", "-3.5".
QString TenthsText(double v);

// ---- icon masks over pictures drawn on white

// Black where any component is below 253, white elsewhere; same size as pic.
QImage CreateMask(const QImage &pic);
// A copy in which pixels whose three components are all above 253 are pure white.
QImage FixPic(const QImage &pic);
// FixPic(pic) made transparent where CreateMask(pic) is white; a null picture
// gives a null picture.
QImage MakePicWithMask(const QImage &pic);

} // namespace Spec
