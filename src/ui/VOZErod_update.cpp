#include "ui/VOZErod.h"

#include "update/SoftwareUpdate.h"
#include "update/UpdateSocket.h"

void VOZErod::CheckVersion(bool direct)
{
    if (!Update) {
        VersSocket = new UpdateSocket(this);
        Update = new SoftwareUpdate(VersSocket, this);
        // After an installation the window closes, which ends the program; the
        // application then starts the new copy.
        Update->SetQuit([this] { close(); });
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
