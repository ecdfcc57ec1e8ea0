// Firmware uploads that do not complete, against a simulated unit that knows
// the image a complete upload delivers: the unit never gets "E" after part of
// the image, is offered the upload again when it comes back, takes nothing else
// meanwhile, and the offers never run into an upload.
#include "FirmwareFixture.h"

#include "sim/UnitState.h"

#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <csignal>

namespace {
const QString kOfferAgain = QStringLiteral(
    "The last firmware upload to this Quandrell did not complete. Would you like to upload the firmware again now?");
const QString kRefusedAfterCutOff = QStringLiteral(
    "The last firmware upload did not complete, so the display cannot take this now. "
    "Choose Update Firmware to upload the firmware again.");
const QString kOfferPending =
    QStringLiteral("A firmware update is about to be offered for this display; answer that question.");
constexpr int kCutAtBlock = 30;

QByteArray blockAddress(int block)
{
    const int words = block * 128;
    return QByteArray("A") + char(words >> 8) + char(words & 0xFF);
}
} // namespace

class FirmwareInterruptedTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cutOffUploadOfferedAgain_data();
    void cutOffUploadOfferedAgain();
    void nothingElseReachesAHalfProgrammedUnit_data();
    void nothingElseReachesAHalfProgrammedUnit();
    void unitInNormalModeEndsTheMemory();
    void updateFirmwareDuringOfferPause_data();
    void updateFirmwareDuringOfferPause();
    void reconnectDuringOfferPauseAsksNothing();
    void unplugSignalMidUploadThenPlugBackIn();

private:
    // Connects to the simulated unit and starts an upload of `image`; `cut` runs
    // as soon as block kCutAtBlock's address reaches the unit.
    void startUploadCutAtBlock(const QByteArray &image, const std::function<void()> &cut);
    // Connects (the link's own Connect: nothing happens when already open).
    void connectToSim();
    void waitOnceIdentified(const std::function<void()> &action);

    std::unique_ptr<FirmwareFixture> f;
};

void FirmwareInterruptedTest::init()
{
    f = std::make_unique<FirmwareFixture>();
    QVERIFY(f->start());
}

void FirmwareInterruptedTest::cleanup()
{
    f.reset();
}

void FirmwareInterruptedTest::connectToSim()
{
    Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
    f->window->Sline->Connect();
}

void FirmwareInterruptedTest::startUploadCutAtBlock(const QByteArray &image, const std::function<void()> &cut)
{
    FirmwareFixture::useImage(image);
    f->sim.state().expectedFirmware = image;
    QVERIFY(f->connectAndSettle());
    f->sim.clearLog();
    auto done = std::make_shared<bool>(false);
    QObject::connect(&f->sim, &kv7sim::SimUnit::requestReceived, &f->sim, [this, done, cut](const QByteArray &r) {
        if (*done || r != blockAddress(kCutAtBlock))
            return;
        *done = true;
        QTimer::singleShot(0, f->window, cut);
    });
    f->window->StartUpgrade();
    QVERIFY(f->window->Upgrading);
}

// Runs `action` once, from a timer as a user's click would, inside the pause
// before an offer: 200 ms after the unit has identified itself, before any
// question was asked. Meanwhile the program's clock stands still, so the pause
// cannot end first however slow this machine is.
void FirmwareInterruptedTest::waitOnceIdentified(const std::function<void()> &action)
{
    VOZErod *w = f->window;
    auto *poll = new QTimer(w);
    auto identified = std::make_shared<QElapsedTimer>();
    auto frozenAt = std::make_shared<qint64>(0);
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, w, [this, w, poll, identified, frozenAt, action] {
        if (!w->Sline->isConnected || !f->questions.isEmpty())
            return;
        if (!identified->isValid()) {
            identified->start();
            *frozenAt = Clock::Milliseconds();
        }
        f->skippedMs = *frozenAt - f->clockBase - f->realTime.elapsed();
        if (identified->elapsed() < 200)
            return;
        poll->stop();
        action();
    });
    poll->start();
}

void FirmwareInterruptedTest::cutOffUploadOfferedAgain_data()
{
    QTest::addColumn<QString>("cut");
    QTest::newRow("unplugged") << "unplug";
    QTest::newRow("Disconnect button") << "disconnect";
    QTest::newRow("block given up, then Disconnect") << "give-up";
}

// An upload cut off after 30 of 64 blocks: no "E" reaches the unit, and when it
// comes back in programming mode the program asks; "No" sends nothing and
// disconnects, "Yes" uploads the whole image from programming mode.
void FirmwareInterruptedTest::cutOffUploadOfferedAgain()
{
    QFETCH(QString, cut);
    const QByteArray image = TestImage(64 * 256 - 3);
    VOZErod *w = f->window;
    if (cut == "give-up") {
        f->sim.state().stopAckFromBlock = kCutAtBlock;
        startUploadCutAtBlock(image, [] {});
        QVERIFY(f->waitFor([&] { return !f->messages.isEmpty(); }, 20000));
        QCOMPARE(f->messages, QStringList{kUploadGaveUp});
        QCOMPARE(w->FWProg->value(), 0);
        w->ConButton->click();
    } else {
        startUploadCutAtBlock(image, [this, w, cut] {
            if (cut == "unplug")
                f->sim.unplug();
            else
                w->ConButton->click();
        });
    }
    QVERIFY(f->waitFor([&] { return !w->Sline->Opened && !w->Upgrading; }, 20000));
    QVERIFY(w->Sline->UploadCutOff());
    // The cut-off upload has its own handling: no word of other lost changes.
    QVERIFY(!f->waitFor([&] { return f->messages.size() > (cut == "give-up" ? 1 : 0); }, 300));
    QCOMPARE(f->sim.requestLog().count("E"), 0);
    QVERIFY(f->sim.state().programmingMode);
    QCOMPARE(f->sim.state().firmwareUploads, 0);
    QCOMPARE(f->sim.state().incompleteUploadEnds, 0);

    // The unit comes back; the first offer is declined.
    if (cut == "unplug")
        QVERIFY(f->sim.start(f->dir.path()));
    f->messages.clear();
    f->sim.clearLog();
    f->answerYes = false;
    connectToSim();
    QVERIFY(f->waitFor([&] { return f->questions.size() == 1 && !w->Sline->Opened; }, 10000));
    QCOMPARE(f->questions, QStringList{kOfferAgain});
    QCOMPARE(f->requestsWithoutRetries(), QList<QByteArray>{"VV"});
    QVERIFY(f->sim.state().programmingMode);
    QVERIFY(w->Sline->UploadCutOff());

    // Again, accepted: the whole image, byte for byte, then "E".
    f->sim.clearLog();
    f->answerYes = true;
    connectToSim();
    QVERIFY(f->waitFor([&] { return f->sim.state().firmwareUploads == 1 && f->linkIdle() && f->requestCount("sr") > 0; },
                       60000));
    QList<QByteArray> expected{"VV"};
    expected << ExpectedUpload(image) << "E" << "VV" << "sl";
    const QList<QByteArray> log = f->requestsWithoutRetries();
    QCOMPARE(log.mid(0, expected.size()), expected);
    QVERIFY(f->sim.state().firmware == image);
    QCOMPARE(f->sim.state().incompleteUploadEnds, 0);
    QCOMPARE(f->questions.size(), 2);
    QVERIFY(f->messages.isEmpty());
    QVERIFY(!w->Sline->UploadCutOff());
    QVERIFY(!w->Upgrading);
    QVERIFY(w->ReadBtn->isEnabled());
}

void FirmwareInterruptedTest::nothingElseReachesAHalfProgrammedUnit_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("told");
    QTest::newRow("Revert") << "Revert" << true;
    QTest::newRow("Save") << "Save" << true;
    QTest::newRow("back-light") << "back-light" << false;
    QTest::newRow("menu key") << "key" << true;
    QTest::newRow("Read") << "Read" << true;
    QTest::newRow("Program") << "Program" << true;
    QTest::newRow("read batch") << "ReadSettings" << false;
}

// After a block was given up the link stays open to a unit holding part of an
// image: each of these is refused, and nothing reaches the unit.
void FirmwareInterruptedTest::nothingElseReachesAHalfProgrammedUnit()
{
    QFETCH(QString, action);
    QFETCH(bool, told);
    VOZErod *w = f->window;
    f->sim.state().stopAckFromBlock = kCutAtBlock;
    startUploadCutAtBlock(TestImage(40 * 256), [] {});
    QVERIFY(f->waitFor([&] { return !f->messages.isEmpty(); }, 20000));
    QVERIFY(w->Sline->Opened && w->Sline->UploadCutOff() && f->linkIdle());
    f->messages.clear();
    const qsizetype before = f->sim.requestLog().size();

    if (action == "Revert" || action == "Save")
        w->KT1_Action(action, action);
    else if (action == "back-light")
        w->BL->setValue(w->BL->value() == 15 ? 14 : 15);
    else if (action == "key")
        w->LeftC_Action();
    else if (action == "Read")
        w->ReadBtn_Action();
    else if (action == "ReadSettings")
        w->ReadSettings();
    else
        w->WriteBtn_Action();
    QVERIFY(f->linkIdle());
    QVERIFY(!f->waitFor([&] { return f->sim.requestLog().size() > before; }, 300));
    QCOMPARE(f->messages, told ? QStringList{kRefusedAfterCutOff} : QStringList{});
    QVERIFY(f->sim.state().programmingMode);
    QCOMPARE(f->sim.state().incompleteUploadEnds, 0);
    QVERIFY(w->Sline->Opened);
    // A read that can never be answered holds nothing.
    QVERIFY(!w->LayoutBeingRead());
}

// A unit that identifies itself in normal mode holds no partial image: the
// memory ends, the unit is read back and nothing is refused any more.
void FirmwareInterruptedTest::unitInNormalModeEndsTheMemory()
{
    VOZErod *w = f->window;
    startUploadCutAtBlock(TestImage(40 * 256), [w] { w->ConButton->click(); });
    QVERIFY(f->waitFor([&] { return !w->Sline->Opened; }, 20000));
    QVERIFY(w->Sline->UploadCutOff());
    f->sim.setProgrammingMode(false);
    f->sim.clearLog();
    QVERIFY(f->connectAndSettle());
    QVERIFY(!w->Sline->UploadCutOff());
    QVERIFY(f->questions.isEmpty());
    QCOMPARE(f->sim.requestLog().count("E"), 0);
    w->LeftC_Action();
    QVERIFY(f->waitFor([&] { return f->sim.state().menuKeys.contains("<<"); }));
    QVERIFY(f->messages.isEmpty());
}

void FirmwareInterruptedTest::updateFirmwareDuringOfferPause_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

// Update Firmware in the pause before the old-firmware question is refused, so
// the question never comes up over an upload and "No" never cuts one off.
void FirmwareInterruptedTest::updateFirmwareDuringOfferPause()
{
    QFETCH(bool, answerYes);
    const QByteArray image = TestImage(5 * 256 + 9);
    FirmwareFixture::useImage(image);
    f->sim.state().expectedFirmware = image;
    f->sim.setRevision(11);
    f->answerYes = answerYes;
    VOZErod *w = f->window;
    bool clicked = false;
    waitOnceIdentified([&] {
        clicked = true;
        w->FWUpdate->click();
    });
    connectToSim();
    if (!answerYes) {
        QVERIFY(f->waitFor([&] { return f->questions.size() == 1 && !w->Sline->Opened; }, 10000));
        QVERIFY(clicked);
        QCOMPARE(f->requestsWithoutRetries(), QList<QByteArray>{"VV"});
        QVERIFY(!f->sim.state().programmingMode);
    } else {
        QVERIFY(f->waitFor([&] { return f->sim.state().firmwareUploads == 1 && f->linkIdle() && f->requestCount("sr") > 0; },
                           20000));
        QVERIFY(clicked);
        QCOMPARE(f->requestsWithoutRetries().count(kEscapeBytes), 1);
        QVERIFY(f->sim.state().firmware == image);
    }
    QVERIFY(f->waitFor([&] { return !f->messages.isEmpty(); }));
    QCOMPARE(f->messages, QStringList{kOfferPending});
    QCOMPARE(f->questions.size(), 1);
    QCOMPARE(f->sim.state().incompleteUploadEnds, 0);
    QVERIFY(!w->Upgrading);
}

// The old-firmware offer belongs to the connection it was made for: a reconnect
// during its pause (to a unit with current firmware) gets no question.
void FirmwareInterruptedTest::reconnectDuringOfferPauseAsksNothing()
{
    f->sim.setRevision(11);
    VOZErod *w = f->window;
    bool reconnected = false;
    waitOnceIdentified([&] {
        f->sim.setRevision(12);
        w->Sline->Disconnect();
        connectToSim();
        reconnected = true;
    });
    connectToSim();
    QVERIFY(f->waitFor([&] { return reconnected && f->linkIdle() && f->requestCount("sr") > 0; }, 10000));
    // Well past the first offer's pause.
    QVERIFY(!f->waitFor([&] { return !f->questions.isEmpty(); }, 1500));
    QVERIFY(w->Sline->Opened && w->Sline->isConnected);
    QCOMPARE(w->Sline->ConnectionCount(), 2);
    QVERIFY(w->ReadBtn->isEnabled());
}

// The real simulator program, unplugged by its signal after 30 blocks and
// plugged back in: the program offers the upload again, and the unit ends with
// the whole image; never "E" after part of it.
void FirmwareInterruptedTest::unplugSignalMidUploadThenPlugBackIn()
{
    const QByteArray image = TestImage(64 * 256);
    FirmwareFixture::useImage(image);
    QTemporaryDir simDir;
    const QString imageFile = simDir.filePath(QStringLiteral("image.bin"));
    const QString stateFile = simDir.filePath(QStringLiteral("state.json"));
    {
        QFile out(imageFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(image);
    }
    QProcess sim;
    sim.start(QStringLiteral(KV7_SIM_PROGRAM), {"--dir", simDir.path(), "--quiet", "--firmware-image", imageFile,
                                                "--save-state", stateFile});
    QVERIFY(f->waitFor([&] { return sim.canReadLine(); }, 10000));
    const QString link = QString::fromLocal8Bit(sim.readLine()).trimmed();
    qputenv("KV7_EXTRA_PORTS", link.toLocal8Bit());
    VOZErod *w = f->window;
    connectToSim();
    QVERIFY(f->waitFor([&] { return w->Sline->isConnected && f->linkIdle(); }, 10000));

    // 30 blocks and "e" acknowledged: the bar stands at 61.
    bool signalled = false;
    const QMetaObject::Connection watch = QObject::connect(w->FWProg, &QProgressBar::valueChanged, w, [&](int v) {
        if (!signalled && v >= 2 * kCutAtBlock + 1) {
            signalled = true;
            ::kill(pid_t(sim.processId()), SIGUSR1);
        }
    });
    w->StartUpgrade();
    QVERIFY(f->waitFor([&] { return signalled && !w->Sline->Opened; }, 20000));
    QVERIFY(w->Sline->UploadCutOff());
    ::kill(pid_t(sim.processId()), SIGUSR1);  // plugged back in: the path is printed again
    QVERIFY(f->waitFor([&] { return sim.canReadLine(); }, 10000));
    connectToSim();
    QVERIFY(f->waitFor([&] {
        return f->questions.size() == 1 && w->Sline->isConnected && !w->Sline->PMode && !w->Upgrading && f->linkIdle()
            && w->ReadBtn->isEnabled();
    }, 60000));
    QObject::disconnect(watch);
    QCOMPARE(f->questions, QStringList{kOfferAgain});
    QVERIFY(f->messages.isEmpty());
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    kv7sim::UnitState saved;
    QVERIFY(saved.load(stateFile));
    QCOMPARE(saved.incompleteUploadEnds, 0);
    QCOMPARE(saved.firmwareUploads, 1);
    QVERIFY(saved.firmware == image);
}

QTEST_MAIN(FirmwareInterruptedTest)
#include "tst_firmware_interrupted.moc"
