#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <dlfcn.h>

// The test's hold on a stand-in library: opens the same file the wrapper loads
// (so both share its state) and resolves its standin_* controls.
struct StandinControl
{
    // Nothing here calls dlclose, so the resolved pointers stay valid for the rest of the process.
    void *library = nullptr;
    void (*reset)() = nullptr;
    void (*addDevice)(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, const char *, const char *,
                      std::uintptr_t, std::uint32_t) = nullptr;
    void (*setStatus)(const char *, std::uint32_t) = nullptr;
    const char *(*log)() = nullptr;
    void (*clearLog)() = nullptr;
    void (*pushReceived)(const char *, int) = nullptr;
    const char *(*written)(int *) = nullptr;
    void (*setTransmitQueue)(std::uint32_t) = nullptr;
    void (*setPins)(std::uint8_t) = nullptr;
    int (*openHandleCount)() = nullptr;
    void (*setEepromString)(int, const char *) = nullptr;
    const char *(*eepromString)(int) = nullptr;
    unsigned char *(*eepromTail)(int *) = nullptr;
    void (*eepromIds)(std::uint16_t *, std::uint16_t *) = nullptr;
    int (*eepromHeadOk)() = nullptr;
    int (*signalEvent)() = nullptr;
    void (*setSignalOnClose)(int) = nullptr;

    bool load(const char *path)
    {
        library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        // The chain stops at the first name not found, leaving the later pointers null; dlerror
        // then tells which one it was.
        return bind(reset, "standin_reset") && bind(addDevice, "standin_addDevice")
            && bind(setStatus, "standin_setStatus") && bind(log, "standin_log") && bind(clearLog, "standin_clearLog")
            && bind(pushReceived, "standin_pushReceived") && bind(written, "standin_written")
            && bind(setTransmitQueue, "standin_setTransmitQueue") && bind(setPins, "standin_setPins")
            && bind(openHandleCount, "standin_openHandleCount")
            && bind(setEepromString, "standin_setEepromString") && bind(eepromString, "standin_eepromString")
            && bind(eepromTail, "standin_eepromTail") && bind(eepromIds, "standin_eepromIds")
            && bind(eepromHeadOk, "standin_eepromHeadOk") && bind(signalEvent, "standin_signalEvent")
            && bind(setSignalOnClose, "standin_setSignalOnClose");
    }

    // The calls logged since the last clear, one "name args" per entry.
    QStringList calls() const { return QString::fromLatin1(log()).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QByteArray writtenBytes() const
    {
        // The length comes from the library because the written bytes may include zeros; the
        // QByteArray made from them is a copy and outlasts a later reset.
        int size = 0;
        const char *bytes = written(&size);
        return QByteArray(bytes, size);
    }

private:
    template <typename F>
    bool bind(F &function, const char *name)
    {
        // F is deduced from the field, so the cast takes the field's declared signature. dlsym
        // checks the name alone: a changed parameter list in the library must be repeated in the
        // field by hand.
        function = reinterpret_cast<F>(dlsym(library, name));
        return function != nullptr;
    }
};
