/*
 * Checks Ed25519 signatures through OpenSSL's EVP calls and builds the text they cover. A
 * malformed key text becomes an empty array, which the length test in verification then refuses,
 * so callers need no separate check for a missing key.
 */
#include "update/UpdateSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace {
constexpr int kPublicKeyBytes = 32;
constexpr int kSignatureBytes = 64;

// These deleters let every early return below release its OpenSSL object.
struct PkeyFree { void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); } };
struct MdCtxFree { void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); } };

bool verifyBytes(const uchar *data, size_t size, const QByteArray &signature, const QByteArray &publicKey)
{
    // Must come first: OpenSSL is handed the fixed lengths, so a shorter array would be read past
    // its end.
    if (signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes)
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const uchar *>(publicKey.constData()), kPublicKeyBytes));
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx)
        return false;
    // Ed25519 hashes internally: no digest is named, and the data goes in whole.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Gives OpenSSL a valid pointer even when there are no bytes to check.
    static const uchar empty = 0;
    // Only 1 means a match; 0 and negative results both count as failure.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const uchar *>(signature.constData()), kSignatureBytes,
                            size ? data : &empty, size) == 1;
}
} // namespace

namespace UpdateSignature {

QByteArray PublicKeyFromHex(const QString &hex)
{
    const QByteArray digits = hex.trimmed().toLatin1();
    if (digits.size() != kPublicKeyBytes * 2)
        return {};
    // QByteArray::fromHex skips characters that are not hex digits, so without this loop a bad
    // text would yield a shorter key instead of an empty one.
    for (char c : digits) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return {};
    }
    return QByteArray::fromHex(digits);
}

bool Verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    return verifyBytes(reinterpret_cast<const uchar *>(data.constData()), size_t(data.size()), signature, publicKey);
}

QByteArray Statement(const QByteArray &versionDigits, const QByteArray &sha256Hex)
{
    // The arguments are joined unchecked, and the bytes must equal the signed ones: uppercase hash
    // digits would make verification fail.
    return versionDigits + '\n' + sha256Hex + '\n';
}

} // namespace UpdateSignature
