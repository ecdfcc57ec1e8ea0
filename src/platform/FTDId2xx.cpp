#include "platform/FTDId2xx.h"

#include "platform/Ftd2xxApi.h"
#include "platform/Ftd2xxEvent.h"

#include <QMetaMethod>

#include <cstring>
#include <limits>

#ifndef KV7_FTD2XX_LIBRARY
#define KV7_FTD2XX_LIBRARY "libftd2xx.so"
#endif

namespace {

// Every open sets the adapter's latency timer to this many milliseconds.
constexpr quint8 kLatencyMs = 4;
// Bit 0 of a device's flags: some process has it open.
constexpr quint32 kDeviceOpenFlag = 1;
// Bit-bang modes of FT_SetBitMode.
constexpr quint8 kModeReset = 0;
constexpr quint8 kModeAsyncBitbang = 1;
constexpr quint8 kModeSyncBitbang = 4;
// Stop-bit codes of FT_SetDataCharacteristics.
constexpr quint8 kOneStopBit = 0;
constexpr quint8 kTwoStopBits = 2;

// The device list's buffers, as the library fills them.
constexpr int kDeviceSerialBuffer = 16;
constexpr int kDeviceDescriptionBuffer = 64;
// EEPROM string buffers: room for whatever the adapter stores, though this
// program itself writes at most 31 bytes and a zero into each.
constexpr int kEepromBuffer = 128;

// The program-data record with its four string buffers, allocated as one piece.
struct EepromRecord
{
    Ftd2xx::ProgramData data;
    char manufacturer[kEepromBuffer] = {};
    char manufacturerId[kEepromBuffer] = {};
    char description[kEepromBuffer] = {};
    char serialNumber[kEepromBuffer] = {};

    EepromRecord() { pointBuffers(); }
    // Hands the library our own buffers (again, after a read, whatever it did).
    void pointBuffers()
    {
        data.manufacturer = manufacturer;
        data.manufacturerId = manufacturerId;
        data.description = description;
        data.serialNumber = serialNumber;
    }
};

void putString(char *buffer, const QByteArray &text)
{
    std::memcpy(buffer, text.constData(), size_t(text.size()));
    buffer[text.size()] = '\0';
}

QByteArray bytesUpToZero(const char *buffer, int size)
{
    return QByteArray(buffer, int(qstrnlen(buffer, uint(size))));
}

} // namespace

FTDId2xx::FTDId2xx(QObject *parent)
    : QObject(parent)
    , LibraryPath(QStringLiteral(KV7_FTD2XX_LIBRARY))
{
    Constructor();
}

FTDId2xx::~FTDId2xx()
{
    Destructor();
    stopEventNotification();
}

// ---- failure bookkeeping

void *FTDId2xx::resolveAddress(const char *name)
{
    QString reason;
    void *address = m_library.resolve(LibraryPath, name, &reason);
    if (!address) {
        Error = true;
        ErrorCode = kLibraryUnavailable;
        ErrorMessage = reason;
        m_stopped = true;
    }
    return address;
}

bool FTDId2xx::recordStatus(quint32 status)
{
    ErrorMessage.clear();
    if (status == 0) {
        Error = false;
        return true;
    }
    Error = true;
    ErrorCode = qint32(status);
    return false;
}

bool FTDId2xx::checkStatus(quint32 status)
{
    if (recordStatus(status))
        return true;
    ErrorDetected(qint32(status));
    return false;
}

void FTDId2xx::refuse(const QString &reason)
{
    Error = true;
    ErrorCode = kArgumentRefused;
    ErrorMessage = reason;
}

void FTDId2xx::ErrorDetected(qint32 status)
{
    if (Opened)
        Close();
    emit Errored(status);
}

void FTDId2xx::ClearError()
{
    Error = false;
    ErrorCode = 0;
    ErrorMessage.clear();
}

// ---- opening and closing

void FTDId2xx::Open(int index, bool configure)
{
    const auto open = resolve<Ftd2xx::FT_Open>("FT_Open");
    if (!open)
        return;
    // A new handle never leaves the earlier one open behind it.
    if (Opened)
        Close();
    if (Opened)
        return;
    Ftd2xx::Handle newHandle = nullptr;
    if (!checkStatus(open(index, &newHandle)))
        return;
    ftHandle = reinterpret_cast<quintptr>(newHandle);
    configureAfterOpen(configure, true);
}

void FTDId2xx::OpenBySerNum(const QByteArray &serial, bool configure)
{
    const auto openEx = resolve<Ftd2xx::FT_OpenEx>("FT_OpenEx");
    if (!openEx)
        return;
    if (Opened)
        Close();
    if (Opened)
        return;
    QByteArray argument = serial;  // its data() ends with a zero byte
    Ftd2xx::Handle newHandle = nullptr;
    // A refused open by serial number is only recorded: no event, no close.
    if (!recordStatus(openEx(argument.data(), Ftd2xx::kOpenBySerialNumber, &newHandle)))
        return;
    ftHandle = reinterpret_cast<quintptr>(newHandle);
    configureAfterOpen(configure, false);
}

void FTDId2xx::configureAfterOpen(bool configure, bool finalReset)
{
    Opened = true;
    Error = false;
    m_stopped = false;
    // The event comes before any configuration; its handler may close again.
    if (configure) {
        if (UseConnecting)
            emit Connecting();
        else
            emit Connected();
    }
    // A step that fails has closed the adapter through ErrorDetected; the rest is skipped.
    if (!mayContinueOpen())
        return;
    ResetDevice();
    if (!mayContinueOpen())
        return;
    SetLatency(kLatencyMs);
    if (!mayContinueOpen())
        return;
    if (configure && !FIFO) {
        SetBaudRate(quint32(BaudRate));
        if (!mayContinueOpen())
            return;
        SetDataCh(quint8(DataBits & 0xFF), StopBits == 2 ? kTwoStopBits : kOneStopBit, quint8(Parity & 0xFF));
        if (!mayContinueOpen())
            return;
    }
    if (finalReset)
        ResetDevice();
}

void FTDId2xx::Close()
{
    // A closed handle is never passed to the library again.
    if (!Opened)
        return;
    const auto close = resolve<Ftd2xx::FT_Close>("FT_Close");
    if (!close)
        return;
    // The library may signal the event until its close returns; the event is
    // torn down only after that, so it never signals freed memory.
    const quint32 status = close(handle());
    // A library whose close failed may still hold the event and signal it later:
    // it is kept for the rest of the run (the handle is never closed again).
    if (status != 0 && m_eventWaiter)
        m_eventWaiter->KeepEventForever();
    stopEventNotification();
    // Counted closed before the status is looked at: ErrorDetected closes an open
    // adapter, so a failing close would otherwise close the same handle again.
    Opened = false;
    isConnected = false;
    checkStatus(status);
    emit Disconnected();
    ClearError();
}

void FTDId2xx::Connect()
{
    if (!Opened && !Serial.isEmpty())
        OpenBySerNum(Serial, true);
}

void FTDId2xx::Disconnect()
{
    if (Opened)
        Close();
}

void FTDId2xx::Destructor()
{
    if (Opened)
        Close();
}

void FTDId2xx::CallDetected()
{
    emit Detected();
}

// ---- line settings and modes

void FTDId2xx::ResetDevice()
{
    if (const auto reset = resolve<Ftd2xx::FT_ResetDevice>("FT_ResetDevice"))
        checkStatus(reset(handle()));
}

void FTDId2xx::SetLatency(quint8 milliseconds)
{
    if (const auto latency = resolve<Ftd2xx::FT_SetLatencyTimer>("FT_SetLatencyTimer"))
        checkStatus(latency(handle(), milliseconds));
}

void FTDId2xx::SetBaudRate(quint32 baud)
{
    if (const auto setBaud = resolve<Ftd2xx::FT_SetBaudRate>("FT_SetBaudRate"))
        checkStatus(setBaud(handle(), baud));
}

void FTDId2xx::SetDataCh(quint8 wordLength, quint8 stopBits, quint8 parity)
{
    if (const auto setData = resolve<Ftd2xx::FT_SetDataCharacteristics>("FT_SetDataCharacteristics"))
        checkStatus(setData(handle(), wordLength, stopBits, parity));
}

void FTDId2xx::SetFlowControl(qint16 mode)
{
    if (const auto flow = resolve<Ftd2xx::FT_SetFlowControl>("FT_SetFlowControl"))
        checkStatus(flow(handle(), quint16(mode), 0, 0));
}

void FTDId2xx::Purge(bool receive, bool transmit)
{
    const auto purge = resolve<Ftd2xx::FT_Purge>("FT_Purge");
    if (!purge)
        return;
    const quint32 mask = (receive ? Ftd2xx::kPurgeReceive : 0) | (transmit ? Ftd2xx::kPurgeTransmit : 0);
    checkStatus(purge(handle(), mask));
}

void FTDId2xx::BitbangEnable(quint8 pinMask, bool synchronous)
{
    if (const auto setMode = resolve<Ftd2xx::FT_SetBitMode>("FT_SetBitMode"))
        checkStatus(setMode(handle(), pinMask, synchronous ? kModeSyncBitbang : kModeAsyncBitbang));
}

void FTDId2xx::BitbangDisable()
{
    if (const auto setMode = resolve<Ftd2xx::FT_SetBitMode>("FT_SetBitMode"))
        checkStatus(setMode(handle(), 0, kModeReset));
}

quint8 FTDId2xx::ReadBitMode()
{
    const auto getMode = resolve<Ftd2xx::FT_GetBitMode>("FT_GetBitMode");
    if (!getMode)
        return 0;
    quint8 pins = 0;
    return checkStatus(getMode(handle(), &pins)) ? pins : 0;
}

// ---- computed properties

quint32 FTDId2xx::AmountInRxQueue()
{
    const auto queueStatus = resolve<Ftd2xx::FT_GetQueueStatus>("FT_GetQueueStatus");
    if (!queueStatus)
        return 0;
    quint32 received = 0;
    return recordStatus(queueStatus(handle(), &received)) ? received : 0;
}

quint32 FTDId2xx::AmountInTxQueue()
{
    const auto getStatus = resolve<Ftd2xx::FT_GetStatus>("FT_GetStatus");
    if (!getStatus)
        return 0;
    quint32 received = 0;
    quint32 transmit = 0;
    quint32 eventStatus = 0;
    return recordStatus(getStatus(handle(), &received, &transmit, &eventStatus)) ? transmit : 0;
}

quint32 FTDId2xx::VID()
{
    const auto getIds = resolve<Ftd2xx::FT_GetVIDPID>("FT_GetVIDPID");
    if (!getIds)
        return 0;
    quint32 vendorId = 0;
    quint32 productId = 0;
    return recordStatus(getIds(&vendorId, &productId)) ? vendorId : 0;
}

quint32 FTDId2xx::PID()
{
    const auto getIds = resolve<Ftd2xx::FT_GetVIDPID>("FT_GetVIDPID");
    if (!getIds)
        return 0;
    quint32 vendorId = 0;
    quint32 productId = 0;
    return recordStatus(getIds(&vendorId, &productId)) ? productId : 0;
}

void FTDId2xx::setVID(quint32 vendorId)
{
    const quint32 productId = PID();
    // Without the current product id the pair would be set wrong; leave it.
    if (Error)
        return;
    if (const auto setIds = resolve<Ftd2xx::FT_SetVIDPID>("FT_SetVIDPID"))
        recordStatus(setIds(vendorId, productId));
}

void FTDId2xx::setPID(quint32 productId)
{
    const quint32 vendorId = VID();
    if (Error)
        return;
    if (const auto setIds = resolve<Ftd2xx::FT_SetVIDPID>("FT_SetVIDPID"))
        recordStatus(setIds(vendorId, productId));
}

// ---- byte transfer

void FTDId2xx::WriteByte(quint8 byte)
{
    const auto write = resolve<Ftd2xx::FT_Write>("FT_Write");
    if (!write)
        return;
    quint32 written = 0;
    checkStatus(write(handle(), &byte, 1, &written));
}

void FTDId2xx::Write(const QByteArray &bytes)
{
    WriteBuf(bytes);
}

quint32 FTDId2xx::WriteBuf(const QByteArray &block)
{
    const auto write = resolve<Ftd2xx::FT_Write>("FT_Write");
    if (!write)
        return 0;
    QByteArray buffer = block;
    quint32 written = 0;
    if (!checkStatus(write(handle(), buffer.data(), quint32(buffer.size()), &written)))
        return 0;
    return qMin<quint32>(written, quint32(buffer.size()));
}

QByteArray FTDId2xx::readBytes(int count, bool *ok)
{
    *ok = false;
    const auto read = resolve<Ftd2xx::FT_Read>("FT_Read");
    if (!read)
        return {};
    if (count < 0) {
        refuse(QStringLiteral("Cannot read %1 bytes from the USB adapter").arg(count));
        return {};
    }
    QByteArray buffer(count, '\0');
    quint32 received = 0;
    if (!checkStatus(read(handle(), buffer.data(), quint32(count), &received)))
        return {};
    // Never trust the library's count beyond the buffer it was given.
    buffer.truncate(int(qMin<quint32>(received, quint32(count))));
    *ok = true;
    return buffer;
}

QByteArray FTDId2xx::Read(int count)
{
    bool ok = false;
    return readBytes(count, &ok);
}

std::unique_ptr<QBuffer> FTDId2xx::ReadBuf(int count)
{
    bool ok = false;
    const QByteArray bytes = readBytes(count, &ok);
    if (!ok)
        return nullptr;
    auto stream = std::make_unique<QBuffer>();
    stream->setData(bytes);
    stream->open(QIODevice::ReadOnly);
    return stream;
}

QByteArray FTDId2xx::ReadAll()
{
    return Read(int(qMin<quint32>(AmountInRxQueue(), quint32(std::numeric_limits<int>::max()))));
}

quint8 FTDId2xx::ReadByte()
{
    const auto read = resolve<Ftd2xx::FT_Read>("FT_Read");
    if (!read)
        return 0;
    quint8 byte = 0;
    quint32 received = 0;
    const quint32 status = read(handle(), &byte, 1, &received);
    // With nothing received the status is not looked at.
    if (received == 0)
        return 0;
    return checkStatus(status) ? byte : 0;
}

// ---- received-data notification

void FTDId2xx::SetEventNotification()
{
    const auto notify = resolve<Ftd2xx::FT_SetEventNotification>("FT_SetEventNotification");
    if (!notify)
        return;
    // The library signals from a thread of its own; DataAvail runs on ours.
    auto waiter = std::make_unique<Ftd2xxEventWaiter>([this] {
        // A signal still on its way when the adapter closed asks nothing of it.
        QMetaObject::invokeMethod(this, [this] { if (Opened) DataAvail(); }, Qt::QueuedConnection);
    });
    if (!checkStatus(notify(handle(), Ftd2xx::kEventReceivedCharacter, waiter->event())))
        return;
    m_eventWaiter = std::move(waiter);
}

void FTDId2xx::stopEventNotification()
{
    m_eventWaiter.reset();
}

void FTDId2xx::DataAvail()
{
    if (Processing)
        return;
    Processing = true;
    if (isSignalConnected(QMetaMethod::fromSignal(&FTDId2xx::DataAvailable)))
        emit DataAvailable(AmountInRxQueue());
    Processing = false;
}

// ---- device list

QList<QVariantMap> FTDId2xx::GetDeviceList()
{
    QList<QVariantMap> devices;
    const auto createList = resolve<Ftd2xx::FT_CreateDeviceInfoList>("FT_CreateDeviceInfoList");
    if (!createList)
        return devices;
    quint32 count = 0;
    if (!checkStatus(createList(&count)))
        return devices;
    Error = false;
    if (count == 0)
        return devices;
    const auto detail = resolve<Ftd2xx::FT_GetDeviceInfoDetail>("FT_GetDeviceInfoDetail");
    if (!detail)
        return devices;
    char serial[kDeviceSerialBuffer];
    char description[kDeviceDescriptionBuffer];
    for (quint32 index = 0; index < count; ++index) {
        // Cleared for each device so nothing of the previous one shows through.
        std::memset(serial, 0, sizeof serial);
        std::memset(description, 0, sizeof description);
        quint32 flags = 0, type = 0, id = 0, location = 0;
        Ftd2xx::Handle deviceHandle = nullptr;
        const quint32 status = detail(index, &flags, &type, &id, &location, serial, description, &deviceHandle);
        QVariantMap device;
        if (status != 0) {
            device.insert(QStringLiteral("Error"), qint32(status));
        } else {
            device.insert(QStringLiteral("Open"), (flags & kDeviceOpenFlag) != 0);
            device.insert(QStringLiteral("Type"), type);
            device.insert(QStringLiteral("ID"), id);
            device.insert(QStringLiteral("Location"), location);
            device.insert(QStringLiteral("Serial"), bytesUpToZero(serial, kDeviceSerialBuffer));
            device.insert(QStringLiteral("Description"), bytesUpToZero(description, kDeviceDescriptionBuffer));
            device.insert(QStringLiteral("Handle"), QVariant::fromValue(reinterpret_cast<quintptr>(deviceHandle)));
        }
        devices.append(device);
        // The port watcher runs on this thread, so there is nothing to yield to.
    }
    return devices;
}

// ---- EEPROM strings

void FTDId2xx::EERead()
{
    const auto read = resolve<Ftd2xx::FT_EE_Read>("FT_EE_Read");
    if (!read)
        return;
    const auto record = std::make_unique<EepromRecord>();
    checkStatus(read(handle(), &record->data));
}

void FTDId2xx::EEReprogram(const QByteArray &manufacturer, const QByteArray &description,
                           const QByteArray &serialNumber)
{
    // Each string ends with a zero in a 32-byte field: a longer one is refused
    // before the adapter is touched rather than cut or spilled.
    const std::pair<const char *, const QByteArray *> arguments[] = {
        {"manufacturer", &manufacturer}, {"description", &description}, {"serial number", &serialNumber}};
    for (const auto &[field, text] : arguments) {
        if (text->size() > kMaxEepromString) {
            refuse(QStringLiteral("The adapter's %1 \"%2\" is longer than %3 bytes")
                       .arg(QLatin1String(field), QString::fromLatin1(*text))
                       .arg(kMaxEepromString));
            return;
        }
    }
    const auto read = resolve<Ftd2xx::FT_EE_Read>("FT_EE_Read");
    const auto program = read ? resolve<Ftd2xx::FT_EE_Program>("FT_EE_Program") : nullptr;
    if (!program)
        return;
    const auto record = std::make_unique<EepromRecord>();
    if (!checkStatus(read(handle(), &record->data)))
        return;
    Error = false;
    // Everything else keeps what the read found, so the rewrite changes only these.
    if (!manufacturer.isEmpty())
        putString(record->manufacturer, manufacturer);
    if (!description.isEmpty())
        putString(record->description, description);
    if (!serialNumber.isEmpty())
        putString(record->serialNumber, serialNumber);
    record->pointBuffers();
    if (checkStatus(program(handle(), &record->data)))
        CyclePort();
}
