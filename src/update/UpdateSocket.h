#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QSaveFile;

// What one finished request brought back. `status` is the HTTP status code (0
// when no HTTP reply came); `error` is empty only when the transfer completed
// and the status is a success (2xx).
struct UpdateReply
{
    QUrl url;
    int status = 0;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray content;  // page requests only
    QString error;
    bool direct = false; // travels with a version check: asked for from the menu
    bool ok() const { return error.isEmpty(); }
};

// The main window's HTTP client for updates (its control VersSocket): a page
// fetched into memory, or a file fetched to disk with progress. Every request
// ends with exactly one event, success or not.
class UpdateSocket : public QObject
{
    Q_OBJECT
public:
    explicit UpdateSocket(QObject *parent = nullptr);
    ~UpdateSocket() override;

    // GET into memory; PageReceived follows. `direct` comes back with the reply.
    void GetPage(const QUrl &url, bool direct = false);
    // When a page request for `url` is still under way, marks it direct and
    // returns true: a check from the menu takes over a silent one.
    bool TakeOverPage(const QUrl &url);
    bool PagePending(const QUrl &url) const;

    // GET into `path`. The bytes go to a temporary file that becomes `path` only
    // when the transfer has completed with a success status, so a failed
    // download leaves nothing behind. ReceiveProgress reports along the way;
    // DownloadComplete follows.
    void GetFile(const QUrl &url, const QString &path);
    bool DownloadPending() const { return !m_download.isNull(); }

signals:
    void PageReceived(const UpdateReply &reply);
    // `total` is -1 when the server sent no length.
    void ReceiveProgress(qint64 received, qint64 total, const QByteArray &data);
    void DownloadComplete(const UpdateReply &reply, const QString &file);

private:
    void pageFinished(QNetworkReply *reply);
    void downloadReadyRead();
    void downloadFinished();
    static UpdateReply describe(QNetworkReply *reply);

    QNetworkAccessManager *m_manager = nullptr;
    QList<QPointer<QNetworkReply>> m_pages;
    QPointer<QNetworkReply> m_download;
    QSaveFile *m_file = nullptr;
    QString m_filePath;
    QString m_writeError;
};
