#pragma once
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The serial ports present now. A port's name is its device file name
// ("ttyUSB0"), its path "/dev/" + name. Each path in the colon-separated
// environment variable KV7_EXTRA_PORTS that exists when the list is read is added
// under its base name and opened by the path as given: how a simulated unit on a
// pseudo-terminal is listed, and how removing its link looks like an unplug.
struct SerialPortEntry
{
    QString name;
    QString path;
};

namespace SerialPorts {
// Read afresh at every call.
QList<SerialPortEntry> List();
// Only the ports of KV7_EXTRA_PORTS that exist now.
QList<SerialPortEntry> ExtraPorts();
int Count();
// Name of port i (0-based); empty when i is out of range.
QString NameAt(int i);
// The port of that name: exact match first, then one equal but for ASCII case.
std::optional<SerialPortEntry> Find(const QString &name);

// Whether a name starts with a prefix, ignoring the case of ASCII letters only.
bool StartsWithAscii(const QString &name, const QString &prefix);
bool EqualsAscii(const QString &a, const QString &b);

// Tests replace where the list comes from.
void SetSourceForTests(std::function<QList<SerialPortEntry>()> source);
void ResetSource();
} // namespace SerialPorts
