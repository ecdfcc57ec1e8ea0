#pragma once
#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class CurlMulti;
class QSaveFile;

// What one finished request brought back. `status` is the HTTP status code (0
// when no HTTP reply came); `error` is empty only when the transfer completed
// and the status is a success (2xx). The error is a plain sentence for the user.
struct UpdateReply
{
    QUrl url;
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;  // of the last answer, after any redirect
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
// is bounded in header bytes, body bytes and time, and ends with exactly one
// event, success or not, delivered from the event loop (never inside the call
// that started or stopped the transfer). A transfer that is given up closes its
// connection at once. Transfers run on libcurl, driven by the event loop of the
// thread that owns the socket: redirects are followed over http and https only,
// and proxies come from the environment (http_proxy, no_proxy).
class UpdateSocket : public QObject
{
    Q_OBJECT
public:
    // What a page does with bytes beyond its cap: KeepFirst keeps the first
    // `cap` bytes and ends the transfer there as a success, whatever length the
    // server declares (the version file: only its start matters); Refuse ends
    // it as a failure (the signature), and a declared length over the cap is
    // not read at all.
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
    // delivers less than UpdateSettings::StallBytes() per stall window
    // (UpdateSettings::StallWindowMs(), counted in whole seconds) for a window. The
    // bytes go to a temporary file that becomes `path` only when the transfer
    // has completed with a success status, so a failed download leaves nothing
    // behind; they are hashed as they arrive. ReceiveProgress reports along the
    // way; DownloadComplete follows.
    void GetFile(const QUrl &url, const QString &path, qint64 cap);
    bool DownloadPending() const;

    // No answer's header lines may add up to more than this many bytes.
    static constexpr qint64 kHeaderCap = 64 * 1024;

signals:
    void PageReceived(const UpdateReply &reply);
    // `total` is -1 when the server sent no length.
    void ReceiveProgress(qint64 received, qint64 total, const QByteArray &data);
    void DownloadComplete(const UpdateReply &reply, const QString &file);

private:
    // Why we ended a transfer ourselves (from inside libcurl's callbacks, which
    // end it by taking fewer bytes than offered).
    enum class Stop { None, CapReached, TooLarge, HeadersTooLarge, BadStatus, WriteFailed };

    struct Transfer;

    Transfer *start(const QUrl &url);
    Transfer *find(void *easy) const;
    void finished(void *easy, int result);
    void reportProgress(Transfer &transfer);
    void afterPass();
    UpdateReply describe(Transfer &transfer, int result) const;
    static void applyStop(UpdateReply &result, Stop why);
    static size_t headerCallback(char *data, size_t size, size_t count, void *transfer);
    static size_t pageCallback(char *data, size_t size, size_t count, void *transfer);
    static size_t fileCallback(char *data, size_t size, size_t count, void *transfer);
    void post(std::function<void()> event);

    CurlMulti *m_multi = nullptr;
    QList<Transfer *> m_transfers;
};
