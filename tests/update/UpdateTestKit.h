#pragma once
// Helpers for the update tests: an Ed25519 key pair made in the test, ZIP
// archives written with libzip, and a folder snapshot to prove "nothing changed".
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

#include <openssl/evp.h>
#include <sys/stat.h>
#include <zip.h>

namespace UpdateTestKit {

class KeyPair
{
public:
    KeyPair() { m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"); }
    ~KeyPair() { EVP_PKEY_free(m_key); }
    KeyPair(const KeyPair &) = delete;
    KeyPair &operator=(const KeyPair &) = delete;

    QString PublicHex() const
    {
        uchar raw[32];
        size_t size = sizeof raw;
        EVP_PKEY_get_raw_public_key(m_key, raw, &size);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(raw), int(size)).toHex());
    }

    QByteArray Sign(const QByteArray &data) const
    {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        QByteArray signature(64, Qt::Uninitialized);
        size_t size = size_t(signature.size());
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(ctx, reinterpret_cast<uchar *>(signature.data()), &size,
                       reinterpret_cast<const uchar *>(data.constData()), size_t(data.size()));
        EVP_MD_CTX_free(ctx);
        signature.resize(int(size));
        return signature;
    }

private:
    EVP_PKEY *m_key = nullptr;
};

struct Entry
{
    QByteArray name;
    QByteArray data;
    quint32 mode = S_IFREG | 0644;  // Unix type and permission bits
    bool stored = false;            // kept uncompressed, so tests can find and spoil its bytes
};

inline Entry file(const QByteArray &name, const QByteArray &data, quint32 permissions = 0644)
{
    return {name, data, S_IFREG | permissions};
}
inline Entry directory(const QByteArray &name) { return {name, QByteArray(), S_IFDIR | 0755}; }
inline Entry linkEntry(const QByteArray &name, const QByteArray &target) { return {name, target, S_IFLNK | 0777}; }

// Writes the entries as they stand (names are not cleaned) and returns the bytes.
inline QByteArray MakeArchive(const QString &path, const QList<Entry> &entries)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return {};
    for (const Entry &entry : entries) {
        zip_int64_t index = -1;
        if ((entry.mode & S_IFMT) == S_IFDIR) {
            index = zip_dir_add(zip, entry.name.constData(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
            index = zip_file_add(zip, entry.name.constData(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(source);
        }
        if (index >= 0 && entry.stored)
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (index >= 0)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, entry.mode << 16);
    }
    zip_close(zip);
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    return written.readAll();
}

// What the maker signs for an archive: the version's digits, then the archive's
// SHA-256 in lowercase hex, each ending a line.
inline QByteArray Statement(const QByteArray &versionDigits, const QByteArray &archive)
{
    return versionDigits + "\n" + QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex() + "\n";
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

// Every file and folder below `root` (hidden ones too) with its contents.
inline QMap<QString, QByteArray> Snapshot(const QString &root)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        result.insert(QDir(root).relativeFilePath(path), info.isDir() ? QByteArray("<dir>") : ReadFile(path));
    }
    return result;
}

} // namespace UpdateTestKit
