/*
 * Holds a read-only libzip handle and judges entry names. Open discards an archive held before and
 * ends with either a handle or a text in m_error. Handles are released with zip_discard, which
 * frees them without writing. The two name checks need no open archive and rest on entryDepth.
 */
#include "platform/ZipArchive.h"

#include <QFile>
#include <QStringList>

#include <zip.h>

namespace {
QString libzipText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini frees it.
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}
} // namespace

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::Open(const QString &path)
{
    if (m_zip) {
        zip_discard(m_zip);
        m_zip = nullptr;
    }
    m_path = path;
    m_error.clear();
    if (path.isEmpty()) {
        m_error = QStringLiteral("No file specified");
        return false;
    }
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
        m_error = QStringLiteral("The archive \"%1\" could not be opened: %2").arg(path, libzipText(code));
        return false;
    }
    return true;
}

void ZipArchive::Close()
{
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
}

qint64 ZipArchive::EntryCount() const
{
    return m_zip ? zip_get_num_entries(m_zip, 0) : 0;
}

namespace {
// How deep below the folder an entry name ends: -1 when it is absolute or climbs
// above the folder at any point, 0 when it names the folder itself.
int entryDepth(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return -1;
    // Refuses "C:x" as well as "C:/x", and also a plain name such as "a:b".
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return -1;
    if (name.contains(QChar(0)))
        return -1;
    int depth = 0;
    QString normalised = name;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = normalised.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // Doubled or trailing slashes give empty parts, which do not change the depth.
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // Checked at every step, not just at the end: "a/../b" counts 1, 0, 1 and passes,
            // while "../a" drops to -1 and is refused although it would end at 0.
            if (--depth < 0)
                return -1;
        } else {
            ++depth;
        }
    }
    return depth;
}
} // namespace

bool ZipArchive::EntryPathIsSafe(const QString &name)
{
    // A name that resolves to the folder itself ("", ".", "a/..") names nothing to write.
    return entryDepth(name) > 0;
}

bool ZipArchive::EntryNamesFolderItself(const QString &name)
{
    return entryDepth(name) == 0;
}
