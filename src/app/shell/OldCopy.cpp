#include "app/shell/OldCopy.h"

#include "app/App.h"
#include "app/MsgBox.h"
#include "update/UpdateSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace OldCopy {

QString Path()
{
    const QFileInfo running(App::ExecutableFile());
    return running.dir().filePath(QStringLiteral("OLD ") + running.fileName());
}

bool MoveToTrash(const QString &path)
{
    // The same move an installation uses for an old copy still in its way.
    return UpdateSettings::MoveToTrash(path);
}

QString MovedMessage()
{
    return QStringLiteral("Your Old Copy Of The Quandrell KV 7 Software Has Been Moved To The Trash. "
                          "Don't Forget To Empty The Trash Before Your Next Update.");
}

bool Clean(const QString &path, const TrashFn &trash)
{
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return false;
    // Only a move that worked is reported: a copy still in place must not be
    // said to be in the Trash.
    if (!trash(path))
        return false;
    MsgBox(MovedMessage());
    return true;
}

} // namespace OldCopy
