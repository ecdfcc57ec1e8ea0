#pragma once
#include <functional>

// The one wait helper and the deferral helper of the program. Everything runs on
// the main thread; waits pump the event loop through here and nowhere else.
namespace Waits {

// Handles events once and returns. Blocks for at most about 2 ms (a wake-up timer
// runs while any wait is active), so a wait never spins a core. Also runs the
// link's step when at least 10 ms have passed since it last ran, unless the step
// or the reply parser is on the stack. Does nothing once shut-down has begun.
void DoEvents();

// Pumps until done() is true. Returns false when it ended because the program
// is shutting down (done() is then not true, and the caller goes no further).
bool WaitUntil(const std::function<bool()> &done);

// The link registers its 10 ms step here (poll, busy notice, SendNext).
void SetLinkStep(std::function<void()> step);
// Runs the step now and records the time; Timer1's firing calls this.
void RunLinkStep();

// Work that must not run inside a reply or the link's step: runs from the event
// loop when neither is on the stack (posted again otherwise); dropped at shut-down.
void Defer(std::function<void()> work);

// Marks the reply parser as on the stack for its lifetime.
class ParserScope
{
public:
    ParserScope();
    ~ParserScope();
    ParserScope(const ParserScope &) = delete;
    ParserScope &operator=(const ParserScope &) = delete;
};

bool ParserOnStack();
bool StepOnStack();

// Shut-down flag: set whenever the main window closes.
void BeginShutdown();
bool ShuttingDown();
// Clears the flag and the registered step; for tests that run several windows.
void ResetForTests();

} // namespace Waits
