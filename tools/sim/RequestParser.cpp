/*
 * Decides whether the bytes at the start of the input are a whole request, the beginning of one,
 * or nothing known. next() picks the rule by the first byte and finds the length from it or from
 * the bytes after it, with writeLength() serving the "w" requests. No state is kept between calls,
 * so the caller removes the reported bytes itself and asks again with the rest.
 */
#include "sim/RequestParser.h"

namespace kv7sim {

namespace {
constexpr char Esc = 0x1B;

ParseResult complete(int length) { return {ParseResult::Complete, length}; }
ParseResult needMore() { return {ParseResult::NeedMore, 0}; }
// One byte only, so that a request starting right after it is still found.
ParseResult junk() { return {ParseResult::Junk, 1}; }

// A fixed-length request whose second byte must be one of `seconds`.
ParseResult twoLetter(const QByteArray &b, const char *seconds)
{
    if (b.size() < 2)
        return needMore();
    for (const char *s = seconds; *s; ++s)
        if (b.at(1) == *s)
            return complete(2);
    return junk();
}
} // namespace

int RequestParser::writeLength(char letter)
{
    // The leading 2 counts "w" and the letter itself.
    switch (letter) {
    case 'g': return 2 + 24 + 1;
    case 't': return 2 + 22 + 1;
    case 'b': return 2 + 18 + 1;
    case 'x': return 2 + 18 + 1;
    case 'l': return 2 + 9 + 1;
    case 's': return 2 + 5 + 1;  // totals
    case 'i': return 2 + 15 + 1; // settings record
    case 'o': return 2 + 4;      // odometer, no closing "O"
    case 'z': return 2 + 1 + 46; // analog table, no closing "O"
    case 'f': return 2 + 1;      // back-light level
    default: return 0;
    }
}

ParseResult RequestParser::next(const QByteArray &b)
{
    if (b.isEmpty())
        return needMore();
    const char first = b.at(0);
    switch (first) {
    case 'V':
        if (b.size() < 2)
            return {ParseResult::MaybeMore, 1};
        // Any other second byte is left in the buffer to begin the next request.
        return complete(b.at(1) == 'V' ? 2 : 1);
    case Esc:
        return twoLetter(b, "\x1B");
    case 'e':
    case 'E':
        return complete(1);
    case 'A':
        return b.size() < 3 ? needMore() : complete(3);
    case 'B': {
        if (b.size() < 4)
            return needMore();
        if (b.at(3) != 'F')
            return junk();
        // High byte first: 0x01 0x00 means 256, a request of 260 bytes. The casts keep bytes from
        // 0x80 up from turning negative.
        const int length = (quint8(b.at(1)) << 8) | quint8(b.at(2));
        return b.size() < 4 + length ? needMore() : complete(4 + length);
    }
    case 'w': {
        if (b.size() < 2)
            return needMore();
        const int length = writeLength(b.at(1));
        if (length == 0)
            return junk();
        return b.size() < length ? needMore() : complete(length);
    }
    case 'a':
        return b.size() < 5 ? needMore() : complete(5);
    case 'r':
        return b.size() < 2 ? needMore() : complete(2);
    case 's':
        return twoLetter(b, "lrgs");
    case '<':
        return twoLetter(b, "<");
    case '>':
        return twoLetter(b, ">");
    case '+':
        return twoLetter(b, "+");
    case '-':
        return twoLetter(b, "-");
    case '=':
        return twoLetter(b, "=");
    default:
        return junk();
    }
}

} // namespace kv7sim
