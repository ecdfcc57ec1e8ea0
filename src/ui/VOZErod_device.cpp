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
    case ReadBack:
        break;
    default:
        return; // "O" acknowledgements need nothing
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
    case 'z': ApplyAnalogTables(reply); break;
    default: break; // "u" and letters the program never asks for
    }
}

void VOZErod::HandshakeOutcome()
{
    // The auto-detection keeps this port.
    if (Spec::Detecting)
        Spec::Detected = true;
    // Programming mode: the link brings the unit back and identifies it again.
    if (Sline->PMode)
        return;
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
    // The pause and the question wait; nothing waits inside a reply.
    const int connection = Sline->ConnectionCount();
    Waits::Defer([this, connection] { OfferFirmwareUpdate(connection); });
}

bool VOZErod::SameConnection(int connection) const
{
    return Sline && Sline->PortOpen() && Sline->ConnectionCount() == connection;
}

void VOZErod::OfferFirmwareUpdate(int connection)
{
    // Gives the unit time to settle before the question takes the screen.
    const qint64 start = Clock::Ticks();
    if (!Waits::WaitUntil([start] { return Clock::Ticks() > start + kOfferPauseTicks; }))
        return;
    // Unplugged, disconnected or replaced meanwhile: there is nobody to ask about.
    if (!SameConnection(connection))
        return;
    // While the question is open a give-up cannot close the link.
    Sline->Opened = false;
    const bool update = ConfirmWin::Confirm(
        QStringLiteral("This Quandrell is running an older version of the firmware. Would you like to update now?"),
        1);
    // A port lost while the question was open stays closed as the link left it.
    if (!SameConnection(connection))
        return;
    Sline->Opened = true;
    if (!update) {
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
    StartUpgrade();
}
