#pragma once
// The main window on the simulated unit over a pseudo-terminal, with a firmware
// image of the test's own, messages and questions captured, and a clock that
// jumps past the time-out of every request the unit leaves unanswered on purpose
// (so giving a request up takes no real seconds).
#include "app/Clock.h"
#include "app/ConfirmWin.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "device/FirmwareImage.h"
#include "link/RequestLogMatch.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "sim/SimUnit.h"
#include "ui/VOZErod.h"
#include "ui/WindowFixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

struct FirmwareFixture
{
    QTemporaryDir dir;
    kv7sim::SimUnit sim;
    VOZErod *window = nullptr;
    QStringList messages;
    QStringList questions;
    bool answerYes = true;
    QElapsedTimer realTime;
    qint64 clockBase = 0;
    qint64 skippedMs = 0;
    // While set, the unit answers none of the requests it picks.
    std::function<bool(const QByteArray &request)> ignore;

    bool start()
    {
        WindowFixture::PrepareForUnit();
        MsgBoxForTests::SetSink([this](const QString &text) { messages << text; });
        ConfirmWin::SetAnswerForTests([this](const QString &text) {
            questions << text;
            return answerYes;
        });
        clockBase = Clock::Milliseconds();
        realTime.start();
        Clock::SetSource([this] { return clockBase + realTime.elapsed() + skippedMs; });
        // A request the unit leaves unanswered on purpose (silent for it, or
        // refused under the stop-acknowledging fault) is timed out at the link's
        // next step.
        QObject::connect(&sim, &kv7sim::SimUnit::requestReceived, &sim, [this](const QByteArray &request) {
            const bool silent = ignore && ignore(request);
            kv7sim::Faults faults = sim.faults();
            faults.silent = silent;
            sim.setFaults(faults);
            QTimer::singleShot(0, &sim, [this, silent] {
                if (silent || sim.state().uploadRefused)
                    skippedMs += 3400;  // past the longest time-out, 200 ticks
            });
        });
        if (!sim.start(dir.path()))
            return false;
        qputenv("KV7_EXTRA_PORTS", sim.linkPath().toLocal8Bit());
        window = VOZErod::instance();
        if (window)  // the link's retries from before a cleared log excuse no repeat after it
            QObject::connect(&sim, &kv7sim::SimUnit::logCleared, window->Sline, &SuperSerial::clearRetriedRequests);
        return window != nullptr;
    }

    ~FirmwareFixture()
    {
        WindowFixture::CloseAfterUnit();
        sim.stop();
        FirmwareImage::ResetSource();
    }

    static void useImage(const std::optional<QByteArray> &image)
    {
        FirmwareImage::SetSource([image] { return image; });
    }

    static bool waitFor(const std::function<bool()> &done, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        Waits::WaitUntil([&] { return done() || deadline.hasExpired(); });
        return done();
    }

    bool linkIdle() const
    {
        return !window->Sline->CurrentPacket && window->Sline->Packets.isEmpty();
    }

    // Connects and waits until the handshake's outcome has run its course: the
    // read batch answered, or the update offer's upload finished.
    bool connectAndSettle(int ms = 10000)
    {
        Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
        window->ConButton_Action();
        return waitFor([this] { return window->Sline->isConnected && linkIdle() && requestCount("sr") > 0; }, ms);
    }

    int requestCount(const QByteArray &request) const
    {
        return int(sim.requestLog().count(request));
    }

    // The unit's log less the repeats the link recorded as its own retries.
    QList<QByteArray> requestsWithoutRetries() const
    {
        return RequestLogMatch::withoutRetries(sim.requestLog(), window->Sline->retriedRequests());
    }
};

// An image whose bytes differ from block to block and within a block, and take
// every value (carriage returns, ESC, "E" and zeros included).
inline QByteArray TestImage(int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 7 + i / 256 * 13) & 0xFF);
    return out;
}

// The upload as the unit's loader expects it, spelled out here from the
// request layout: "e", then per block "A" + word offset, "B" + length + "F" + bytes.
inline QList<QByteArray> ExpectedUpload(const QByteArray &image)
{
    QList<QByteArray> out{QByteArray("e")};
    for (qsizetype at = 0; at < image.size(); at += 256) {
        const int words = int(at / 2);
        const QByteArray block = image.mid(at, 256);
        out << QByteArray("A") + char(words >> 8) + char(words & 0xFF);
        out << QByteArray("B") + char(block.size() >> 8) + char(block.size() & 0xFF) + 'F' + block;
    }
    return out;
}

// The two escape bytes that take the unit into programming mode.
inline const QByteArray kEscapeBytes("\x1B\x1B", 2);

// The message after an upgrade's request was given up.
inline const QString kUploadGaveUp = QStringLiteral(
    "The firmware upload did not complete. Keep the display connected and choose Update Firmware to try again.");
