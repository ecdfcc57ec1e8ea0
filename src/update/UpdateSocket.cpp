#include "update/UpdateSocket.h"

#include "update/UpdateSettings.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {
// Qt reads from the connection only as far as this ahead of us, so a large
// answer never piles up in memory between two of our reads.
constexpr qint64 kReadBufferBytes = 64 * 1024;

const QString kNoAnswer = QStringLiteral("The update server did not answer.");
const QString kTooLarge = QStringLiteral("The update server sent more than the program accepts.");

QNetworkRequest requestFor(const QUrl &url)
{
    // No transfer timeout of Qt's own: it only times inactivity and reports
    // "Operation canceled"; every request here has its own deadline instead.
    return QNetworkRequest(url);
}

// The length the server declares, or -1 when it declares none.
qint64 declaredLength(QNetworkReply *reply)
{
    bool ok = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    return ok ? length : -1;
}
} // namespace

UpdateSocket::UpdateSocket(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

UpdateSocket::~UpdateSocket()
{
    // Transfers still under way end with the manager; none may call back into
    // a socket that is going away.
    for (const std::shared_ptr<Page> &page : std::as_const(m_pages)) {
        if (page->reply)
            page->reply->disconnect(this);
    }
    if (m_download)
        m_download->disconnect(this);
    if (m_file)
        m_file->cancelWriting();
    delete m_file;
}

void UpdateSocket::post(std::function<void()> event)
{
    QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

UpdateReply UpdateSocket::describe(QNetworkReply *reply)
{
    UpdateReply result;
    result.url = reply->request().url();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.headers = reply->rawHeaderPairs();
    if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (result.status < 200 || result.status > 299)
        result.error = QStringLiteral("The server answered with status %1").arg(result.status);
    return result;
}

UpdateSocket::Stop UpdateSocket::statusStop(QNetworkReply *reply)
{
    // An error page is never read: its status says all there is to say.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 400 ? Stop::BadStatus : Stop::None;
}

void UpdateSocket::applyStop(UpdateReply &result, Stop why)
{
    switch (why) {
    case Stop::None:
    case Stop::WriteFailed:
        break;
    case Stop::CapReached:
        // The transfer was ended on purpose once enough had come: a success.
        if (result.status >= 200 && result.status <= 299)
            result.error.clear();
        break;
    case Stop::TooLarge:
        result.tooLarge = true;
        result.error = kTooLarge;
        break;
    case Stop::TimedOut:
        result.timedOut = true;
        result.error = kNoAnswer;
        break;
    case Stop::BadStatus:
        result.error = QStringLiteral("The server answered with status %1").arg(result.status);
        break;
    }
}

// ---- pages

void UpdateSocket::GetPage(const QUrl &url, qint64 cap, CapRule rule, bool direct)
{
    QNetworkReply *reply = m_manager->get(requestFor(url));
    reply->setReadBufferSize(kReadBufferBytes);
    auto page = std::make_shared<Page>();
    page->reply = reply;
    page->cap = cap;
    page->rule = rule;
    page->direct = direct;
    // The whole request, not just a pause in it: a server trickling a byte now
    // and then must not keep a check pending.
    page->deadline = new QTimer(reply);
    page->deadline->setSingleShot(true);
    connect(page->deadline, &QTimer::timeout, this, [this, reply] {
        if (const std::shared_ptr<Page> page = m_pages.value(reply))
            stopPage(*page, Stop::TimedOut);
    });
    page->deadline->start(UpdateSettings::PageDeadlineMs());
    m_pages.insert(reply, page);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { pageMetaData(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { pageReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { pageFinished(reply); });
}

bool UpdateSocket::TakeOverPage(const QUrl &url)
{
    for (const std::shared_ptr<Page> &page : std::as_const(m_pages)) {
        if (page->reply && page->reply->isRunning() && page->reply->request().url() == url) {
            page->direct = true;
            return true;
        }
    }
    return false;
}

bool UpdateSocket::PagePending(const QUrl &url) const
{
    for (const std::shared_ptr<Page> &page : m_pages) {
        if (page->reply && page->reply->request().url() == url)
            return true;
    }
    return false;
}

void UpdateSocket::stopPage(Page &page, Stop why, bool fromMetaData)
{
    if (page.stop != Stop::None || !page.reply)
        return;
    page.stop = why;
    // finished() runs from inside abort(); the caller touches nothing after.
    // Inside metaDataChanged Qt is not ready to be aborted: the abort follows
    // from the event loop, and no byte is read meanwhile.
    if (fromMetaData)
        QMetaObject::invokeMethod(page.reply, &QNetworkReply::abort, Qt::QueuedConnection);
    else
        page.reply->abort();
}

void UpdateSocket::pageMetaData(QNetworkReply *reply)
{
    const std::shared_ptr<Page> page = m_pages.value(reply);
    if (!page)
        return;
    if (const Stop why = statusStop(reply); why != Stop::None) {
        stopPage(*page, why, true);
        return;
    }
    if (declaredLength(reply) > page->cap)
        stopPage(*page, Stop::TooLarge, true);
}

UpdateSocket::Stop UpdateSocket::takePageBytes(Page &page)
{
    QNetworkReply *reply = page.reply;
    // One byte past the cap is enough to know a refused page is too long.
    const qint64 room = page.cap - page.content.size() + (page.rule == CapRule::Refuse ? 1 : 0);
    if (room > 0)
        page.content += reply->read(room);
    if (page.content.size() > page.cap)
        return Stop::TooLarge;
    if (page.rule == CapRule::KeepFirst && page.content.size() >= page.cap)
        return Stop::CapReached;
    return Stop::None;
}

void UpdateSocket::pageReadyRead(QNetworkReply *reply)
{
    const std::shared_ptr<Page> page = m_pages.value(reply);
    if (!page || page->stop != Stop::None)
        return;
    if (const Stop why = takePageBytes(*page); why != Stop::None)
        stopPage(*page, why);
}

void UpdateSocket::pageFinished(QNetworkReply *reply)
{
    const std::shared_ptr<Page> page = m_pages.take(reply);
    if (!page)
        return;
    page->deadline->stop();
    UpdateReply result = describe(reply);
    result.direct = page->direct;
    Stop why = page->stop;
    if (why == Stop::None && result.ok())
        why = takePageBytes(*page);
    applyStop(result, why);
    if (result.ok())
        result.content = page->content.left(page->cap);
    reply->disconnect(this);
    reply->deleteLater();
    post([this, result] { emit PageReceived(result); });
}

// ---- downloads

void UpdateSocket::GetFile(const QUrl &url, const QString &path, qint64 cap)
{
    m_filePath = path;
    m_writeError.clear();
    m_cap = cap;
    m_received = 0;
    m_receivedAtLastCheck = 0;
    m_downloadStop = Stop::None;
    m_hash.reset();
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
        post([this, result, path] { emit DownloadComplete(result, path); });
        return;
    }
    QNetworkReply *reply = m_manager->get(requestFor(url));
    reply->setReadBufferSize(kReadBufferBytes);
    m_download = reply;
    if (!m_stallTimer) {
        m_stallTimer = new QTimer(this);
        connect(m_stallTimer, &QTimer::timeout, this, &UpdateSocket::downloadStallCheck);
    }
    m_stallTimer->start(UpdateSettings::StallWindowMs());
    connect(reply, &QNetworkReply::metaDataChanged, this, &UpdateSocket::downloadMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateSocket::downloadReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (m_downloadStop == Stop::None)
            emit ReceiveProgress(received, total, QByteArray());
    });
    connect(reply, &QNetworkReply::finished, this, &UpdateSocket::downloadFinished);
}

void UpdateSocket::stopDownload(Stop why, bool fromMetaData)
{
    if (m_downloadStop != Stop::None || !m_download)
        return;
    m_downloadStop = why;
    // As for a page: finished() runs from inside abort(), which waits for the
    // event loop when Qt is inside metaDataChanged.
    if (fromMetaData)
        QMetaObject::invokeMethod(m_download.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    else
        m_download->abort();
}

void UpdateSocket::downloadMetaData()
{
    if (!m_download || m_downloadStop != Stop::None)
        return;
    if (const Stop why = statusStop(m_download); why != Stop::None) {
        stopDownload(why, true);
        return;
    }
    if (declaredLength(m_download) > m_cap)
        stopDownload(Stop::TooLarge, true);
}

UpdateSocket::Stop UpdateSocket::takeDownloadBytes()
{
    while (m_download->bytesAvailable() > 0) {
        const QByteArray bytes = m_download->read(kReadBufferBytes);
        if (bytes.isEmpty())
            break;
        m_received += bytes.size();
        if (m_received > m_cap)
            return Stop::TooLarge;
        m_hash.addData(bytes);
        if (m_file->write(bytes) != bytes.size()) {
            m_writeError = m_file->errorString();
            return Stop::WriteFailed;
        }
    }
    return Stop::None;
}

void UpdateSocket::downloadReadyRead()
{
    if (!m_download || !m_file || m_downloadStop != Stop::None)
        return;
    if (const Stop why = takeDownloadBytes(); why != Stop::None)
        stopDownload(why);
}

void UpdateSocket::downloadStallCheck()
{
    if (!m_download || m_downloadStop != Stop::None) {
        m_stallTimer->stop();
        return;
    }
    // Bytes Qt holds but we have not read yet count as delivered.
    const qint64 delivered = m_received + m_download->bytesAvailable();
    if (delivered - m_receivedAtLastCheck < UpdateSettings::StallBytes()) {
        stopDownload(Stop::TimedOut);
        return;
    }
    m_receivedAtLastCheck = delivered;
}

void UpdateSocket::downloadFinished()
{
    QNetworkReply *reply = m_download;
    if (!reply)
        return;
    m_stallTimer->stop();
    UpdateReply result = describe(reply);
    Stop why = m_downloadStop;
    if (why == Stop::None && result.ok())
        why = takeDownloadBytes();
    applyStop(result, why);
    if (!m_writeError.isEmpty())
        result.error = QStringLiteral("The download could not be written to \"%1\": %2").arg(m_filePath, m_writeError);
    result.received = m_received;
    if (result.ok()) {
        result.sha256 = m_hash.result().toHex();
        if (!m_file->commit())
            result.error = QStringLiteral("The download could not be written to \"%1\": %2").arg(m_filePath, m_file->errorString());
    } else {
        m_file->cancelWriting();
    }
    delete m_file;
    m_file = nullptr;
    m_download = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    const QString path = m_filePath;
    post([this, result, path] { emit DownloadComplete(result, path); });
}
