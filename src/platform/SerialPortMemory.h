#pragma once
#include "platform/SerialPort.h"

#include <QList>

// An in-memory serial port for deterministic link tests: the test feeds the
// unit's bytes, reads what the link wrote, refuses opens and injects errors.
class MemorySerialPort : public SerialPort
{
    Q_OBJECT
public:
    using SerialPort::SerialPort;

    void setBaudRate(int baud) override { m_baud = baud; }
    bool open(const QString &devicePath) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    qint64 write(const QByteArray &bytes) override;
    qint64 bytesUnsent() const override { return 0; }  // a write is recorded at once
    qint64 bytesWaiting() const override { return m_input.size(); }
    QByteArray lookAhead() const override { return m_input; }
    QByteArray read(qint64 n) override;
    QByteArray readAll() override;

    // ---- the test's side
    // Bytes arrive from the unit; dataAvailable() follows when announce is true,
    // as the event loop would deliver it.
    void feed(const QByteArray &bytes, bool announce = true);
    void injectError(int code) { reportError(code); }
    void setOpenSucceeds(bool ok) { m_openSucceeds = ok; }

    QList<QByteArray> writes() const { return m_writes; }
    void clearWrites() { m_writes.clear(); }
    QString openedPath() const { return m_path; }
    int baudRate() const { return m_baud; }
    int openCount() const { return m_openCount; }

signals:
    void written(const QByteArray &bytes);

private:
    QByteArray m_input;
    QList<QByteArray> m_writes;
    QString m_path;
    int m_baud = 0;
    int m_openCount = 0;
    bool m_open = false;
    bool m_openSucceeds = true;
};
