#include "platform/SerialPortList.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace {
std::function<QList<SerialPortEntry>()> &testSource()
{
    static std::function<QList<SerialPortEntry>()> source;
    return source;
}

QChar asciiLower(QChar c)
{
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
}

QList<SerialPortEntry> systemPorts()
{
    QList<SerialPortEntry> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append({info.portName(), info.systemLocation()});
    ports.append(SerialPorts::ExtraPorts());
    return ports;
}
} // namespace

namespace SerialPorts {

QList<SerialPortEntry> ExtraPorts()
{
    QList<SerialPortEntry> ports;
    const QString extra = qEnvironmentVariable("KV7_EXTRA_PORTS");
    const QStringList paths = extra.split(u':', Qt::SkipEmptyParts);
    for (const QString &path : paths) {
        // exists() follows a symlink: a link to a closed terminal counts as gone.
        const QFileInfo file(path);
        if (file.exists())
            ports.append({file.fileName(), path});
    }
    return ports;
}

QList<SerialPortEntry> List()
{
    return testSource() ? testSource()() : systemPorts();
}

int Count()
{
    return int(List().size());
}

QString NameAt(int i)
{
    const QList<SerialPortEntry> ports = List();
    return (i >= 0 && i < ports.size()) ? ports.at(i).name : QString();
}

std::optional<SerialPortEntry> Find(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QList<SerialPortEntry> ports = List();
    for (const SerialPortEntry &port : ports) {
        if (port.name == name)
            return port;
    }
    for (const SerialPortEntry &port : ports) {
        if (EqualsAscii(port.name, name))
            return port;
    }
    return std::nullopt;
}

bool StartsWithAscii(const QString &name, const QString &prefix)
{
    if (name.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (asciiLower(name.at(i)) != asciiLower(prefix.at(i)))
            return false;
    }
    return true;
}

bool EqualsAscii(const QString &a, const QString &b)
{
    return a.size() == b.size() && StartsWithAscii(a, b);
}

void SetSourceForTests(std::function<QList<SerialPortEntry>()> source)
{
    testSource() = std::move(source);
}

void ResetSource()
{
    testSource() = nullptr;
}

} // namespace SerialPorts
