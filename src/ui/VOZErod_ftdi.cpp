// The main window's handler of the USB adapter wrapper Object1: repairs the
// EEPROM strings of an adapter that a unit answers through. Nothing in the
// program raises Object1's Detected event, so this never runs; it is kept ready.
#include "ui/VOZErod.h"

#include "app/App.h"
#include "app/Clock.h"
#include "app/ConfirmWin.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "link/BGThread.h"
#include "platform/FTDId2xx.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// How long the unit gets to answer the identification, in ticks.
constexpr qint64 kAnswerTicks = 360;
// Factory builds are named this way; they repair without asking.
const QString kProgrammerFileName = QStringLiteral("Quandrell KV7 Programmer.exe");

bool startsWithIgnoringCase(const QByteArray &reply, const QByteArray &prefix)
{
    return reply.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}
} // namespace

void VOZErod::Object1_Detected()
{
    auto *adapter = qobject_cast<FTDId2xx *>(Control(QStringLiteral("Object1")));
    if (!adapter)
        return;

    adapter->OpenBySerNum(adapter->Serial, true);
    // Not open means no handle worth passing on: the earlier one may be stale.
    if (!adapter->Opened)
        return;
    // Ask the unit who it is until two bytes have come or the time is up. Each
    // round pumps the event loop once, so the asking neither floods the adapter
    // nor freezes the window.
    const qint64 deadline = Clock::Ticks() + kAnswerTicks;
    while (adapter->Opened && adapter->AmountInRxQueue() < 2 && Clock::Ticks() < deadline) {
        adapter->Write("VV");
        Waits::DoEvents();
        if (Waits::ShuttingDown()) {
            adapter->Disconnect();
            return;
        }
    }
    // A failed write has closed the adapter already.
    if (!adapter->Opened)
        return;
    const QByteArray reply = adapter->ReadAll();

    // The first byte of the adapter's serial number, "7U", and its last five.
    const QByteArray serial = adapter->Serial.left(1) + "7U" + adapter->Serial.right(5);
    if (startsWithIgnoringCase(reply, "2222")) {
        // A unit in programming mode: its adapter lost its strings.
        const bool repair =
            QFileInfo(QCoreApplication::applicationFilePath()).fileName() == kProgrammerFileName
            || ConfirmWin::Confirm(QStringLiteral("The device you just plugged in is operating in recovery mode. "
                                                  "Was this device a Quandrell KV 7?"),
                                   1);
        if (repair) {
            adapter->EEReprogram("Morrikan", "Quandrell KV 7", serial);
            Spec::TheSN = QString::fromLatin1(serial);
            // The adapter comes back under its new strings: make the port
            // watcher look again.
            if (App::TheThread)
                App::TheThread->OweScan();
        }
    } else if (startsWithIgnoringCase(reply, "TD")) {
        adapter->EEReprogram("Morrikan", "Quandrell KV 7", serial);
    }
    adapter->Close();
}
