#pragma once
#include "link/Packet.h"

#include <QByteArray>

// The replies a unit still owes for a request written more than once. Replies
// carry no sequence number, so a late reply to an earlier writing of a request
// is indistinguishable from the reply to its next writing: the link counts what
// the unit still owes and drops it before writing on. Plain bookkeeping over
// bytes and clock ticks; the link reads and writes the port.
class OwedReplies
{
public:
    // What to do with the bytes waiting on the port.
    struct Drop
    {
        enum Kind {
            Wait,    // the rest of an owed reply is still on its way
            Take,    // the first `length` bytes are an owed reply
            TakeAll, // a reply that does not fit goes with whatever waits
        };
        Kind kind = Wait;
        int length = 0;
    };

    // The request was written at tick now; it times out after timeoutTicks.
    void noteWriting(const PacketPtr &p, int timeoutTicks, qint64 now);
    // So many bytes wait on the port at tick now. More than were seen last
    // means some arrived: the drain lasts until the line has been silent.
    void noteWaiting(qint64 waiting, qint64 now);
    // The bytes Fail takes at a time-out, as replies to the outstanding request:
    // an incomplete tail is the head of a reply whose rest is dropped on arrival.
    void countDropped(QByteArray bytes);
    // The outstanding request's reply was accepted at tick now. True when the
    // unit still owes replies for its other writings: the drain begins.
    bool accepted(const PacketPtr &p, qint64 now);

    // Whether the waiting bytes are owed rather than an answer: the rest of a
    // dropped head, or anything while draining with no request outstanding.
    bool claimsInput(bool requestOutstanding) const;
    // Judges the waiting bytes as one owed reply (counted once it is dropped).
    Drop drop(const QByteArray &waiting);
    // Replies for an accepted request are still owed: nothing may be written.
    bool draining() const { return m_draining; }
    // Nothing has arrived for twice the request's own time-out since the later
    // of its last writing and the last byte received: what is owed was lost.
    bool windowOver(qint64 now) const { return now >= windowEnd(); }
    // The first tick at which the window is over, as things stand.
    qint64 windowEnd() const;
    int owed() const { return m_owed; }
    void clear();

private:
    PacketPtr m_for;           // the request written last
    int m_timeout = 0;         // its time-out in ticks
    int m_owed = 0;            // its writings less the replies received for it
    QByteArray m_droppedHead;  // the start of its reply that Fail dropped, already counted
    bool m_draining = false;
    qint64 m_lastWrite = 0;    // tick of its last writing
    qint64 m_lastByte = 0;     // tick at which input was last seen arriving
    qint64 m_seenWaiting = 0;  // bytes waiting when last looked at
};
