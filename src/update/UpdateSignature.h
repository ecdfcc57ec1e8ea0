#pragma once
#include <QByteArray>
#include <QString>

// Ed25519 signatures over update archives (OpenSSL libcrypto). The maker signs
// each archive with the private key; the program holds only the public key.
namespace UpdateSignature {

// A raw 32-byte public key from its 64 hex digits (blanks around it allowed).
// Empty when the text is not exactly such a key.
QByteArray PublicKeyFromHex(const QString &hex);

// True when `signature` (the 64 raw bytes of an Ed25519 signature) was made over
// `data` by the private half of `publicKey` (32 raw bytes). Anything malformed
// is simply not a valid signature.
bool Verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

// The same over a file's contents; false when the file cannot be read.
bool VerifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);

} // namespace UpdateSignature
