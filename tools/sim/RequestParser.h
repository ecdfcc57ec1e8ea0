#pragma once

// Requests to the unit carry no end marker and no length: each is recognised by
// its first letters, which fix its length (a firmware block by its length word).

#include <QByteArray>

namespace kv7sim {

struct ParseResult {
    enum Status {
        Complete, // the first `length` bytes are one whole request
        NeedMore, // a known request has begun; wait for the rest
        MaybeMore, // a lone "V": "V" itself, or the start of "VV"
        Junk,     // the first `length` bytes begin no request
    };
    Status status = NeedMore;
    int length = 0;
};

class RequestParser {
public:
    // Judges the start of `buffer` (which must not be empty).
    static ParseResult next(const QByteArray &buffer);
    // The length of an object, totals or settings write "w" + letter, 0 if unknown.
    static int writeLength(char letter);
};

} // namespace kv7sim
