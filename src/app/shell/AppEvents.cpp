/*
 * Clears away an old copy before starting the link object, and at close launches the program named
 * by LaunchNew, if that file exists.
 */
#include "app/App.h"
#include "app/shell/Launcher.h"
#include "app/shell/OldCopy.h"
#include "link/BGThread.h"

#include <QFileInfo>

void App::Event_Open()
{
    OldCopy::Clean(OldCopy::Path());
    TheThread = new BGThread(QCoreApplication::instance());
    TheThread->Run();
}

void App::Event_Close()
{
    if (LaunchNew.isEmpty() || !QFileInfo::exists(LaunchNew))
        return;
    Launcher::Start(LaunchNew, QFileInfo(LaunchNew).absolutePath());
}
