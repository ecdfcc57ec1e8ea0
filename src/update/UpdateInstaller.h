#pragma once
#include <QString>

#include <functional>

class ZipThread;

// Puts a downloaded, verified update archive in place of the running program.
// Nothing beside the running copy changes until the archive has been extracted
// whole into a staging folder; only then is the running copy renamed "OLD "
// + its name and the new one moved in.
namespace UpdateInstaller {

struct Outcome
{
    enum Kind { Installed, Failed, ShutDown };
    Kind kind = Failed;
    QString message;  // for Failed: what to tell the user
};

// The archive holds the new executable at its top level under the file name of
// `newCopy`; anything else in it is left out. A file already at `newCopy`
// (normally the running copy) is renamed "OLD " + its name first (an old copy
// already there goes to the Trash, or is deleted when the Trash refuses it); with none
// there the new copy simply goes in. The new copy gets at least the permissions
// of `likeCopy` (the running copy). Waits (pumping events) for the extraction
// thread. When the program starts shutting down meanwhile, the extraction is
// stopped, its thread waited for and the staging folder removed: the running
// copy stays as it was.
Outcome Install(const QString &archivePath, const QString &newCopy, const QString &likeCopy);

// Runs on the main thread once the extraction thread has started, before the
// installation waits for it; tests use it to shut down during the extraction.
void SetExtractionHookForTests(std::function<void(ZipThread &thread)> hook);

// The name the running copy is given while the new one takes its place.
QString OldCopyPath(const QString &runningCopy);

} // namespace UpdateInstaller
