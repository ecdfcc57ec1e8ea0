// The simulated unit end to end: a QSerialPort opens its link, as the program
// does, and both run in this thread's event loop.

#include "sim/SimUnit.h"
#include "sim/UnitState.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace kv7sim;

namespace {
// One port on the unit's link, collecting what arrives and in how many pieces.
struct Port {
    QSerialPort port;
    QByteArray received;
    int pieces = 0;
    QList<QSerialPort::SerialPortError> errors;

    bool open(const QString &path)
    {
        port.setPortName(path);
        QObject::connect(&port, &QSerialPort::readyRead, [this] {
            received += port.readAll();
            ++pieces;
        });
        QObject::connect(&port, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
            if (e != QSerialPort::NoError)
                errors.append(e);
        });
        return port.open(QIODevice::ReadWrite) && port.setBaudRate(921600);
    }

    // Writes a request and waits until `length` reply bytes came (or the deadline).
    QByteArray ask(const QByteArray &request, int length, int deadlineMs = 2000)
    {
        received.clear();
        pieces = 0;
        port.write(request);
        (void)QTest::qWaitFor([&] { return received.size() >= length; }, deadlineMs);
        return received;
    }
};

// Writes a request that gets no reply: once the unit has taken it, waits a
// little for bytes that must not come, and returns what came. Nothing when the
// unit never took the request.
std::optional<QByteArray> askUnanswered(SimUnit &sim, Port &port, const QByteArray &request)
{
    const qsizetype taken = sim.requestLog().size();
    port.received.clear();
    port.port.write(request);
    if (!QTest::qWaitFor([&] { return sim.requestLog().size() > taken; }, 2000))
        return std::nullopt;
    (void)QTest::qWaitFor([&] { return !port.received.isEmpty(); }, 100);
    return port.received;
}

// The times of the simulated unit's --timestamps log lines of one direction
// ("<-" a request received, "->" a reply written), in its own milliseconds.
QList<double> loggedTimes(const QByteArray &log, const char *direction)
{
    QList<double> times;
    for (const QByteArray &line : log.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        bool ok = false;
        const double ms = words.value(0).toDouble(&ok);
        if (ok && words.value(1) == direction)
            times.append(ms);
    }
    return times;
}
} // namespace

class SimSerialUnitTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void identifiesInNormalAndProgrammingMode();
    void requestWrittenInPiecesIsOneRequest();
    void faultsShapeTheReply_data();
    void faultsShapeTheReply();
    void faultCanBeSetForOneRequest();
    void silentUnitAnswersNothing();
    void firmwareImageOptionJudgesTheUpload();
    void delayedReplyComesLate();
    void delaysCountOnTheClockGiven();
    void lineSpeedEmulationPacesTheReply();
    void portClosedAndOpenedAgain();
    void unplugClosesTheTerminalAndRemovesTheLink();
    void programPrintsItsLinkAndCleansUp();
    void lateReplyOptions_data();
    void lateReplyOptions();
    void heldReplyKeepsItsPauseAfterAStall();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimUnit> m_sim;
    std::unique_ptr<Port> m_port;
};

void SimSerialUnitTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_sim = std::make_unique<SimUnit>();
    QVERIFY2(m_sim->start(m_dir->path()), qPrintable(m_sim->errorString()));
    QCOMPARE(m_sim->linkPath(), m_dir->filePath(QStringLiteral("ttyUSB-sim0")));
    QVERIFY(QFileInfo(m_sim->linkPath()).isSymLink());
    m_port = std::make_unique<Port>();
    QVERIFY2(m_port->open(m_sim->linkPath()), qPrintable(m_port->port.errorString()));
}

void SimSerialUnitTest::cleanup()
{
    m_port.reset();
    m_sim.reset();
    m_dir.reset();
}

void SimSerialUnitTest::identifiesInNormalAndProgrammingMode()
{
    QCOMPARE(m_port->ask("VV", 3), QByteArray("TD\x0c"));
    m_sim->setRevision(11);
    QCOMPARE(m_port->ask("V", 3), QByteArray("TD\x0b"));
    m_sim->setProgrammingMode(true);
    QCOMPARE(m_port->ask("VV", 2), QByteArray("22"));
    QCOMPARE(m_sim->requestLog(), (QList<QByteArray>{"VV", "V", "VV"}));
}

void SimSerialUnitTest::requestWrittenInPiecesIsOneRequest()
{
    // Light 2 at x 100, y 40, radius 3, txt 1, val 0, page 3, pos 4, type 25.
    const QByteArray packet = QByteArray::fromHex("776c026428030100030419" "4f");
    QSignalSpy requests(m_sim.get(), &SimUnit::requestReceived);
    // This test may look at the first piece late: the unit keeps it.
    m_sim->setStaleRequestMs(60000);
    m_port->port.write(packet.left(5));
    QVERIFY(QTest::qWaitFor([&] { return m_sim->pendingInputSize() == 5; }, 1000));
    QVERIFY(requests.isEmpty());
    QCOMPARE(m_port->ask(packet.mid(5), 1), QByteArray("O"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(m_sim->requestLog(), QList<QByteArray>{packet});

    QCOMPARE(m_port->ask(QByteArray::fromHex("77730000000200" "4f"), 1), QByteArray("O"));
    QCOMPARE(m_port->ask("rl", 20),
             QByteArray::fromHex("6c02" "010000000000000000" "026428030100030419"));
}

void SimSerialUnitTest::faultsShapeTheReply_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("wrongLetter");
    QTest::addColumn<int>("shortReply");
    QTest::addColumn<QByteArray>("junk");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("wrong letter, ack") << QByteArray("sl") << 1 << 0 << QByteArray() << QByteArray("?");
    QTest::newRow("wrong letter, identify") << QByteArray("VV") << 1 << 0 << QByteArray() << QByteArray("?D\x0c");
    QTest::newRow("short identify") << QByteArray("VV") << 0 << 1 << QByteArray() << QByteArray("TD");
    QTest::newRow("short back-light read") << QByteArray("rf") << 0 << 1 << QByteArray() << QByteArray();
    QTest::newRow("trailing junk") << QByteArray("sr") << 0 << 0 << QByteArray("ZZ") << QByteArray("OZZ");
}

void SimSerialUnitTest::faultsShapeTheReply()
{
    QFETCH(QByteArray, request);
    QFETCH(int, wrongLetter);
    QFETCH(int, shortReply);
    QFETCH(QByteArray, junk);
    QFETCH(QByteArray, expected);
    Faults f;
    f.wrongLetter = wrongLetter;
    f.shortReply = shortReply;
    f.trailingJunk = junk;
    m_sim->setFaults(f);
    QSignalSpy replies(m_sim.get(), &SimUnit::replySent);
    if (expected.isEmpty()) {
        const auto received = askUnanswered(*m_sim, *m_port, request);
        QVERIFY(received);
        QCOMPARE(*received, expected);
    } else {
        QCOMPARE(m_port->ask(request, int(expected.size())), expected);
    }
    QCOMPARE(replies.size(), 1);

    // A split reply arrives whole, in two pieces.
    f = Faults();
    f.splitReply = true;
    m_sim->setFaults(f);
    QCOMPARE(m_port->ask("ri", 16).size(), 16);
    QVERIFY(m_port->pieces >= 2);
}

void SimSerialUnitTest::faultCanBeSetForOneRequest()
{
    connect(m_sim.get(), &SimUnit::requestReceived, this, [this](const QByteArray &r) {
        Faults f;
        f.wrongLetter = r == "sr";
        m_sim->setFaults(f);
    });
    QCOMPARE(m_port->ask("sl", 1), QByteArray("O"));
    QCOMPARE(m_port->ask("sr", 1), QByteArray("?"));
    QCOMPARE(m_port->ask("sr", 1), QByteArray("?"));
    QCOMPARE(m_port->ask("VV", 3), QByteArray("TD\x0c"));
}

void SimSerialUnitTest::silentUnitAnswersNothing()
{
    Faults f;
    f.silent = true;
    m_sim->setFaults(f);
    const auto received = askUnanswered(*m_sim, *m_port, "wf\x05");
    QVERIFY(received);
    QCOMPARE(*received, QByteArray());
    QCOMPARE(m_sim->requestLog(), QList<QByteArray>{"wf\x05"});
    QCOMPARE(m_sim->state().backLight, 10); // not taken either
    m_sim->setFaults(Faults());
    QCOMPARE(m_port->ask("wf\x05", 1), QByteArray("O"));
    QCOMPARE(m_sim->state().backLight, 5);
}

void SimSerialUnitTest::delayedReplyComesLate()
{
    Faults f;
    f.delayMs = 120;
    m_sim->setFaults(f);
    QElapsedTimer t;
    t.start();
    QCOMPARE(m_port->ask("sl", 1), QByteArray("O"));
    QVERIFY(t.elapsed() >= 110);
}

// On a clock of the test's own, a reply leaves at the moment its delay ends,
// counted from when the unit took the request, and not before, however long the test
// takes meanwhile; the unit tells when its next piece is due.
void SimSerialUnitTest::delaysCountOnTheClockGiven()
{
    qint64 now = 5000;
    m_sim->setClock([&] { return now; });
    Faults f;
    f.delayMs = 100;
    f.splitReply = true;
    m_sim->setFaults(f);
    QList<qint64> written;
    connect(m_sim.get(), &SimUnit::replyWritten, this, [&] { written.append(now); });
    m_port->port.write("VV");
    QVERIFY(QTest::qWaitFor([&] { return !m_sim->requestLog().isEmpty(); }, 2000));
    QCOMPARE(m_sim->nextReplyDueMs(), std::optional<qint64>(5100));
    now = 5100;
    QVERIFY(QTest::qWaitFor([&] { return written.size() == 1; }, 2000));
    QCOMPARE(m_sim->nextReplyDueMs(), std::optional<qint64>(5100 + SimUnit::SplitPauseMs));
    now = 6000;
    QVERIFY(QTest::qWaitFor([&] { return m_port->received.size() >= 3; }, 2000));
    QCOMPARE(m_port->received, QByteArray("TD\x0c"));
    QCOMPARE(written, (QList<qint64>{5100, 6000}));
    QCOMPARE(m_sim->nextReplyDueMs(), std::nullopt);
}

void SimSerialUnitTest::lineSpeedEmulationPacesTheReply()
{
    // Four replies of 231 bytes: 924 bytes x 10 bits at 921600 baud, about 10 ms.
    m_sim->setLineSpeedEmulation(true);
    QElapsedTimer t;
    t.start();
    m_port->port.write("rz");
    m_port->received.clear();
    for (int i = 0; i < 3; ++i)
        m_port->port.write("rz");
    QVERIFY(QTest::qWaitFor([&] { return m_port->received.size() >= 4 * 231; }, 2000));
    QVERIFY2(t.nsecsElapsed() >= 4LL * 231 * 10 * 1000000000LL / 921600,
             qPrintable(QString::number(t.nsecsElapsed())));
    QCOMPARE(m_port->received.size(), 4 * 231);
}

void SimSerialUnitTest::portClosedAndOpenedAgain()
{
    // The program disconnects and connects again without the unit being unplugged.
    QCOMPARE(m_port->ask("VV", 3), QByteArray("TD\x0c"));
    m_port.reset();
    QVERIFY(m_sim->isPlugged());
    Port again;
    QVERIFY(again.open(m_sim->linkPath()));
    QCOMPARE(again.ask("VV", 3), QByteArray("TD\x0c"));
    QVERIFY(again.errors.isEmpty());
}

void SimSerialUnitTest::unplugClosesTheTerminalAndRemovesTheLink()
{
    QCOMPARE(m_port->ask("wf\x09", 1), QByteArray("O"));
    const QString link = m_sim->linkPath();
    QSignalSpy unplugged(m_sim.get(), &SimUnit::unplugged);
    m_sim->unplug();
    QCOMPARE(unplugged.size(), 1);
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(!m_sim->isPlugged());
    // The open port finds its terminal gone.
    QVERIFY(QTest::qWaitFor([&] { return !m_port->errors.isEmpty(); }, 2000));
    QVERIFY(m_port->errors.contains(QSerialPort::ReadError)
            || m_port->errors.contains(QSerialPort::ResourceError));
    m_port->port.close();

    // Plugged in again, the unit is back at the same path with its state.
    QVERIFY(m_sim->start());
    QCOMPARE(m_sim->linkPath(), link);
    Port again;
    QVERIFY(again.open(link));
    QCOMPARE(again.ask("rf", 1), QByteArray("\x09"));
}

void SimSerialUnitTest::programPrintsItsLinkAndCleansUp()
{
    QTemporaryDir dir;
    QProcess sim;
    sim.start(QStringLiteral(KV7_SIM_PROGRAM),
              {"--dir", dir.path(), "--revision", "11", "--quiet"});
    QVERIFY(QTest::qWaitFor([&] { return sim.canReadLine(); }, 10000));
    const QString link = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QCOMPARE(link, dir.filePath(QStringLiteral("ttyUSB-sim0")));
    Port port;
    QVERIFY(port.open(link));
    QCOMPARE(port.ask("VV", 3), QByteArray("TD\x0b"));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());
}

// With --firmware-image the program knows the image a complete upload
// delivers: an upload cut off after two of three blocks and ended by "E" is
// logged as incomplete and not kept, as the saved state tells.
void SimSerialUnitTest::firmwareImageOptionJudgesTheUpload()
{
    QTemporaryDir dir;
    const QString imageFile = dir.filePath(QStringLiteral("image.bin"));
    const QString stateFile = dir.filePath(QStringLiteral("state.json"));
    QByteArray image(3 * 256, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 3 + 1);
    {
        QFile f(imageFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    QProcess sim;
    sim.start(QStringLiteral(KV7_SIM_PROGRAM),
              {"--dir", dir.path(), "--revision", "11", "--firmware-image", imageFile, "--save-state", stateFile});
    QVERIFY(QTest::qWaitFor([&] { return sim.canReadLine(); }, 10000));
    const QString link = QString::fromLocal8Bit(sim.readLine()).trimmed();
    Port port;
    QVERIFY(port.open(link));
    const auto block = [&](int k) {
        const QByteArray data = image.mid(k * 256, 256);
        return QByteArray("B") + char(data.size() >> 8) + char(data.size() & 0xFF) + 'F' + data;
    };
    QCOMPARE(port.ask(QByteArray("\x1B\x1B", 2), 1), QByteArray("O"));
    QCOMPARE(port.ask("e", 1), QByteArray("\r"));
    QCOMPARE(port.ask(QByteArray("A\x00\x00", 3), 1), QByteArray("\r"));
    QCOMPARE(port.ask(block(0), 1), QByteArray("\r"));
    QCOMPARE(port.ask(QByteArray("A\x00\x80", 3), 1), QByteArray("\r"));
    QCOMPARE(port.ask(block(1), 1), QByteArray("\r"));
    QCOMPARE(port.ask("E", 1), QByteArray("\r"));
    QCOMPARE(port.ask("VV", 3), QByteArray("TD\x0b"));  // no new revision
    port.port.close();
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QVERIFY(sim.readAllStandardError().contains("ended an incomplete firmware upload"));
    UnitState saved;
    QVERIFY(saved.load(stateFile));
    QCOMPARE(saved.incompleteUploadEnds, 1);
    QCOMPARE(saved.firmwareUploads, 0);
    QVERIFY(saved.firmware.isEmpty());
}

void SimSerialUnitTest::lateReplyOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("fromRetry");
    QTest::addColumn<int>("lagMs");
    const QStringList late{"--late-reply", "rf:1:100", "--late-reply-lag"};
    QTest::newRow("lag") << (late + QStringList{"150"}) << false << 150;
    QTest::newRow("from the retry") << (late + QStringList{"60", "--late-reply-from-retry"}) << true << 60;
}

// A reply held behind a late one leaves the chosen lag after it, not the
// default 20 ms; and the late reply can be timed from the request's retry,
// which then gets its own reply behind it. Timed from the unit's own log: this
// process may look at the first reply late, which would shorten the gap.
void SimSerialUnitTest::lateReplyOptions()
{
    QFETCH(QStringList, options);
    QFETCH(bool, fromRetry);
    QFETCH(int, lagMs);
    QTemporaryDir dir;
    QProcess sim;
    sim.start(QStringLiteral(KV7_SIM_PROGRAM), QStringList{"--dir", dir.path(), "--timestamps"} + options);
    QVERIFY(QTest::qWaitFor([&] { return sim.canReadLine(); }, 10000));
    Port port;
    QVERIFY(port.open(QString::fromLocal8Bit(sim.readLine()).trimmed()));
    port.port.write("rf");
    if (fromRetry) {
        QVERIFY(!QTest::qWaitFor([&] { return !port.received.isEmpty(); }, 250));  // waits for the retry
        port.port.write("rf");
    } else {
        port.port.write("wf\x05");
    }
    QVERIFY(QTest::qWaitFor([&] { return port.received.size() >= 2; }, 5000));
    QCOMPARE(port.received, fromRetry ? QByteArray("\x0a\x0a") : QByteArray("\x0aO"));

    QList<double> requests, replies;
    QByteArray log;
    QVERIFY(QTest::qWaitFor([&] {
        log += sim.readAllStandardError();
        requests = loggedTimes(log, "<-");
        replies = loggedTimes(log, "->");
        return requests.size() >= 2 && replies.size() >= 2;
    }, 5000));
    const QString times = QString::fromLatin1(log);
    const double heldFrom = fromRetry ? requests.at(1) : requests.at(0);
    // The unit's timer may round its start down by a millisecond. No upper
    // bound here: on a loaded machine the unit's process itself may run late
    // (heldReplyKeepsItsPauseAfterAStall bounds the pause exactly, on a clock
    // the test holds).
    QVERIFY2(replies.at(0) - heldFrom >= 100 - 1, qPrintable(times));
    QVERIFY2(replies.at(1) - replies.at(0) >= lagMs - 1, qPrintable(times));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));

    QProcess bad;
    bad.start(QStringLiteral(KV7_SIM_PROGRAM), {"--dir", dir.path(), "--late-reply", "rf:1:100", "--late-reply-lag", "x"});
    QVERIFY(bad.waitForFinished(10000));
    QVERIFY(bad.exitCode() != 0);
}

// The pause before a reply held behind a late one counts from the write of the
// reply before it: a unit whose thread was held up past both replies' time
// still leaves the pause between them, and never sends them back to back. On
// the unit's own clock, which the test holds, every write is stamped exactly.
void SimSerialUnitTest::heldReplyKeepsItsPauseAfterAStall()
{
    qint64 now = 1000;
    m_sim->setClock([&] { return now; });
    Faults f;
    f.lateRequest = "rf";
    f.lateMs = 100;
    f.lateFollowMs = 150;
    m_sim->setFaults(f);
    QList<qint64> written;
    connect(m_sim.get(), &SimUnit::replyWritten, this, [&] { written.append(now); });
    m_port->port.write("rf");
    m_port->port.write("wf\x05");
    QVERIFY(QTest::qWaitFor([&] { return m_sim->requestLog().size() == 2; }, 2000));
    QCOMPARE(m_sim->nextReplyDueMs(), std::optional<qint64>(1100));
    now = 1400;  // past the late reply's time and the next one's
    QVERIFY(QTest::qWaitFor([&] { return written.size() == 1; }, 2000));
    QCOMPARE(m_sim->nextReplyDueMs(), std::optional<qint64>(1400 + 150));
    now = 1550;
    QVERIFY(QTest::qWaitFor([&] { return m_port->received.size() >= 2; }, 2000));
    QCOMPARE(m_port->received, QByteArray("\x0aO"));
    QCOMPARE(written, (QList<qint64>{1400, 1550}));
}

QTEST_GUILESS_MAIN(SimSerialUnitTest)
#include "tst_sim_serial_unit.moc"
