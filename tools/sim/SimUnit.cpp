#include "sim/SimUnit.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kv7sim {

namespace {
// 921600 baud, 8N1: a start bit, eight data bits and a stop bit per byte.
constexpr qint64 ByteTimeNs = 10LL * 1000000000LL / 921600;
// A lone "V" is the whole request once this much time has passed without a second "V".
constexpr int LoneVMs = 10;
} // namespace

SimUnit::SimUnit(QObject *parent) : QObject(parent)
{
    m_gapTimer = new QTimer(this);
    m_gapTimer->setSingleShot(true);
    connect(m_gapTimer, &QTimer::timeout, this, [this] {
        if (m_in.isEmpty())
            return;
        const ParseResult r = RequestParser::next(m_in);
        if (r.status == ParseResult::MaybeMore) {
            const QByteArray request = m_in.left(r.length);
            m_in.remove(0, r.length);
            handleRequest(request);
            parseInput();
        } else if (r.status == ParseResult::NeedMore) {
            emit bytesDiscarded(m_in);
            m_in.clear();
        }
    });
    m_lineTimer = new QTimer(this);
    m_lineTimer->setSingleShot(true);
    m_lineTimer->setTimerType(Qt::PreciseTimer);
    connect(m_lineTimer, &QTimer::timeout, this, &SimUnit::pumpLine);
    m_heldTimer = new QTimer(this);
    m_heldTimer->setSingleShot(true);
    m_heldTimer->setTimerType(Qt::PreciseTimer);
    connect(m_heldTimer, &QTimer::timeout, this, [this] {
        if (nowMs() < m_heldDueMs) {
            arm(m_heldTimer, m_heldDueMs);
            return;
        }
        m_writingDueMs = m_heldDueMs;
        releaseHeld();
        m_writingDueMs.reset();
    });
    m_sendTimer = new QTimer(this);
    m_sendTimer->setSingleShot(true);
    m_sendTimer->setTimerType(Qt::PreciseTimer);
    connect(m_sendTimer, &QTimer::timeout, this, &SimUnit::sendDue);
    m_lineClock.start();
}

SimUnit::~SimUnit()
{
    // No signals from here: receivers may already be half gone.
    if (m_master >= 0) {
        closeTerminal();
        QFile::remove(linkPath());
    }
}

QString SimUnit::linkPath() const
{
    return m_dir.isEmpty() ? QString() : QDir(m_dir).filePath(QString::fromLatin1(LinkName));
}

bool SimUnit::start(const QString &dir)
{
    if (m_master >= 0)
        return true;
    m_error.clear();
    if (!dir.isEmpty()) {
        if (!QDir().mkpath(dir)) {
            m_error = QStringLiteral("cannot make folder %1").arg(dir);
            return false;
        }
        m_dir = QDir(dir).absolutePath();
    } else if (m_dir.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kv7-sim-XXXXXX"));
        if (!m_tempDir->isValid()) {
            m_error = QStringLiteral("cannot make a temporary folder");
            m_tempDir.reset();
            return false;
        }
        m_dir = m_tempDir->path();
    }

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        m_error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(qt_error_string(errno));
        if (master >= 0)
            ::close(master);
        return false;
    }
    const char *slaveName = ::ptsname(master);
    const int slave = slaveName ? ::open(slaveName, O_RDWR | O_NOCTTY) : -1;
    termios tio {};
    if (slave < 0 || ::tcgetattr(slave, &tio) != 0) {
        m_error = QStringLiteral("cannot open the terminal side: %1").arg(qt_error_string(errno));
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        return false;
    }
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B921600);
    ::cfsetospeed(&tio, B921600);
    tio.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    const QString link = linkPath();
    QFile::remove(link); // a link left behind by an earlier run
    if (!QFile::link(QString::fromLocal8Bit(slaveName), link)) {
        m_error = QStringLiteral("cannot make the link %1").arg(link);
        ::close(slave);
        ::close(master);
        return false;
    }

    m_master = master;
    m_slave = slave;
    m_in.clear();
    m_line.clear();
    m_wire.clear();
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SimUnit::onReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SimUnit::onWritable);
    return true;
}

void SimUnit::closeTerminal()
{
    m_scheduled.clear();
    m_sendTimer->stop();
    m_awaitingRepeat = false;
    m_awaitingReplies.clear();
    m_held.clear();
    m_heldSecondHalf.clear();
    m_holding = false;
    m_heldTimer->stop();
    // May run inside a notifier's own signal: retire them instead of deleting.
    for (QSocketNotifier *n : {m_readNotifier, m_writeNotifier}) {
        if (n) {
            n->setEnabled(false);
            n->deleteLater();
        }
    }
    m_readNotifier = m_writeNotifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    m_gapTimer->stop();
    m_lineTimer->stop();
    m_in.clear();
    m_line.clear();
    m_wire.clear();
}

void SimUnit::unplug()
{
    if (m_master < 0)
        return;
    closeTerminal();
    QFile::remove(linkPath());
    emit unplugged();
}

void SimUnit::stop()
{
    unplug();
    if (m_tempDir) {
        m_tempDir.reset();
        m_dir.clear();
    }
}

void SimUnit::setFaults(const Faults &f)
{
    // A slot that sets the faults again for every request keeps the count going.
    if (f.lateRequest != m_faults.lateRequest || f.lateNth != m_faults.lateNth)
        m_lateMatches = 0;
    m_faults = f;
}

qint64 SimUnit::nowMs() const
{
    return m_clock ? m_clock() : m_lineClock.elapsed();
}

void SimUnit::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

// Qt's timers count real time: on another clock, which may run faster or stand
// still, the timer looks again every millisecond until the moment has come.
void SimUnit::arm(QTimer *timer, qint64 dueMs)
{
    timer->start(m_clock ? 1 : int(std::clamp<qint64>(dueMs - nowMs(), 0, INT_MAX)));
}

std::optional<qint64> SimUnit::nextReplyDueMs() const
{
    std::optional<qint64> due = m_writingDueMs;
    if (!m_scheduled.isEmpty() && (!due || m_scheduled.first().dueMs < *due))
        due = m_scheduled.first().dueMs;
    if (m_heldTimer->isActive() && (!due || m_heldDueMs < *due))
        due = m_heldDueMs;
    return due;
}

bool SimUnit::bytesInTransit() const
{
    if (m_master < 0)
        return false;
    // The kernel's queues: requests not yet read here, replies not yet read there.
    int toUnit = 0;
    int toReader = 0;
    ::ioctl(m_master, FIONREAD, &toUnit);
    ::ioctl(m_slave, FIONREAD, &toReader);
    return toUnit > 0 || toReader > 0 || !m_in.isEmpty() || !m_line.isEmpty() || !m_wire.isEmpty();
}

bool SimUnit::loadState(const QString &file)
{
    return m_state.load(file, &m_error);
}

bool SimUnit::saveState(const QString &file) const
{
    return m_state.save(file);
}

void SimUnit::onReadable()
{
    lookAtClock();  // the request is still on its way
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            m_in.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // EIO or end of file: the terminal is gone under us.
        unplug();
        return;
    }
    parseInput();
}

void SimUnit::parseInput()
{
    m_gapTimer->stop();
    while (!m_in.isEmpty() && m_master >= 0) {
        const ParseResult r = RequestParser::next(m_in);
        if (r.status == ParseResult::Complete) {
            const QByteArray request = m_in.left(r.length);
            m_in.remove(0, r.length);
            handleRequest(request);
        } else if (r.status == ParseResult::Junk) {
            emit bytesDiscarded(m_in.left(r.length));
            m_in.remove(0, r.length);
        } else {
            m_gapTimer->start(r.status == ParseResult::MaybeMore ? LoneVMs : m_staleRequestMs);
            return;
        }
    }
}

void SimUnit::handleRequest(const QByteArray &request)
{
    m_log.append(request);
    // On a real line the request is still arriving until its last byte is in.
    m_requestDoneNs = m_lineClock.nsecsElapsed() + request.size() * ByteTimeNs;
    emit requestReceived(request); // a slot may change the faults for this request
    // Delays count from here: a log stamped in the slot above never shows a
    // reply earlier than its delay.
    m_requestAtMs = nowMs();
    if (m_master < 0 || m_faults.silent)
        return;
    const bool matches = !m_faults.lateRequest.isEmpty() && request.startsWith(m_faults.lateRequest);
    const bool late = matches && ++m_lateMatches == m_faults.lateNth;
    if (m_awaitingRepeat && matches)
        releaseAwaitingReplies();
    const auto reply = m_logic.handle(request);
    if (!reply || (late && m_faults.lateLost))
        return;
    if (late && m_faults.lateFromRepeat) {
        m_awaitingRepeat = true;
        m_awaitingReplies = {*reply};
    } else if (m_awaitingRepeat) {
        m_awaitingReplies.append(*reply);  // the unit answers in order
    } else {
        queueReply(*reply, late);
    }
}

void SimUnit::releaseAwaitingReplies()
{
    m_awaitingRepeat = false;
    const QList<QByteArray> replies = std::exchange(m_awaitingReplies, {});
    for (qsizetype i = 0; i < replies.size(); ++i)
        queueReply(replies.at(i), i == 0);
}

void SimUnit::queueReply(QByteArray reply, bool late)
{
    if (m_faults.wrongLetter && !reply.isEmpty())
        reply[0] = reply.at(0) == '?' ? '!' : '?';
    if (m_faults.shortReply)
        reply.chop(1);
    reply.append(m_faults.trailingJunk);
    emit replySent(reply);
    if (reply.isEmpty())
        return;

    QByteArray first = reply, second;
    if ((m_faults.splitReply || (late && m_faults.lateSplit)) && reply.size() > 1) {
        first = reply.left(reply.size() / 2);
        second = reply.mid(reply.size() / 2);
    }
    if (m_holding) {
        m_held.append({first, second});  // the unit answers in order
        return;
    }
    const auto sendAfter = [this](int ms, const QByteArray &bytes) {
        if (ms == 0) {
            enqueueLine(bytes);
            return;
        }
        // In the order the pieces fall due; pieces due together keep their order.
        const Scheduled piece{m_requestAtMs + ms, bytes};
        auto at = std::upper_bound(m_scheduled.begin(), m_scheduled.end(), piece.dueMs,
                                   [](qint64 due, const Scheduled &s) { return due < s.dueMs; });
        m_scheduled.insert(at, piece);
        arm(m_sendTimer, m_scheduled.first().dueMs);
    };
    const int delay = qMax(0, m_faults.delayMs);
    if (late) {
        // What the unit is asked meanwhile waits behind this reply; a split one
        // sends its first half at once.
        m_holding = true;
        if (!second.isEmpty())
            sendAfter(delay, first);
        m_held.prepend({second.isEmpty() ? first : second, {}});
        holdUntil(m_requestAtMs + qMax(0, m_faults.lateMs));
        return;
    }
    sendAfter(delay, first);
    if (!second.isEmpty())
        sendAfter(delay + SplitPauseMs, second);
}

// Sends the next held reply, or the second half of the one before; the pause
// before the next counts from this write. Holding ends once a pause has passed
// with nothing more held.
void SimUnit::releaseHeld()
{
    const int followMs = qMax(0, m_faults.lateFollowMs);
    if (!m_heldSecondHalf.isEmpty()) {
        enqueueLine(std::exchange(m_heldSecondHalf, {}));
        holdUntil(nowMs() + followMs);
        return;
    }
    if (m_held.isEmpty()) {
        m_holding = false;
        return;
    }
    const HeldReply next = m_held.takeFirst();
    enqueueLine(next.first);
    if (!next.second.isEmpty()) {
        m_heldSecondHalf = next.second;
        holdUntil(nowMs() + SplitPauseMs);
        return;
    }
    holdUntil(nowMs() + followMs);
}

void SimUnit::holdUntil(qint64 dueMs)
{
    m_heldDueMs = dueMs;
    arm(m_heldTimer, dueMs);
}

// Sends every scheduled piece whose delay has passed.
void SimUnit::sendDue()
{
    const qint64 now = nowMs();
    while (!m_scheduled.isEmpty() && m_scheduled.first().dueMs <= now) {
        const Scheduled piece = m_scheduled.takeFirst();
        m_writingDueMs = piece.dueMs;
        enqueueLine(piece.bytes);  // may unplug, which empties the list
        m_writingDueMs.reset();
    }
    if (!m_scheduled.isEmpty())
        arm(m_sendTimer, m_scheduled.first().dueMs);
}

void SimUnit::enqueueLine(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    emit replyWritten(bytes);
    if (!m_lineSpeed) {
        m_wire.append(bytes);
        flushWire();
        lookAtClock();  // the reply is on its way
        return;
    }
    if (m_line.isEmpty())
        m_lineStartNs = qMax(m_lineClock.nsecsElapsed(), m_requestDoneNs);
    m_line.append(bytes);
    pumpLine();
    lookAtClock();
}

// Releases the bytes whose time on the line has passed; the rest wait for the timer.
void SimUnit::pumpLine()
{
    if (m_line.isEmpty() || m_master < 0)
        return;
    const qint64 now = m_lineClock.nsecsElapsed();
    const qint64 done = qMin<qint64>(m_line.size(), (now - m_lineStartNs) / ByteTimeNs);
    if (done > 0) {
        m_wire.append(m_line.left(done));
        m_line.remove(0, done);
        m_lineStartNs += done * ByteTimeNs;
        flushWire();
    }
    if (!m_line.isEmpty()) {
        const qint64 waitNs = m_lineStartNs + ByteTimeNs - now;
        m_lineTimer->start(int(qMax<qint64>(1, (waitNs + 999999) / 1000000)));
    }
}

void SimUnit::flushWire()
{
    while (!m_wire.isEmpty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_wire.constData(), size_t(m_wire.size()));
        if (n > 0) {
            m_wire.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        unplug();
        return;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void SimUnit::onWritable()
{
    flushWire();
}

} // namespace kv7sim
