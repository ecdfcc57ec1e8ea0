#pragma once
#include <QtGlobal>

// A sensor voltage (0 to 5 V) as the unit stores it in one byte: steps of 1/51 V.
namespace VoltByte {
// The smallest byte whose step is not below the voltage (0.45 V gives 23, 5 V 255).
// Voltages outside 0..5 are clamped to the byte's range, never wrapped.
quint8 Write(double volts);
// The byte's voltage cut down to hundredths (127 reads 2.49); writing it again
// gives the same byte.
double Read(quint8 b);
}
