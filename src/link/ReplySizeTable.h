#pragma once

// The length of each read-back reply by its read letter.
namespace ReplySizeTable {

enum class Form {
    Unknown,   // never accepted
    Fixed,     // letter + fixed payload; `length` counts the letter
    Counted,   // letter, count byte n, n records of `recordSize`
    AnyByte,   // "f": one byte, not examined, no letter
    SkipFirst, // "o": nine bytes, the first not examined and dropped
};

struct Entry
{
    Form form = Form::Unknown;
    int length = 0;      // Fixed and SkipFirst: whole reply length
    int recordSize = 0;  // Counted
};

// Letter compared ignoring ASCII case.
Entry For(char letter);

} // namespace ReplySizeTable
