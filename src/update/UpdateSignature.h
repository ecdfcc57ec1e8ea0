#pragma once
#include <QByteArray>
#include <QString>

// Ed25519 signatures over update archives (OpenSSL libcrypto). The maker signs,
// with the private key, a statement naming the version and the archive's
// SHA-256; the program holds only the public key. Naming the version keeps an
// older, genuinely signed archive from being installed as a newer version.
namespace UpdateSignature {

// A raw 32-byte public key from its 64 hex digits (blanks around it allowed).
// Empty when the text is not exactly such a key.
QByteArray PublicKeyFromHex(const QString &hex);

// True when `signature` (the 64 raw bytes of an Ed25519 signature) was made over
// `data` by the private half of `publicKey` (32 raw bytes). Anything malformed
// is simply not a valid signature.
bool Verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

// What the maker signs: the version's digits, a line end, the archive's SHA-256
// in 64 lowercase hex digits, a line end.
QByteArray Statement(const QByteArray &versionDigits, const QByteArray &sha256Hex);

} // namespace UpdateSignature
