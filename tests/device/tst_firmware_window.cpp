// The firmware upgrade from the main window against the simulated unit: uploads
// compared byte for byte on the unit, every refusal with nothing on the wire, a
// unit that stops answering half-way and the retry, requests queued during an
// upload, the update offer's Yes, and a unit found in programming mode.
#include "FirmwareFixture.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {
qsizetype indexOf(const QList<QByteArray> &log, const QByteArray &request, qsizetype from = 0)
{
    return log.indexOf(request, from);
}
} // namespace

class FirmwareWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void uploadReachesTheUnit_data();
    void uploadReachesTheUnit();
    void refusedWithNothingSent_data();
    void refusedWithNothingSent();
    void unitStopsAnsweringThenRetry();
    void givenUpRequestEndsTheUpload_data();
    void givenUpRequestEndsTheUpload();
    void requestsDuringUploadWaitForE();
    void updateOfferYesEndToEnd();
    void unitInProgrammingModeIdentifiedOnce();
    void hiddenProgrammingButtons();

private:
    std::unique_ptr<FirmwareFixture> f;
};

void FirmwareWindowTest::init()
{
    f = std::make_unique<FirmwareFixture>();
    QVERIFY(f->start());
}

void FirmwareWindowTest::cleanup()
{
    f.reset();
}

void FirmwareWindowTest::uploadReachesTheUnit_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("300") << 300;
    QTest::newRow("512: whole blocks") << 512;
    QTest::newRow("65536") << 65536;
    QTest::newRow("256 x 511 + 1") << 130817;
}

void FirmwareWindowTest::uploadReachesTheUnit()
{
    QFETCH(int, size);
    const QByteArray image = TestImage(size);
    const int blocks = (size + 255) / 256;
    FirmwareFixture::useImage(image);
    QVERIFY(f->connectAndSettle());
    VOZErod *w = f->window;
    f->sim.clearLog();
    QList<int> bar;
    QObject::connect(w->FWProg, &QProgressBar::valueChanged, w, [&](int v) { bar << v; });

    w->FWUpdate->click();
    QVERIFY(w->Upgrading);
    QCOMPARE(w->FWProg->maximum(), 2 * blocks);
    QVERIFY(!w->ReadBtn->isEnabled());
    QVERIFY(f->waitFor([&] { return f->sim.state().firmwareUploads == 1 && f->linkIdle() && f->requestCount("sr") > 0; },
                       60000));

    QCOMPARE(f->sim.state().firmware.size(), image.size());
    QVERIFY(f->sim.state().firmware == image);
    QCOMPARE(f->sim.state().incompleteUploadEnds, 0);
    const QList<QByteArray> log = f->requestsWithoutRetries();
    const QList<QByteArray> upload = ExpectedUpload(image);
    QList<QByteArray> expected{kEscapeBytes, "V"};
    expected << upload << "E" << "VV" << "sl";
    QCOMPARE(log.mid(0, expected.size()), expected);
    QVERIFY(f->messages.isEmpty());
    QVERIFY(!w->Upgrading);
    // One step per acknowledgement of "e" and every request but the last, then
    // empty once "E" is acknowledged.
    QList<int> steps;
    for (int v = 1; v <= 2 * blocks; ++v)
        steps << v;
    QCOMPARE(bar, steps << 0);
    QCOMPARE(w->FWProg->value(), 0);
    QVERIFY(w->ReadBtn->isEnabled() && w->LeftC->isEnabled());
}

void FirmwareWindowTest::refusedWithNothingSent_data()
{
    QTest::addColumn<int>("imageSize");   // -1: the build carries none
    QTest::addColumn<QString>("unit");    // "none", "identifying", "upgrading", "ready"
    QTest::addColumn<QString>("message");
    QTest::newRow("no image") << -1 << "ready" << "This copy of the program has no firmware built in, so the firmware cannot be updated.";
    QTest::newRow("empty image") << 0 << "ready" << "The firmware built into this program is empty; nothing was sent to the display.";
    QTest::newRow("131073 bytes") << 131073 << "ready"
                                  << "The firmware built into this program is larger than the display can hold (131072 bytes); nothing was sent to the display.";
    QTest::newRow("no unit") << 300 << "none" << "No display is connected. Connect the display, then update the firmware.";
    QTest::newRow("unit still identifying") << 300 << "identifying" << "No display is connected. Connect the display, then update the firmware.";
    QTest::newRow("upload under way") << 300 << "upgrading" << "A firmware update is already under way.";
}

void FirmwareWindowTest::refusedWithNothingSent()
{
    QFETCH(int, imageSize);
    QFETCH(QString, unit);
    QFETCH(QString, message);
    FirmwareFixture::useImage(imageSize < 0 ? std::nullopt : std::optional(TestImage(imageSize)));
    VOZErod *w = f->window;
    if (unit == "ready" || unit == "upgrading") {
        QVERIFY(f->connectAndSettle());
    } else if (unit == "identifying") {
        f->sim.setFaults({.delayMs = 300});  // the identification's answer is on its way
        Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
        w->ConButton_Action();
        QVERIFY(f->waitFor([&] { return w->Sline->CurrentPacket != nullptr; }));
    }
    if (unit == "upgrading")
        w->Upgrading = true;  // as while an upload is queued
    const QList<QByteArray> logBefore = f->sim.requestLog();
    const QList<PacketPtr> queueBefore = w->Sline->Packets;
    const PacketPtr outstandingBefore = w->Sline->CurrentPacket;
    const int barBefore = w->FWProg->value();

    w->FWUpdate_Action();
    QCOMPARE(w->Sline->Packets, queueBefore);
    QCOMPARE(w->Sline->CurrentPacket, outstandingBefore);
    QVERIFY(f->waitFor([&] { return !f->messages.isEmpty(); }));
    QCOMPARE(f->messages, QStringList{message});
    QCOMPARE(w->Sline->Packets, queueBefore);
    QCOMPARE(w->Upgrading, unit == "upgrading");
    QCOMPARE(w->FWProg->value(), barBefore);
    if (unit != "identifying")
        QCOMPARE(f->sim.requestLog(), logBefore);
    for (const QByteArray &r : f->sim.requestLog())
        QVERIFY2(r != kEscapeBytes && r != "V" && r != "e", r.constData());
    QVERIFY(!f->sim.state().programmingMode);
}

// The unit stops answering at block 7: the link gives up, the user gets one
// message, the window is idle again, no "E" went to the half-programmed unit,
// and a second attempt finds it in programming mode and completes.
void FirmwareWindowTest::unitStopsAnsweringThenRetry()
{
    const QByteArray image = TestImage(16 * 256 + 100);
    FirmwareFixture::useImage(image);
    QVERIFY(f->connectAndSettle());
    VOZErod *w = f->window;
    f->sim.state().stopAckFromBlock = 7;
    f->sim.clearLog();

    w->StartUpgrade();
    QVERIFY(f->waitFor([&] { return !f->messages.isEmpty(); }, 20000));
    QVERIFY(!f->waitFor([&] { return f->messages.size() > 1; }, 300));
    QCOMPARE(f->messages, QStringList{kUploadGaveUp});
    QVERIFY(!w->Upgrading);
    QCOMPARE(w->FWProg->value(), 0);
    QVERIFY(f->linkIdle());
    QVERIFY(w->Sline->Opened && w->Sline->PMode);
    const QList<QByteArray> log = f->sim.requestLog();
    QCOMPARE(log.count("E"), 0);
    QCOMPARE(log.count(QByteArray("A\x03\x80", 3)), 11);  // block 7's address, tried 11 times
    QVERIFY(f->sim.state().programmingMode);
    QCOMPARE(f->sim.state().incompleteUploadEnds, 0);
    QCOMPARE(f->sim.state().firmwareUploads, 0);

    f->sim.clearLog();
    f->messages.clear();
    w->StartUpgrade();
    QVERIFY(w->Upgrading);
    QVERIFY(f->waitFor([&] { return f->sim.state().firmwareUploads == 1 && f->linkIdle() && f->requestCount("sr") > 0; },
                       20000));
    const QList<QByteArray> retry = f->sim.requestLog();
    QCOMPARE(retry.value(0), QByteArray("e"));  // already in programming mode: no escape bytes, no "V"
    QCOMPARE(retry.count(kEscapeBytes), 0);
    QCOMPARE(retry.count("V"), 0);
    QVERIFY(f->sim.state().firmware == image);
    QCOMPARE(f->sim.state().incompleteUploadEnds, 0);
    QVERIFY(f->messages.isEmpty());
    QVERIFY(!w->Upgrading);
}

void FirmwareWindowTest::givenUpRequestEndsTheUpload_data()
{
    QTest::addColumn<QByteArray>("ignored");  // the request the unit does not answer
    QTest::addColumn<bool>("closesLink");
    QTest::newRow("escape bytes") << kEscapeBytes << false;
    QTest::newRow("V") << QByteArray("V") << true;
    QTest::newRow("e") << QByteArray("e") << false;
    QTest::newRow("A of block 1") << QByteArray("A\x00\x80", 3) << false;
    QTest::newRow("B of block 1") << QByteArray("B\x01\x00", 3) << false;
    QTest::newRow("E") << QByteArray("E") << false;
}

// Whichever request of an upgrade the link gives up: one message, the window
// idle again, and a second attempt completes: Update Firmware again, or, when
// the lost "V" closed the link, the offer made on reconnecting to the unit left
// in programming mode.
void FirmwareWindowTest::givenUpRequestEndsTheUpload()
{
    QFETCH(QByteArray, ignored);
    QFETCH(bool, closesLink);
    const QByteArray image = TestImage(3 * 256);
    FirmwareFixture::useImage(image);
    QVERIFY(f->connectAndSettle());
    VOZErod *w = f->window;
    f->sim.clearLog();
    // "B of block 1" is told apart by its length bytes and the block's first data byte.
    const QByteArray blockOneStart = TestImage(257).mid(256, 1);
    const auto matches = [&](const QByteArray &r) {
        if (ignored.startsWith('B'))
            return r.startsWith(ignored) && r.mid(4, 1) == blockOneStart;
        return r == ignored;
    };
    f->ignore = matches;

    w->StartUpgrade();
    QVERIFY(f->waitFor([&] { return !f->messages.isEmpty(); }, 20000));
    QVERIFY(!f->waitFor([&] { return f->messages.size() > 1; }, 300));
    QCOMPARE(f->messages, QStringList{kUploadGaveUp});
    QVERIFY(!w->Upgrading);
    QCOMPARE(w->FWProg->value(), 0);  // also when "E" itself was lost
    QVERIFY(f->linkIdle());
    QCOMPARE(w->Sline->Opened, !closesLink);
    const QList<QByteArray> log = f->sim.requestLog();
    QCOMPARE(std::count_if(log.begin(), log.end(), matches), 11);  // tried 11 times
    QCOMPARE(f->sim.state().incompleteUploadEnds, 0);
    QCOMPARE(f->sim.state().firmwareUploads, 0);

    f->ignore = nullptr;
    f->messages.clear();
    if (closesLink) {
        QVERIFY(f->sim.state().programmingMode);
        Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
        w->ConButton_Action();
        QVERIFY(f->waitFor([&] { return f->questions.size() == 1; }));
    } else {
        w->StartUpgrade();
        QVERIFY(w->Upgrading);
    }
    QVERIFY(f->waitFor([&] { return f->sim.state().firmwareUploads == 1 && f->linkIdle() && f->requestCount("sr") > 0; },
                       20000));
    QVERIFY(f->sim.state().firmware == image);
    QCOMPARE(f->sim.state().incompleteUploadEnds, 0);
    QVERIFY(f->messages.isEmpty());
    QVERIFY(!w->Upgrading);
    QVERIFY(w->ReadBtn->isEnabled());
}

// A back-light move and a menu key during the upload wait behind it: "E" goes out
// right after the last block, and they reach the unit only after it.
void FirmwareWindowTest::requestsDuringUploadWaitForE()
{
    const QByteArray image = TestImage(40 * 256);
    FirmwareFixture::useImage(image);
    QVERIFY(f->connectAndSettle());
    VOZErod *w = f->window;
    f->sim.clearLog();
    const int level = w->BL->value() == 15 ? 14 : 15;

    w->StartUpgrade();
    QVERIFY(f->waitFor([&] { return w->FWProg->value() >= 4; }));
    w->BL->setValue(level);
    w->LeftC_Action();  // the key buttons are disabled during an upload
    QVERIFY(f->waitFor([&] { return f->sim.state().firmwareUploads == 1 && f->linkIdle() && f->requestCount("sr") > 0; },
                       20000));

    const QList<QByteArray> log = f->requestsWithoutRetries();
    const QList<QByteArray> upload = ExpectedUpload(image);
    const qsizetype lastBlock = indexOf(log, upload.last());
    const qsizetype e = indexOf(log, "E");
    const qsizetype backLight = indexOf(log, QByteArray("wf") + char(level));
    const qsizetype key = indexOf(log, "<<");
    QVERIFY(lastBlock > 0);
    QCOMPARE(e, lastBlock + 1);
    QVERIFY2(backLight > e, "back-light before E");
    QVERIFY2(key > e, "key before E");
    QVERIFY(f->sim.state().firmware == image);
    QCOMPARE(f->sim.state().backLight, level);
    QCOMPARE(f->sim.state().menuKeys, QList<QByteArray>{"<<"});
    QVERIFY(!w->Upgrading);
    QVERIFY(f->messages.isEmpty());
}

// Old firmware: the offer, Yes, the Com page while the upload runs, "E", "VV",
// the new revision and the read batch.
void FirmwareWindowTest::updateOfferYesEndToEnd()
{
    const QByteArray image = TestImage(3 * 256 + 7);
    FirmwareFixture::useImage(image);
    f->sim.setRevision(11);
    f->sim.state().revisionAfterUpload = 12;
    VOZErod *w = f->window;
    int pageDuringUpload = -1;
    QObject::connect(&f->sim, &kv7sim::SimUnit::requestReceived, w, [&](const QByteArray &r) {
        if (r == "e")
            pageDuringUpload = w->Pages->currentIndex();
    });
    QVERIFY(f->connectAndSettle(20000));

    QCOMPARE(f->questions.size(), 1);
    QCOMPARE(pageDuringUpload, 3);
    QVERIFY(f->sim.state().firmware == image);
    QCOMPARE(f->sim.state().revision, 12);
    const QList<QByteArray> log = f->requestsWithoutRetries();
    QList<QByteArray> expected{"VV", kEscapeBytes, "V"};
    expected << ExpectedUpload(image) << "E" << "VV" << "sl" << "rg";
    QCOMPARE(log.mid(0, expected.size()), expected);
    QCOMPARE(log.count("sl"), 1);
    QCOMPARE(w->Pages->currentIndex(), 1);
    QVERIFY(w->ReadBtn->isEnabled() && w->WriteBtn->isEnabled());
    QVERIFY(!w->Upgrading);
    QVERIFY(f->messages.isEmpty());
}

// The link brings a unit found in programming mode back with its own "E" and
// "VV"; the acknowledged "E" queues no second "VV", so the unit is read once.
void FirmwareWindowTest::unitInProgrammingModeIdentifiedOnce()
{
    f->sim.setProgrammingMode(true);
    VOZErod *w = f->window;
    w->FWProg->setValue(9);
    w->UpdateButtons(false);
    QVERIFY(f->connectAndSettle());
    QVERIFY(!f->waitFor([&] { return f->requestsWithoutRetries().count("sl") > 1; }, 300));
    const QList<QByteArray> log = f->requestsWithoutRetries();
    QCOMPARE(log.mid(0, 4), (QList<QByteArray>{"VV", "E", "VV", "sl"}));
    QCOMPARE(log.count("VV"), 2);
    QCOMPARE(log.count("sl"), 1);
    QCOMPARE(w->FWProg->value(), 0);
    QVERIFY(w->LeftC->isEnabled());
    QVERIFY(!w->Sline->PMode);
}

void FirmwareWindowTest::hiddenProgrammingButtons()
{
    VOZErod *w = f->window;
    QVERIFY(!w->PRGBut->isVisible() && !w->ExitBut->isVisible());
    w->PRGBut->setVisible(true);
    w->PRGBut_Open();
    QVERIFY(!w->PRGBut->isVisible());
    w->PRGBut_Action();
    w->ExitBut_Action();
    QCOMPARE(w->Sline->Packets.size(), 3);
    QCOMPARE(w->Sline->Packets.at(0)->Final, kEscapeBytes);
    QCOMPARE(w->Sline->Packets.at(0)->Type, int(AckO));
    QCOMPARE(w->Sline->Packets.at(1)->Final, QByteArray("V"));
    QCOMPARE(w->Sline->Packets.at(1)->Type, int(Identify));
    QCOMPARE(w->Sline->Packets.at(2)->Final, QByteArray("E"));
    QCOMPARE(w->Sline->Packets.at(2)->Type, int(AckCR));
}

QTEST_MAIN(FirmwareWindowTest)
#include "tst_firmware_window.moc"
