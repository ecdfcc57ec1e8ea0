#pragma once
#include <QByteArray>
#include <QString>

// The text object's own text as the panel shows and stores it. The object keeps
// bytes (the unit draws one font cell per byte); the field holds a string. One
// byte is one character, as the preview draws it (Latin-1), so a byte nobody
// typed over comes back unchanged and the field never holds more bytes than
// characters.
namespace TextBytes {

constexpr int kStoredBytes = 10;  // what the wire carries and an edit stores
constexpr int kTypedLimit = 9;    // characters (bytes) the user may type into the field

// The bytes before the first NUL (all of them when there is none), as a string.
QString Shown(const QByteArray &text);
// The field's text as exactly 10 bytes: cut after the tenth byte, or filled up
// with NUL bytes. The field admits only characters that are one byte.
QByteArray Stored(const QString &fieldText);
// Whether every character of `text` has a byte of its own.
bool Storable(const QString &text);

} // namespace TextBytes
