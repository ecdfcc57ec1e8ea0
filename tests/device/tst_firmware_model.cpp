// The firmware upload without widgets or a port: the image checks, the cutting
// into blocks, the request bytes, the counting of the upload's own
// acknowledgements, when a unit counts as ready for an upgrade, and what the
// link sends while it remembers an upload that was cut off.
#include "ByteList.h"

#include "app/Spec.h"
#include "device/FirmwareImage.h"
#include "device/FirmwareUpload.h"
#include "link/SuperSerial.h"

#include <QFile>
#include <QTest>

namespace {
// An image whose bytes differ from block to block and within a block.
QByteArray image(int size)
{
    QByteArray out(size, '\0');
    // Since 31 is odd, i * 31 takes each of the 256 byte values once within a block, and i / 256
    // shifts the whole pattern by the block's number: byte 0 is 0, byte 256 is (7936 + 1) & 0xFF =
    // 1. Neighbouring blocks therefore differ, and a cut at the wrong offset shows up in a
    // comparison.
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 31 + i / 256) & 0xFF);
    return out;
}

// Reads Packets alone, front to back, so a request held in CurrentPacket is not looked at.
QList<QByteArray> queued(const SuperSerial &link)
{
    QList<QByteArray> out;
    for (const PacketPtr &p : link.Packets)
        out.append(p->Final);
    return out;
}
} // namespace

class FirmwareModelTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this after each test function and each data row. The image source is shared
    // static state, so a source set by one test would otherwise still serve the next.
    void cleanup() { FirmwareImage::ResetSource(); }
    void imageCheck_data();
    void imageCheck();
    void blockCount_data();
    void blockCount();
    void imageReadOnceFromItsSource();
    void builtInImageIsTheFilesBytes();
    void singleRequests();
    void uploadOf300Bytes();
    void uploadRequestEnds_data();
    void uploadRequestEnds();
    void acknowledgementsCountOnlyTheUploadsOwn();
    void droppedRequestsNoLongerMatch();
    void unitReady_data();
    void unitReady();
    void atHeadGoesFirst();
    void cutOffUploadIsRemembered_data();
    void cutOffUploadIsRemembered();
    void onlyUpgradeRequestsAfterCutOff_data();
    void onlyUpgradeRequestsAfterCutOff();
};

namespace {
// A link that has identified a unit; no port is needed to queue and drop.
void openLink(SuperSerial &link)
{
    // Both flags are set by hand, in place of an opened port and an answered identification. The
    // cut-off tests call this a second time to stand for a reconnection.
    link.Opened = true;
    link.isConnected = true;
}
} // namespace

void FirmwareModelTest::cutOffUploadIsRemembered_data()
{
    QTest::addColumn<bool>("uploadStarted");
    QTest::addColumn<QString>("cut");  // "disconnect", "give-up"
    QTest::addColumn<bool>("remembered");
    QTest::newRow("upload, disconnect") << true << "disconnect" << true;
    QTest::newRow("upload, request given up") << true << "give-up" << true;
    QTest::newRow("no upload, disconnect") << false << "disconnect" << false;
    QTest::newRow("no upload, request given up") << false << "give-up" << false;
}

// Losing the link or a request while an upload is under way leaves the memory
// set, also once the link is closed; without an upload nothing is remembered.
void FirmwareModelTest::cutOffUploadIsRemembered()
{
    QFETCH(bool, uploadStarted);
    QFETCH(QString, cut);
    QFETCH(bool, remembered);
    SuperSerial link;
    openLink(link);
    if (uploadStarted) {
        // The upload object lives only inside this branch and is gone before the link is cut, so
        // the memory has to be the link's own, set through UploadStarted().
        FirmwareUpload upload;
        upload.Queue(link, image(600));
        link.UploadStarted();
    } else {
        link.AddPacket(AckO, "sg");
    }
    // An upload that is merely under way does not count as cut off; only the loss below may change
    // the answer.
    QVERIFY(!link.UploadCutOff());
    if (cut == "disconnect") {
        link.Disconnect();
    } else {
        link.SendNext();
        QVERIFY(link.CurrentPacket);
        // One Fail() more than FailLimit makes the link give up. SendNext() is repeated whenever a
        // failed attempt has left no current request, so that each Fail() has one to count
        // against.
        for (int attempt = 0; attempt <= SuperSerial::FailLimit; ++attempt) {
            if (!link.CurrentPacket)
                link.SendNext();
            link.Fail();
        }
        // Giving up one request drops those behind it too: of the seven requests for 600 bytes
        // ("e", then an address and a data request for each of three blocks) none may stay to be
        // sent.
        QVERIFY(link.Packets.isEmpty());
    }
    QCOMPARE(link.UploadCutOff(), remembered);
    // A connection made afterwards still remembers it.
    openLink(link);
    QCOMPARE(link.UploadCutOff(), remembered);
}

void FirmwareModelTest::onlyUpgradeRequestsAfterCutOff_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("sent");
    QTest::newRow("escape bytes") << int(AckO) << QByteArray("\x1B\x1B", 2) << true;
    QTest::newRow("V") << int(Identify) << QByteArray("V") << true;
    QTest::newRow("VV") << int(Identify) << QByteArray("VV") << true;
    QTest::newRow("e") << int(AckCR) << QByteArray("e") << true;
    QTest::newRow("A") << int(AckCR) << FirmwareRequests::Address(3) << true;
    QTest::newRow("B") << int(AckCR) << FirmwareRequests::Data(image(256)) << true;
    QTest::newRow("E") << int(AckCR) << QByteArray("E") << true;
    QTest::newRow("object write") << int(AckO) << (QByteArray("wl") + QByteArray(9, '\1') + 'O') << false;
    // The length is given because the literal holds zero bytes; without it the array would end
    // after \1, at 3 bytes instead of 8.
    QTest::newRow("totals") << int(AckO) << QByteArray("ws\1\0\0\0\0O", 8) << false;
    QTest::newRow("sl") << int(AckO) << QByteArray("sl") << false;
    QTest::newRow("sg") << int(AckO) << QByteArray("sg") << false;
    QTest::newRow("back-light") << int(AckO) << QByteArray("wf\x05") << false;
    QTest::newRow("key") << int(AckO) << QByteArray("<<") << false;
    QTest::newRow("read") << int(ReadBack) << QByteArray("rg") << false;
    // Half of the two-byte request in the first row: the match must cover the whole request, not
    // just its first byte.
    QTest::newRow("one escape byte") << int(AckO) << QByteArray("\x1B") << false;
}

// While an upload is remembered as cut off, a request that is not an upgrade's
// own is dropped, whether it is queued afterwards or already waited; the
// upgrade's requests are sent.
void FirmwareModelTest::onlyUpgradeRequestsAfterCutOff()
{
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, sent);
    SuperSerial link;
    openLink(link);
    // No upload is queued here: the memory comes from UploadStarted() followed by the loss of the
    // link, not from waiting packets.
    link.UploadStarted();
    link.Disconnect();
    QVERIFY(link.UploadCutOff());
    openLink(link);

    link.AddPacket(type, data);
    // The first check happens on queueing: a refused request never enters Packets.
    QCOMPARE(link.Packets.size(), sent ? 1 : 0);
    // Appending straight to Packets goes round the check in AddPacket, so SendNext() has to make
    // its own. In the rows that are sent the queue now holds two equal requests; in the others it
    // holds only this one, and dropping it leaves CurrentPacket null.
    link.Packets.append(std::make_shared<Packet>(type, data));  // waiting from before
    link.SendNext();
    QCOMPARE(link.CurrentPacket != nullptr, sent);
    if (sent)
        QCOMPARE(link.CurrentPacket->Final, data);

    // The closing bracket of a batch never sent still ends its busy state.
    Spec::WaitR = true;
    // "sr" is no upgrade request and is dropped as well, so no answer will come to clear WaitR;
    // dropping it has to do that.
    link.AddPacket(AckO, "sr");
    QVERIFY(!Spec::WaitR);
}

void FirmwareModelTest::imageCheck_data()
{
    QTest::addColumn<int>("size");  // -1: no image at all
    QTest::addColumn<int>("problem");
    QTest::newRow("none built in") << -1 << int(FirmwareImage::Problem::Missing);
    QTest::newRow("empty") << 0 << int(FirmwareImage::Problem::Empty);
    QTest::newRow("one byte") << 1 << int(FirmwareImage::Problem::None);
    // 131072 is 512 blocks of 256 bytes, the largest image accepted; the next row goes one byte
    // past the limit.
    QTest::newRow("512 blocks") << 131072 << int(FirmwareImage::Problem::None);
    QTest::newRow("one byte over") << 131073 << int(FirmwareImage::Problem::TooLarge);
}

void FirmwareModelTest::imageCheck()
{
    QFETCH(int, size);
    QFETCH(int, problem);
    // A negative size stands for no image, which Check() must tell apart from an image of zero
    // bytes: the first gives Missing, the second Empty.
    const std::optional<QByteArray> img = size < 0 ? std::nullopt : std::optional(QByteArray(size, 'x'));
    QCOMPARE(int(FirmwareImage::Check(img)), problem);
}

void FirmwareModelTest::blockCount_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("blocks");
    // The last block keeps its short size and is not padded: 300 bytes make 256 + 44, and 130817 =
    // 511 * 256 + 1 makes a 512th block of one byte. An exact multiple such as 512 adds no empty
    // block.
    QTest::addColumn<int>("lastBlockSize");
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("256") << 256 << 1 << 256;
    QTest::newRow("257") << 257 << 2 << 1;
    QTest::newRow("300") << 300 << 2 << 44;
    QTest::newRow("512") << 512 << 2 << 256;
    QTest::newRow("130817") << 130817 << 512 << 1;
    QTest::newRow("131072") << 131072 << 512 << 256;
}

void FirmwareModelTest::blockCount()
{
    QFETCH(int, size);
    QFETCH(int, blocks);
    QFETCH(int, lastBlockSize);
    const QByteArray img = image(size);
    QCOMPARE(FirmwareImage::BlockCount(size), blocks);
    QCOMPARE(FirmwareImage::Block(img, blocks - 1).size(), lastBlockSize);
    // Joining the blocks again shows that none overlap and that no byte between them is lost.
    QByteArray joined;
    for (int k = 0; k < blocks; ++k)
        joined += FirmwareImage::Block(img, k);
    QCOMPARE(joined, img);
    // Block numbers start at 0, so this is the first one past the end; it yields an empty array,
    // not an error.
    QVERIFY(FirmwareImage::Block(img, blocks).isEmpty());
}

void FirmwareModelTest::imageReadOnceFromItsSource()
{
    int reads = 0;
    // The lambda counts its calls, which shows that the second QDTOUC1() below is answered from
    // the bytes kept by the first.
    FirmwareImage::SetSource([&] {
        ++reads;
        return std::optional(QByteArray("\x00\xFF\r\n\xC3", 5));  // no text survives this unchanged
    });
    QCOMPARE(*FirmwareImage::QDTOUC1(), QByteArray("\x00\xFF\r\n\xC3", 5));
    QCOMPARE(*FirmwareImage::QDTOUC1(), QByteArray("\x00\xFF\r\n\xC3", 5));
    QCOMPARE(reads, 1);
    // Setting a source has to discard the kept bytes as well; otherwise the five bytes from above
    // would still be returned here.
    FirmwareImage::SetSource([] { return std::optional<QByteArray>(); });
    QVERIFY(!FirmwareImage::QDTOUC1());
}

// The build's image setting names a file (or nothing); the program carries that
// file's bytes unchanged, whatever they are.
void FirmwareModelTest::builtInImageIsTheFilesBytes()
{
    FirmwareImage::ResetSource();
    const QString path = QStringLiteral(KV7_TEST_FIRMWARE_IMAGE);
    // A build may carry no image. It must then report Missing, and the comparison below, which
    // needs a file, is left out.
    if (path.isEmpty()) {
        QVERIFY(!FirmwareImage::QDTOUC1());
        QCOMPARE(int(FirmwareImage::Check(FirmwareImage::QDTOUC1())), int(FirmwareImage::Problem::Missing));
        return;
    }
    // Opened without the Text flag, so line ends are not translated and raw bytes are compared.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<QByteArray> image = FirmwareImage::QDTOUC1();
    // QVERIFY leaves the function when it fails, so the dereference below is reached only with an
    // image present.
    QVERIFY(image);
    QCOMPARE(*image, file.readAll());
}

void FirmwareModelTest::singleRequests()
{
    QCOMPARE(FirmwareRequests::EnterProgramming(), bytes({0x1B, 0x1B}));
    QCOMPARE(FirmwareRequests::IdentifyInProgramming(), QByteArray("V"));
    QCOMPARE(FirmwareRequests::OpenUpload(), QByteArray("e"));
    QCOMPARE(FirmwareRequests::LeaveProgramming(), QByteArray("E"));
}

void FirmwareModelTest::uploadOf300Bytes()
{
    const QByteArray img = image(300);
    // Traced for 300 bytes: block 0 has address 0 and length 256 = 0x0100; block 1 starts at byte
    // 256, half of which is 128 = 0x0080, and has length 44 = 0x002C. The list stops at the last
    // data request; the closing "E" is not part of it.
    const QList<QByteArray> expected = {
        QByteArray("e"),
        bytes({0x41, 0x00, 0x00}),
        bytes({0x42, 0x01, 0x00, 0x46}) + img.left(256),
        bytes({0x41, 0x00, 0x80}),
        bytes({0x42, 0x00, 0x2C, 0x46}) + img.mid(256, 44),
    };
    QCOMPARE(FirmwareRequests::Upload(img), expected);

    SuperSerial link;
    FirmwareUpload upload;
    upload.Queue(link, img);
    QCOMPARE(queued(link), expected);
    for (const PacketPtr &p : link.Packets)
        QCOMPARE(p->Type, int(AckCR));
    // Five requests give a maximum of 4, because the acknowledgement of the last one finishes the
    // upload instead of counting as progress.
    QCOMPARE(upload.Maximum(), 4);
}

void FirmwareModelTest::uploadRequestEnds_data()
{
    QTest::addColumn<int>("size");
    // One "e" and two requests per block: 512 bytes are 2 blocks and 5 requests, 131072 bytes are
    // 512 blocks and 1025. Halving the offset keeps the highest address, 511 * 128 = 0xFF80,
    // within two bytes.
    QTest::addColumn<int>("requests");
    QTest::addColumn<QByteArray>("lastAddress");
    QTest::addColumn<QByteArray>("lastDataHead");
    QTest::addColumn<int>("lastDataBytes");
    QTest::newRow("512: whole last block") << 512 << 5 << bytes({0x41, 0x00, 0x80}) << bytes({0x42, 0x01, 0x00, 0x46}) << 256;
    QTest::newRow("65536") << 65536 << 513 << bytes({0x41, 0x7F, 0x80}) << bytes({0x42, 0x01, 0x00, 0x46}) << 256;
    QTest::newRow("256 x 511 + 1: block 511") << 130817 << 1025 << bytes({0x41, 0xFF, 0x80}) << bytes({0x42, 0x00, 0x01, 0x46}) << 1;
    QTest::newRow("131072") << 131072 << 1025 << bytes({0x41, 0xFF, 0x80}) << bytes({0x42, 0x01, 0x00, 0x46}) << 256;
}

void FirmwareModelTest::uploadRequestEnds()
{
    QFETCH(int, size);
    QFETCH(int, requests);
    QFETCH(QByteArray, lastAddress);
    QFETCH(QByteArray, lastDataHead);
    QFETCH(int, lastDataBytes);
    const QByteArray img = image(size);
    const QList<QByteArray> upload = FirmwareRequests::Upload(img);
    QCOMPARE(upload.size(), requests);
    // Address and data requests alternate after the "e", so the last address is second from the
    // end.
    QCOMPARE(upload.at(requests - 2), lastAddress);
    QCOMPARE(upload.last(), lastDataHead + img.right(lastDataBytes));
    // Every block's address is half its byte offset, high byte first.
    for (int k = 0; k < (requests - 1) / 2; ++k)
        QCOMPARE(upload.at(1 + 2 * k), bytes({0x41, (k * 128) >> 8, (k * 128) & 0xFF}));
}

void FirmwareModelTest::acknowledgementsCountOnlyTheUploadsOwn()
{
    SuperSerial link;
    FirmwareUpload upload;
    upload.Queue(link, image(300));
    QVERIFY(upload.Active());
    // Requests other parts of the program queue meanwhile, behind the upload.
    link.AddPacket(AckO, QByteArray("wf\x05"));
    link.AddPacket(AckCR, QByteArray("E"));
    // The copy keeps the positions fixed while sharing the packets themselves: 0 to 4 are the
    // upload, 5 is the "wf" request and 6 the "E".
    const QList<PacketPtr> all = link.Packets;
    // Same type and bytes as the upload's first request, but another object: requests are matched
    // by identity, not by content.
    const Packet foreign(AckCR, QByteArray("e"));

    QCOMPARE(upload.Acknowledged(&foreign), FirmwareUpload::Ack::NotOurs);
    // Only the next expected request counts. An early one changes nothing, as the loop below still
    // starts at 0.
    QCOMPARE(upload.Acknowledged(all.at(1).get()), FirmwareUpload::Ack::NotOurs);  // out of order
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(upload.Acknowledged(all.at(i).get()), FirmwareUpload::Ack::Progress);
        QCOMPARE(upload.Acknowledgements(), i + 1);
        // This "E" is of type AckCR like the upload's own requests, so the type alone must not
        // make it count.
        QCOMPARE(upload.Acknowledged(all.at(6).get()), FirmwareUpload::Ack::NotOurs);
    }
    QCOMPARE(upload.Acknowledged(all.at(4).get()), FirmwareUpload::Ack::Finished);
    QVERIFY(!upload.Active());
    QCOMPARE(upload.Acknowledged(all.at(5).get()), FirmwareUpload::Ack::NotOurs);
    // A repeated acknowledgement of the last request does not finish the upload a second time.
    QCOMPARE(upload.Acknowledged(all.at(4).get()), FirmwareUpload::Ack::NotOurs);
}

void FirmwareModelTest::droppedRequestsNoLongerMatch()
{
    SuperSerial link;
    FirmwareUpload upload;
    upload.Queue(link, image(600));
    const Packet *first = link.Packets.first().get();
    link.Packets.clear();  // the link gave up and dropped its queue
    QCOMPARE(upload.Acknowledged(first), FirmwareUpload::Ack::NotOurs);

    // Queueing again starts over: 10 bytes give one block and three requests, hence a maximum of
    // 2, with nothing left of the seven requests before.
    upload.Queue(link, image(10));
    QCOMPARE(upload.Maximum(), 2);
    // After Abandon() the requests still wait on the link, yet the upload no longer claims them.
    upload.Abandon();
    QCOMPARE(upload.Acknowledged(link.Packets.first().get()), FirmwareUpload::Ack::NotOurs);
}

void FirmwareModelTest::unitReady_data()
{
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("queuedType");      // 0: nothing queued
    QTest::addColumn<int>("outstandingType"); // 0: nothing written
    QTest::addColumn<bool>("outstandingAnswered");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("ready");
    QTest::newRow("identified, idle") << true << true << 0 << 0 << false << false << true;
    QTest::newRow("port closed") << false << true << 0 << 0 << false << false << false;
    QTest::newRow("not identified") << true << false << 0 << 0 << false << false << false;
    QTest::newRow("identification queued") << true << true << int(Identify) << 0 << false << true << false;
    QTest::newRow("identification written") << true << true << 0 << int(Identify) << false << true << false;
    // Once its answer is in, the identification no longer blocks, so the unit already counts as
    // ready while that answer is being handled.
    QTest::newRow("identification being handled") << true << true << 0 << int(Identify) << true << false << true;
    // unitReady() gives these requests the bytes "VV" too, so it is the type Identify that decides
    // and not the content.
    QTest::newRow("other requests") << true << true << int(ReadBack) << int(AckO) << false << false << true;
}

void FirmwareModelTest::unitReady()
{
    QFETCH(bool, opened);
    QFETCH(bool, connected);
    QFETCH(int, queuedType);
    QFETCH(int, outstandingType);
    QFETCH(bool, outstandingAnswered);
    QFETCH(bool, pending);
    QFETCH(bool, ready);
    SuperSerial link;
    link.Opened = opened;
    link.isConnected = connected;
    if (queuedType)
        link.AddPacket(queuedType, QByteArray("VV"));
    if (outstandingType) {
        // Put in place by hand, since no port is there to write a request.
        link.CurrentPacket = std::make_shared<Packet>(outstandingType, QByteArray("VV"));
        link.CurrentPacket->Returned = outstandingAnswered;
    }
    QCOMPARE(FirmwareUpload::IdentificationPending(link), pending);
    QCOMPARE(FirmwareUpload::UnitReady(link), ready);
}

void FirmwareModelTest::atHeadGoesFirst()
{
    SuperSerial link;
    link.AddPacket(AckO, QByteArray("wf\x05"));
    link.AddPacket(AckO, QByteArray("<<"));
    // Takes the front place; the two requests already waiting keep their order behind it.
    link.AddPacketAtHead(AckCR, QByteArray("E"));
    QCOMPARE(queued(link), (QList<QByteArray>{"E", "wf\x05", "<<"}));
    QCOMPARE(link.Packets.first()->Type, int(AckCR));
}

QTEST_GUILESS_MAIN(FirmwareModelTest)
#include "tst_firmware_model.moc"
