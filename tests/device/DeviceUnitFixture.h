#pragma once
// The program's own main window connected to the simulated unit over a
// pseudo-terminal. Messages and questions are captured instead of shown. The
// window and the unit share one clock (link/UnitClock.h).
#include "app/Clock.h"
#include "app/ConfirmWin.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "link/RequestLogMatch.h"
#include "link/SuperSerial.h"
#include "link/UnitClock.h"
#include "platform/SerialPortList.h"
#include "sim/SimUnit.h"
#include "ui/VOZErod.h"
#include "ui/WindowFixture.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <memory>

struct DeviceUnitFixture
{
    QTemporaryDir dir;
    std::unique_ptr<kv7sim::SimUnit> sim = std::make_unique<kv7sim::SimUnit>();
    VOZErod *w = nullptr;
    std::shared_ptr<UnitClock> clock;
    QStringList messages;
    QStringList questions;
    bool answer = false;

    // The window, and the unit plugged in (not yet connected).
    bool open()
    {
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:1");  // the version check stays on this machine
        Waits::ResetForTests();
        Clock::ResetSource();
        Spec::Quitting = false;
        Spec::WaitR = false;
        Spec::DataPort.clear();
        Spec::Revision = 0;
        Spec::AFRIn = 0;
        SerialPorts::SetSourceForTests([] { return SerialPorts::ExtraPorts(); });
        MsgBoxForTests::SetSink([this](const QString &text) { messages << text; });
        ConfirmWin::SetAnswerForTests([this](const QString &question) {
            questions << question;
            return answer;
        });
        if (!sim->start(dir.path()))
            return false;
        qputenv("KV7_EXTRA_PORTS", sim->linkPath().toLocal8Bit());
        w = VOZErod::instance();
        if (!w)
            return false;
        // The link's retries from before a cleared log excuse no repeat after it.
        QObject::connect(sim.get(), &kv7sim::SimUnit::logCleared, w->Sline, &SuperSerial::clearRetriedRequests);
        clock = UnitClock::Install(sim.get(), [] {
            VOZErod *window = VOZErod::existing();
            return window ? window->Sline : nullptr;
        });
        return true;
    }

    ~DeviceUnitFixture()
    {
        if (clock)
            clock->detach();
        WindowFixture::CloseAfterUnit();
        sim.reset();
        Spec::AFRIn = 0;
    }

    static bool waitFor(const std::function<bool()> &done, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        Waits::WaitUntil([&] { return done() || deadline.hasExpired(); });
        return done();
    }

    // The clock runs eight times faster from now on, so the link's time-outs
    // and give-ups come quickly; the unit's delays count on the same clock.
    void fastClock() { clock->setSpeed(8); }

    bool linkIdle() const { return w->Sline->Packets.isEmpty() && !w->Sline->CurrentPacket; }

    // Requests the unit received, from the first "VV" on.
    QList<QByteArray> log() const { return sim->requestLog(); }
    // The same, less the repeats the link recorded as its own retries.
    QList<QByteArray> logWithoutRetries() const
    {
        return RequestLogMatch::withoutRetries(log(), w->Sline->retriedRequests());
    }

    void connect()
    {
        Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
        w->ConButton_Action();
    }

    // Waits until the unit has answered the read batch's closing "sr" and the
    // link has nothing left to do.
    bool waitForBatchEnd(int ms = 5000)
    {
        const qsizetype before = log().count(QByteArray("sr"));
        return waitForSr(before + 1, ms);
    }
    bool waitForSr(qsizetype count, int ms = 5000)
    {
        return waitFor([&] { return log().count(QByteArray("sr")) >= count && linkIdle(); }, ms);
    }
};
