#pragma once
#include <QString>

// The USB adapter's vendor library, opened on first use and kept open until the
// path changes or this object goes. A missing file or function is reported in
// words that name both; nothing here ever aborts.
class Ftd2xxLibrary
{
public:
    Ftd2xxLibrary() = default;
    ~Ftd2xxLibrary();
    Ftd2xxLibrary(const Ftd2xxLibrary &) = delete;
    Ftd2xxLibrary &operator=(const Ftd2xxLibrary &) = delete;

    // The address of `function` in the library at `path`, or nullptr with
    // `error` set.
    void *resolve(const QString &path, const char *function, QString *error);

private:
    void unload();

    void *m_handle = nullptr;
    QString m_path;
};
