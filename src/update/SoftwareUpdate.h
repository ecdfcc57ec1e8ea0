#pragma once
#include "update/UpdateSocket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// The software update: asks the maker's web server for the newest version,
// offers it, downloads it with its signature, checks both, installs it in place
// of the running copy and quits so the new copy starts. The main window owns one
// and passes its HTTP client's events to the handlers below.
class SoftwareUpdate : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Checking, Asking, FetchingSignature, Downloading, Installing };

    explicit SoftwareUpdate(UpdateSocket *socket, QObject *parent = nullptr);

    // Starts a version check and returns at once. `direct` (from the Help menu)
    // also reports "up to date" and failures. Does nothing without a network, or
    // while an update is being fetched or installed; a direct check while a
    // silent one is under way makes that one direct.
    void CheckVersion(bool direct);

    // The HTTP client's events.
    void PageReceived(const UpdateReply &reply);
    void ReceiveProgress(qint64 received, qint64 total);
    void DownloadComplete(const UpdateReply &reply, const QString &file);

    State state() const { return m_state; }
    // True from the user's "Yes" until the update has ended either way.
    bool Busy() const { return m_state != State::Idle && m_state != State::Checking; }

    // Set while a check asked for from the menu is under way.
    bool DirectCheck = false;

    // How the program quits after an installation; the Quit command's own path
    // (App::Quit) when not set. Tests replace it.
    void SetQuit(std::function<void()> quit) { m_quit = std::move(quit); }

    static QUrl VersionUrl();

private:
    void versionReceived(const UpdateReply &reply);
    void signatureReceived(const UpdateReply &reply);
    void offer(const QByteArray &text, bool direct);
    void giveUp(const QString &message);

    UpdateSocket *m_socket = nullptr;
    State m_state = State::Idle;
    QUrl m_checkUrl;
    QByteArray m_versionText;    // the first six bytes: they name the archive
    QByteArray m_versionDigits;  // all leading digits: the version the signature must name
    QByteArray m_signature;
    QUrl m_signatureUrl;
    std::function<void()> m_quit;
};
