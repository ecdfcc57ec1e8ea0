/*
 * Maps a read letter to the shape and size from which ReplyParser works out where a reply ends, so
 * a wrong number here leaves a reply waiting for bytes or cuts it short.
 */
#include "link/ReplySizeTable.h"

#include "link/Packet.h"

namespace ReplySizeTable {

Entry For(char letter)
{
    switch (Protocol::Lower(letter)) {
    case 'e': return {Form::Fixed, 57, 0};
    case 'd': return {Form::Fixed, 2, 0};
    case 'm': return {Form::Fixed, 2, 0};
    case 'c': return {Form::Fixed, 3, 0};
    case 'p': return {Form::Fixed, 3, 0};
    case 'w': return {Form::Fixed, 6, 0};
    case 'i': return {Form::Fixed, 16, 0};   // settings record
    case 'h': return {Form::Fixed, 3, 0};
    case 'a': return {Form::Fixed, 181, 0};  // four calibration tables
    case 'u': return {Form::Fixed, 91, 0};
    case 'z': return {Form::Fixed, 231, 0};  // five analog tables
    // The length stays 0 because the count byte decides it: three records take 3 * 24 + 2 = 74
    // bytes.
    case 'g': return {Form::Counted, 0, 24}; // gauges
    case 'b': return {Form::Counted, 0, 18}; // bars
    case 'x': return {Form::Counted, 0, 18}; // graphs
    case 't': return {Form::Counted, 0, 22}; // texts
    case 'l': return {Form::Counted, 0, 9};  // lights
    case 'f': return {Form::AnyByte, 1, 0};  // back-light level
    case 'o': return {Form::SkipFirst, 9, 0}; // odometer
    // The default form is Unknown, which the parser rejects as soon as a byte arrives.
    default: return {};
    }
}

} // namespace ReplySizeTable
