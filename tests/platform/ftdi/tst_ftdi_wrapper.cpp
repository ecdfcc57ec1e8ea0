// The USB adapter wrapper against a stand-in of its vendor library: what it asks
// of the library, in which order, and how it records each failure.
#include "platform/FTDId2xx.h"
#include "platform/ftdi/StandinControl.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr quint32 kStatusIo = 4;  // any status other than 0 will do

// Turns the adapter's signals into one list of strings, so a test can compare their order across
// different signals and not just their number. DataAvailable is left out; the tests that need it
// connect to it themselves.
struct Recorder
{
    QStringList events;
    // The connections hold this recorder's address and last as long as the adapter, so the
    // recorder must neither move nor go away while the adapter can still raise something.
    void attach(FTDId2xx *adapter)
    {
        QObject::connect(adapter, &FTDId2xx::Connected, [this] { events << "Connected"; });
        QObject::connect(adapter, &FTDId2xx::Connecting, [this] { events << "Connecting"; });
        QObject::connect(adapter, &FTDId2xx::Disconnected, [this] { events << "Disconnected"; });
        QObject::connect(adapter, &FTDId2xx::Detected, [this] { events << "Detected"; });
        QObject::connect(adapter, &FTDId2xx::Errored,
                         [this](qint32 status) { events << QStringLiteral("Errored %1").arg(status); });
    }
};

} // namespace

// Every test and every data row starts from a reset library with two devices, a closed adapter and
// an empty event list. The tests drive the adapter through its public methods, then compare the
// library's call log and the recorded events as whole lists, so an extra, missing or reordered
// entry fails.
class FtdiWrapperTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openSequence_data();
    void openSequence();
    void refusedOpens();
    void openWhileOpenClosesTheEarlierHandle();
    void connectAndDisconnectGuards();
    void writeAndRead();
    void purgeMask_data();
    void purgeMask();
    void lineCommands_data();
    void lineCommands();
    void vendorAndProductIds();
    void statusCheck_data();
    void statusCheck();
    void failingCloseClosesOnce();
    void deviceList_data();
    void deviceList();
    void deviceListRefused();
    void eepromRead();
    void eepromRewrite_data();
    void eepromRewrite();
    void eepromStringTooLong();
    void receivedDataNotification();
    void dataAvailDoesNotNest();
    void closeWhileLibrarySignals_data();
    void closeWhileLibrarySignals();
    void detected();
    void missingLibrary();
    void missingFunction();

private:
    // A fresh adapter object on the stand-in, with the main window's settings.
    std::unique_ptr<FTDId2xx> makeAdapter(const char *library = STANDIN_LIBRARY);
    void addTwoDevices();

    StandinControl m_standin;
    // A second library file with its own state. It lacks FT_Purge and FT_EE_Program but has what
    // opening and writing need; missingFunction relies on that mix.
    StandinControl m_partial;
    std::unique_ptr<FTDId2xx> m_adapter;
    Recorder m_recorder;
};

// Nothing is opened here. Tests may still change any setting, the library path included, before
// their first call.
std::unique_ptr<FTDId2xx> FtdiWrapperTest::makeAdapter(const char *library)
{
    auto adapter = std::make_unique<FTDId2xx>();
    adapter->LibraryPath = QString::fromLocal8Bit(library);
    adapter->AutoConnect = false;
    adapter->AutoDesc = QStringLiteral("FT232R USB UART");
    adapter->BaudRate = 921600;
    adapter->DataBits = 8;
    adapter->StopBits = 1;
    adapter->Parity = 0;
    return adapter;
}

void FtdiWrapperTest::addTwoDevices()
{
    // The arguments follow the device list's fields: open flag, type, id, location, serial number,
    // description and handle, then a status with which to refuse the entry. The first number is
    // thus not an index: 0 and 1 here mean not open and open, while the position comes from the
    // order of adding.
    m_standin.addDevice(0, 5, 0x04036001, 0x0211, "A1B2C3D4", "FT232R USB UART", 0x7F0000001000ULL, 0);
    m_standin.addDevice(1, 5, 0x04036001, 0x0212, "A9Z8Y7X6", "Second adapter", 0, 0);
}

void FtdiWrapperTest::initTestCase()
{
    QVERIFY2(m_standin.load(STANDIN_LIBRARY), dlerror());
    QVERIFY2(m_partial.load(STANDIN_PARTIAL_LIBRARY), dlerror());
}

void FtdiWrapperTest::init()
{
    // Resetting also forgets the attached devices, so it has to come before addTwoDevices.
    m_standin.reset();
    m_partial.reset();
    addTwoDevices();
    m_adapter = makeAdapter();
    // Assigning a new Recorder empties the list but keeps the member's address, which attach then
    // hands to the new adapter's connections.
    m_recorder = Recorder();
    m_recorder.attach(m_adapter.get());
}

void FtdiWrapperTest::cleanup()
{
    // Destroyed before the count is taken, because a test may end with its adapter still open and
    // the destructor is what closes it.
    m_adapter.reset();
    // Whatever a test did, destroying the object leaves no adapter open.
    QCOMPARE(m_standin.openHandleCount(), 0);
}

void FtdiWrapperTest::openSequence_data()
{
    QTest::addColumn<bool>("bySerial");
    QTest::addColumn<bool>("configure");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<bool>("useConnecting");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("events");

    // The last entry reads 8 data bits, stop bit code 0, parity 0: the StopBits setting of 1 goes
    // to the library as 0.
    const QStringList configured = {"FT_ResetDevice", "FT_SetLatencyTimer 4", "FT_SetBaudRate 921600",
                                    "FT_SetDataCharacteristics 8 0 0"};
    const QStringList unconfigured = {"FT_ResetDevice", "FT_SetLatencyTimer 4"};
    QTest::newRow("configuring open: the window's line")
        << false << true << false << false << 1 << QStringList{"FT_Open 1"} + configured + QStringList{"FT_ResetDevice"}
        << QStringList{"Connected"};
    // The event list is empty because an open without configuring raises neither Connected nor
    // Connecting; callers must look at Opened.
    QTest::newRow("open without configuring: reset twice and latency only")
        << false << false << false << false << 1
        << QStringList{"FT_Open 1"} + unconfigured + QStringList{"FT_ResetDevice"} << QStringList{};
    QTest::newRow("FIFO leaves speed and data characteristics alone")
        << false << true << true << false << 1 << QStringList{"FT_Open 1"} + unconfigured + QStringList{"FT_ResetDevice"}
        << QStringList{"Connected"};
    QTest::newRow("UseConnecting raises Connecting instead")
        << false << true << false << true << 1 << QStringList{"FT_Open 1"} + configured + QStringList{"FT_ResetDevice"}
        << QStringList{"Connecting"};
    QTest::newRow("two stop bits are the library's code 2")
        << false << true << false << false << 2
        << QStringList{"FT_Open 1", "FT_ResetDevice", "FT_SetLatencyTimer 4", "FT_SetBaudRate 921600",
                       "FT_SetDataCharacteristics 8 2 0", "FT_ResetDevice"}
        << QStringList{"Connected"};
    // Here the list ends with the configuring calls, while the rows that open by index append one
    // more FT_ResetDevice.
    QTest::newRow("by serial number: no closing reset")
        << true << true << false << false << 1 << QStringList{"FT_OpenEx A9Z8Y7X6 1"} + configured
        << QStringList{"Connected"};
    QTest::newRow("by serial number without configuring")
        << true << false << false << false << 1 << QStringList{"FT_OpenEx A9Z8Y7X6 1"} + unconfigured
        << QStringList{};
}

void FtdiWrapperTest::openSequence()
{
    QFETCH(bool, bySerial);
    QFETCH(bool, configure);
    QFETCH(bool, fifo);
    QFETCH(bool, useConnecting);
    QFETCH(int, stopBits);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, events);

    m_adapter->FIFO = fifo;
    m_adapter->UseConnecting = useConnecting;
    m_adapter->StopBits = stopBits;
    // Both ways lead to the second device, A9Z8Y7X6, so the rows differ in how the adapter is
    // opened and not in which one.
    if (bySerial)
        m_adapter->OpenBySerNum("A9Z8Y7X6", configure);
    else
        m_adapter->Open(1, configure);

    QCOMPARE(m_standin.calls(), calls);
    QCOMPARE(m_recorder.events, events);
    QVERIFY(m_adapter->Opened);
    QVERIFY(!m_adapter->Error);
    // The stand-in's handles lie above 32 bits: every call after the open found
    // the adapter, so the handle kept its full width.
    QVERIFY(m_adapter->ftHandle > 0xFFFFFFFFULL);
}

void FtdiWrapperTest::refusedOpens()
{
    // Refused by index while nothing is open: Errored alone, the status kept.
    m_standin.setStatus("FT_Open", 3);
    m_adapter->Open(0, true);
    QCOMPARE(m_recorder.events, QStringList{"Errored 3"});
    QVERIFY(!m_adapter->Opened);
    QVERIFY(m_adapter->Error);
    QCOMPARE(m_adapter->ErrorCode, 3);

    // Refused by serial number: recorded, nothing raised.
    m_recorder.events.clear();
    // Without this the Error left by the first refusal would satisfy the checks below even if the
    // second recorded nothing.
    m_adapter->ClearError();
    // FT_OpenEx has no scripted status; it answers 2 because no attached device has this serial
    // number.
    m_adapter->OpenBySerNum("NOSUCH", true);
    QCOMPARE(m_recorder.events, QStringList{});
    QVERIFY(!m_adapter->Opened);
    QVERIFY(m_adapter->Error);
    QCOMPARE(m_adapter->ErrorCode, 2);
}

void FtdiWrapperTest::openWhileOpenClosesTheEarlierHandle()
{
    m_adapter->Open(0, false);
    const quintptr first = m_adapter->ftHandle;
    m_standin.clearLog();
    m_adapter->OpenBySerNum("A9Z8Y7X6", false);

    QCOMPARE(m_standin.calls().value(0), QStringLiteral("FT_Close"));
    QCOMPARE(m_standin.calls().value(1), QStringLiteral("FT_OpenEx A9Z8Y7X6 1"));
    // Both opens skip configuring and so raise nothing, which leaves Disconnected from the implied
    // close as the only event.
    QCOMPARE(m_recorder.events, QStringList{"Disconnected"});
    QCOMPARE(m_standin.openHandleCount(), 1);
    QVERIFY(m_adapter->Opened);
    // The handle must be the new one: keeping the first would send later calls to a handle already
    // closed.
    QVERIFY(m_adapter->ftHandle != first);
}

void FtdiWrapperTest::connectAndDisconnectGuards()
{
    // Nothing to open by: Connect does nothing.
    m_adapter->Connect();
    // Disconnect on an adapter that was never opened must not reach the library either.
    m_adapter->Disconnect();
    QCOMPARE(m_standin.calls(), QStringList{});

    // A serial number is enough for Connect to open by. The Connected event shows that it takes
    // the configuring path.
    m_adapter->Serial = "A1B2C3D4";
    m_adapter->Connect();
    QVERIFY(m_adapter->Opened);
    QCOMPARE(m_recorder.events, QStringList{"Connected"});
    m_standin.clearLog();
    m_adapter->Connect();  // already open
    QCOMPARE(m_standin.calls(), QStringList{});

    m_adapter->Disconnect();
    QCOMPARE(m_standin.calls(), QStringList{"FT_Close"});
    QVERIFY(!m_adapter->Opened);
    QVERIFY(!m_adapter->isConnected);
    m_adapter->Disconnect();
    m_adapter->Close();  // a closed handle never goes back to the library
    // The log was not cleared after the first Disconnect, so a single FT_Close here covers all
    // three calls.
    QCOMPARE(m_standin.calls(), QStringList{"FT_Close"});
    QCOMPARE(m_recorder.events, (QStringList{"Connected", "Disconnected"}));
}

void FtdiWrapperTest::writeAndRead()
{
    m_adapter->Open(0, true);
    // The length is given because the data holds a zero byte; without it the array would end after
    // "VV".
    m_adapter->Write(QByteArray("VV\x00\xff", 4));
    m_adapter->WriteByte(0x41);
    QCOMPARE(m_adapter->WriteBuf(QByteArray("xyz")), 3u);
    // The literal is split because "\xffA" would read the A as a further hex digit. The total is 4
    // bytes from Write, 1 from WriteByte and 3 from WriteBuf, 8 in all, in call order.
    QCOMPARE(m_standin.writtenBytes(), QByteArray("VV\x00\xff" "Axyz", 8));

    QCOMPARE(m_adapter->ReadAll(), QByteArray());
    // ReadByte returns 0 for an empty queue as well as for a received zero byte, and neither is an
    // error. A caller that must tell them apart has to ask AmountInRxQueue first.
    QCOMPARE(m_adapter->ReadByte(), quint8(0));
    QVERIFY(!m_adapter->Error);

    // Five bytes are used up in order: two by Read(2), one by ReadByte, and the last two by a Read
    // that asks for ten.
    m_standin.pushReceived("TD\x0c\x00\x01", 5);
    QCOMPARE(m_adapter->AmountInRxQueue(), 5u);
    QCOMPARE(m_adapter->Read(2), QByteArray("TD"));
    QCOMPARE(m_adapter->ReadByte(), quint8(0x0c));
    // Fewer waiting than asked for: exactly what came.
    QCOMPARE(m_adapter->Read(10), QByteArray("\x00\x01", 2));

    m_standin.pushReceived("2222", 4);
    const std::unique_ptr<QBuffer> stream = m_adapter->ReadBuf(3);
    QVERIFY(stream);
    // The buffer must come back positioned at its start, or readAll would return nothing although
    // the bytes are there.
    QCOMPARE(stream->pos(), 0);
    QCOMPARE(stream->readAll(), QByteArray("222"));
    // ReadBuf(3) took three of the four bytes and left the fourth in the queue.
    QCOMPARE(m_adapter->ReadAll(), QByteArray("2"));

    m_standin.setTransmitQueue(7);
    QCOMPARE(m_adapter->AmountInTxQueue(), 7u);
    QVERIFY(m_adapter->Opened);
    QVERIFY(!m_adapter->Error);
}

void FtdiWrapperTest::purgeMask_data()
{
    QTest::addColumn<bool>("receive");
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<QString>("call");
    QTest::addColumn<quint32>("waitingAfter");
    // The mask adds 1 for receive and 2 for transmit, so both make 3. Only the receive bit empties
    // the queue that the test filled, hence 3 bytes still waiting in the rows without it.
    QTest::newRow("neither: still called, mask 0") << false << false << "FT_Purge 0" << 3u;
    QTest::newRow("receive") << true << false << "FT_Purge 1" << 0u;
    QTest::newRow("transmit") << false << true << "FT_Purge 2" << 3u;
    QTest::newRow("both") << true << true << "FT_Purge 3" << 0u;
}

void FtdiWrapperTest::purgeMask()
{
    QFETCH(bool, receive);
    QFETCH(bool, transmit);
    QFETCH(QString, call);
    QFETCH(quint32, waitingAfter);
    m_adapter->Open(0, false);
    m_standin.pushReceived("abc", 3);
    m_standin.clearLog();
    m_adapter->Purge(receive, transmit);
    QCOMPARE(m_standin.calls(), QStringList{call});
    // Asked after the log is compared, since this getter makes a library call of its own.
    QCOMPARE(m_adapter->AmountInRxQueue(), waitingAfter);
}

void FtdiWrapperTest::lineCommands_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("call");
    // The first number is passed on as the pin mask; the second is the mode, 4 for synchronous, 1
    // for asynchronous and 0 for off.
    QTest::newRow("synchronous bit-bang") << "BitbangEnable 240 sync" << "FT_SetBitMode 240 4";
    QTest::newRow("asynchronous bit-bang") << "BitbangEnable 15 async" << "FT_SetBitMode 15 1";
    QTest::newRow("bit-bang off") << "BitbangDisable" << "FT_SetBitMode 0 0";
    QTest::newRow("flow control, no XON/XOFF") << "SetFlowControl 256" << "FT_SetFlowControl 256 0 0";
    QTest::newRow("latency") << "SetLatency 16" << "FT_SetLatencyTimer 16";
    QTest::newRow("baud") << "SetBaudRate 9600" << "FT_SetBaudRate 9600";
    // SetDataCh hands its codes on untouched. The translation of stop bits seen in openSequence
    // belongs to the StopBits property, so a caller here must already use the library's codes.
    QTest::newRow("data characteristics as given") << "SetDataCh 7 2 1" << "FT_SetDataCharacteristics 7 2 1";
    QTest::newRow("reset") << "ResetDevice" << "FT_ResetDevice";
}

void FtdiWrapperTest::lineCommands()
{
    QFETCH(QString, operation);
    QFETCH(QString, call);
    m_adapter->Open(0, false);
    m_standin.clearLog();
    const QStringList words = operation.split(' ');
    // value(i) gives an empty string past the end and toUInt turns that into 0, so operations with
    // fewer words need no special case.
    const auto arg = [&words](int i) { return words.value(i).toUInt(); };
    // A misspelt operation falls through the whole chain, calls nothing and then fails against the
    // expected one-entry log.
    if (words[0] == "BitbangEnable")
        m_adapter->BitbangEnable(quint8(arg(1)), words[2] == "sync");
    else if (words[0] == "BitbangDisable")
        m_adapter->BitbangDisable();
    else if (words[0] == "SetFlowControl")
        m_adapter->SetFlowControl(qint16(arg(1)));
    else if (words[0] == "SetLatency")
        m_adapter->SetLatency(quint8(arg(1)));
    else if (words[0] == "SetBaudRate")
        m_adapter->SetBaudRate(arg(1));
    else if (words[0] == "SetDataCh")
        m_adapter->SetDataCh(quint8(arg(1)), quint8(arg(2)), quint8(arg(3)));
    else if (words[0] == "ResetDevice")
        m_adapter->ResetDevice();
    QCOMPARE(m_standin.calls(), QStringList{call});
    QVERIFY(!m_adapter->Error);

    m_standin.setPins(0x5A);
    // Also asked after the log is compared. The pins' state comes back unchanged, whatever bit
    // mode the row has set.
    QCOMPARE(m_adapter->ReadBitMode(), quint8(0x5A));
}

void FtdiWrapperTest::vendorAndProductIds()
{
    // These need no open adapter.
    QCOMPARE(m_adapter->VID(), 0x0403u);
    QCOMPARE(m_adapter->PID(), 0x6001u);
    m_standin.clearLog();
    m_adapter->setVID(0x1234);
    // The library sets both ids in one call, so the setter first reads the pair and writes the
    // other half back: 4660 is 0x1234, the new vendor id, and 24577 is 0x6001, the product id as
    // read.
    QCOMPARE(m_standin.calls(), (QStringList{"FT_GetVIDPID", "FT_SetVIDPID 4660 24577"}));
    m_adapter->setPID(0x0042);
    // The vendor id set before must survive setting the product id.
    QCOMPARE(m_adapter->VID(), 0x1234u);
    QCOMPARE(m_adapter->PID(), 0x0042u);

    // A failed read leaves the pair alone rather than setting a made-up half.
    m_standin.setStatus("FT_GetVIDPID", kStatusIo);
    m_standin.clearLog();
    m_adapter->setVID(0x9999);
    QCOMPARE(m_standin.calls(), QStringList{"FT_GetVIDPID"});
    QVERIFY(m_adapter->Error);
    QCOMPARE(m_adapter->ErrorCode, qint32(kStatusIo));
    // The adapter is closed here, yet nothing is raised: a failed id read is only recorded, unlike
    // the failed ResetDevice in statusCheck.
    QCOMPARE(m_recorder.events, QStringList{});
}

void FtdiWrapperTest::statusCheck_data()
{
    QTest::addColumn<bool>("openFirst");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("openedAfter");
    QTest::addColumn<bool>("errorAfter");
    QTest::addColumn<qint32>("errorCodeAfter");

    const qint32 io = qint32(kStatusIo);
    // Disconnected comes first because the close happens inside the error handling, before the
    // status is announced. A handler of Errored thus already finds the adapter closed.
    const QStringList closedThenErrored = {"Disconnected", QStringLiteral("Errored %1").arg(kStatusIo)};
    // On an open adapter a failure closes it; the status reaches the caller only
    // through Errored, which comes after Disconnected, and the error is cleared.
    QTest::newRow("Write") << true << "Write" << "FT_Write" << closedThenErrored << false << false << 0;
    QTest::newRow("Purge") << true << "Purge" << "FT_Purge" << closedThenErrored << false << false << 0;
    QTest::newRow("SetBaudRate") << true << "SetBaudRate" << "FT_SetBaudRate" << closedThenErrored << false << false << 0;
    QTest::newRow("ReadBitMode") << true << "ReadBitMode" << "FT_GetBitMode" << closedThenErrored << false << false << 0;
    QTest::newRow("EERead") << true << "EERead" << "FT_EE_Read" << closedThenErrored << false << false << 0;
    QTest::newRow("ReadByte with a byte received") << true << "ReadByte 1" << "FT_Read" << closedThenErrored << false
                                                   << false << 0;
    // No byte received: the status is not looked at.
    QTest::newRow("ReadByte with nothing received") << true << "ReadByte 0" << "FT_Read" << QStringList{} << true
                                                    << false << 0;
    // The queue-level getters only record a failure.
    QTest::newRow("AmountInRxQueue") << true << "AmountInRxQueue" << "FT_GetQueueStatus" << QStringList{} << true
                                     << true << io;
    QTest::newRow("AmountInTxQueue") << true << "AmountInTxQueue" << "FT_GetStatus" << QStringList{} << true << true
                                     << io;
    // While closed a failure keeps Error and raises Errored alone (here the
    // library refuses the handle before it gets to the scripted status).
    QTest::newRow("closed: ResetDevice") << false << "ResetDevice" << "FT_ResetDevice" << QStringList{"Errored 1"}
                                         << false << true << 1;
}

void FtdiWrapperTest::statusCheck()
{
    QFETCH(bool, openFirst);
    QFETCH(QString, operation);
    QFETCH(QString, failing);
    QFETCH(QStringList, events);
    QFETCH(bool, openedAfter);
    QFETCH(bool, errorAfter);
    QFETCH(qint32, errorCodeAfter);

    if (openFirst)
        m_adapter->Open(0, false);
    // Scripted after the open, so that the open itself can't run into the failure.
    m_standin.setStatus(failing.toLatin1().constData(), kStatusIo);
    // The digit in the operation's name is the number of bytes waiting. With one waiting, FT_Read
    // fails and the error counts; with none, the same failure is passed over.
    if (operation == "ReadByte 1")
        m_standin.pushReceived("Z", 1);
    if (operation == "Write")
        m_adapter->Write("VV");
    else if (operation == "Purge")
        m_adapter->Purge(true, true);
    else if (operation == "SetBaudRate")
        m_adapter->SetBaudRate(921600);
    else if (operation == "ReadBitMode")
        QCOMPARE(m_adapter->ReadBitMode(), quint8(0));
    else if (operation == "EERead")
        m_adapter->EERead();
    else if (operation.startsWith("ReadByte"))
        QCOMPARE(m_adapter->ReadByte(), quint8(0));
    else if (operation == "AmountInRxQueue")
        QCOMPARE(m_adapter->AmountInRxQueue(), 0u);
    else if (operation == "AmountInTxQueue")
        QCOMPARE(m_adapter->AmountInTxQueue(), 0u);
    else if (operation == "ResetDevice")
        m_adapter->ResetDevice();

    QCOMPARE(m_recorder.events, events);
    QCOMPARE(m_adapter->Opened, openedAfter);
    QCOMPARE(m_adapter->Error, errorAfter);
    // Where the adapter was closed by the failure, Error and ErrorCode are back to false and 0, so
    // code that polls them after the call misses it and has to listen to Errored.
    QCOMPARE(m_adapter->ErrorCode, errorCodeAfter);
}

void FtdiWrapperTest::failingCloseClosesOnce()
{
    // A failing close reports itself through ErrorDetected, which closes an open
    // adapter: the same handle must not go to FT_Close a second time.
    m_adapter->Open(0, false);
    // The write fails with 4, so the error handling closes the adapter; that close fails with 5
    // and is announced first, from inside. Then come Disconnected and the write's own Errored 4.
    // The adapter must count as closed before the failing close is reported, or that report would
    // start another close.
    m_standin.setStatus("FT_Close", 5);
    m_standin.setStatus("FT_Write", kStatusIo);
    m_standin.clearLog();
    m_adapter->Write("VV");

    QCOMPARE(m_standin.calls().count("FT_Close"), 1);
    QCOMPARE(m_recorder.events, (QStringList{"Errored 5", "Disconnected", QStringLiteral("Errored %1").arg(kStatusIo)}));
    QVERIFY(!m_adapter->Opened);
    QVERIFY(!m_adapter->Error);
    // The destructor must not try the failed handle again either.
    m_adapter.reset();
    QCOMPARE(m_standin.calls().count("FT_Close"), 1);
    // The stand-in still counts the handle open; forget it for cleanup's check.
    m_standin.reset();
}

void FtdiWrapperTest::deviceList_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<quint32>("refuseSecond");
    QTest::newRow("none attached") << 0 << 0u;
    QTest::newRow("two adapters") << 2 << 0u;
    QTest::newRow("second refused") << 2 << 7u;
}

void FtdiWrapperTest::deviceList()
{
    QFETCH(int, devices);
    QFETCH(quint32, refuseSecond);
    // Drops the two devices that init added, so the row with none attached really starts from an
    // empty list.
    m_standin.reset();
    if (devices > 0) {
        m_standin.addDevice(0, 5, 0x04036001, 0x0211, "A1B2C3D4", "FT232R USB UART", 0x7F0000001000ULL, 0);
        // Type, id, open flag and both strings differ from the first device's, so a value carried
        // over from the first entry shows up.
        m_standin.addDevice(1, 8, 0x04036015, 0x0212, "A9Z8Y7X6", "Second adapter", 0, refuseSecond);
    }
    m_adapter->Error = true;  // cleared by a list that could be made

    const QList<QVariantMap> list = m_adapter->GetDeviceList();
    QVERIFY(!m_adapter->Error);
    QCOMPARE(list.size(), devices);
    // A refused entry raises nothing and leaves Error false; the refusal is visible in that entry
    // alone.
    QCOMPARE(m_recorder.events, QStringList{});
    if (devices == 0)
        return;

    const QVariantMap first = list[0];
    // A QVariantMap keeps its keys sorted, so the expected names are in alphabetical order and not
    // in the order they were filled in.
    QCOMPARE(first.keys(),
             (QStringList{"Description", "Handle", "ID", "Location", "Open", "Serial", "Type"}));
    QCOMPARE(first["Open"].toBool(), false);
    QCOMPARE(first["Type"].toUInt(), 5u);
    QCOMPARE(first["ID"].toUInt(), 0x04036001u);
    QCOMPARE(first["Location"].toUInt(), 0x0211u);
    QCOMPARE(first["Serial"].toByteArray(), QByteArray("A1B2C3D4"));
    QCOMPARE(first["Description"].toByteArray(), QByteArray("FT232R USB UART"));
    // Cut to 32 bits, this handle would come back as 0x1000.
    QCOMPARE(first["Handle"].value<quintptr>(), quintptr(0x7F0000001000ULL));

    const QVariantMap second = list[1];
    // A refused device keeps its place in the list, so positions still match the library's
    // numbering. Its map holds nothing but the status, so a reader must look for the Error key
    // before using the others.
    if (refuseSecond) {
        QCOMPARE(second.keys(), QStringList{"Error"});
        QCOMPARE(second["Error"].toInt(), 7);
    } else {
        QCOMPARE(second["Open"].toBool(), true);
        QCOMPARE(second["Type"].toUInt(), 8u);
        // Nothing of the first device's longer description shows through.
        QCOMPARE(second["Description"].toByteArray(), QByteArray("Second adapter"));
        QCOMPARE(second["Serial"].toByteArray(), QByteArray("A9Z8Y7X6"));
    }
}

void FtdiWrapperTest::deviceListRefused()
{
    m_standin.setStatus("FT_CreateDeviceInfoList", 9);
    QVERIFY(m_adapter->GetDeviceList().isEmpty());
    QVERIFY(m_adapter->Error);
    QCOMPARE(m_adapter->ErrorCode, 9);
    // If the list can't be made at all, the failure is announced too, and as the adapter is
    // closed, Error and ErrorCode keep it.
    QCOMPARE(m_recorder.events, QStringList{"Errored 9"});
}

void FtdiWrapperTest::eepromRead()
{
    m_adapter->Open(0, false);
    m_standin.clearLog();
    m_adapter->EERead();
    QCOMPARE(m_standin.calls(), QStringList{"FT_EE_Read"});
    // The stand-in refuses a record whose signatures and version are not as set.
    QVERIFY(m_standin.eepromHeadOk());
    QVERIFY(!m_adapter->Error);
}

void FtdiWrapperTest::eepromRewrite_data()
{
    // The first three columns go to EEReprogram, where an empty string means keeping what is
    // stored. The last three are what the memory must hold afterwards.
    QTest::addColumn<QByteArray>("manufacturer");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QByteArray>("serialNumber");
    QTest::addColumn<QByteArray>("expectManufacturer");
    QTest::addColumn<QByteArray>("expectDescription");
    QTest::addColumn<QByteArray>("expectSerial");

    QTest::newRow("nothing given: written back as read")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray("FTDI") << QByteArray("FT232R USB UART")
        << QByteArray("A1B2C3D4");
    QTest::newRow("serial number only") << QByteArray() << QByteArray() << QByteArray("A7U2C3D4")
                                        << QByteArray("FTDI") << QByteArray("FT232R USB UART") << QByteArray("A7U2C3D4");
    QTest::newRow("the recovery strings")
        << QByteArray("Morrikan") << QByteArray("Quandrell KV 7") << QByteArray("A7U2C3D4") << QByteArray("Morrikan")
        << QByteArray("Quandrell KV 7") << QByteArray("A7U2C3D4");
    // 31 bytes is the longest string accepted; eepromStringTooLong covers 32.
    QTest::newRow("31 bytes fit") << QByteArray(31, 'm') << QByteArray() << QByteArray() << QByteArray(31, 'm')
                                  << QByteArray("FT232R USB UART") << QByteArray("A1B2C3D4");
}

void FtdiWrapperTest::eepromRewrite()
{
    QFETCH(QByteArray, manufacturer);
    QFETCH(QByteArray, description);
    QFETCH(QByteArray, serialNumber);
    QFETCH(QByteArray, expectManufacturer);
    QFETCH(QByteArray, expectDescription);
    QFETCH(QByteArray, expectSerial);

    // A stored manufacturer id longer than our own strings may be: it must come
    // back whole.
    const QByteArray manufacturerId(40, 'i');
    m_standin.setEepromString(1, manufacturerId.constData());
    int tailSize = 0;
    unsigned char *tail = m_standin.eepromTail(&tailSize);
    // Fills the rest of the record with a pattern starting 3, 10, 17. It doesn't repeat within 256
    // bytes, so a byte that is moved, dropped or zeroed by the rewrite shows.
    for (int i = 0; i < tailSize; ++i)
        tail[i] = static_cast<unsigned char>(i * 7 + 3);
    // Copied out, because tail points into the library's own storage, which the rewrite may write
    // over.
    const QByteArray tailBefore(reinterpret_cast<const char *>(tail), tailSize);

    m_adapter->Open(0, false);
    m_standin.clearLog();
    m_adapter->EEReprogram(manufacturer, description, serialNumber);

    // The whole record is programmed at once, so it has to be read first: whatever the caller
    // didn't give must go back as it was.
    QCOMPARE(m_standin.calls(), (QStringList{"FT_EE_Read", "FT_EE_Program"}));
    QVERIFY(!m_adapter->Error);
    QCOMPARE(QByteArray(m_standin.eepromString(0)), expectManufacturer);
    QCOMPARE(QByteArray(m_standin.eepromString(1)), manufacturerId);
    QCOMPARE(QByteArray(m_standin.eepromString(2)), expectDescription);
    QCOMPARE(QByteArray(m_standin.eepromString(3)), expectSerial);
    quint16 vendorId = 0, productId = 0;
    m_standin.eepromIds(&vendorId, &productId);
    QCOMPARE(vendorId, quint16(0x0403));
    // The ids share the record with the strings. Losing them would change how the adapter
    // identifies itself, so they are checked though no row sets them.
    QCOMPARE(productId, quint16(0x6001));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(m_standin.eepromTail(&tailSize)), tailSize), tailBefore);
}

void FtdiWrapperTest::eepromStringTooLong()
{
    m_adapter->Open(0, false);
    m_standin.clearLog();
    // The manufacturer and serial number are acceptable here; the description alone is one byte
    // over the limit, and that must stop all three.
    m_adapter->EEReprogram("Morrikan", QByteArray(32, 'd'), "A7U2C3D4");

    // Refused before the adapter is touched; nothing stored changes.
    QCOMPARE(m_standin.calls(), QStringList{});
    QVERIFY(m_adapter->Error);
    QCOMPARE(m_adapter->ErrorCode, FTDId2xx::kArgumentRefused);
    QVERIFY(m_adapter->ErrorMessage.contains("description"));
    // An argument refused by the wrapper itself is recorded without closing the adapter or raising
    // Errored, in contrast to a failing library call.
    QVERIFY(m_adapter->Opened);
    QCOMPARE(QByteArray(m_standin.eepromString(0)), QByteArray("FTDI"));
    QCOMPARE(QByteArray(m_standin.eepromString(3)), QByteArray("A1B2C3D4"));
    QCOMPARE(m_recorder.events, QStringList{});
}

void FtdiWrapperTest::receivedDataNotification()
{
    m_adapter->Open(0, false);
    // The spy is also the handler that DataAvail requires: with nothing connected to DataAvailable
    // the queue would not be asked and no signal would come.
    QSignalSpy available(m_adapter.get(), &FTDId2xx::DataAvailable);
    m_standin.clearLog();
    m_adapter->SetEventNotification();
    QCOMPARE(m_standin.calls(), QStringList{"FT_SetEventNotification 1"});

    m_standin.pushReceived("TD\x0c", 3);
    // The library signals from its own thread; the signal reaches us through
    // the event loop. Signal until it has arrived (a signal sent before the
    // waiting thread listens is lost, as with the library).
    QTRY_VERIFY_WITH_TIMEOUT((m_standin.signalEvent(), !available.isEmpty()), 5000);
    // The signal carries the number of bytes waiting, and nothing has read the three yet.
    QCOMPARE(available.first().at(0).toUInt(), 3u);
}

void FtdiWrapperTest::closeWhileLibrarySignals_data()
{
    QTest::addColumn<bool>("byDestruction");
    QTest::addColumn<quint32>("closeStatus");
    QTest::newRow("Close") << false << 0u;
    QTest::newRow("destroying the object") << true << 0u;
    QTest::newRow("Close fails") << false << 5u;
    QTest::newRow("destroying the object, close fails") << true << 5u;
}

void FtdiWrapperTest::closeWhileLibrarySignals()
{
    // The library may announce data until its close has returned; the event it
    // was given must still be there then (the sanitizer build sees a freed one).
    // A library whose close failed may still hold the event and signal it at
    // any later time: the event then outlives the adapter object, and the
    // handle is never closed again.
    QFETCH(bool, byDestruction);
    QFETCH(quint32, closeStatus);
    m_adapter->Open(0, false);
    m_adapter->SetEventNotification();
    // Bytes are waiting, so a late signal that was still acted on would find something to
    // announce.
    m_standin.pushReceived("TD", 2);
    // Makes the library signal the event while FT_Close is running and log that it did, which
    // brings about the overlap on every run without relying on thread timing.
    m_standin.setSignalOnClose(1);
    if (closeStatus != 0)
        m_standin.setStatus("FT_Close", closeStatus);
    QSignalSpy available(m_adapter.get(), &FTDId2xx::DataAvailable);
    m_standin.clearLog();
    if (byDestruction)
        m_adapter.reset();
    else
        m_adapter->Close();
    QCOMPARE(m_standin.calls(), (QStringList{"FT_Close", "signalled during FT_Close"}));
    // Whether the library let the event go.
    QCOMPARE(m_standin.signalEvent(), closeStatus != 0 ? 1 : 0);
    if (!byDestruction) {
        QVERIFY(!m_adapter->Opened);
        // A signal handed on after the close asks nothing of a closed handle.
        m_standin.clearLog();
        // Runs whatever the library's signal may have queued for this thread; without it a late
        // notification would go unseen by the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(m_standin.calls(), QStringList{});
        QVERIFY(available.isEmpty());
    }
    if (closeStatus == 0)
        return;
    m_standin.clearLog();
    // The adapter is already gone in the destruction row. In the other one both a second Close and
    // the destructor get their chance to close the handle again.
    if (m_adapter) {
        m_adapter->Close();
        m_adapter.reset();
    }
    // Signals the event after the adapter object is destroyed, which only works if the event was
    // left alive for the library.
    QCOMPARE(m_standin.signalEvent(), 1);
    QCoreApplication::processEvents();
    QVERIFY(available.isEmpty());
    QVERIFY(!m_standin.calls().contains("FT_Close"));
    // The stand-in still counts the handle open; forget it for cleanup's check.
    m_standin.reset();
}

void FtdiWrapperTest::dataAvailDoesNotNest()
{
    m_adapter->Open(0, false);
    m_standin.pushReceived("ab", 2);

    // Without a handler of DataAvailable the queue is not even asked.
    m_standin.clearLog();
    m_adapter->DataAvail();
    QCOMPARE(m_standin.calls(), QStringList{});

    // Counts the outer call alone: if the inner DataAvail raised the signal again, this would go
    // past 1.
    int raised = 0;
    connect(m_adapter.get(), &FTDId2xx::DataAvailable, this, [&](quint32 waiting) {
        ++raised;
        QCOMPARE(waiting, 2u);
        QVERIFY(m_adapter->Processing);
        m_adapter->DataAvail();  // inside itself: does nothing
    });
    m_adapter->DataAvail();
    QCOMPARE(raised, 1);
    // One queue query for two calls shows that the inner one returned before asking the library.
    QCOMPARE(m_standin.calls(), QStringList{"FT_GetQueueStatus"});
    // The flag must be cleared after the handlers have run, or every later notification would be
    // taken for a nested one and dropped.
    QVERIFY(!m_adapter->Processing);
}

void FtdiWrapperTest::detected()
{
    m_adapter->CallDetected();
    // Raising the event touches no library function; acting on it is left to whoever handles
    // Detected.
    QCOMPARE(m_recorder.events, QStringList{"Detected"});
    QCOMPARE(m_standin.calls(), QStringList{});
}

void FtdiWrapperTest::missingLibrary()
{
    const QString path = QStringLiteral("/nonexistent/kv7/libftd2xx.so");
    // Changed before the first call, while the adapter has not yet used any library.
    m_adapter->LibraryPath = path;

    m_adapter->Open(0, true);
    QVERIFY(!m_adapter->Opened);
    QVERIFY(m_adapter->Error);
    QCOMPARE(m_adapter->ErrorCode, FTDId2xx::kLibraryUnavailable);
    // The message names both the function wanted and the file tried.
    QVERIFY2(m_adapter->ErrorMessage.contains("FT_Open") && m_adapter->ErrorMessage.contains(path),
             qPrintable(m_adapter->ErrorMessage));

    QVERIFY(m_adapter->GetDeviceList().isEmpty());
    // The later failure replaces the message of the earlier one, so it describes the latest call.
    QVERIFY(m_adapter->ErrorMessage.contains("FT_CreateDeviceInfoList"));
    // With no library to ask, the getter falls back to 0.
    QCOMPARE(m_adapter->VID(), 0u);
    // A library that can't be loaded is only recorded. Errored is kept for statuses that came from
    // the library, so code that waits for the event alone won't learn of this.
    QCOMPARE(m_recorder.events, QStringList{});
    QCOMPARE(m_standin.calls(), QStringList{});
}

void FtdiWrapperTest::missingFunction()
{
    auto adapter = makeAdapter(STANDIN_PARTIAL_LIBRARY);
    Recorder recorder;
    recorder.attach(adapter.get());
    // The partial library has its own device list, which init has emptied, so the adapter needs
    // one attached here.
    m_partial.addDevice(0, 5, 1, 1, "A1B2C3D4", "FT232R USB UART", 0, 0);
    adapter->Open(0, true);
    QVERIFY(adapter->Opened);

    adapter->Purge(true, true);
    QVERIFY(adapter->Error);
    QCOMPARE(adapter->ErrorCode, FTDId2xx::kLibraryUnavailable);
    QVERIFY2(adapter->ErrorMessage.contains("FT_Purge")
                 && adapter->ErrorMessage.contains(QString::fromLocal8Bit(STANDIN_PARTIAL_LIBRARY)),
             qPrintable(adapter->ErrorMessage));
    QVERIFY(adapter->Opened);  // stopped, nothing closed

    // The rewrite needs both its functions: without one it reads nothing either.
    m_partial.clearLog();
    adapter->EEReprogram("Morrikan", "Quandrell KV 7", "A7U2C3D4");
    QVERIFY(adapter->ErrorMessage.contains("FT_EE_Program"));
    // The missing FT_EE_Program is noticed before FT_EE_Read is called, so a rewrite that can't be
    // finished doesn't start.
    QCOMPARE(m_partial.calls(), QStringList{});
    QCOMPARE(QByteArray(m_partial.eepromString(0)), QByteArray("FTDI"));

    // What the library has still works.
    adapter->Write("VV");
    // A call that succeeds also clears the Error left by the refused ones.
    QVERIFY(!adapter->Error);
    QCOMPARE(recorder.events, QStringList{"Connected"});
    adapter.reset();
    // cleanup counts only m_standin's handles, so this test has to check the partial library
    // itself, after destroying its own adapter.
    QCOMPARE(m_partial.openHandleCount(), 0);
}

// No window is involved, so an application object without a GUI is enough; the notification tests
// still need it for its event loop.
QTEST_GUILESS_MAIN(FtdiWrapperTest)
#include "tst_ftdi_wrapper.moc"
