/*
 * Turns a library path and a function name into a callable address, loading the library on demand
 * and reusing the handle while the path stays the same. A request with another path closes the old
 * library first, so addresses taken from it must not be called afterwards.
 */
#include "platform/Ftd2xxLibrary.h"

#include <QFile>

#include <dlfcn.h>

Ftd2xxLibrary::~Ftd2xxLibrary()
{
    unload();
}

void Ftd2xxLibrary::unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

void *Ftd2xxLibrary::resolve(const QString &path, const char *function, QString *error)
{
    if (m_handle && m_path != path)
        unload();
    if (!m_handle) {
        // A bare name is searched for as the system's loader does.
        m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char *reason = dlerror();
            *error = QStringLiteral("Cannot load %1 from the USB adapter library \"%2\": %3")
                         .arg(QLatin1String(function), path,
                              reason ? QString::fromLocal8Bit(reason) : QStringLiteral("not found"));
            return nullptr;
        }
        // Recorded only after a successful load; a failed one leaves the handle null, so the next
        // call tries again.
        m_path = path;
    }
    dlerror();
    void *address = dlsym(m_handle, function);
    if (!address) {
        *error = QStringLiteral("The USB adapter library \"%1\" has no function %2")
                     .arg(path, QLatin1String(function));
        return nullptr;
    }
    return address;
}
