#pragma once
// One clock for the program under test and the simulated unit beside it, so that
// where a reply lands against the link's time-outs is what the test set up,
// however loaded the machine. It runs from real time at a chosen speed, and
// stands still wherever the next thing due has not happened yet:
//  - while bytes are on their way between the link and the unit (the port's
//    write buffer, the terminal's queues, the unit's emulated line);
//  - at the moment the unit's next scheduled reply is due, until it has left;
//  - at the tick the link's outstanding request times out, or its wait for owed
//    replies ends, until the link's step has acted on it.
// A stall of the test process then carries neither side past the other: both
// go on from where they stood. The unit times its delays on the program's clock,
// so a test that puts in a clock of its own moves the unit's with it.
#include "app/Clock.h"
#include "link/SuperSerial.h"
#include "platform/SerialPort.h"
#include "sim/SimUnit.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class UnitClock
{
public:
    using LinkSource = std::function<SuperSerial *()>;

    // Becomes the program's clock, going on from where that stood, and times
    // the unit's delays on the program's clock.
    static std::shared_ptr<UnitClock> Install(kv7sim::SimUnit *sim, LinkSource link)
    {
        auto clock = std::shared_ptr<UnitClock>(new UnitClock(sim, std::move(link), Clock::Milliseconds()));
        Clock::SetSource([clock] { return clock->now(); });
        sim->setClock([] { return Clock::Milliseconds(); });
        return clock;
    }

    // Program milliseconds per real millisecond from now on.
    void setSpeed(int speed)
    {
        now();
        m_speed = speed;
    }

    // The unit and the window are going: the clock runs on by itself.
    void detach()
    {
        m_sim = nullptr;
        m_link = nullptr;
    }

    qint64 now()
    {
        const qint64 real = m_real.elapsed();
        // Time passes only between two looks that both found nothing held: a
        // look that found bytes on their way or the clock at a moment still to
        // come counts everything up to the next look as held, as it may be.
        const bool crossing = inTransit();
        const qint64 free = m_lastLookFree && !crossing ? real - m_lastReal : 0;
        m_lastReal = real;
        qint64 next = m_now + free * m_speed;
        bool atLimit = false;
        for (const std::optional<qint64> &limit : {dueMs(), linkDeadlineMs()}) {
            if (limit && next >= *limit) {
                next = *limit;
                atLimit = true;
            }
        }
        m_lastLookFree = !crossing && !atLimit;
        m_now = std::max(m_now, next);
        return m_now;
    }

private:
    // The first millisecond of a tick (a tick is 1/60 s).
    static qint64 MsOfTick(qint64 tick) { return (tick * 1000 + 59) / 60; }

    UnitClock(kv7sim::SimUnit *sim, LinkSource link, qint64 start)
        : m_sim(sim), m_link(std::move(link)), m_now(start)
    {
        m_real.start();
    }

    SuperSerial *openLink() const
    {
        SuperSerial *link = m_link ? m_link() : nullptr;
        // Bytes left for a closed port are read by no one: they hold nothing.
        return link && link->PortOpen() ? link : nullptr;
    }

    bool inTransit() const
    {
        SuperSerial *link = openLink();
        return link && m_sim && (link->port()->bytesUnsent() > 0 || m_sim->bytesInTransit());
    }

    std::optional<qint64> dueMs() const { return m_sim ? m_sim->nextReplyDueMs() : std::nullopt; }

    std::optional<qint64> linkDeadlineMs() const
    {
        const SuperSerial *link = m_link ? m_link() : nullptr;
        if (!link)
            return std::nullopt;
        std::optional<qint64> tick;
        if (link->CurrentPacket && !link->CurrentPacket->Returned)
            tick = link->CurrentPacket->Sent + link->FailTime() + 1;  // the step's time-out test
        if (link->Draining()) {
            const qint64 end = link->owedReplies().windowEnd();  // the owed replies are given up
            tick = tick ? std::min(*tick, end) : end;
        }
        if (!tick)
            return std::nullopt;
        return MsOfTick(*tick);
    }

    kv7sim::SimUnit *m_sim;
    LinkSource m_link;
    QElapsedTimer m_real;
    qint64 m_lastReal = 0;
    qint64 m_now;
    bool m_lastLookFree = true;
    int m_speed = 1;
};
