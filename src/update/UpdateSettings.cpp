/*
 * Answers each update setting at the moment it is asked for, so nothing is cached between calls.
 * Most getters look first in one shared set of overrides and fall back to a build constant or the
 * system; the host alone comes from the environment or the build. The test setters write into that
 * same set, and a reset empties it. No lock guards it, so setters must not run while another
 * thread reads.
 */
#include "update/UpdateSettings.h"

#include "update/Trash.h"
#include "update/UpdateSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInformation>

#include <optional>

namespace {
// An empty optional or function means "not replaced", so a cap of 0 still counts as an override.
// The running copy is a plain string: setting it to empty restores the default.
struct Overrides
{
    std::function<bool()> online;
    std::optional<QString> publicKeyHex;
    QString runningCopy;
    std::optional<qint64> versionFileCap;
    std::optional<qint64> archiveCap;
    std::optional<int> pageDeadlineMs;
    std::optional<int> stallWindowMs;
    std::optional<qint64> stallBytes;
    std::function<bool(const QString &)> trash;
};

constexpr qint64 kVersionFileCap = 1024;
constexpr int kPageDeadlineMs = 30000;
constexpr int kStallWindowMs = 30000;
constexpr qint64 kStallBytes = 1024;

Overrides &overrides()
{
    static Overrides o;
    return o;
}

bool systemSaysDisconnected()
{
    // Loading is tried once per process; a failed load is not repeated at every check.
    static bool triedBackend = false;
    if (!QNetworkInformation::instance() && !triedBackend) {
        triedBackend = true;
        QNetworkInformation::loadDefaultBackend();
    }
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return false;
    return info->reachability() == QNetworkInformation::Reachability::Disconnected;
}
} // namespace

namespace UpdateSettings {

QString HostSpec()
{
    // A variable holding only blanks counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("KV7_UPDATE_HOST").trimmed();
    return fromEnvironment.isEmpty() ? QStringLiteral(KV7_UPDATE_HOST_DEFAULT) : fromEnvironment;
}

QUrl UrlFor(const QString &path)
{
    // The path must begin with "/", since it is joined straight onto the host and port.
    return QUrl(QStringLiteral("http://") + HostSpec() + path);
}

bool HostIsLoopback()
{
    // Going through QUrl drops the port and the IPv6 brackets: "[::1]:8080" becomes "::1", which
    // QHostAddress can parse.
    const QString host = UrlFor(QStringLiteral("/")).host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    // setAddress fails on a host name without looking it up, so other names count as remote.
    return address.setAddress(host) && address.isLoopback();
}

bool NetworkAvailable()
{
    // Asked before the loopback test, so a test can report "offline" even for a local server.
    if (overrides().online)
        return overrides().online();
    if (HostIsLoopback())
        return true;
    return !systemSaysDisconnected();
}

void SetNetworkSourceForTests(std::function<bool()> online)
{
    overrides().online = std::move(online);
}

QByteArray PublicKey()
{
    const QString hex = overrides().publicKeyHex.value_or(QStringLiteral(KV7_UPDATE_PUBLIC_KEY));
    return UpdateSignature::PublicKeyFromHex(hex);
}

void SetPublicKeyHexForTests(const QString &hex)
{
    overrides().publicKeyHex = hex;
}

QString RunningCopy()
{
    return overrides().runningCopy.isEmpty() ? QCoreApplication::applicationFilePath() : overrides().runningCopy;
}

void SetRunningCopyForTests(const QString &path)
{
    overrides().runningCopy = path;
}

qint64 VersionFileCap()
{
    return overrides().versionFileCap.value_or(kVersionFileCap);
}

void SetVersionFileCapForTests(qint64 bytes)
{
    overrides().versionFileCap = bytes;
}

qint64 ArchiveCap()
{
    return overrides().archiveCap.value_or(qint64(KV7_UPDATE_ARCHIVE_CAP));
}

void SetArchiveCapForTests(qint64 bytes)
{
    overrides().archiveCap = bytes;
}

int PageDeadlineMs()
{
    return overrides().pageDeadlineMs.value_or(kPageDeadlineMs);
}

void SetPageDeadlineForTests(int milliseconds)
{
    overrides().pageDeadlineMs = milliseconds;
}

int StallWindowMs()
{
    return overrides().stallWindowMs.value_or(kStallWindowMs);
}

qint64 StallBytes()
{
    return overrides().stallBytes.value_or(kStallBytes);
}

// The window must be above 0: UpdateSocket divides by it. The defaults, 1024 bytes in 30000 ms,
// become 35 bytes per second (34.13 rounded up) over 30 seconds.
void SetStallForTests(int windowMilliseconds, qint64 bytes)
{
    overrides().stallWindowMs = windowMilliseconds;
    overrides().stallBytes = bytes;
}

bool MoveToTrash(const QString &path)
{
    if (overrides().trash)
        return overrides().trash(path);
    return Trash::Move(path);
}

void SetTrashForTests(std::function<bool(const QString &path)> trash)
{
    overrides().trash = std::move(trash);
}

void ResetForTests()
{
    overrides() = Overrides{};
}

} // namespace UpdateSettings
