#include "update/SoftwareUpdate.h"

#include "app/App.h"
#include "app/ConfirmWin.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "update/DLWin.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSignature.h"
#include "update/UpdateVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace {
const QString kOffer = QStringLiteral(
    "A new version of the Quandrell KV 7 software has become available, would you like to download and install now?");
const QString kNoAnswer = QStringLiteral("The update server did not answer.");
// An Ed25519 signature is exactly this long; anything else is not one.
constexpr qint64 kSignatureBytes = 64;

// What a failed version check from the menu tells the user.
QString checkFailure(const UpdateReply &reply)
{
    // A long version file is not a failure: its first KiB is kept.
    if (reply.timedOut)
        return kNoAnswer;
    return QStringLiteral("The version check failed: %1").arg(reply.error);
}

// What a failed transfer of the update tells the user.
QString downloadFailure(const UpdateReply &reply)
{
    if (reply.timedOut)
        return kNoAnswer;
    if (reply.tooLarge)
        return QStringLiteral("The update is larger than this program accepts; it was not downloaded.");
    return QStringLiteral("The update could not be downloaded: %1").arg(reply.error);
}
} // namespace

SoftwareUpdate::SoftwareUpdate(UpdateSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
}

QUrl SoftwareUpdate::VersionUrl()
{
    return UpdateSettings::UrlFor(QLatin1String(UpdateVersion::kVersionPath));
}

void SoftwareUpdate::CheckVersion(bool direct)
{
    if (Busy())
        return;
    if (!UpdateSettings::NetworkAvailable())
        return;
    if (m_state == State::Checking) {
        if (direct && m_socket->TakeOverPage(m_checkUrl))
            DirectCheck = true;
        return;
    }
    DirectCheck = direct;
    m_state = State::Checking;
    m_checkUrl = VersionUrl();
    m_socket->GetPage(m_checkUrl, UpdateSettings::VersionFileCap(), UpdateSocket::CapRule::KeepFirst, direct);
}

void SoftwareUpdate::PageReceived(const UpdateReply &reply)
{
    // Once the program is closing, a late answer starts nothing more.
    if (Waits::ShuttingDown()) {
        m_state = State::Idle;
        return;
    }
    if (m_state == State::Checking && reply.url == m_checkUrl)
        versionReceived(reply);
    else if (m_state == State::FetchingSignature && reply.url == m_signatureUrl)
        signatureReceived(reply);
}

void SoftwareUpdate::versionReceived(const UpdateReply &reply)
{
    m_state = State::Idle;
    const bool direct = reply.direct;
    if (!reply.ok()) {
        if (direct)
            MsgBox(checkFailure(reply));
    } else if (const QByteArray digits = UpdateVersion::LeadingDigits(reply.content); digits.isEmpty()) {
        if (direct)
            MsgBox(QStringLiteral("The version check failed: the server's version file holds no version number."));
    } else if (UpdateVersion::IsNewer(digits)) {
        // A number that cannot name an archive is offered nowhere and told to no one.
        if (UpdateVersion::NamesAnArchive(reply.content))
            offer(reply.content, direct);
    } else if (direct) {
        MsgBox(QStringLiteral("Your version is up to date."));
    }
    DirectCheck = false;
}

void SoftwareUpdate::offer(const QByteArray &text, bool direct)
{
    if (UpdateSettings::PublicKey().isEmpty()) {
        // Nothing could be checked, so nothing is offered: a copy built
        // without the maker's key only says so when asked.
        if (direct)
            MsgBox(QStringLiteral("Version %1 is available, but this copy cannot install updates.")
                       .arg(QLatin1String(UpdateVersion::LeadingDigits(text))));
        return;
    }
    m_state = State::Asking;
    if (!ConfirmWin::Confirm(kOffer, 1) || Waits::ShuttingDown()) {
        m_state = State::Idle;
        return;
    }
    // The signature comes first: without one nothing is downloaded at all. It
    // covers the version the file announced, so an older archive cannot be
    // passed off as this one.
    m_versionText = text.left(6);
    m_versionDigits = UpdateVersion::LeadingDigits(text);
    m_signatureUrl = UpdateSettings::UrlFor(UpdateVersion::SignaturePath(m_versionText));
    m_state = State::FetchingSignature;
    m_socket->GetPage(m_signatureUrl, kSignatureBytes, UpdateSocket::CapRule::Refuse);
}

void SoftwareUpdate::signatureReceived(const UpdateReply &reply)
{
    if (!reply.ok() && !reply.tooLarge) {
        giveUp(downloadFailure(reply));
        return;
    }
    if (reply.tooLarge || reply.content.size() != kSignatureBytes) {
        giveUp(QStringLiteral("The update does not carry the maker's signature; it was not downloaded."));
        return;
    }
    m_signature = reply.content;
    const QString folder = QFileInfo(UpdateSettings::RunningCopy()).absolutePath();
    const QString file = folder + QLatin1Char('/') + UpdateVersion::LocalArchiveName(m_versionText);
    m_state = State::Downloading;
    Spec::DownloadUpdate = true;
    m_socket->GetFile(UpdateSettings::UrlFor(UpdateVersion::ArchivePath(m_versionText)), file,
                      UpdateSettings::ArchiveCap());
}

void SoftwareUpdate::ReceiveProgress(qint64 received, qint64 total)
{
    if (!Spec::DownloadUpdate)
        return;
    DLWin *window = DLWin::instance();
    // The bar counts whole kibibytes, the text bytes. With no length from the
    // server the bar runs as a busy bar and the text counts what came so far.
    const int maximum = total > 0 ? int(total / 1024) : 0;
    if (window->progress->maximum() != maximum)
        window->progress->setRange(0, maximum);
    window->progress->setValue(int(received / 1024));
    if (received == total)
        window->Prog->setText(QStringLiteral("Extracting Zip Archive"));
    else if (total < 0)
        window->Prog->setText(QStringLiteral("%1 bytes").arg(received));
    else
        window->Prog->setText(QStringLiteral("%1 of %2 bytes").arg(received).arg(total));
}

void SoftwareUpdate::DownloadComplete(const UpdateReply &reply, const QString &file)
{
    if (m_state != State::Downloading)
        return;
    Spec::DownloadUpdate = false;
    // A failed transfer never reached `file` (it is written only on success), so
    // only a completed download is ours to delete.
    if (Waits::ShuttingDown()) {
        if (reply.ok())
            QFile::remove(file);
        m_state = State::Idle;
        return;
    }
    if (!reply.ok()) {
        giveUp(downloadFailure(reply));
        return;
    }
    const QByteArray statement = UpdateSignature::Statement(m_versionDigits, reply.sha256);
    if (reply.sha256.size() != 64 || !UpdateSignature::Verify(statement, m_signature, UpdateSettings::PublicKey())) {
        QFile::remove(file);
        giveUp(QStringLiteral("The downloaded update does not carry the maker's signature; it was not installed."));
        return;
    }
    m_state = State::Installing;
    const QString runningCopy = UpdateSettings::RunningCopy();
    // The new copy takes the program's own name beside the running copy, so a
    // copy the user renamed is left where it is and not taken for an old one.
    const QString newCopy =
        QFileInfo(runningCopy).dir().filePath(QLatin1String(UpdateVersion::kProgramFileName));
    const UpdateInstaller::Outcome outcome = UpdateInstaller::Install(file, newCopy, runningCopy);
    QFile::remove(file);
    switch (outcome.kind) {
    case UpdateInstaller::Outcome::ShutDown:
        m_state = State::Idle;
        return;
    case UpdateInstaller::Outcome::Failed:
        giveUp(outcome.message);
        return;
    case UpdateInstaller::Outcome::Installed:
        break;
    }
    m_state = State::Idle;
    DLWin::CloseExisting();
    App::LaunchNew = newCopy;
    // Ends the run as the Quit command does, so the program shuts down the
    // ordinary way (preferences saved) and then starts the new copy.
    if (m_quit)
        m_quit();
    else
        App::Quit();
}

void SoftwareUpdate::giveUp(const QString &message)
{
    m_state = State::Idle;
    Spec::DownloadUpdate = false;
    m_signature.clear();
    m_versionDigits.clear();
    DLWin::CloseExisting();
    MsgBox(message);
}
