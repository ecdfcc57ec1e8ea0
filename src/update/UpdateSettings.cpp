#include "update/UpdateSettings.h"

#include "update/UpdateSignature.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInformation>

#include <optional>

namespace {
struct Overrides
{
    std::function<bool()> online;
    std::optional<QString> publicKeyHex;
    QString runningCopy;
};

Overrides &overrides()
{
    static Overrides o;
    return o;
}

bool systemSaysDisconnected()
{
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
    const QString fromEnvironment = qEnvironmentVariable("KV7_UPDATE_HOST").trimmed();
    return fromEnvironment.isEmpty() ? QStringLiteral(KV7_UPDATE_HOST_DEFAULT) : fromEnvironment;
}

QUrl UrlFor(const QString &path)
{
    return QUrl(QStringLiteral("http://") + HostSpec() + path);
}

bool HostIsLoopback()
{
    const QString host = UrlFor(QStringLiteral("/")).host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

bool NetworkAvailable()
{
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

void ResetForTests()
{
    overrides() = Overrides{};
}

} // namespace UpdateSettings
