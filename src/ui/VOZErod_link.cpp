// The main window's side of the link: the connect button and status text, the
// handlers of the link's events, the timers that drive and probe the link, the
// port chooser and the busy notice.
#include "ui/VOZErod.h"

#include "app/App.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "device/SensorWritesInFlight.h"
#include "display/LCD.h"
#include "link/BGThread.h"
#include "link/MainLink.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "platform/ToolBar.h"
#include "ui/WaitWin.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

void VOZErod::SetUpLink()
{
    if (!Sline)
        Sline = new SuperSerial(this);
    Sline->setBaudRate(921600);
    const auto unique = Qt::UniqueConnection;
    connect(Sline, &SuperSerial::PacketSucceeded, this, &VOZErod::Sline_PacketSucceeded, unique);
    connect(Sline, &SuperSerial::Connected, this, &VOZErod::Sline_Connected, unique);
    connect(Sline, &SuperSerial::Disconnected, this, &VOZErod::Sline_Disconnected, unique);
    connect(Sline, &SuperSerial::Connecting, this, &VOZErod::Sline_Connecting, unique);
    connect(Sline, &SuperSerial::CallConnect, this, &VOZErod::Sline_CallConnect, unique);
    connect(Sline, &SuperSerial::GaveUp, this, &VOZErod::Sline_GaveUp, unique);
    connect(Sline, &SuperSerial::ChangesCutOff, this, &VOZErod::Sline_ChangesCutOff, unique);
    connect(Sline, &SuperSerial::PortFailed, this, &VOZErod::Sline_PortFailed, unique);
    connect(Sline, &SuperSerial::PortMissing, this, &VOZErod::Sline_PortMissing, unique);
    if (Timer1)
        connect(Timer1, &QTimer::timeout, this, &VOZErod::Timer1_Action, unique);
    if (Timer2)
        connect(Timer2, &QTimer::timeout, this, &VOZErod::Timer2_Action, unique);
    // The step also runs inside every wait, so requests keep moving during them.
    Waits::SetLinkStep([this] { LinkStep(); });
    MainLink::Register(Sline, [this] { ListPorts(); });
    Spec::LinkConnected = [this] { return Sline && Sline->isConnected; };
}

// ---- link events

void VOZErod::Sline_CallConnect()
{
    // The canvas is kept here: it is emptied only when an identified unit with
    // current firmware is about to send its own layout back.
}

void VOZErod::Sline_Connecting()
{
    if (ConButton)
        ConButton->setText(QStringLiteral("Connecting"));
    if (stat)
        stat->setText(QStringLiteral("Status: Connecting"));
    if (KT) {
        KT->SelectButton(QStringLiteral("Layout"), true);
        KT->SelectButton(QStringLiteral("Settings"), false);
        KT->SelectButton(QStringLiteral("Sensors"), false);
        KT->SelectButton(QStringLiteral("COM"), false);
    }
    Sline->AddPacket(Identify, QByteArrayLiteral("VV"));
}

void VOZErod::Sline_Connected()
{
    // Whatever the watcher was to look for has been found.
    if (App::TheThread)
        App::TheThread->UnitIdentified();
    // What the back-light slider shows is no longer known to be the unit's.
    m_backLightKnown = false;
    if (ConButton)
        ConButton->setText(QStringLiteral("Disconnect"));
    if (stat)
        stat->setText(QStringLiteral("Status: Connected"));
}

void VOZErod::Sline_Disconnected()
{
    if (ConButton)
        ConButton->setText(QStringLiteral("Connect"));
    if (stat)
        stat->setText(QStringLiteral("Status: Disconnected"));
    Upgrading = false;
    if (m_sensorWrites)
        m_sensorWrites->Forget();
}

void VOZErod::Sline_GaveUp(const Packet &p)
{
    // A lost identification or back-light probe has closed the link: the status
    // text says so. Any other request given up means changes the unit never got.
    const bool closedLink = Protocol::StartsWith(p.Final, "VV") || Protocol::StartsWith(p.Final, "wf");
    // The queue went with the request, and with it the rest of any upload; the
    // firmware requests ("e", "A", "B", "E", the escape bytes, "V") get the
    // message below like any other lost change.
    const bool uploadCutOff = EndUpgradeOnGiveUp();
    if (m_sensorWrites)
        m_sensorWrites->Forget();
    Waits::Defer([this, closedLink, uploadCutOff] {
        if (closedLink) {
            if (stat && Sline && !Sline->Opened)
                stat->setText(QStringLiteral("Status: No Answer"));
            return;
        }
        MsgBox(uploadCutOff ? UploadCutOffText()
                            : QStringLiteral("The display did not answer; the last changes did not reach it."));
    });
}

void VOZErod::Sline_ChangesCutOff()
{
    // A disconnect says nothing by itself: the user would take the unit for
    // programmed. Told once, as for a give-up.
    Waits::Defer([] {
        MsgBox(QStringLiteral("The display was disconnected; the last changes may not have reached it "
                              "or been stored in it."));
    });
}

void VOZErod::Sline_PortFailed()
{
    // A unit plugged back in before the watcher's next check leaves the port
    // count as the watcher last saw it: make that check scan all the same.
    if (App::TheThread && Sline->PortFailureOwesScan())
        App::TheThread->OweScan();
}

void VOZErod::Sline_PortMissing()
{
    // Unplugged between the listing and the open: it may come back under the
    // same count.
    if (App::TheThread)
        App::TheThread->OweScan();
}

// ---- connect button and timers

void VOZErod::ConButton_Action()
{
    if (Sline->Opened) {
        Sline->Disconnect();
        // The user's choice stands: the watcher neither goes on scanning nor
        // connects again for a failure seen before.
        if (App::TheThread)
            App::TheThread->UserDisconnected();
    } else {
        Sline->Connect();
    }
}

void VOZErod::Timer1_Action()
{
    // Runs LinkStep through the wait helper, which notes when the step last ran.
    Waits::RunLinkStep();
}

void VOZErod::LinkStep()
{
    if (!Sline)
        return;
    if (Sline->CurrentPacket || Sline->Draining())
        Sline->Poll();
    if (Spec::WaitR && !Spec::WaitWinOpen)
        WaitWin::instance();
    else if (!Spec::WaitR && Spec::WaitWinOpen) {
        if (WaitWin *notice = WaitWin::existing())
            notice->close();
        else
            Spec::WaitWinOpen = false;
    }
    Sline->SendNext();
}

void VOZErod::Timer2_Action()
{
    // A port count below the watcher's last count may be our adapter gone: probe
    // the unit with the back-light level it already has. Two unanswered tries
    // close the link.
    const BGThread *watcher = App::TheThread;
    if (!watcher || SerialPorts::Count() >= watcher->CurPorts)
        return;
    if (Sline->PMode || !Sline->isConnected || Sline->CurrentPacket || !Sline->Packets.isEmpty())
        return;
    // A level never read from this unit nor set by the user would change its
    // display: a vanished adapter is then noticed by the port's own error.
    if (!m_backLightKnown)
        return;
    const int level = BL ? BL->value() : 0;
    Sline->AddPacket(AckO, QByteArrayLiteral("wf") + char(quint8(level)));
}

void VOZErod::Timer3_Action()
{
}

// ---- port chooser

void VOZErod::port_Open()
{
    ListPorts();
}

void VOZErod::port_Change()
{
    if (port)
        Spec::DataPort = port->currentText();
}

void VOZErod::ListPorts()
{
    if (!port)
        return;
    int chosen = -1;
    {
        // Rebuilding the rows must not report a change of its own: only the row
        // chosen at the end does.
        const QSignalBlocker quiet(port);
        port->clear();
        port->addItem(QStringLiteral("None"));
        if (SerialPorts::EqualsAscii(Spec::DataPort, QStringLiteral("None")))
            chosen = 0;
        const QList<SerialPortEntry> ports = SerialPorts::List();
        for (const SerialPortEntry &entry : ports) {
            port->addItem(entry.name);
            if (SerialPorts::EqualsAscii(entry.name, Spec::DataPort))
                chosen = port->count() - 1;
        }
        if (chosen < 0 && !Spec::DataPort.isEmpty()) {
            port->addItem(Spec::DataPort);
            chosen = port->count() - 1;
        }
        port->setCurrentIndex(chosen);
    }
    if (chosen >= 0)
        port_Change();
}

void VOZErod::UpdateButtons(bool enabled)
{
    for (QWidget *button : {static_cast<QWidget *>(LeftC), static_cast<QWidget *>(RightC),
                            static_cast<QWidget *>(UpC), static_cast<QWidget *>(DownC),
                            static_cast<QWidget *>(EnterC), static_cast<QWidget *>(ReadBtn),
                            static_cast<QWidget *>(WriteBtn)}) {
        if (button)
            button->setEnabled(enabled);
    }
}
