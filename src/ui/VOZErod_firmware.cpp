// Firmware upgrade of the unit from the built-in image: the one entry that checks
// everything before the unit is put into programming mode, the queuing of the
// upload and the handling of its acknowledgements.
#include "ui/VOZErod.h"

#include "app/MsgBox.h"
#include "app/Waits.h"
#include "device/FirmwareImage.h"
#include "device/FirmwareUpload.h"
#include "link/SuperSerial.h"

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace {
QString RefusalText(FirmwareImage::Problem problem)
{
    switch (problem) {
    case FirmwareImage::Problem::Missing:
        return QStringLiteral("This copy of the program has no firmware built in, so the firmware cannot be updated.");
    case FirmwareImage::Problem::Empty:
        return QStringLiteral("The firmware built into this program is empty; nothing was sent to the display.");
    case FirmwareImage::Problem::TooLarge:
        return QStringLiteral("The firmware built into this program is larger than the display can hold "
                              "(131072 bytes); nothing was sent to the display.");
    case FirmwareImage::Problem::None:
        break;
    }
    return QString();
}

// The refusal may come from the update offer's answer; the message never shows
// from inside a reply or the link's step.
void Refuse(const QString &text)
{
    Waits::Defer([text] { MsgBox(text); });
}
} // namespace

void VOZErod::PRGBut_Open()
{
    if (PRGBut)
        PRGBut->setVisible(false);
}

void VOZErod::ExitBut_Open()
{
    if (ExitBut)
        ExitBut->setVisible(false);
}

void VOZErod::PRGBut_Action()
{
    Sline->AddPacket(AckO, FirmwareRequests::EnterProgramming());
    Sline->AddPacket(Identify, FirmwareRequests::IdentifyInProgramming());
}

void VOZErod::ExitBut_Action()
{
    if (RefusedForInterruptedUpload())
        return;
    Sline->AddPacket(AckCR, FirmwareRequests::LeaveProgramming());
}

void VOZErod::FWUpdate_Action()
{
    StartUpgrade();
}

void VOZErod::StartUpgrade()
{
    // Everything is checked before the first byte is queued: a unit put into
    // programming mode with no upload behind it shows nothing until it is
    // programmed.
    const FirmwareImage::Problem problem = FirmwareImage::Check(FirmwareImage::QDTOUC1());
    if (problem != FirmwareImage::Problem::None) {
        Refuse(RefusalText(problem));
        return;
    }
    if (Upgrading) {
        Refuse(QStringLiteral("A firmware update is already under way."));
        return;
    }
    // The offer's question would come up over the upload, and its "No" would
    // disconnect in the middle of it.
    if (m_offersPending > 0) {
        Refuse(QStringLiteral("A firmware update is about to be offered for this display; answer that question."));
        return;
    }
    if (!Sline || !FirmwareUpload::UnitReady(*Sline)) {
        Refuse(QStringLiteral("No display is connected. Connect the display, then update the firmware."));
        return;
    }
    if (!Sline->PMode) {
        Sline->AddPacket(AckO, FirmwareRequests::EnterProgramming());
        Sline->AddPacket(Identify, FirmwareRequests::IdentifyInProgramming());
    }
    Upgrade(1);
}

void VOZErod::Upgrade(int)
{
    if (Upgrading || !Sline)
        return;
    const std::optional<QByteArray> image = FirmwareImage::QDTOUC1();
    if (FirmwareImage::Check(image) != FirmwareImage::Problem::None)
        return;
    if (!m_firmwareUpload)
        m_firmwareUpload = std::make_shared<FirmwareUpload>();
    Upgrading = true;
    UpdateButtons(false);
    m_firmwareUpload->Queue(*Sline, *image);
    Sline->UploadStarted();
    // The bar keeps its value until an acknowledged "E" (or a give-up) empties it.
    if (FWProg)
        FWProg->setMaximum(m_firmwareUpload->Maximum());
}

void VOZErod::AckCR_Succeeded(Packet *p)
{
    if (!p)
        return;
    if (Upgrading) {
        // Only the upload's own acknowledgements count; another request queued
        // meanwhile waits behind "E".
        switch (m_firmwareUpload ? m_firmwareUpload->Acknowledged(p) : FirmwareUpload::Ack::NotOurs) {
        case FirmwareUpload::Ack::Progress:
            if (FWProg)
                FWProg->setValue(FWProg->value() + 1);
            break;
        case FirmwareUpload::Ack::Finished:
            Upgrading = false;
            // Ahead of anything queued during the upload: nothing but the loader's
            // requests may reach a unit in programming mode.
            Sline->AddPacketAtHead(AckCR, FirmwareRequests::LeaveProgramming());
            break;
        case FirmwareUpload::Ack::NotOurs:
            break;
        }
        return;
    }
    if (!Protocol::Equals(p->Final, "E"))
        return;
    // The unit has left programming mode (after an upload, or the link's own "E"
    // for a unit found in it): identify it again, which reads it back. When an
    // identification already waits (the link queues one behind its "E") that
    // one does it, so the unit is read back once.
    UpdateButtons(true);
    if (FWProg)
        FWProg->setValue(0);
    if (!FirmwareUpload::IdentificationPending(*Sline))
        Sline->AddPacket(Identify, QByteArrayLiteral("VV"));
}

bool VOZErod::EndUpgradeOnGiveUp()
{
    const bool cutOff = Sline && Sline->UploadCutOff();
    if (!Upgrading && !cutOff)
        return false;
    Upgrading = false;
    if (m_firmwareUpload)
        m_firmwareUpload->Abandon();
    // A retry counts from the start again, also after a lost "E". The buttons
    // stay off: the unit may still be in programming mode, where it takes no keys
    // or reads; the next acknowledged "E" enables them.
    if (FWProg)
        FWProg->setValue(0);
    return cutOff;
}

bool VOZErod::RefusedForInterruptedUpload(bool tell)
{
    if (!Sline || !Sline->UploadCutOff())
        return false;
    if (tell && !m_refusalWaiting) {
        m_refusalWaiting = true;
        QPointer<VOZErod> self(this);
        Waits::Defer([self] {
            if (self)
                self->m_refusalWaiting = false;
            MsgBox(QStringLiteral("The last firmware upload did not complete, so the display cannot take this now. "
                                  "Choose Update Firmware to upload the firmware again."));
        });
    }
    return true;
}

bool VOZErod::LayoutChangeRefused(bool tell)
{
    if (!Sline || !Sline->PortOpen())
        return false;
    return RefusedForInterruptedUpload(tell);
}

QString VOZErod::UploadCutOffText()
{
    return QStringLiteral("The firmware upload did not complete. Keep the display connected and choose "
                          "Update Firmware to try again.");
}
