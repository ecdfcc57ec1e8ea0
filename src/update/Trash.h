#pragma once
#include <QString>

// Moving a file to the user's Trash, and only there.
namespace Trash {

// Moves `path` to the Trash; true only when it now lies in a Trash folder: the
// home Trash under the data folder, or a per-disk `.Trash/<uid>` or
// `.Trash-<uid>`. A missing data folder is made first (owner only), as the
// desktop's rules allow. When the system's move put the file anywhere else (it
// falls back to files/ and info/ under the working folder when it finds no
// data folder), the move is undone and reported as failed.
bool Move(const QString &path);

// True when `folder` is a Trash folder by those rules.
bool IsTrashFolder(const QString &folder);

} // namespace Trash
