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
//
// The system's own ports cost a walk of /sys (tens of milliseconds), far too much
// for the window's thread several times a second. So the walk is kept and taken
// again only after a watch on /dev has seen something change there; between
// walks a kept port whose device file is gone is left out (a device file goes
// before its /sys entry). The extra ports are checked at every read: a stat each.
struct SerialPortEntry
{
    QString name;
    QString path;
};

namespace SerialPorts {
// Every port present now (kept walk plus the extra ports as they are now).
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

// Tests replace where the list comes from: the whole list, or only the costly
// walk of the system's ports and the folder watched for changes.
void SetSourceForTests(std::function<QList<SerialPortEntry>()> source);
void SetSystemWalkForTests(std::function<QList<SerialPortEntry>()> walk, const QString &folder);
void ResetSource();
} // namespace SerialPorts
