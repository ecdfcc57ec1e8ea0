/*
 * Hands a text to the replacement sink when one is set, and otherwise blocks in a modal dialog.
 */
#include "app/MsgBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
std::function<void(const QString &)> &sink()
{
    // An empty function tests false, so the dialog is used until a sink is set.
    static std::function<void(const QString &)> fn;
    return fn;
}
} // namespace

void MsgBox(const QString &text)
{
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

namespace MsgBoxForTests {
void SetSink(std::function<void(const QString &)> fn) { sink() = std::move(fn); }
void ResetSink() { sink() = nullptr; }
}
