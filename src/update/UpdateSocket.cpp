#include "update/UpdateSocket.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {
const char kDirectProperty[] = "kv7Direct";
// A server that stops sending for this long ends the request with an error, so
// a stalled download never leaves the progress window up for good.
constexpr int kStallTimeoutMs = 30000;

QNetworkRequest requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kStallTimeoutMs);
    return request;
}
} // namespace

UpdateSocket::UpdateSocket(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

UpdateSocket::~UpdateSocket()
{
    if (m_file)
        m_file->cancelWriting();
    delete m_file;
}

UpdateReply UpdateSocket::describe(QNetworkReply *reply)
{
    UpdateReply result;
    result.url = reply->request().url();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.headers = reply->rawHeaderPairs();
    result.direct = reply->property(kDirectProperty).toBool();
    if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (result.status < 200 || result.status > 299)
        result.error = QStringLiteral("The server answered with status %1").arg(result.status);
    return result;
}

void UpdateSocket::GetPage(const QUrl &url, bool direct)
{
    QNetworkReply *reply = m_manager->get(requestFor(url));
    reply->setProperty(kDirectProperty, direct);
    m_pages.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { pageFinished(reply); });
}

bool UpdateSocket::TakeOverPage(const QUrl &url)
{
    for (const QPointer<QNetworkReply> &reply : std::as_const(m_pages)) {
        if (reply && reply->isRunning() && reply->request().url() == url) {
            reply->setProperty(kDirectProperty, true);
            return true;
        }
    }
    return false;
}

bool UpdateSocket::PagePending(const QUrl &url) const
{
    for (const QPointer<QNetworkReply> &reply : m_pages) {
        if (reply && reply->request().url() == url)
            return true;
    }
    return false;
}

void UpdateSocket::pageFinished(QNetworkReply *reply)
{
    m_pages.removeAll(reply);
    m_pages.removeAll(nullptr);
    UpdateReply result = describe(reply);
    if (result.ok())
        result.content = reply->readAll();
    reply->deleteLater();
    emit PageReceived(result);
}

void UpdateSocket::GetFile(const QUrl &url, const QString &path)
{
    m_filePath = path;
    m_writeError.clear();
    delete m_file;
    m_file = new QSaveFile(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        // Nothing to fetch into: end the request from the event loop, as a
        // transfer would, so the caller never sees its completion inside the call.
        UpdateReply result;
        result.url = url;
        result.error = QStringLiteral("The download could not be written to \"%1\": %2").arg(path, m_file->errorString());
        delete m_file;
        m_file = nullptr;
        QTimer::singleShot(0, this, [this, result, path] { emit DownloadComplete(result, path); });
        return;
    }
    QNetworkReply *reply = m_manager->get(requestFor(url));
    m_download = reply;
    connect(reply, &QNetworkReply::readyRead, this, &UpdateSocket::downloadReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64 total) { emit ReceiveProgress(received, total, QByteArray()); });
    connect(reply, &QNetworkReply::finished, this, &UpdateSocket::downloadFinished);
}

void UpdateSocket::downloadReadyRead()
{
    if (!m_download || !m_file)
        return;
    const QByteArray bytes = m_download->readAll();
    if (!m_writeError.isEmpty())
        return;
    if (m_file->write(bytes) != bytes.size()) {
        m_writeError = m_file->errorString();
        m_download->abort();
    }
}

void UpdateSocket::downloadFinished()
{
    QNetworkReply *reply = m_download;
    if (!reply)
        return;
    downloadReadyRead();
    UpdateReply result = describe(reply);
    if (!m_writeError.isEmpty())
        result.error = QStringLiteral("The download could not be written to \"%1\": %2").arg(m_filePath, m_writeError);
    if (result.ok() && !m_file->commit())
        result.error = QStringLiteral("The download could not be written to \"%1\": %2").arg(m_filePath, m_file->errorString());
    else if (!result.ok())
        m_file->cancelWriting();
    delete m_file;
    m_file = nullptr;
    m_download = nullptr;
    reply->deleteLater();
    emit DownloadComplete(result, m_filePath);
}
