#pragma once
#include <QByteArray>

// Judges the bytes waiting on the port against the outstanding request. Pure:
// the verdict depends only on the request and the waiting bytes, and on a prefix
// it never contradicts the verdict on the longer input, so a reply that arrives
// in pieces is judged as the same reply arriving whole.
namespace ReplyParser {

struct Verdict
{
    enum Kind {
        Incomplete, // a valid reply may still follow: keep collecting
        Accepted,   // the first `length` bytes are the reply
        Rejected,   // the bytes cannot be the expected reply
    };
    Kind kind = Incomplete;
    int length = 0;         // bytes the reply takes, when accepted
    QByteArray header;      // read-backs: the reply's letter as received ("f", "o" fixed)
    QByteArray response;    // the payload stored in the request
    int revision = -1;      // identification "TD": the firmware revision byte
    bool programmingMode = false; // identification "22"
};

Verdict Judge(int type, const QByteArray &request, const QByteArray &waiting);

} // namespace ReplyParser
