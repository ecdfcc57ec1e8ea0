/*
 * Counts a request's writings against the replies received or discarded for it. SuperSerial calls
 * noteWriting at each write, countDropped when a request fails and accepted when a reply fits. If
 * replies are still owed then, drop takes them one at a time until the count reaches zero or the
 * silence window ends and clear forgets them.
 */
#include "link/OwedReplies.h"

#include "link/ReplyParser.h"

void OwedReplies::noteWriting(const PacketPtr &p, int timeoutTicks, qint64 now)
{
    // A retry passes the same packet and adds to its count; a different packet starts afresh.
    if (m_for != p) {
        clear();
        m_for = p;
    }
    m_timeout = timeoutTicks;
    m_lastWrite = now;
    ++m_owed;
}

void OwedReplies::noteWaiting(qint64 waiting, qint64 now)
{
    if (waiting > m_seenWaiting)
        m_lastByte = now;
    m_seenWaiting = waiting;
}

void OwedReplies::clear()
{
    m_for.reset();
    m_owed = 0;
    m_droppedHead.clear();
    m_draining = false;
    m_seenWaiting = 0;
}

void OwedReplies::countDropped(QByteArray bytes)
{
    m_seenWaiting = 0;  // Fail took everything that waited
    if (!m_for || (bytes.isEmpty() && m_droppedHead.isEmpty()))
        return;
    // A head dropped earlier whose rest is among these bytes was counted then.
    bool counted = !m_droppedHead.isEmpty();
    bytes.prepend(m_droppedHead);
    m_droppedHead.clear();
    // Each whole reply lowers the count once: "OO" for an AckO request takes it from 2 to 0.
    while (!bytes.isEmpty()) {
        const ReplyParser::Verdict verdict = ReplyParser::Judge(m_for->Type, m_for->Final, bytes);
        if (!counted)
            m_owed = qMax(0, m_owed - 1);
        counted = false;
        if (verdict.kind == ReplyParser::Verdict::Incomplete)
            m_droppedHead = bytes;
        if (verdict.kind != ReplyParser::Verdict::Accepted)
            break;
        bytes.remove(0, verdict.length);
    }
}

bool OwedReplies::accepted(const PacketPtr &p, qint64 now)
{
    if (p != m_for || m_owed == 0)
        return false;
    m_lastByte = now;
    // An earlier writing's reply came late: the later ones are owed.
    m_draining = --m_owed > 0;
    return m_draining;
}

bool OwedReplies::claimsInput(bool requestOutstanding) const
{
    return m_for && (!m_droppedHead.isEmpty() || (m_draining && !requestOutstanding));
}

OwedReplies::Drop OwedReplies::drop(const QByteArray &waiting)
{
    const ReplyParser::Verdict verdict = ReplyParser::Judge(m_for->Type, m_for->Final, m_droppedHead + waiting);
    if (verdict.kind == ReplyParser::Verdict::Incomplete)
        return {};
    Drop out;
    if (verdict.kind == ReplyParser::Verdict::Accepted) {
        out.kind = Drop::Take;
        // The head has already left the port: a 3-byte reply with 1 byte dropped earlier leaves 2
        // to take.
        out.length = verdict.length - int(m_droppedHead.size());
    } else {
        out.kind = Drop::TakeAll;
    }
    if (m_droppedHead.isEmpty())
        m_owed = qMax(0, m_owed - 1);
    m_droppedHead.clear();
    if (m_owed == 0)
        m_draining = false;
    return out;
}

qint64 OwedReplies::windowEnd() const
{
    // With a time-out of 6 and the latest activity at tick 100, the window is over from tick 113.
    return qMax(m_lastWrite, m_lastByte) + 2 * m_timeout + 1;
}
