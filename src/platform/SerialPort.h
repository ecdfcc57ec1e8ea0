#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

// One serial port as the link uses it: open by device path, write bytes, look at
// and take the bytes that have arrived, and report when input waits or the port
// fails. Two implementations: QtSerialPort (the real device) and MemorySerialPort
// (bytes fed in by a test, writes recorded, errors injected).
class SerialPort : public QObject
{
    Q_OBJECT
public:
    // Error codes the link reads from lastError(). The three "gone" codes mean the
    // port can no longer be used (the adapter was unplugged, the other end of a
    // pseudo-terminal closed); the link closes the port on them.
    static constexpr int kNoError = 0;
    static constexpr int kTimeoutError = 1;  // never a reason to close
    static constexpr int kOtherError = 2;    // e.g. DTR cannot be switched on a pty
    static constexpr int kReadError = 5;
    static constexpr int kWriteError = 6;
    static constexpr int kResourceError = 31;
    static bool isGoneCode(int code)
    {
        return code == kReadError || code == kWriteError || code == kResourceError;
    }

    using QObject::QObject;

    // Line settings are fixed by the unit: 8 data bits, no parity, one stop bit,
    // no flow control, DTR off. Only the speed is chosen.
    virtual void setBaudRate(int baud) = 0;
    virtual bool open(const QString &devicePath) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Queues the bytes for sending and returns at once; -1 when the port is closed.
    virtual qint64 write(const QByteArray &bytes) = 0;
    // Bytes write() has queued that have not gone to the device yet.
    virtual qint64 bytesUnsent() const = 0;
    // Bytes that have arrived and were not taken yet.
    virtual qint64 bytesWaiting() const = 0;
    // A copy of every waiting byte; takes nothing.
    virtual QByteArray lookAhead() const = 0;
    // Takes the first n waiting bytes (fewer when fewer wait).
    virtual QByteArray read(qint64 n) = 0;
    virtual QByteArray readAll() = 0;

    // Hands input that has already arrived to the reader at once: emits
    // dataAvailable() before returning when bytes wait. Never blocks.
    void poll()
    {
        if (isOpen() && bytesWaiting() > 0)
            emit dataAvailable();
    }

    int lastError() const { return m_lastError; }

signals:
    // Input waits. Emitted from the event loop when bytes arrive, and by poll().
    void dataAvailable();
    // lastError() holds the code.
    void errorOccurred();

protected:
    void reportError(int code)
    {
        m_lastError = code;
        emit errorOccurred();
    }

private:
    int m_lastError = kNoError;
};
