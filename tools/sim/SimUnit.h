#pragma once

// A simulated KV7 display unit on a pseudo-terminal. It lives in the event loop
// of the thread that owns it (QSocketNotifier on the master side), so tests can
// run it on the main thread next to the link under test. Call start() from that
// thread. Nothing is answered unless that thread's event loop runs.

#include "sim/RequestParser.h"
#include "sim/UnitLogic.h"
#include "sim/UnitState.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTemporaryDir;
class QTimer;

namespace kv7sim {

// Faults applied to every reply while set. requestReceived is emitted before a
// request is handled, so a slot may change the faults for that very request.
struct Faults {
    bool silent = false;      // requests are logged but neither applied nor answered
    int delayMs = 0;          // each reply leaves this much later
    bool wrongLetter = false; // the reply's first byte is replaced by "?"
    bool shortReply = false;  // the reply's last byte is left off
    bool splitReply = false;  // the reply leaves in two writes, SplitPauseMs apart
    QByteArray trailingJunk;  // appended to every reply
    // One late reply, as a busy unit or a stalled adapter gives it: the reply to
    // the lateNth request (from 1) beginning lateRequest leaves lateMs late, and
    // the replies to requests received meanwhile follow it in order, each in a
    // write of its own lateFollowMs after the one before.
    QByteArray lateRequest;   // empty: no late reply
    int lateNth = 1;
    int lateMs = 0;
    bool lateLost = false;    // that reply is never sent at all
    bool lateSplit = false;   // its first half leaves at once, the rest lateMs late
    int lateFollowMs = 20;    // the pause before each reply held behind it
    bool lateFromRepeat = false; // lateMs counts from the next request beginning so (a retry)
};

class SimUnit : public QObject {
    Q_OBJECT
public:
    static constexpr int SplitPauseMs = 20;
    static constexpr const char *LinkName = "ttyUSB-sim0";

    explicit SimUnit(QObject *parent = nullptr);
    ~SimUnit() override;

    // Opens a pty in raw mode and makes the symlink dir/ttyUSB-sim0 (dir is a new
    // temporary folder when empty). Calling it again after unplug() plugs the
    // unit back in at the same path.
    bool start(const QString &dir = QString());
    QString linkPath() const;
    QString errorString() const { return m_error; }
    bool isPlugged() const { return m_master >= 0; }

    void unplug(); // closes the terminal and removes the link; the state stays
    void stop();   // unplug and remove the temporary folder, if one was made

    void setFaults(const Faults &f);
    Faults faults() const { return m_faults; }
    void setRevision(int r) { m_state.revision = r; }
    void setProgrammingMode(bool on) { m_state.programmingMode = on; }
    // Replies leave at 921600 baud, 8N1 (10 bits a byte), and not before the
    // request itself would have finished arriving.
    void setLineSpeedEmulation(bool on) { m_lineSpeed = on; }

    UnitState &state() { return m_state; }
    bool loadState(const QString &file);
    bool saveState(const QString &file) const;

    // Request bytes received but not yet a whole request (a request still arriving).
    int pendingInputSize() const { return int(m_in.size()); }
    // A request left half-written this long is dropped so the next one parses
    // cleanly (50 ms unless set).
    void setStaleRequestMs(int ms) { m_staleRequestMs = ms; }

    // Times the replies' delays, late replies and the pauses between pieces on
    // another clock (monotonic milliseconds), such as the clock of the program
    // under test when that runs faster than real time or is held; an empty one
    // puts back the unit's own. The line speed and the request gaps stay real.
    // Set it before the unit is asked anything: nothing scheduled is moved.
    void setClock(std::function<qint64()> nowMs);
    // On that clock, the moment the next reply (or piece of one) is due to leave,
    // while any is scheduled or is being written. Delays count from the moment
    // the unit took the request; the pause before a held reply from the write
    // before it.
    std::optional<qint64> nextReplyDueMs() const;
    // Bytes are between the two ends: a request not yet read whole by the unit,
    // or reply bytes sent (or still on the emulated line) that the other end
    // has not read yet.
    bool bytesInTransit() const;

    QList<QByteArray> requestLog() const { return m_log; }
    void clearLog()
    {
        m_log.clear();
        emit logCleared();
    }

signals:
    void requestReceived(const QByteArray &request);
    void replySent(const QByteArray &reply); // each reply as it was queued, after faults
    // Each piece of a reply as the unit begins to write it: a split reply comes
    // in two pieces, a delayed or held one when it leaves, not when it was queued.
    void replyWritten(const QByteArray &bytes);
    void bytesDiscarded(const QByteArray &bytes); // junk between requests, stale halves
    void unplugged();
    void logCleared(); // a link's record of its retries starts afresh with it

private:
    void onReadable();
    void onWritable();
    void parseInput();
    void handleRequest(const QByteArray &request);
    void queueReply(QByteArray reply, bool late);
    void releaseAwaitingReplies();
    void releaseHeld();
    void holdUntil(qint64 dueMs); // the next held reply, or the end of holding
    void sendDue();
    qint64 nowMs() const;
    // Another clock may stand still while bytes cross: it is looked at as they
    // set out and as they arrive, so it sees them before any stall in between.
    void lookAtClock() const { nowMs(); }
    void arm(QTimer *timer, qint64 dueMs);
    void enqueueLine(const QByteArray &bytes);
    void pumpLine();
    void flushWire();
    void closeTerminal();

    UnitState m_state;
    UnitLogic m_logic{m_state};
    Faults m_faults;
    bool m_lineSpeed = false;

    int m_master = -1;
    int m_slave = -1; // kept open so the master never reads a hang-up between connections
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_dir;
    QString m_error;
    std::function<qint64()> m_clock; // empty: m_lineClock's milliseconds
    qint64 m_requestAtMs = 0;        // when the unit took the request being answered
    // The moment of the reply being written, while its receivers run: until its
    // bytes are on their way, it still counts as due.
    std::optional<qint64> m_writingDueMs;

    QByteArray m_in;             // request bytes not yet parsed
    QTimer *m_gapTimer = nullptr; // ends a lone "V" or drops a stale half request
    int m_staleRequestMs = 50;
    QList<QByteArray> m_log;
    int m_lateMatches = 0;             // requests seen that begin with Faults::lateRequest
    // Replies held behind a late one leave one at a time, each lateFollowMs after
    // the one before has left (timed from the write, so a late turn of this
    // thread never shortens the pause).
    struct HeldReply {
        QByteArray first;
        QByteArray second; // a split reply's second half
    };
    QList<HeldReply> m_held;
    QByteArray m_heldSecondHalf; // goes SplitPauseMs after its first half
    bool m_holding = false;      // a late reply is on its way or left within lateFollowMs
    QTimer *m_heldTimer = nullptr;
    qint64 m_heldDueMs = 0;
    // Replies (or pieces) waiting for their delay to pass, in the order they leave.
    struct Scheduled {
        qint64 dueMs;
        QByteArray bytes;
    };
    QList<Scheduled> m_scheduled;
    QTimer *m_sendTimer = nullptr;
    bool m_awaitingRepeat = false;     // Faults::lateFromRepeat: the late reply waits for the retry
    QList<QByteArray> m_awaitingReplies; // it, and the replies to requests received meanwhile

    QByteArray m_line;           // reply bytes still "on the line" (speed emulation)
    qint64 m_lineStartNs = 0;    // line time at which m_line's first byte began
    qint64 m_requestDoneNs = 0;  // line time at which the last request finished arriving
    QElapsedTimer m_lineClock;
    QTimer *m_lineTimer = nullptr;
    QByteArray m_wire;           // bytes released by the line, not yet taken by the fd
};

} // namespace kv7sim
