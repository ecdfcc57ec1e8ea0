/*
 * Forwards a link's calls to a QSerialPort and passes its signals on: readyRead becomes
 * dataAvailable, and errorOccurred runs through onError and codeFor into reportError. On a closed
 * port write() returns -1 and the read methods return nothing. open() closes a device that is
 * still open, then applies the baud rate kept in m_baud.
 */
#include "platform/SerialPortQt.h"

QtSerialPort::QtSerialPort(QObject *parent)
    : SerialPort(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::dataAvailable);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

QtSerialPort::~QtSerialPort()
{
    // Closing here would emit signals into a half-destroyed link.
    m_port.disconnect(this);
    if (m_port.isOpen())
        m_port.close();
}

int QtSerialPort::codeFor(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError:
        return kNoError;
    case QSerialPort::ResourceError:
        return kResourceError;
    case QSerialPort::ReadError:
        return kReadError;
    case QSerialPort::WriteError:
        return kWriteError;
    case QSerialPort::TimeoutError:
        return kTimeoutError;
    // Errors without a case above, such as PermissionError, reach the link as kOtherError.
    default:
        return kOtherError;
    }
}

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    // Errors while opening are answered by open()'s result; NoError is the
    // port clearing its own state.
    if (error == QSerialPort::NoError || m_opening)
        return;
    reportError(codeFor(error));
}

void QtSerialPort::setBaudRate(int baud)
{
    // Kept while closed too, because open() applies it before opening the device.
    m_baud = baud;
    if (m_port.isOpen())
        m_port.setBaudRate(baud);
}

bool QtSerialPort::open(const QString &devicePath)
{
    if (m_port.isOpen())
        m_port.close();
    // Stays set until every step below is done, so onError reports neither a failed open nor a
    // failed DTR switch.
    m_opening = true;
    m_port.setPortName(devicePath);
    m_port.setBaudRate(m_baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    const bool opened = m_port.open(QIODevice::ReadWrite);
    if (opened) {
        // A pseudo-terminal has no DTR line; failing to switch it off is harmless.
        m_port.setDataTerminalReady(false);
        // Wipes an error left by the DTR call, so that error() does not show it on a port that
        // opened well.
        m_port.clearError();
    }
    m_opening = false;
    return opened;
}

void QtSerialPort::close()
{
    if (m_port.isOpen())
        m_port.close();
}

bool QtSerialPort::isOpen() const
{
    return m_port.isOpen();
}

qint64 QtSerialPort::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return -1;
    return m_port.write(bytes);
}

qint64 QtSerialPort::bytesWaiting() const
{
    return m_port.isOpen() ? m_port.bytesAvailable() : 0;
}

QByteArray QtSerialPort::lookAhead() const
{
    if (!m_port.isOpen())
        return {};
    // peek() is not const, hence the cast; the bytes stay buffered for a later read().
    return const_cast<QSerialPort &>(m_port).peek(m_port.bytesAvailable());
}

QByteArray QtSerialPort::read(qint64 n)
{
    if (!m_port.isOpen() || n <= 0)
        return {};
    return m_port.read(n);
}

QByteArray QtSerialPort::readAll()
{
    if (!m_port.isOpen())
        return {};
    return m_port.readAll();
}
