/*
 * Starts a detached program, unless a replacement launcher has been set, which then receives the
 * call instead. Start consults that one shared slot on every call.
 */
#include "app/shell/Launcher.h"

#include <QProcess>
#include <QStringList>

namespace {
std::function<bool(const QString &, const QString &)> &replacement()
{
    // Empty until Set fills it, and an empty function tests false in Start.
    static std::function<bool(const QString &, const QString &)> launcher;
    return launcher;
}
} // namespace

bool Launcher::Start(const QString &program, const QString &folder)
{
    if (replacement())
        return replacement()(program, folder);
    return QProcess::startDetached(program, QStringList(), folder);
}

void LauncherForTests::Set(std::function<bool(const QString &, const QString &)> launcher)
{
    replacement() = std::move(launcher);
}

void LauncherForTests::Reset()
{
    replacement() = nullptr;
}
