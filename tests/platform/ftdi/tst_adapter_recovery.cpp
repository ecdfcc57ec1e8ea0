// The main window's Object1 handler (adapter recovery) against the stand-in
// library: it asks the unit, reads the answer and rewrites the adapter's strings.
// Nothing in the program raises the event; the test raises it itself.
#include "app/App.h"
#include "app/Clock.h"
#include "app/ConfirmWin.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "link/BGThread.h"
#include "platform/FTDId2xx.h"
#include "platform/ftdi/StandinControl.h"
#include "ui/VOZErod.h"

#include <QTest>

// Each row of recovery gets its own window, watcher and clock from init, and cleanup takes them
// down again. Only the loaded library lasts through the whole run, so its state is reset before
// every test.
class AdapterRecoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowSettings();
    void recovery_data();
    void recovery();

private:
    StandinControl m_standin;
    VOZErod *m_window = nullptr;
    FTDId2xx *m_adapter = nullptr;
    BGThread *m_watcher = nullptr;
    qint64 m_nowMs = 0;
};

void AdapterRecoveryTest::initTestCase()
{
    QVERIFY2(m_standin.load(STANDIN_LIBRARY), dlerror());
}

void AdapterRecoveryTest::init()
{
    // The silent version check at opening must not reach out of the machine.
    qputenv("KV7_UPDATE_HOST", "127.0.0.1:1");
    Waits::ResetForTests();
    m_standin.reset();
    // The single attached adapter. The row that looks for NOSUCH therefore finds nothing, while
    // the others match this serial number.
    m_standin.addDevice(0, 5, 0x04036001, 0x0211, "A1B2C3D4", "FT232R USB UART", 0, 0);
    // Every look at the clock moves it on 50 ms: the handler's deadline comes
    // without real waiting.
    m_nowMs = 0;
    // The first look returns 50, the second 100, and so on, so a loop waiting for a deadline ends
    // after a fixed number of looks. The lambda holds this object, hence ResetSource in cleanup.
    Clock::SetSource([this] { return m_nowMs += 50; });
    m_watcher = new BGThread;
    App::TheThread = m_watcher;
    Spec::TheSN.clear();
    m_window = VOZErod::instance();
    m_adapter = qobject_cast<FTDId2xx *>(m_window->Control(QStringLiteral("Object1")));
    QVERIFY(m_adapter);
    // Set before the first open, so the adapter loads the same file as m_standin and the test sees
    // its calls.
    m_adapter->LibraryPath = QString::fromLocal8Bit(STANDIN_LIBRARY);
}

void AdapterRecoveryTest::cleanup()
{
    ConfirmWin::ResetAnswerForTests();
    // The window goes first, while App::TheThread still points to a live watcher; the pointer is
    // cleared before the watcher itself is deleted. The handle count at the end then also covers
    // what destroying the window released.
    delete VOZErod::existing();
    Waits::ResetForTests();
    App::TheThread = nullptr;
    delete m_watcher;
    Clock::ResetSource();
    QCOMPARE(m_standin.openHandleCount(), 0);
}

void AdapterRecoveryTest::windowSettings()
{
    // Created closed, with the serial link's line.
    QVERIFY(!m_adapter->Opened);
    QCOMPARE(m_adapter->BaudRate, 921600);
    QCOMPARE(m_adapter->DataBits, 8);
    QCOMPARE(m_adapter->StopBits, 1);
    QCOMPARE(m_adapter->Parity, 0);
    QCOMPARE(m_adapter->AutoDesc, QStringLiteral("FT232R USB UART"));
    QVERIFY(!m_adapter->FIFO && !m_adapter->UseConnecting && !m_adapter->AutoConnect);
    // Creating the window must not touch the library at all, not even to list devices.
    QCOMPARE(m_standin.calls(), QStringList{});
}

void AdapterRecoveryTest::recovery_data()
{
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<QString>("theSN");
    QTest::addColumn<bool>("scanOwed");

    // answerYes is false here, so the rewrite can't have come from a confirmed question.
    QTest::newRow("unit identifies: rewritten without asking")
        << QByteArray("A1B2C3D4") << QByteArray("TD\x0c") << false << true << QString() << false;
    QTest::newRow("identification in lower case") << QByteArray("A1B2C3D4") << QByteArray("td\x0c") << false << true
                                                  << QString() << false;
    // The one row that leaves traces beyond the adapter: the new serial number in Spec::TheSN and
    // a scan owed by the watcher.
    QTest::newRow("programming mode, user says Yes")
        << QByteArray("A1B2C3D4") << QByteArray("2222") << true << true << QStringLiteral("A7U2C3D4") << true;
    QTest::newRow("programming mode, user says No")
        << QByteArray("A1B2C3D4") << QByteArray("2222") << false << false << QString() << false;
    QTest::newRow("silent unit") << QByteArray("A1B2C3D4") << QByteArray() << false << false << QString() << false;
    QTest::newRow("no such adapter") << QByteArray("NOSUCH") << QByteArray("TD\x0c") << false << false << QString()
                                     << false;
}

void AdapterRecoveryTest::recovery()
{
    QFETCH(QByteArray, serial);
    QFETCH(QByteArray, reply);
    QFETCH(bool, answerYes);
    QFETCH(bool, rewritten);
    QFETCH(QString, theSN);
    QFETCH(bool, scanOwed);

    QStringList questions;
    // The answer function refers to locals of this test, so it must not outlive it; cleanup
    // removes it before the window is destroyed.
    ConfirmWin::SetAnswerForTests([&](const QString &message) {
        questions << message;
        return answerYes;
    });
    // The reply waits in the receive queue before the event is raised, because the handler has
    // finished by the time CallDetected returns and the results are checked straight after.
    m_standin.pushReceived(reply.constData(), int(reply.size()));
    m_adapter->Serial = serial;
    m_adapter->CallDetected();

    if (reply.isEmpty() && serial == "A1B2C3D4") {
        // Asked again and again until the deadline, each time "VV".
        const QByteArray written = m_standin.writtenBytes();
        // Four bytes are two questions, so one question without a repeat fails. An odd length
        // fails below: 5 / 2 repeats "VV" twice, giving 4 bytes against 5.
        QVERIFY(written.size() >= 4);
        QCOMPARE(written, QByteArray("VV").repeated(written.size() / 2));
    }
    QCOMPARE(questions.size(), reply == "2222" ? 1 : 0);
    if (!questions.isEmpty())
        QVERIFY(questions.first().contains("recovery mode"));

    const QStringList calls = m_standin.calls();
    QCOMPARE(calls.contains("FT_EE_Program"), rewritten);
    // The strings are numbered 0 manufacturer, 1 manufacturer id, 2 description, 3 serial number.
    // The id stays "FT" in every row, so a rewrite has to carry it over from what was read.
    QCOMPARE(QByteArray(m_standin.eepromString(0)), rewritten ? QByteArray("Morrikan") : QByteArray("FTDI"));
    QCOMPARE(QByteArray(m_standin.eepromString(1)), QByteArray("FT"));
    QCOMPARE(QByteArray(m_standin.eepromString(2)),
             rewritten ? QByteArray("Quandrell KV 7") : QByteArray("FT232R USB UART"));
    QCOMPARE(QByteArray(m_standin.eepromString(3)), rewritten ? QByteArray("A7U2C3D4") : QByteArray("A1B2C3D4"));
    QCOMPARE(Spec::TheSN, theSN);
    QCOMPARE(m_watcher->ScanOwed(), scanOwed);
    // Always closed at the end.
    QVERIFY(!m_adapter->Opened);
}

QTEST_MAIN(AdapterRecoveryTest)
#include "tst_adapter_recovery.moc"
