#pragma once
#include <QByteArray>
#include <QtGlobal>

// A real value with one decimal as the unit stores it: its tenths as a two-byte
// number, high byte first (0 to 6553.5).
namespace TenthsWord {
// Tenths made whole by truncation, clamped to 0..65535 (never wrapped).
QByteArray Write(double v);
double Read(quint8 high, quint8 low);
}
