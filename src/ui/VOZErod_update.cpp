#include "ui/VOZErod.h"

#include "update/SoftwareUpdate.h"
#include "update/StagingFolder.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSocket.h"

#include <QFileInfo>

void VOZErod::CheckVersion(bool direct)
{
    if (!Update) {
        // The first check comes as the window opens: the moment to clear away
        // what an update that crashed left behind.
        StagingFolder::RemoveLeftovers(QFileInfo(UpdateSettings::RunningCopy()).absolutePath());
        VersSocket = new UpdateSocket(this);
        // After an installation the update quits the application as the Quit
        // command does; the application then starts the new copy.
        Update = new SoftwareUpdate(VersSocket, this);
        connect(VersSocket, &UpdateSocket::PageReceived, this, &VOZErod::VersSocket_PageReceived);
        connect(VersSocket, &UpdateSocket::ReceiveProgress, this, &VOZErod::VersSocket_ReceiveProgress);
        connect(VersSocket, &UpdateSocket::DownloadComplete, this, &VOZErod::VersSocket_DownloadComplete);
    }
    Update->CheckVersion(direct);
}

bool VOZErod::DirectCheck() const
{
    return Update && Update->DirectCheck;
}

void VOZErod::VersSocket_PageReceived(const UpdateReply &reply)
{
    Update->PageReceived(reply);
}

void VOZErod::VersSocket_ReceiveProgress(qint64 received, qint64 total, const QByteArray &)
{
    Update->ReceiveProgress(received, total);
}

void VOZErod::VersSocket_DownloadComplete(const UpdateReply &reply, const QString &file)
{
    Update->DownloadComplete(reply, file);
}
