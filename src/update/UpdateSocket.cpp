#include "update/UpdateSocket.h"

#include "update/CurlMulti.h"
#include "update/UpdateSettings.h"

#include <QSaveFile>

#include <curl/curl.h>

namespace {
// Redirects are followed as far as this, as Qt's client did.
constexpr long kMaxRedirects = 50;

const QString kNoAnswer = QStringLiteral("The update server did not answer.");
const QString kTooLarge = QStringLiteral("The update server sent more than the program accepts.");

QString statusError(int status)
{
    return QStringLiteral("The server answered with status %1").arg(status);
}

// A whole number of units per second or window, rounded up, never 0.
long perUnit(qint64 amount, qint64 unit)
{
    return long(qMax<qint64>(1, (amount + unit - 1) / unit));
}
} // namespace

struct UpdateSocket::Transfer
{
    CURL *easy = nullptr;
    UpdateSocket *owner = nullptr;
    QUrl url;
    qint64 cap = 0;
    Stop stop = Stop::None;
    char errorText[CURL_ERROR_SIZE] = {};
    // The answer under way: a redirect's answer is replaced by the next one.
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 headerBytes = 0;  // all answers' header lines together
    // Pages.
    bool isFile = false;
    QByteArray content;
    CapRule rule = CapRule::Refuse;
    bool direct = false;
    // Files.
    QString path;
    QSaveFile *file = nullptr;
    QString writeError;
    qint64 received = 0;
    qint64 reported = -1;
    QCryptographicHash hash{QCryptographicHash::Sha256};

    ~Transfer()
    {
        if (file)
            file->cancelWriting();
        delete file;
    }
};

UpdateSocket::UpdateSocket(QObject *parent)
    : QObject(parent)
{
    m_multi = new CurlMulti([this](CURL *easy, CURLcode result) { finished(easy, int(result)); },
                            [this] { afterPass(); }, this);
}

UpdateSocket::~UpdateSocket()
{
    // Transfers still under way end here, their connections closed, with no
    // event for a socket that is going away.
    for (Transfer *transfer : std::as_const(m_transfers)) {
        m_multi->Remove(transfer->easy);
        curl_easy_cleanup(transfer->easy);
        delete transfer;
    }
    m_transfers.clear();
    delete m_multi;
}

void UpdateSocket::post(std::function<void()> event)
{
    QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

UpdateSocket::Transfer *UpdateSocket::start(const QUrl &url)
{
    auto *transfer = new Transfer;
    transfer->owner = this;
    transfer->url = url;
    CURL *easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.toEncoded().constData());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A redirect leads to another web page and nowhere else (no file:, no ftp:).
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Every connection ends with its transfer: nothing stays open between checks.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &UpdateSocket::headerCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer);
    return transfer;
}

UpdateSocket::Transfer *UpdateSocket::find(void *easy) const
{
    for (Transfer *transfer : m_transfers) {
        if (transfer->easy == easy)
            return transfer;
    }
    return nullptr;
}

// ---- what libcurl hands over

size_t UpdateSocket::headerCallback(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<Transfer *>(self);
    const size_t bytes = size * count;
    // libcurl of this age bounds one header line, not how many come: a server
    // sending lines without end is cut off here.
    transfer->headerBytes += qint64(bytes);
    if (transfer->headerBytes > kHeaderCap) {
        transfer->stop = Stop::HeadersTooLarge;
        return 0;
    }
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        transfer->headers.clear();
        transfer->status = line.split(' ').value(1).toInt();
    } else if (line.isEmpty()) {
        // An error page is never read: its status says all there is to say.
        if (transfer->status >= 400) {
            transfer->stop = Stop::BadStatus;
            return 0;
        }
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        transfer->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return bytes;
}

size_t UpdateSocket::pageCallback(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<Transfer *>(self);
    const qint64 bytes = qint64(size * count);
    // One byte past the cap is enough to know a refused page is too long.
    const qint64 room = transfer->cap - transfer->content.size() + (transfer->rule == CapRule::Refuse ? 1 : 0);
    transfer->content.append(data, qsizetype(qBound<qint64>(0, room, bytes)));
    if (transfer->content.size() > transfer->cap) {
        transfer->stop = Stop::TooLarge;
        return 0;
    }
    if (transfer->rule == CapRule::KeepFirst && transfer->content.size() >= transfer->cap) {
        transfer->stop = Stop::CapReached;
        return 0;
    }
    return size_t(bytes);
}

size_t UpdateSocket::fileCallback(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<Transfer *>(self);
    const qint64 bytes = qint64(size * count);
    // The declared length was checked before the first byte; a stream without
    // one is counted here.
    transfer->received += bytes;
    if (transfer->received > transfer->cap) {
        transfer->stop = Stop::TooLarge;
        return 0;
    }
    transfer->hash.addData(QByteArrayView(data, qsizetype(bytes)));
    if (transfer->file->write(data, bytes) != bytes) {
        transfer->writeError = transfer->file->errorString();
        transfer->stop = Stop::WriteFailed;
        return 0;
    }
    return size_t(bytes);
}

// ---- pages

void UpdateSocket::GetPage(const QUrl &url, qint64 cap, CapRule rule, bool direct)
{
    Transfer *transfer = start(url);
    transfer->cap = cap;
    transfer->rule = rule;
    transfer->direct = direct;
    CURL *easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &UpdateSocket::pageCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
    // A page whose start is all we keep is read up to the cap whatever its
    // declared length: a version file with release notes after the number is
    // still a version file.
    if (rule == CapRule::Refuse)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(cap));
    // The whole request, not just a pause in it: a server trickling a byte now
    // and then must not keep a check pending.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(UpdateSettings::PageDeadlineMs()));
    m_transfers.append(transfer);
    if (!m_multi->Add(easy))
        post([this, easy] { finished(easy, int(CURLE_FAILED_INIT)); });
}

bool UpdateSocket::TakeOverPage(const QUrl &url)
{
    for (Transfer *transfer : std::as_const(m_transfers)) {
        if (!transfer->isFile && transfer->url == url) {
            transfer->direct = true;
            return true;
        }
    }
    return false;
}

bool UpdateSocket::PagePending(const QUrl &url) const
{
    for (const Transfer *transfer : m_transfers) {
        if (!transfer->isFile && transfer->url == url)
            return true;
    }
    return false;
}

// ---- downloads

bool UpdateSocket::DownloadPending() const
{
    for (const Transfer *transfer : m_transfers) {
        if (transfer->isFile)
            return true;
    }
    return false;
}

void UpdateSocket::GetFile(const QUrl &url, const QString &path, qint64 cap)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        // Nothing to fetch into: end the request from the event loop, as a
        // transfer would, so the caller never sees its completion inside the call.
        UpdateReply result;
        result.url = url;
        result.error = QStringLiteral("The download could not be written to \"%1\": %2").arg(path, file->errorString());
        post([this, result, path] { emit DownloadComplete(result, path); });
        return;
    }
    Transfer *transfer = start(url);
    transfer->isFile = true;
    transfer->cap = cap;
    transfer->path = path;
    transfer->file = file.release();
    CURL *easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &UpdateSocket::fileCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(cap));
    // A large archive may take long; only a stalled one is given up.
    const qint64 windowMs = UpdateSettings::StallWindowMs();
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(windowMs));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, perUnit(windowMs, 1000));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, perUnit(UpdateSettings::StallBytes() * 1000, windowMs));
    m_transfers.append(transfer);
    if (!m_multi->Add(easy))
        post([this, easy] { finished(easy, int(CURLE_FAILED_INIT)); });
}

void UpdateSocket::reportProgress(Transfer &transfer)
{
    if (transfer.stop != Stop::None || transfer.received == transfer.reported)
        return;
    transfer.reported = transfer.received;
    curl_off_t length = -1;
    curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    emit ReceiveProgress(transfer.received, qint64(length), QByteArray());
}

void UpdateSocket::afterPass()
{
    // Progress is told once libcurl has returned, never from inside it.
    const QList<Transfer *> transfers = m_transfers;
    for (Transfer *transfer : transfers) {
        if (transfer->isFile && m_transfers.contains(transfer))
            reportProgress(*transfer);
    }
}

// ---- the end of a transfer

UpdateReply UpdateSocket::describe(Transfer &transfer, int result) const
{
    UpdateReply reply;
    reply.url = transfer.url;
    reply.status = transfer.status;
    reply.headers = transfer.headers;
    reply.direct = transfer.direct;
    reply.received = transfer.received;
    if (transfer.stop != Stop::None) {
        applyStop(reply, transfer.stop);
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        reply.timedOut = true;
        reply.error = kNoAnswer;
    } else if (result == CURLE_FILESIZE_EXCEEDED) {
        reply.tooLarge = true;
        reply.error = kTooLarge;
    } else if (result != CURLE_OK) {
        reply.error = transfer.errorText[0] ? QString::fromLocal8Bit(transfer.errorText)
                                            : QString::fromLatin1(curl_easy_strerror(CURLcode(result)));
    } else if (reply.status < 200 || reply.status > 299) {
        reply.error = statusError(reply.status);
    }
    return reply;
}

void UpdateSocket::applyStop(UpdateReply &result, Stop why)
{
    switch (why) {
    case Stop::None:
    case Stop::WriteFailed:
        break;
    case Stop::CapReached:
        // The transfer was ended on purpose once enough had come: a success.
        if (result.status < 200 || result.status > 299)
            result.error = statusError(result.status);
        break;
    case Stop::TooLarge:
        result.tooLarge = true;
        result.error = kTooLarge;
        break;
    case Stop::HeadersTooLarge:
        result.error = kTooLarge;
        break;
    case Stop::BadStatus:
        result.error = statusError(result.status);
        break;
    }
}

void UpdateSocket::finished(void *easy, int result)
{
    Transfer *transfer = find(easy);
    if (!transfer)
        return;
    m_transfers.removeOne(transfer);
    // Out of libcurl first: an unfinished connection is closed here.
    m_multi->Remove(transfer->easy);
    UpdateReply reply = describe(*transfer, result);
    if (!transfer->isFile) {
        if (reply.ok())
            reply.content = transfer->content.left(transfer->cap);
        curl_easy_cleanup(transfer->easy);
        delete transfer;
        post([this, reply] { emit PageReceived(reply); });
        return;
    }
    if (reply.ok())
        reportProgress(*transfer);
    if (transfer->stop == Stop::WriteFailed)
        reply.error = QStringLiteral("The download could not be written to \"%1\": %2").arg(transfer->path, transfer->writeError);
    if (reply.ok()) {
        reply.sha256 = transfer->hash.result().toHex();
        if (!transfer->file->commit())
            reply.error = QStringLiteral("The download could not be written to \"%1\": %2")
                              .arg(transfer->path, transfer->file->errorString());
        delete transfer->file;
        transfer->file = nullptr;
    }
    const QString path = transfer->path;
    curl_easy_cleanup(transfer->easy);
    delete transfer;
    post([this, reply, path] { emit DownloadComplete(reply, path); });
}
