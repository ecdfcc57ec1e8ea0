#pragma once
#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QSaveFile;
class QTimer;

// What one finished request brought back. `status` is the HTTP status code (0
// when no HTTP reply came); `error` is empty only when the transfer completed
// and the status is a success (2xx). The error is a plain sentence for the user.
struct UpdateReply
{
    QUrl url;
    int status = 0;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray content;  // page requests only
    QString error;
    bool direct = false;    // travels with a version check: asked for from the menu
    bool timedOut = false;  // the server did not deliver in time
    bool tooLarge = false;  // the server offered or sent more than the request's cap
    QByteArray sha256;      // downloads: SHA-256 of the bytes written, 64 lowercase hex digits
    qint64 received = 0;    // downloads: bytes written
    bool ok() const { return error.isEmpty(); }
};

// The main window's HTTP client for updates (its control VersSocket): a page
// fetched into memory, or a file fetched to disk with progress. Every request
// is bounded in size and time and ends with exactly one event, success or not,
// delivered from the event loop (never inside the call that started or stopped
// the transfer).
class UpdateSocket : public QObject
{
    Q_OBJECT
public:
    // What a page does with bytes beyond its cap: KeepFirst keeps the first
    // `cap` bytes and ends the transfer there as a success (the version file:
    // only its start matters); Refuse ends it as a failure (the signature).
    // Either way a declared length over the cap is not read at all.
    enum class CapRule { KeepFirst, Refuse };

    explicit UpdateSocket(QObject *parent = nullptr);
    ~UpdateSocket() override;

    // GET into memory, ending after UpdateSettings::PageDeadlineMs() in all;
    // PageReceived follows. `direct` comes back with the reply.
    void GetPage(const QUrl &url, qint64 cap, CapRule rule, bool direct = false);
    // When a page request for `url` is still under way, marks it direct and
    // returns true: a check from the menu takes over a silent one.
    bool TakeOverPage(const QUrl &url);
    bool PagePending(const QUrl &url) const;

    // GET into `path`, refused once it passes `cap` bytes, and ended when it
    // delivers fewer than UpdateSettings::StallBytes() in a stall window. The
    // bytes go to a temporary file that becomes `path` only when the transfer
    // has completed with a success status, so a failed download leaves nothing
    // behind; they are hashed as they arrive. ReceiveProgress reports along the
    // way; DownloadComplete follows.
    void GetFile(const QUrl &url, const QString &path, qint64 cap);
    bool DownloadPending() const { return !m_download.isNull(); }

signals:
    void PageReceived(const UpdateReply &reply);
    // `total` is -1 when the server sent no length.
    void ReceiveProgress(qint64 received, qint64 total, const QByteArray &data);
    void DownloadComplete(const UpdateReply &reply, const QString &file);

private:
    // Why we ended a transfer ourselves. Recorded before abort(), which emits
    // finished() at once, from inside the caller.
    enum class Stop { None, CapReached, TooLarge, TimedOut, BadStatus, WriteFailed };

    struct Page
    {
        QPointer<QNetworkReply> reply;
        QByteArray content;
        qint64 cap = 0;
        CapRule rule = CapRule::Refuse;
        bool direct = false;
        Stop stop = Stop::None;
        QTimer *deadline = nullptr;
    };

    void pageMetaData(QNetworkReply *reply);
    void pageReadyRead(QNetworkReply *reply);
    void pageFinished(QNetworkReply *reply);
    void stopPage(Page &page, Stop why, bool fromMetaData = false);
    // Takes what is buffered within the page's cap; returns the stop it calls for.
    Stop takePageBytes(Page &page);

    void downloadMetaData();
    void downloadReadyRead();
    void downloadStallCheck();
    void downloadFinished();
    void stopDownload(Stop why, bool fromMetaData = false);
    Stop takeDownloadBytes();

    static UpdateReply describe(QNetworkReply *reply);
    static Stop statusStop(QNetworkReply *reply);
    static void applyStop(UpdateReply &result, Stop why);
    void post(std::function<void()> event);

    QNetworkAccessManager *m_manager = nullptr;
    QHash<QNetworkReply *, std::shared_ptr<Page>> m_pages;

    QPointer<QNetworkReply> m_download;
    QSaveFile *m_file = nullptr;
    QString m_filePath;
    QString m_writeError;
    qint64 m_cap = 0;
    qint64 m_received = 0;
    qint64 m_receivedAtLastCheck = 0;
    Stop m_downloadStop = Stop::None;
    QTimer *m_stallTimer = nullptr;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};
