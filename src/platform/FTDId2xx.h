#pragma once
#include "platform/Ftd2xxLibrary.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class Ftd2xxEventWaiter;

// Direct access to the USB serial adapter through its vendor library (D2XX):
// lists the adapters, opens one by index or serial number, sets the line, moves
// bytes, reports queue levels, drives bit-bang mode and rewrites the EEPROM's
// strings. Each operation is one or two library calls; the library is loaded when
// an operation first needs it, so the program runs without it installed.
//
// Failure: a library status other than 0 sets Error and ErrorCode and goes to
// ErrorDetected, which closes an open adapter and raises Errored. A missing
// library or function, or an argument the adapter cannot take, stops the
// operation with Error set, ErrorCode kLibraryUnavailable or kArgumentRefused and
// the reason in ErrorMessage, and raises nothing.
class FTDId2xx : public QObject
{
    Q_OBJECT
public:
    static constexpr qint32 kLibraryUnavailable = -1;
    static constexpr qint32 kArgumentRefused = -2;
    // Each EEPROM string is stored with its ending zero in a 32-byte field.
    static constexpr int kMaxEepromString = 31;

    explicit FTDId2xx(QObject *parent = nullptr);
    ~FTDId2xx() override;

    // ---- stored properties
    quintptr ftHandle = 0;  // the library's handle; Close leaves it as it was
    bool Error = false;
    qint32 ErrorCode = 0;
    qint32 BaudRate = 0;    // applied by a configuring open
    qint32 StopBits = 1;    // 1 or 2
    qint32 Parity = 0;      // the library's parity code
    bool FIFO = false;      // a configuring open leaves speed and data characteristics alone
    bool UseDataAvailable = false;  // kept as a setting; nothing reads it
    qint32 DataBits = 8;
    bool Processing = false;  // DataAvail is running
    bool Opened = false;
    bool AutoConnect = false;  // kept as a setting; nothing reads it
    QString AutoDesc;          // kept as a setting; nothing reads it
    QByteArray Serial;         // serial number Connect opens by
    bool isConnected = false;  // cleared by Close; nothing sets it
    bool UseConnecting = false;  // a configuring open raises Connecting, not Connected
    // Our own additions: where the library is (tests point it at a stand-in),
    // and the reason for the last failure that has no library status.
    QString LibraryPath;
    QString ErrorMessage;

    // ---- computed properties: each read asks the library (0 when it sets none)
    quint32 AmountInRxQueue();
    quint32 AmountInTxQueue();
    quint32 VID();
    void setVID(quint32 vendorId);
    quint32 PID();
    void setPID(quint32 productId);

    // ---- operations
    virtual void Open(int index, bool configure);
    virtual void Close();
    virtual void WriteByte(quint8 byte);
    virtual quint8 ReadByte();
    virtual void BitbangEnable(quint8 pinMask, bool synchronous);
    virtual void BitbangDisable();
    virtual quint32 WriteBuf(const QByteArray &block);
    // The received bytes as a stream at its start; nullptr after a failure.
    virtual std::unique_ptr<QBuffer> ReadBuf(int count);
    virtual void Purge(bool receive, bool transmit);
    virtual QList<QVariantMap> GetDeviceList();
    virtual void OpenBySerNum(const QByteArray &serial, bool configure);
    virtual quint8 ReadBitMode();
    virtual void SetBaudRate(quint32 baud);
    virtual void SetDataCh(quint8 wordLength, quint8 stopBits, quint8 parity);
    virtual void ResetDevice();
    virtual void DataAvail();
    virtual void Write(const QByteArray &bytes);
    virtual QByteArray Read(int count);
    virtual void ClearError();
    virtual void SetFlowControl(qint16 mode);
    virtual void SetEventNotification();
    virtual void SetLatency(quint8 milliseconds);
    virtual void Constructor() {}
    virtual QByteArray ReadAll();
    virtual void Connect();
    virtual void Destructor();
    virtual void Mac() {}
    virtual void Disconnect();
    virtual void ErrorDetected(qint32 status);
    virtual void EERead();
    virtual void EEReprogram(const QByteArray &manufacturer, const QByteArray &description,
                             const QByteArray &serialNumber);
    virtual void CyclePort() {}
    virtual void CallDetected();

signals:
    void DataAvailable(quint32 waiting);
    void Errored(qint32 status);
    void Connected();
    void Disconnected();
    void Connecting();
    void Detected();

private:
    template <typename Function>
    Function resolve(const char *name)
    {
        return reinterpret_cast<Function>(resolveAddress(name));
    }
    void *resolveAddress(const char *name);
    void *handle() const { return reinterpret_cast<void *>(ftHandle); }
    // The status check: true on success; on failure records it and runs ErrorDetected.
    bool checkStatus(quint32 status);
    // The same without ErrorDetected (no event, no close).
    bool recordStatus(quint32 status);
    void refuse(const QString &reason);
    // What a successful open does after the library gave a handle.
    void configureAfterOpen(bool configure, bool finalReset);
    bool mayContinueOpen() const { return Opened && !m_stopped; }
    QByteArray readBytes(int count, bool *ok);
    void stopEventNotification();

    Ftd2xxLibrary m_library;
    std::unique_ptr<Ftd2xxEventWaiter> m_eventWaiter;
    bool m_stopped = false;  // the running operation met a missing library or function
};
