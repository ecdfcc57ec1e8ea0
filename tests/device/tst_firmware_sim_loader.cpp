// The simulated unit's firmware loader as the upgrade tests rely on it: the
// revision after a complete upload, the fault that stops acknowledging from a
// block on (for one upload), the record of an "E" that ends an incomplete
// upload, and the image a complete upload must deliver.
#include "sim/UnitLogic.h"
#include "sim/UnitState.h"

#include <QProcess>
#include <QTest>

using namespace kv7sim;

namespace {
// The loader's answer to a request it takes. A refused request shows as a false result of
// handle(), not as another text.
const QByteArray kCr("\r");

QByteArray address(int block)
{
    // Addresses count in units of two bytes and a block is 256 bytes, so block 2 gives 256, sent
    // as 0x01 0x00.
    const int words = block * 128;
    return QByteArray("A") + char(words >> 8) + char(words & 0xFF);
}

QByteArray data(const QByteArray &block)
{
    // The length goes high byte first: a whole block gives 0x01 0x00, the last 44 bytes of a
    // 300-byte image give 0x00 0x2C.
    return QByteArray("B") + char(block.size() >> 8) + char(block.size() & 0xFF) + 'F' + block;
}

QByteArray image(int size)
{
    QByteArray out(size, '\0');
    // The pattern runs 1, 6, 11 and so on, modulo 256, and starts over with each block.
    for (int i = 0; i < size; ++i)
        out[i] = char(i * 5 + 1);
    return out;
}

void enterProgramming(UnitLogic &logic)
{
    // Entering is answered with "O", unlike the loader requests after it, which get a carriage
    // return.
    QCOMPARE(logic.handle(QByteArray("\x1B\x1B", 2)), QByteArray("O"));
}
} // namespace

class FirmwareSimLoaderTest : public QObject
{
    Q_OBJECT
private slots:
    void revisionAfterCompleteUpload();
    void stopsAcknowledgingForOneUpload();
    void gapMakesTheUploadIncomplete();
    void incompleteEndsSurviveTheStateFile();
    void uploadJudgedAgainstTheExpectedImage_data();
    void uploadJudgedAgainstTheExpectedImage();
    void badOptionValuesRefused_data();
    void badOptionValuesRefused();
};

void FirmwareSimLoaderTest::revisionAfterCompleteUpload()
{
    UnitState state;
    state.revision = 11;
    state.revisionAfterUpload = 14;
    // The logic works on this very state, not on a copy, which is why the tests can read results
    // from it and change it between requests.
    UnitLogic logic(state);
    enterProgramming(logic);
    const QByteArray img = image(300);
    for (const QByteArray &r : {QByteArray("e"), address(0), data(img.left(256)), address(1), data(img.mid(256))})
        QCOMPARE(logic.handle(r), kCr);
    QCOMPARE(logic.handle("E"), kCr);
    QCOMPARE(state.firmware, img);
    QCOMPARE(state.incompleteUploadEnds, 0);
    // The third byte is the revision: 0x0e is the 14 set above, not 11 + 1.
    QCOMPARE(logic.handle("VV"), QByteArray("TD\x0e"));
}

void FirmwareSimLoaderTest::stopsAcknowledgingForOneUpload()
{
    UnitState state;
    state.revision = 11;
    state.stopAckFromBlock = 2;
    UnitLogic logic(state);
    enterProgramming(logic);
    const QByteArray img = image(4 * 256);
    QCOMPARE(logic.handle("e"), kCr);
    for (int k = 0; k < 2; ++k) {
        QCOMPARE(logic.handle(address(k)), kCr);
        QCOMPARE(logic.handle(data(img.mid(k * 256, 256))), kCr);
    }
    // The refusal already falls on the block's address, so its data is never sent. Blocks count
    // from 0: with the fault at 2, blocks 0 and 1 went through.
    QVERIFY(!logic.handle(address(2)));
    QVERIFY(!logic.handle(address(2)));  // a retry is refused too
    QVERIFY(!logic.handle(address(3)));
    QVERIFY(state.uploadRefused);
    // An "E" now would leave a half-written program: recorded, nothing kept.
    QCOMPARE(logic.handle("E"), kCr);
    QCOMPARE(state.incompleteUploadEnds, 1);
    QVERIFY(state.firmware.isEmpty());
    QCOMPARE(state.firmwareUploads, 0);
    // 0x0b is still revision 11, and the unit answers "VV" again, so "E" has ended programming
    // even after an incomplete upload.
    QCOMPARE(logic.handle("VV"), QByteArray("TD\x0b"));

    // The fault is spent: the next upload is answered in full.
    enterProgramming(logic);
    QCOMPARE(logic.handle("e"), kCr);
    // The "e" of the upload after the refused one clears the fault; -1 means none is set.
    QCOMPARE(state.stopAckFromBlock, -1);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(logic.handle(address(k)), kCr);
        QCOMPARE(logic.handle(data(img.mid(k * 256, 256))), kCr);
    }
    QCOMPARE(logic.handle("E"), kCr);
    QCOMPARE(state.firmware, img);
    QCOMPARE(state.incompleteUploadEnds, 1);
    // With no revisionAfterUpload set, a complete upload raises the revision by one, from 11 to 12
    // = 0x0c.
    QCOMPARE(logic.handle("VV"), QByteArray("TD\x0c"));
}

void FirmwareSimLoaderTest::gapMakesTheUploadIncomplete()
{
    UnitState state;
    UnitLogic logic(state);
    enterProgramming(logic);
    const QByteArray img = image(3 * 256);
    QCOMPARE(logic.handle("e"), kCr);
    QCOMPARE(logic.handle(address(0)), kCr);
    QCOMPARE(logic.handle(data(img.left(256))), kCr);
    QCOMPARE(logic.handle(address(2)), kCr);  // block 1 skipped
    QCOMPARE(logic.handle(data(img.mid(512))), kCr);
    // The requests around the gap were acknowledged as usual; the upload is judged only at "E",
    // which is itself acknowledged.
    QCOMPARE(logic.handle("E"), kCr);
    QCOMPARE(state.incompleteUploadEnds, 1);
    QVERIFY(state.firmware.isEmpty());
}

void FirmwareSimLoaderTest::incompleteEndsSurviveTheStateFile()
{
    UnitState state;
    // Any value other than the initial 0 will do, so that a field left out of the JSON would be
    // noticed.
    state.incompleteUploadEnds = 3;
    UnitState back;
    QVERIFY(back.fromJson(state.toJson()));
    QCOMPARE(back.incompleteUploadEnds, 3);
}

void FirmwareSimLoaderTest::uploadJudgedAgainstTheExpectedImage_data()
{
    QTest::addColumn<int>("blocksSent");     // blocks of a 40-block image sent before "E"
    QTest::addColumn<bool>("knowsImage");    // the unit was told the expected image
    QTest::addColumn<int>("changedByte");    // -1, or the offset of a byte sent wrong
    QTest::addColumn<bool>("complete");
    QTest::newRow("whole image") << 40 << true << -1 << true;
    QTest::newRow("cut off after 30 blocks") << 30 << true << -1 << false;
    QTest::newRow("all but the last block") << 39 << true << -1 << false;
    // Byte 5000 lies in block 19 (19 * 256 = 4864). Number and size of the blocks are right, so
    // only comparing the contents can reveal it.
    QTest::newRow("one byte wrong") << 40 << true << 5000 << false;
    // The same 30 blocks as in the second row, but without an expected image there is nothing to
    // measure them against, so they count as complete.
    QTest::newRow("image unknown: any gap-free upload") << 30 << false << -1 << true;
}

// An "E" after less than the expected image (or other bytes) keeps nothing and
// raises no revision; the whole image is kept and raises it.
void FirmwareSimLoaderTest::uploadJudgedAgainstTheExpectedImage()
{
    QFETCH(int, blocksSent);
    QFETCH(bool, knowsImage);
    QFETCH(int, changedByte);
    QFETCH(bool, complete);
    const QByteArray img = image(40 * 256);
    QByteArray sent = img;
    // XOR with a non-zero mask changes the byte whatever its value. The expected image keeps the
    // original, as sent is a separate copy.
    if (changedByte >= 0)
        sent[changedByte] = char(sent.at(changedByte) ^ 0x5A);
    UnitState state;
    state.revision = 11;
    state.revisionAfterUpload = 12;
    if (knowsImage)
        state.expectedFirmware = img;
    UnitLogic logic(state);
    enterProgramming(logic);
    QCOMPARE(logic.handle("e"), kCr);
    for (int k = 0; k < blocksSent; ++k) {
        QCOMPARE(logic.handle(address(k)), kCr);
        QCOMPARE(logic.handle(data(sent.mid(k * 256, 256))), kCr);
    }
    QCOMPARE(logic.handle("E"), kCr);
    QCOMPARE(state.incompleteUploadEnds, complete ? 0 : 1);
    QCOMPARE(state.firmwareUploads, complete ? 1 : 0);
    // In the row with the unknown image this is the 30 * 256 = 7680 bytes that were sent, not the
    // whole image.
    QCOMPARE(state.firmware, complete ? sent.left(blocksSent * 256) : QByteArray());
    QCOMPARE(logic.handle("VV"), complete ? QByteArray("TD\x0c") : QByteArray("TD\x0b"));
}

void FirmwareSimLoaderTest::badOptionValuesRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The revision travels as one byte in the answer to "VV", so 255 is the largest that fits.
    QTest::newRow("revision after upload 256") << QStringList{"--revision-after-upload", "256"};
    QTest::newRow("revision after upload text") << QStringList{"--revision-after-upload", "x"};
    // Blocks run from 0 to 511, so 512 is the first value out of range. The next row refuses -1,
    // though the state uses it for "no fault".
    QTest::newRow("stop from block 512") << QStringList{"--stop-acking-from-block", "512"};
    QTest::newRow("stop from block -1") << QStringList{"--stop-acking-from-block", "-1"};
    QTest::newRow("firmware image missing") << QStringList{"--firmware-image", "/nonexistent/kv7-image.bin"};
}

void FirmwareSimLoaderTest::badOptionValuesRefused()
{
    QFETCH(QStringList, arguments);
    QProcess sim;
    // Runs the simulator as its own process, because the values are refused while its command line
    // is read.
    sim.start(QStringLiteral(KV7_SIM_PROGRAM), arguments + QStringList{"--quiet"});
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 1);
    // The message has to name the option at fault, which is the first argument in each row.
    QVERIFY(sim.readAllStandardError().contains(arguments.first().toLatin1()));
}

QTEST_GUILESS_MAIN(FirmwareSimLoaderTest)
#include "tst_firmware_sim_loader.moc"
