/*
 * Keeps both directions of a port in plain byte arrays: feed() appends to the input that read()
 * and readAll() drain, while write() records each call as its own entry and emits written().
 */
#include "platform/SerialPortMemory.h"

bool MemorySerialPort::open(const QString &devicePath)
{
    if (!m_openSucceeds)
        return false;
    m_open = true;
    m_path = devicePath;
    ++m_openCount;
    return true;
}

void MemorySerialPort::close()
{
    m_open = false;
    m_input.clear();
}

qint64 MemorySerialPort::write(const QByteArray &bytes)
{
    if (!m_open)
        return -1;
    m_writes.append(bytes);
    emit written(bytes);
    return bytes.size();
}

QByteArray MemorySerialPort::read(qint64 n)
{
    // The removal below goes by the bytes actually returned, not by n: with 3 bytes waiting,
    // read(10) returns and removes 3.
    const QByteArray head = m_input.left(n);
    m_input.remove(0, head.size());
    return head;
}

QByteArray MemorySerialPort::readAll()
{
    QByteArray all;
    all.swap(m_input);
    return all;
}

void MemorySerialPort::feed(const QByteArray &bytes, bool announce)
{
    if (!m_open)
        return;
    m_input.append(bytes);
    if (announce && !m_input.isEmpty())
        emit dataAvailable();
}
