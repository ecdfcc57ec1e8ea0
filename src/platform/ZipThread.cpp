/*
 * Unpacks an archive on a worker thread in two passes: one judges the entries by name and mode,
 * the next writes them. Decompress resets the outcome and starts run, which calls checkEntries,
 * then extractEntry per index until one fails, and closes the archive at the end. Two atomics
 * cross the threads: m_stop goes in and is polled before each entry and chunk, m_done comes out.
 * m_error and m_succeeded are plain members, so another thread may read them only after done() or
 * Wait(). A failed or stopped extraction leaves what it has written so far in the folder.
 */
#include "platform/ZipThread.h"

#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zip.h>

namespace {
// Also the most that is written between two looks at m_stop, so a larger value makes Stop() slower
// to take effect.
constexpr qint64 kChunkBytes = 64 * 1024;

// Unix file type and mode bits of an entry, when the archive recorded them.
bool unixMode(zip_t *zip, zip_uint64_t index, quint32 *mode)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return false;
    // The upper 16 bits are a Unix mode only when the entry says so. Example: 0x81ED0000 >> 16 is
    // 0x81ED, octal 0100755, a regular file with mode 0755. On false *mode is untouched, so
    // callers start it at 0.
    if (system != ZIP_OPSYS_UNIX)
        return false;
    *mode = attributes >> 16;
    return true;
}

QString entryName(zip_t *zip, zip_uint64_t index)
{
    const char *name = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name) : QString();
}

bool isDirectoryEntry(const QString &name, bool hasMode, quint32 mode)
{
    // Either sign is enough, since a folder may be marked by its mode alone: 040755 & S_IFMT is
    // 040000, which is S_IFDIR.
    return name.endsWith(QLatin1Char('/')) || (hasMode && (mode & S_IFMT) == S_IFDIR);
}

// A folder entry for the folder itself ("./", as some archivers write): the
// folder exists already, so it is passed over rather than refused.
bool isTheFolderItself(zip_t *zip, zip_uint64_t index, const QString &name)
{
    quint32 mode = 0;
    const bool hasMode = unixMode(zip, index, &mode);
    return ZipArchive::EntryNamesFolderItself(name) && isDirectoryEntry(name, hasMode, mode);
}
} // namespace

ZipThread::~ZipThread()
{
    // Stop comes first, or Wait would last for the whole extraction. The join is needed because
    // destroying a joinable std::thread ends the program.
    Stop();
    Wait();
}

void ZipThread::Decompress(ZipArchive &archive, const QString &folder)
{
    // The earlier run must be over before the flags are reset: clearing m_stop sooner would
    // withdraw the stop request, and assigning to a joinable std::thread ends the program.
    Stop();
    Wait();
    m_stop.store(false);
    m_done.store(false);
    m_succeeded = false;
    m_error.clear();
    // The folder string is copied into the thread, but the archive goes as a pointer and must
    // outlive the run.
    m_thread = std::thread(&ZipThread::run, this, &archive, folder);
}

void ZipThread::Wait()
{
    // False before the first start and after a join, so Wait may be called repeatedly.
    if (m_thread.joinable())
        m_thread.join();
}

void ZipThread::run(ZipArchive *archive, QString folder)
{
    bool ok = archive->IsOpen();
    if (!ok)
        m_error = QStringLiteral("The archive is not open");
    if (ok)
        ok = checkEntries(archive);
    const qint64 count = archive->EntryCount();
    for (qint64 i = 0; ok && i < count; ++i)
        ok = extractEntry(archive, i, folder);
    archive->Close();
    m_succeeded = ok;
    // Must stay the last step: the release pairs with the acquire in done(), which makes
    // m_succeeded, m_error and the closed archive visible to whoever sees true.
    m_done.store(true, std::memory_order_release);
}

bool ZipThread::checkEntries(ZipArchive *archive)
{
    zip_t *zip = archive->Handle();
    const qint64 count = archive->EntryCount();
    for (qint64 i = 0; i < count; ++i) {
        const QString name = entryName(zip, zip_uint64_t(i));
        if (isTheFolderItself(zip, zip_uint64_t(i), name))
            continue;
        if (!ZipArchive::EntryPathIsSafe(name)) {
            m_error = QStringLiteral("The archive was refused: the entry \"%1\" would be written outside its folder").arg(name);
            return false;
        }
        quint32 mode = 0;
        if (unixMode(zip, zip_uint64_t(i), &mode)) {
            const quint32 type = mode & S_IFMT;
            // A link would let a later entry with a harmless name be written wherever the link
            // points.
            if (type == S_IFLNK) {
                m_error = QStringLiteral("The archive was refused: the entry \"%1\" is a symbolic link").arg(name);
                return false;
            }
            // Type 0 means only permission bits were recorded; such an entry passes and its name
            // decides whether it is a folder.
            if (type != 0 && type != S_IFREG && type != S_IFDIR) {
                m_error = QStringLiteral("The archive was refused: the entry \"%1\" is not a plain file").arg(name);
                return false;
            }
        }
    }
    return true;
}

bool ZipThread::extractEntry(ZipArchive *archive, qint64 index, const QString &folder)
{
    zip_t *zip = archive->Handle();
    const QString name = entryName(zip, zip_uint64_t(index));
    // Returns false so that each error path can record its reason and leave in one statement.
    const auto fail = [&](const QString &reason) {
        m_error = QStringLiteral("Extraction of \"%1\" failed: %2").arg(name, reason);
        return false;
    };
    if (m_stop.load(std::memory_order_relaxed))
        return fail(QStringLiteral("stopped"));
    if (isTheFolderItself(zip, zip_uint64_t(index), name))
        return true;

    const QString root = QDir::cleanPath(folder);
    // Both sides are cleaned so that ".." is resolved before the comparison, and the slash after
    // root matters: with root "/a/b", the name "../bc/f" gives "/a/bc/f", which starts with "/a/b"
    // but not with "/a/b/".
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + name);
    // The names were checked already; this is the last word on where bytes land.
    if (!target.startsWith(root + QLatin1Char('/')))
        return fail(QStringLiteral("the path leaves the folder"));

    quint32 mode = 0;
    const bool hasMode = unixMode(zip, zip_uint64_t(index), &mode);
    const bool isDirectory = isDirectoryEntry(name, hasMode, mode);
    if (isDirectory) {
        if (!QDir().mkpath(target))
            return fail(QStringLiteral("the folder could not be made"));
        return true;
    }
    // An archive need not list parent folders, so "x/y/f" makes x/y here.
    if (!QDir().mkpath(QFileInfo(target).path()))
        return fail(QStringLiteral("the folder could not be made"));

    // From here on each way out has to close the entry.
    zip_file_t *entry = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!entry)
        return fail(QString::fromLocal8Bit(zip_strerror(zip)));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        zip_fclose(entry);
        return fail(out.errorString());
    }
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);
    for (;;) {
        if (m_stop.load(std::memory_order_relaxed)) {
            zip_fclose(entry);
            return fail(QStringLiteral("stopped"));
        }
        // libzip checks the entry's CRC when it reaches the end, so a damaged
        // entry fails here instead of leaving wrong bytes behind silently.
        const zip_int64_t got = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            const QString reason = QString::fromLocal8Bit(zip_file_strerror(entry));
            zip_fclose(entry);
            return fail(reason);
        }
        if (got == 0)
            break;
        // A short write counts as a failure too, such as on a full disk.
        if (out.write(buffer.constData(), got) != got) {
            zip_fclose(entry);
            return fail(out.errorString());
        }
    }
    zip_fclose(entry);
    // QFile buffers, so a write error may first show here.
    if (!out.flush())
        return fail(out.errorString());
    // The mode is set by path once the file is closed. Example: 0666 & 0755 gives 0644, and 04755
    // gives 0755.
    out.close();
    // Keep the recorded permission bits (an executable stays executable), but
    // nothing that lets others write to it, and never set-user-ID or similar.
    if (hasMode && (mode & 0755) != 0)
        ::chmod(QFile::encodeName(target).constData(), mode & 0755);
    return true;
}
