#include "update/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {
QString homeTrash()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Trash");
}

// Makes the data folder and any missing folder above it, readable by the
// owner only, as the desktop's rules ask of a folder they make.
void makeDataFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || QFileInfo(data).isDir())
        return;
    QStringList missing;
    for (QString folder = QDir::cleanPath(data); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath()) {
        missing.prepend(folder);
        if (QFileInfo(folder).absolutePath() == folder)
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return;
    }
}

QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : resolved;
}

// Puts a file the system moved outside any Trash back where it was, with the
// record it wrote beside it and the two folders it made, when they are empty.
void undo(const QString &moved, const QString &original)
{
    const QFileInfo movedInfo(moved);
    const QDir files = movedInfo.dir();
    QDir top = files;
    top.cdUp();
    QFile::rename(moved, original);
    const QString info = top.filePath(QStringLiteral("info"));
    QFile::remove(info + QLatin1Char('/') + movedInfo.fileName() + QStringLiteral(".trashinfo"));
    top.rmdir(QStringLiteral("files"));
    top.rmdir(QStringLiteral("info"));
}
} // namespace

namespace Trash {

bool IsTrashFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QString uid = QString::number(::getuid());
    if (info.fileName() == QStringLiteral(".Trash-") + uid)
        return true;
    if (info.fileName() == uid && QFileInfo(info.absolutePath()).fileName() == QLatin1String(".Trash"))
        return true;
    const QString home = homeTrash();
    return !home.isEmpty() && canonical(folder) == canonical(home);
}

bool Move(const QString &path)
{
    const QString original = QFileInfo(path).absoluteFilePath();
    makeDataFolder();
    QString moved;
    if (!QFile::moveToTrash(path, &moved))
        return false;
    const QFileInfo movedInfo(moved);
    const QString trashFolder = QFileInfo(movedInfo.absolutePath()).absolutePath();
    if (QFileInfo(movedInfo.absolutePath()).fileName() == QLatin1String("files") && IsTrashFolder(trashFolder))
        return true;
    undo(movedInfo.absoluteFilePath(), original);
    return false;
}

} // namespace Trash
