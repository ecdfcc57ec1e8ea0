#pragma once
#include <QString>
#include <QTemporaryDir>

// The folder an update is extracted into before it replaces the running copy:
// made beside the running copy (so the final move is a rename on one disk) and
// removed with this object. A lock file inside, held for the object's lifetime,
// tells the start-up clean-up that a running update still owns it; a folder
// left by a crash has no holder (the system drops the lock with the process).
class StagingFolder
{
public:
    // Makes ".kv7-update-XXXXXX" in `folder` and takes its lock.
    explicit StagingFolder(const QString &folder);
    ~StagingFolder();
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    bool isValid() const { return m_dir.isValid() && m_lock >= 0; }
    QString errorString() const;
    QString path() const { return m_dir.path(); }

    // Removes the staging folders in `folder` that no running update holds.
    // Returns how many were removed.
    static int RemoveLeftovers(const QString &folder);

    // The name of the lock file inside a staging folder.
    static const char kLockName[];

private:
    QTemporaryDir m_dir;
    int m_lock = -1;
    QString m_error;
};
