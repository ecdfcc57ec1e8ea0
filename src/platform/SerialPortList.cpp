#include "platform/SerialPortList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSerialPortInfo>
#include <QThread>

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

QList<SerialPortEntry> walkSystemPorts()
{
    QList<SerialPortEntry> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append({info.portName(), info.systemLocation()});
    return ports;
}

// The last walk of the system's ports and the watch that says when it is stale.
struct KeptWalk
{
    std::function<QList<SerialPortEntry>()> walk = walkSystemPorts;
    QString folder = QStringLiteral("/dev");
    QPointer<QFileSystemWatcher> watcher;  // owned by the application
    bool watching = false;
    bool stale = true;
    QList<SerialPortEntry> ports;
};

KeptWalk &kept()
{
    static KeptWalk k;
    return k;
}

void forgetWatch()
{
    KeptWalk &k = kept();
    delete k.watcher.data();
    k.watching = false;
    k.stale = true;
    k.ports.clear();
}

// Whether changes in the folder are being noticed. The watch lives on the main
// thread and reports through its event loop; without one, every read walks.
bool watched()
{
    KeptWalk &k = kept();
    if (k.watcher)
        return k.watching;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    k.watcher = new QFileSystemWatcher(app);
    QObject::connect(k.watcher.data(), &QFileSystemWatcher::directoryChanged, k.watcher.data(),
                     [] { kept().stale = true; });
    k.watching = k.watcher->addPath(k.folder);
    k.stale = true;
    return k.watching;
}

QList<SerialPortEntry> systemPorts()
{
    KeptWalk &k = kept();
    if (!watched()) {
        k.ports = k.walk();
    } else if (k.stale) {
        // A change seen during the walk comes through the event loop afterwards
        // and marks the walk stale again.
        k.stale = false;
        k.ports = k.walk();
    }
    // The change that removes a port reaches us after its device file is gone,
    // and /sys may still list it for a moment: a port needs its device file.
    QList<SerialPortEntry> present;
    present.reserve(k.ports.size());
    for (const SerialPortEntry &port : std::as_const(k.ports)) {
        if (QFileInfo::exists(port.path))
            present.append(port);
    }
    present.append(SerialPorts::ExtraPorts());
    return present;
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

void SetSystemWalkForTests(std::function<QList<SerialPortEntry>()> walk, const QString &folder)
{
    forgetWatch();
    kept().walk = std::move(walk);
    kept().folder = folder;
}

void ResetSource()
{
    testSource() = nullptr;
    forgetWatch();
    kept().walk = walkSystemPorts;
    kept().folder = QStringLiteral("/dev");
}

} // namespace SerialPorts
