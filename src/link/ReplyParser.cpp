/*
 * Decides whether the waiting bytes form a reply, may still become one, or cannot. Judge picks a
 * helper by request type, and nothing is consumed here: the caller removes the accepted length
 * from the port and stores the payload. Where a helper knows what a byte must be, it checks that
 * byte before asking for more, so a wrong start is rejected at once instead of holding the request
 * until its time-out.
 */
#include "link/ReplyParser.h"

#include "link/Packet.h"
#include "link/ReplySizeTable.h"

namespace ReplyParser {
namespace {

using Kind = Verdict::Kind;

Verdict incomplete() { return {}; }

Verdict rejected()
{
    Verdict v;
    v.kind = Kind::Rejected;
    return v;
}

Verdict accepted(int length, QByteArray response, QByteArray header = {})
{
    Verdict v;
    v.kind = Kind::Accepted;
    v.length = length;
    v.response = std::move(response);
    v.header = std::move(header);
    return v;
}

bool sameLetter(char a, char b)
{
    return Protocol::Lower(a) == Protocol::Lower(b);
}

Verdict judgeSingle(const QByteArray &waiting, char expected)
{
    if (waiting.isEmpty())
        return incomplete();
    if (!sameLetter(waiting.at(0), expected))
        return rejected();
    return accepted(1, waiting.left(1));
}

Verdict judgeIdentify(const QByteArray &waiting)
{
    if (waiting.isEmpty())
        return incomplete();
    const char first = waiting.at(0);
    if (sameLetter(first, 'T')) {
        if (waiting.size() < 2)
            return incomplete();
        if (!sameLetter(waiting.at(1), 'D'))
            return rejected();
        if (waiting.size() < 3)
            return incomplete();
        Verdict v = accepted(3, waiting.left(3));
        // Unsigned, so a byte of 128 or more stays positive and no revision can equal the -1 that
        // means none.
        v.revision = quint8(waiting.at(2));
        return v;
    }
    if (first == '2') {
        if (waiting.size() < 2)
            return incomplete();
        if (waiting.at(1) != '2')
            return rejected();
        Verdict v = accepted(2, waiting.left(2));
        v.programmingMode = true;
        return v;
    }
    return rejected();
}

Verdict judgeReadBack(const QByteArray &request, const QByteArray &waiting)
{
    if (request.isEmpty())
        return rejected();
    // The read letter is the last byte of the request, whatever precedes it.
    const char letter = request.at(request.size() - 1);
    const ReplySizeTable::Entry entry = ReplySizeTable::For(letter);
    using ReplySizeTable::Form;
    // No reply can fit an unlisted letter, yet silence is still left to the time-out; the first
    // byte to arrive rejects it.
    if (entry.form == Form::Unknown)
        return waiting.isEmpty() ? incomplete() : rejected();
    if (waiting.isEmpty())
        return incomplete();
    switch (entry.form) {
    case Form::AnyByte:
        // The reply carries no letter of its own, so the header is supplied here.
        return accepted(1, waiting.left(1), QByteArrayLiteral("f"));
    case Form::SkipFirst:
        if (waiting.size() < entry.length)
            return incomplete();
        return accepted(entry.length, waiting.mid(1, entry.length - 1), QByteArrayLiteral("o"));
    case Form::Fixed:
        if (!sameLetter(waiting.at(0), letter))
            return rejected();
        if (waiting.size() < entry.length)
            return incomplete();
        // The payload leaves out the letter: a 3-byte reply gives a 2-byte response.
        return accepted(entry.length, waiting.mid(1, entry.length - 1), waiting.left(1));
    case Form::Counted: {
        if (!sameLetter(waiting.at(0), letter))
            return rejected();
        if (waiting.size() < 2)
            return incomplete();
        // Read as unsigned, since a count above 127 could otherwise turn negative and make the
        // length check pass too early.
        const int count = quint8(waiting.at(1));
        const int length = count * entry.recordSize + 2;
        if (waiting.size() < length)
            return incomplete();
        // The response keeps the count byte ahead of the records: two 24-byte records make a
        // 50-byte reply and a 49-byte response.
        return accepted(length, waiting.mid(1, length - 1), waiting.left(1));
    }
    case Form::Unknown:
        break;
    }
    return rejected();
}

} // namespace

Verdict Judge(int type, const QByteArray &request, const QByteArray &waiting)
{
    switch (type) {
    case AckCR:
        return judgeSingle(waiting, '\r');
    case AckO:
        return judgeSingle(waiting, 'O');
    case Identify:
        return judgeIdentify(waiting);
    case ReadBack:
        return judgeReadBack(request, waiting);
    default:
        return waiting.isEmpty() ? incomplete() : rejected();
    }
}

} // namespace ReplyParser
