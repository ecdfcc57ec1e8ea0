#pragma once
#include "platform/SerialPort.h"

#include <QSerialPort>

// The real serial port over QSerialPort. Input is only what QSerialPort has
// already buffered from the event loop; nothing here waits for more.
class QtSerialPort : public SerialPort
{
    Q_OBJECT
public:
    explicit QtSerialPort(QObject *parent = nullptr);
    ~QtSerialPort() override;

    void setBaudRate(int baud) override;
    bool open(const QString &devicePath) override;
    void close() override;
    bool isOpen() const override;
    qint64 write(const QByteArray &bytes) override;
    qint64 bytesUnsent() const override { return m_port.bytesToWrite(); }
    qint64 bytesWaiting() const override;
    QByteArray lookAhead() const override;
    QByteArray read(qint64 n) override;
    QByteArray readAll() override;

    // How QSerialPort's errors reach the link.
    static int codeFor(QSerialPort::SerialPortError error);

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    int m_baud = 921600;
    bool m_opening = false;
};
