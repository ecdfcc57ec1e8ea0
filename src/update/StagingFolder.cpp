#include "update/StagingFolder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const char kPattern[] = ".kv7-update-";

// Opens a staging folder's lock file and takes it without waiting; -1 when it
// cannot be opened or another holder has it.
int takeLock(const QString &lockPath, bool create)
{
    const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
    const int fd = ::open(QFile::encodeName(lockPath).constData(), flags, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

const char StagingFolder::kLockName[] = ".kv7-update.lock";

StagingFolder::StagingFolder(const QString &folder)
    : m_dir(QDir(folder).filePath(QLatin1String(kPattern) + QStringLiteral("XXXXXX")))
{
    if (!m_dir.isValid()) {
        m_error = m_dir.errorString();
        return;
    }
    m_lock = takeLock(QDir(m_dir.path()).filePath(QLatin1String(kLockName)), true);
    if (m_lock < 0)
        m_error = QStringLiteral("its lock could not be taken");
}

StagingFolder::~StagingFolder()
{
    // The folder goes first, while the lock still keeps the clean-up of another
    // copy of the program away from it.
    m_dir.remove();
    if (m_lock >= 0)
        ::close(m_lock);
}

QString StagingFolder::errorString() const
{
    return m_error;
}

int StagingFolder::RemoveLeftovers(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QLatin1String(kPattern) + QLatin1Char('*')},
                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        const QString lockPath = QDir(path).filePath(QLatin1String(kLockName));
        // A folder without its lock file was left before the lock was made.
        const bool hasLock = QFile::exists(lockPath);
        const int lock = hasLock ? takeLock(lockPath, false) : -1;
        if (hasLock && lock < 0)
            continue;  // a running update holds it
        if (QDir(path).removeRecursively())
            ++removed;
        if (lock >= 0)
            ::close(lock);
    }
    return removed;
}
