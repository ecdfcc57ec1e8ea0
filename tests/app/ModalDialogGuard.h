#pragma once
// No test may wait on a modal window: every test executable carries a guard
// that closes a modal window as soon as it is shown and fails the running test,
// naming the window. A test that opens a modal window on purpose and answers it
// itself says so with an Expected scope.
#include <QString>

#include <functional>

namespace ModalDialogGuard {

// While one lives, modal windows are the test's own business.
class Expected
{
public:
    Expected();
    ~Expected();
    Expected(const Expected &) = delete;
    Expected &operator=(const Expected &) = delete;
};

// What an unexpected modal window leads to, after it has been told to close:
// by default the running test fails. The guard's own test watches it instead.
void SetReport(std::function<void(const QString &window)> report);
void ResetReport();

} // namespace ModalDialogGuard
