#pragma once
#include <QString>

struct zip;

// A ZIP archive opened for reading (libzip underneath). One object is used by one
// thread at a time: the main thread opens it, then hands it to a ZipThread, which
// closes it when the extraction ends.
class ZipArchive
{
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Opens an existing archive for reading only; nothing is created. On failure
    // ErrorMessage() says why. The archive's directory is checked for consistency,
    // so a damaged or truncated file fails here rather than half way through.
    bool Open(const QString &path);
    // Closes the archive. Opened read-only, it has nothing to write back.
    void Close();
    bool IsOpen() const { return m_zip != nullptr; }

    QString ErrorMessage() const { return m_error; }
    QString Path() const { return m_path; }

    // Number of entries, or 0 when closed.
    qint64 EntryCount() const;

    // True when an entry name stays inside the folder it is extracted into: not
    // empty, not absolute (no leading slash or backslash, no drive letter), and no
    // ".." that climbs above the top. Backslashes count as separators here so a
    // name made on another system cannot sneak past.
    static bool EntryPathIsSafe(const QString &name);
    // True when an entry name, without leaving the folder, resolves to the
    // folder itself ("./", "a/.."): such a folder entry has nothing to make.
    static bool EntryNamesFolderItself(const QString &name);

    // libzip's handle, for the extraction thread.
    zip *Handle() const { return m_zip; }

private:
    zip *m_zip = nullptr;
    QString m_path;
    QString m_error;
};
