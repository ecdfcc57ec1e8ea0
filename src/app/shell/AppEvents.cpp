#include "app/App.h"
#include "app/shell/OldCopy.h"
#include "link/BGThread.h"

#include <QFileInfo>
#include <QProcess>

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
    QProcess::startDetached(LaunchNew, QStringList(), QFileInfo(LaunchNew).absolutePath());
}
