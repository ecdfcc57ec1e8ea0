#pragma once
#include <QByteArray>
#include <QString>


// What the version file on the maker's web server says, and the names an update
// is fetched and kept under. Plain rules over bytes; no network, no files.
namespace UpdateVersion {

// This program's own version number (seven decimal digits), kept as the digits
// a version file begins with.
inline const char VersionCode[] = "1303280";

// Path of the version file on the server.
inline const char kVersionPath[] = "/quandrellkv7.ver";

// The program's file name: the archive carries the new copy under it, and it is
// installed under it in the running copy's folder.
inline const char kProgramFileName[] = "quandrell-kv7";

// True when the version `digits` (LeadingDigits of the version text, the
// number the archive's signature names) are a greater number than this
// program's. Compared digit for digit, so no length of number is too long and
// nothing after the digits, a fraction included, ever counts.
bool IsNewer(const QByteArray &digits);

// True when bytes 1 to 6 of the text are decimal digits: only then are they
// allowed into a server path and a file name.
bool NamesAnArchive(const QByteArray &text);

// Every decimal digit at the start of the text, up to the first other byte:
// the version, both for the comparison and for the signature. Empty when the
// text does not begin with a digit: an empty or garbled file is a failed check,
// never "version 0".
QByteArray LeadingDigits(const QByteArray &text);

// Server path of the archive: folder, "Quandrell%20KV7%20", the six digits, ".zip".
// Only valid when NamesAnArchive(text).
QString ArchivePath(const QByteArray &text);
// Server path of the archive's detached signature: the archive path + ".sig".
QString SignaturePath(const QByteArray &text);
// Local file name of the downloaded archive: "QDKV7" + digits 3-6 + digits 1-2 + ".zip".
QString LocalArchiveName(const QByteArray &text);

} // namespace UpdateVersion
