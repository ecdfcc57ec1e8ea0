#include "update/UpdateInstaller.h"

#include "app/Waits.h"
#include "platform/ZipArchive.h"
#include "platform/ZipThread.h"
#include "update/StagingFolder.h"
#include "update/UpdateSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
std::function<void(ZipThread &)> &extractionHook()
{
    static std::function<void(ZipThread &)> hook;
    return hook;
}

// An old copy left by an earlier update goes where the start-up clean-up puts
// it; only when the Trash refuses it is it deleted.
bool clearOldCopy(const QString &oldCopy)
{
    const QFileInfo info(oldCopy);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (UpdateSettings::MoveToTrash(oldCopy))
        return true;
    return QFile::remove(oldCopy);
}

UpdateInstaller::Outcome failed(const QString &message)
{
    return {UpdateInstaller::Outcome::Failed, message};
}

// Swaps the staged executable in; on any failure the running copy keeps its name.
UpdateInstaller::Outcome replaceRunningCopy(const QString &staged, const QString &runningCopy)
{
    const QString oldCopy = UpdateInstaller::OldCopyPath(runningCopy);
    // Nothing under the program's name (the user renamed the running copy): the
    // new copy goes in beside it and the user's copy stays as it is.
    const bool present = QFileInfo::exists(runningCopy) || QFileInfo(runningCopy).isSymLink();
    if (present) {
        // A copy left by an earlier update that the start-up clean-up could not move.
        if (!clearOldCopy(oldCopy))
            return failed(
                QStringLiteral("The new version was not installed: the old copy \"%1\" is in the way.").arg(oldCopy));
        QFile running(runningCopy);
        if (!running.rename(oldCopy))
            return failed(QStringLiteral("The new version was not installed: \"%1\" could not be renamed (%2).")
                              .arg(runningCopy, running.errorString()));
    }
    QFile fresh(staged);
    if (!fresh.rename(runningCopy)) {
        const QString reason = fresh.errorString();
        if (present)
            QFile::rename(oldCopy, runningCopy);
        return failed(QStringLiteral("The new version was not installed: it could not be moved to \"%1\" (%2).")
                          .arg(runningCopy, reason));
    }
    return {UpdateInstaller::Outcome::Installed, QString()};
}
} // namespace

namespace UpdateInstaller {

QString OldCopyPath(const QString &runningCopy)
{
    const QFileInfo info(runningCopy);
    return info.dir().filePath(QStringLiteral("OLD ") + info.fileName());
}

Outcome Install(const QString &archivePath, const QString &runningCopy, const QString &likeCopy)
{
    ZipArchive archive;
    if (!archive.Open(archivePath))
        return failed(archive.ErrorMessage());

    const QFileInfo running(runningCopy);
    // Staged beside the running copy, so the final move is a rename on one disk.
    StagingFolder staging(running.absolutePath());
    if (!staging.isValid())
        return failed(QStringLiteral("The new version was not installed: no folder could be made beside \"%1\" (%2).")
                          .arg(runningCopy, staging.errorString()));

    ZipThread thread;
    thread.Decompress(archive, staging.path());
    if (extractionHook())
        extractionHook()(thread);
    if (!Waits::WaitUntil([&thread] { return thread.done(); })) {
        thread.Stop();
        thread.Wait();
        return {Outcome::ShutDown, QString()};  // the staging folder goes with `staging`
    }
    thread.Wait();
    if (!thread.Succeeded())
        return failed(thread.ErrorMessage());

    const QString staged = QDir(staging.path()).filePath(running.fileName());
    const QFileInfo stagedInfo(staged);
    if (!stagedInfo.isFile() || stagedInfo.isSymLink())
        return failed(QStringLiteral("The new version was not installed: the archive holds no \"%1\".").arg(running.fileName()));
    // The new copy must start like the old one did, whatever the archive recorded.
    QFile::setPermissions(staged, QFile::permissions(likeCopy) | QFile::permissions(staged));
    return replaceRunningCopy(staged, runningCopy);
}

void SetExtractionHookForTests(std::function<void(ZipThread &thread)> hook)
{
    extractionHook() = std::move(hook);
}

} // namespace UpdateInstaller
