#pragma once
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

// The program's save dialog. It goes through here so tests can stand in for the
// user: a hook receives the dialog exactly as it would be shown and returns the
// path the user chose, or an empty string for Cancel.
namespace FileDialogs {

// Asks for a file to save to. defaultSuffix is added by the dialog to a name
// typed without one, before its own replace-existing check. Returns the chosen
// path, or an empty string when the user cancelled.
QString SaveFileName(QWidget *parent, const QString &defaultName, const QString &filter,
                     const QString &defaultSuffix);

} // namespace FileDialogs

namespace FileDialogsForTests {
// While set, SaveFileName hands the prepared dialog to the hook instead of
// showing it, and returns what the hook returns.
void SetSaveHook(std::function<QString(QFileDialog &dialog)> hook);
void ResetSaveHook();
}
