/*
 * Prepares one save dialog and gets a path from it, either by running it or by handing it to a
 * test hook.
 */
#include "app/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace {
std::function<QString(QFileDialog &)> &saveHook()
{
    static std::function<QString(QFileDialog &)> hook;
    return hook;
}
} // namespace

QString FileDialogs::SaveFileName(QWidget *parent, const QString &defaultName, const QString &filter,
                                  const QString &defaultSuffix)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(defaultName);
    // Checked only after the mode, filter, suffix and suggested name are set, so a hook can
    // inspect all of them.
    if (saveHook())
        return saveHook()(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no selection is reported like Cancel.
    return chosen.isEmpty() ? QString() : chosen.first();
}

void FileDialogsForTests::SetSaveHook(std::function<QString(QFileDialog &)> hook)
{
    saveHook() = std::move(hook);
}

void FileDialogsForTests::ResetSaveHook()
{
    saveHook() = nullptr;
}
