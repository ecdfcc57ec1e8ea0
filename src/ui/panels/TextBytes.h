#pragma once
#include <QByteArray>
#include <QString>

// The text object's own text as the panel shows and stores it. The object keeps
// bytes (the unit draws one font cell per byte); the field holds a string. The
// field's string becomes bytes as UTF-8, and the bytes are shown the same way.
namespace TextBytes {

constexpr int kStoredBytes = 10;  // what the wire carries and an edit stores
constexpr int kTypedLimit = 9;    // characters the user may type into the field

// The bytes before the first NUL (all of them when there is none), as a string.
QString Shown(const QByteArray &text);
// The field's text as exactly 10 bytes: cut after the tenth byte, or filled up
// with NUL bytes.
QByteArray Stored(const QString &fieldText);

} // namespace TextBytes
