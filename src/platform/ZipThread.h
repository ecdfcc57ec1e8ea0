#pragma once
#include <QString>

#include <atomic>
#include <thread>

class ZipArchive;

// Extracts every entry of an open archive into a folder on a thread of its own.
// The thread touches no widget and shows nothing: it records its outcome, and the
// main thread reads it once done() is true.
//
// The whole archive is refused, before anything is written, when an entry's path
// is absolute or leaves the folder, or when an entry is a symbolic link or another
// special file: an update must never write outside the folder it was given.
class ZipThread
{
public:
    ZipThread() = default;
    // Stops a running extraction and waits for its thread.
    ~ZipThread();
    ZipThread(const ZipThread &) = delete;
    ZipThread &operator=(const ZipThread &) = delete;

    // Starts extracting; returns at once. The thread uses the archive alone until
    // done() and closes it before done() becomes true. The folder must exist.
    void Decompress(ZipArchive &archive, const QString &folder);

    // True once the extraction has ended, whether it wrote everything or not.
    bool done() const { return m_done.load(std::memory_order_acquire); }
    // Asks the extraction to end at the next chunk; done() follows shortly.
    void Stop() { m_stop.store(true, std::memory_order_relaxed); }
    // Waits for the thread to end (after done() it returns at once).
    void Wait();

    // Valid once done(): whether every entry was written, and if not, why.
    bool Succeeded() const { return m_succeeded; }
    QString ErrorMessage() const { return m_error; }

private:
    void run(ZipArchive *archive, QString folder);
    bool checkEntries(ZipArchive *archive);
    bool extractEntry(ZipArchive *archive, qint64 index, const QString &folder);

    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_stop{false};
    // Written by the thread before m_done is released; read after it is acquired.
    bool m_succeeded = false;
    QString m_error;
};
