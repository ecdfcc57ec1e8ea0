#pragma once
#include <QString>
#include <functional>

// The program's message box. Every message to the user goes through here, so
// tests can capture messages instead of facing a modal dialog.
void MsgBox(const QString &text);

namespace MsgBoxForTests {
// While set, messages go to the sink instead of a dialog.
void SetSink(std::function<void(const QString &)> sink);
void ResetSink();
}
