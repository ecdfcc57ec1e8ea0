#pragma once
#include <QString>

#include <functional>

// Starts another program, detached from this one: the freshly installed copy
// when the application closes. Tests replace it to see what would be started.
namespace Launcher {

// Starts program with folder as its working folder; false when it could not.
bool Start(const QString &program, const QString &folder);

} // namespace Launcher

namespace LauncherForTests {
void Set(std::function<bool(const QString &program, const QString &folder)> launcher);
void Reset();
}
