#pragma once
#include <QString>

#include <functional>

// The copy of the program that a software update set aside ("OLD " + the
// executable's file name, beside it), cleared away at the next start.
namespace OldCopy {

// Where the old copy of the running program would be.
QString Path();
// Moves a file or folder to the user's Trash; true when it is gone from its place.
bool MoveToTrash(const QString &path);

using TrashFn = std::function<bool(const QString &path)>;
// When path exists, moves it to the Trash and, only if that worked, tells the
// user. Returns whether an old copy was moved.
bool Clean(const QString &path, const TrashFn &trash = MoveToTrash);

// The message shown after a successful move.
QString MovedMessage();

} // namespace OldCopy
