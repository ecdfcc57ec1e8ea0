// The reply dispatcher and what follows an identification: every accepted reply
// of the unit comes here once and is routed to the branch that applies it.
#include "ui/VOZErod.h"

#include "app/Clock.h"
#include "app/ConfirmWin.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/LCD.h"
#include "link/Packet.h"
#include "link/SuperSerial.h"
#include "platform/ToolBar.h"

#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>

namespace {
// Ticks between an old firmware's identification and the update offer.
constexpr int kOfferPauseTicks = 50;
} // namespace

void VOZErod::Sline_PacketSucceeded(Packet *p)
{
    if (!p)
        return;
    switch (p->Type) {
    case AckCR:
        AckCR_Succeeded(p);
        return;
    case Identify:
        HandshakeOutcome();
        return;
    case AckO:
        AckO_Succeeded(*p);
        return;
    case ReadBack:
        break;
    default:
        return;
    }
    if (p->Header.size() != 1)
        return;
    const QByteArray &reply = p->Response;
    switch (Protocol::Lower(p->Header.at(0))) {
    case 'f': ApplyBackLightReply(reply); break;
    case 'g': ApplyLayoutReply(ObjKind::Gauge, reply); break;
    case 'b': ApplyLayoutReply(ObjKind::Bar, reply); break;
    case 'x': ApplyLayoutReply(ObjKind::Graph, reply); break;
    case 't': ApplyLayoutReply(ObjKind::Txt, reply); break;
    case 'l': ApplyLayoutReply(ObjKind::Light, reply); break;
    case 'i': ApplySettingsReply(reply); break;
    case 'o': ApplyOdometerReply(reply); break;
    case 'a': ApplySensorTables(reply); break;
    case 'z':
        ApplyAnalogTables(reply);
        // The batch's last reply, usable or not: the Settings page is whole.
        endSettingsRead();
        break;
    default: break; // "u" and letters the program never asks for
    }
}

void VOZErod::HandshakeOutcome()
{
    // A unit new to the window, or the same one restarted: nothing on the
    // Settings page has been read from it yet.
    m_settingsReadWhole = false;
    // The auto-detection keeps this port.
    if (Spec::Detecting)
        Spec::Detected = true;
    if (Sline->PMode) {
        // Programming mode: the link brings the unit back and identifies it again,
        // unless an upload this run cut off left part of an image in it. That
        // unit is offered the upload again (not while one runs: its own "V" is
        // answered "22" too).
        if (Sline->UploadCutOff() && !Upgrading)
            ScheduleFirmwareOffer(FirmwareOffer::InterruptedUpload);
        return;
    }
    if (Spec::Revision >= MinFirmwareRevision) {
        // The unit's own layout replaces whatever the canvas held.
        TheLCD->ClearAll();
        ReadSettings();
        Pages->setCurrentIndex(1);
        WriteBtn->setEnabled(true);
        ReadBtn->setEnabled(true);
        return;
    }
    WriteBtn->setEnabled(false);
    ReadBtn->setEnabled(false);
    ScheduleFirmwareOffer(FirmwareOffer::OldFirmware);
}

void VOZErod::ScheduleFirmwareOffer(FirmwareOffer offer)
{
    // The pause and the question wait; nothing waits inside a reply.
    const int connection = Sline->ConnectionCount();
    ++m_offersPending;
    Waits::Defer([this, connection, offer] { OfferFirmwareUpdate(connection, offer); });
}

bool VOZErod::SameConnection(int connection) const
{
    return Sline && Sline->PortOpen() && Sline->ConnectionCount() == connection;
}

std::optional<bool> VOZErod::AskFirmwareOffer(int connection, FirmwareOffer offer)
{
    // Gives the unit time to settle before the question takes the screen.
    const qint64 start = Clock::Ticks();
    if (!Waits::WaitUntil([start] { return Clock::Ticks() > start + kOfferPauseTicks; }))
        return std::nullopt;
    // Unplugged, disconnected or replaced meanwhile: there is nobody to ask about.
    if (!SameConnection(connection) || Upgrading)
        return std::nullopt;
    if (offer == FirmwareOffer::InterruptedUpload && !(Sline->PMode && Sline->UploadCutOff()))
        return std::nullopt;
    // While the question is open a give-up cannot close the link.
    Sline->Opened = false;
    const bool update = ConfirmWin::Confirm(
        offer == FirmwareOffer::OldFirmware
            ? QStringLiteral("This Quandrell is running an older version of the firmware. Would you like to update now?")
            : QStringLiteral("The last firmware upload to this Quandrell did not complete. Would you like to "
                             "upload the firmware again now?"),
        1);
    // A port lost while the question was open stays closed as the link left it.
    if (!SameConnection(connection))
        return std::nullopt;
    Sline->Opened = true;
    return update;
}

void VOZErod::OfferFirmwareUpdate(int connection, FirmwareOffer offer)
{
    const std::optional<bool> update = AskFirmwareOffer(connection, offer);
    --m_offersPending;
    if (!update)
        return;
    if (!*update) {
        // Nothing is sent: a unit left with part of an image stays in its loader.
        if (!Upgrading)
            Sline->Disconnect();
        return;
    }
    if (KT) {
        KT->SelectButton(QStringLiteral("Settings"), false);
        KT->SelectButton(QStringLiteral("Layout"), false);
        KT->SelectButton(QStringLiteral("Sensors"), false);
        KT->SelectButton(QStringLiteral("COM"), true);
    }
    Pages->setCurrentIndex(3);
    // The upload starts over, and so does its bar (a disconnect left it standing).
    if (offer == FirmwareOffer::InterruptedUpload && FWProg)
        FWProg->setValue(0);
    StartUpgrade();
}
