// The link over the in-memory port: the queue, time-outs and retries per kind of
// request, give-up, the reply parser's collecting and dropping, the connection's
// life cycle and port errors. The clock is moved by hand.
#include "LinkFixture.h"

#include "link/AutoDetect.h"
#include "link/MainLink.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
QByteArray objectPacket(const char *code, int recordSize, int number, char fill)
{
    QByteArray p(code);
    p.append(char(number));
    p.append(QByteArray(recordSize - 1, fill));
    p.append('O');
    return p;
}
// "ri" timed out and written again, "sr" waiting behind it.
void riWrittenTwiceBeforeSr(LinkFixture &f)
{
    f.connectUnit();
    f.link->AddPacket(ReadBack, "ri");
    f.link->AddPacket(AckO, "sr");
    f.link->SendNext();
    f.setTicks(f.link->CurrentPacket->Sent + 41);
    f.link->SendNext();
}
// Keeps the level of every "rf" the link accepts.
void keepLevel(LinkFixture &f, QByteArray &level)
{
    QObject::connect(f.link.get(), &SuperSerial::PacketSucceeded, [&level](Packet *p) {
        if (p->Final == "rf")
            level = p->Response;
    });
}
} // namespace

class LinkSuperSerialTest : public QObject
{
    Q_OBJECT
private slots:
    void packetPresets_data();
    void packetPresets();
    void sendNextWhileNotConnected();
    void writesAndTimeouts_data();
    void writesAndTimeouts();
    void silentUnitIsNoPortFailure();
    void rejectedReplyRetriesAtHead();
    void retryRecordHoldsOnlyRepeats();
    void owedReplyDropped_data();
    void owedReplyDropped();
    void owedReplyNeverComes();
    void owedReplyThatDoesNotFit();
    void owedRepliesOfThreeWritings();
    void owedReplyNearTimeOutEnd_data();
    void owedReplyNearTimeOutEnd();
    void windowEndDropsWhatWaits();
    void headCountedOnceOverTwoFails();
    void headDroppedAtTimeOut_data();
    void headDroppedAtTimeOut();
    void debtClearedByDisconnect();
    void identification_data();
    void identification();
    void identifyAloneWaitsThenTimesOut();
    void splitRepliesJudgedAsWhole_data();
    void splitRepliesJudgedAsWhole();
    void wrongFirstByteFailsAtOnce();
    void bytesWithNothingOutstandingDropped();
    void closingBracketClearsWaitR();
    void acceptedRequestNeverTimesOutInItsHandler();
    void objectPacketsCoalesce();
    void connectWithoutPort_data();
    void connectWithoutPort();
    void connectReenteredDoesNothing();
    void connectStopsAtShutdown();
    void disconnectClosedDoesNothing();
    void portErrors_data();
    void portErrors();
    void goneWhileQuestionHoldsOpenedFalse();
    void failedPortOwesScan_data();
    void failedPortOwesScan();
    void openFindsPortGone_data();
    void openFindsPortGone();
    void scanLeavesUserConnectionAlone_data();
    void scanLeavesUserConnectionAlone();
};

void LinkSuperSerialTest::packetPresets_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("failCount");
    QTest::newRow("wf") << QByteArray("wf\x05") << 9;
    QTest::newRow("WF") << QByteArray("WF\x05") << 9;
    QTest::newRow("sg") << QByteArray("sg") << 6;
    QTest::newRow("Sg") << QByteArray("Sg") << 6;
    QTest::newRow("sgx") << QByteArray("sgx") << 0;
    QTest::newRow("sl") << QByteArray("sl") << 0;
}

void LinkSuperSerialTest::packetPresets()
{
    QFETCH(QByteArray, data);
    QFETCH(int, failCount);
    const Packet p(AckO, data);
    QCOMPARE(p.FailCount, failCount);
    QCOMPARE(p.Sent, 0);
    QVERIFY(!p.Returned);
}

void LinkSuperSerialTest::sendNextWhileNotConnected()
{
    LinkFixture f;
    f.open();
    f.link->SendNext();  // idle: nothing
    QVERIFY(f.port->writes().isEmpty());
    f.link->AddPacket(AckO, "sl");
    f.link->AddPacket(Identify, "VV");
    f.link->SendNext();
    QVERIFY(f.port->writes().isEmpty());
    QVERIFY(f.link->Packets.isEmpty());
    f.link->AddPacket(Identify, "VV");
    f.link->AddPacket(AckO, "sl");
    f.link->SendNext();
    QCOMPARE(f.port->writes(), QList<QByteArray>{"VV"});
    QCOMPARE(f.link->Packets.size(), 1);
}

void LinkSuperSerialTest::writesAndTimeouts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("writes");
    QTest::addColumn<bool>("disconnects");
    QTest::newRow("VV") << 3 << QByteArray("VV") << 40 << 11 << true;
    QTest::newRow("wf") << 2 << QByteArray("wf\x07") << 40 << 2 << true;
    QTest::newRow("sg") << 2 << QByteArray("sg") << 500 << 5 << false;
    QTest::newRow("ss") << 2 << QByteArray("ss") << 500 << 11 << false;
    QTest::newRow("SS") << 2 << QByteArray("SS") << 500 << 11 << false;
    QTest::newRow("wg") << 2 << objectPacket("wg", 24, 1, 'a') << 6 << 11 << false;
    QTest::newRow("WG") << 2 << objectPacket("WG", 24, 1, 'a') << 6 << 11 << false;
    QTest::newRow("wx") << 2 << objectPacket("wx", 18, 1, 'a') << 40 << 11 << false;
    QTest::newRow("sl") << 2 << QByteArray("sl") << 40 << 11 << false;
    QTest::newRow("e") << 1 << QByteArray("e") << 200 << 11 << false;
    QTest::newRow("E") << 1 << QByteArray("E") << 200 << 11 << false;
    QTest::newRow("A") << 1 << QByteArray("A\x01\x00", 3) << 60 << 11 << false;
    QTest::newRow("rg") << 4 << QByteArray("rg") << 40 << 11 << false;
}

// Each request is written again only once more than its time-out has passed,
// as often as its kind allows; then it is given up with everything behind it.
void LinkSuperSerialTest::writesAndTimeouts()
{
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QFETCH(int, timeout);
    QFETCH(int, writes);
    QFETCH(bool, disconnects);

    LinkFixture f;
    f.connectUnit();
    Spec::WaitR = true;
    f.link->AddPacket(type, data);
    f.link->AddPacket(AckO, "sr");
    f.link->SendNext();
    QCOMPARE(f.port->writes().size(), 1);
    for (int attempt = 1; attempt < writes; ++attempt) {
        const qint64 sent = f.link->CurrentPacket->Sent;
        QCOMPARE(f.link->FailTime(), timeout);
        f.setTicks(sent + timeout);
        f.link->SendNext();
        QCOMPARE(f.port->writes().size(), attempt);  // not yet
        f.setTicks(sent + timeout + 1);
        f.link->SendNext();
        QCOMPARE(f.port->writes().size(), attempt + 1);
        QCOMPARE(f.link->CurrentPacket->Sent, f.ticks());
        QCOMPARE(f.link->LastWrite, f.ticks());
    }
    f.setTicks(f.link->CurrentPacket->Sent + timeout + 1);
    f.link->SendNext();
    for (const QByteArray &w : f.port->writes())
        QCOMPARE(w, data);  // the "sr" behind it never went out
    QCOMPARE(f.port->writes().size(), writes);
    // Every write after the first is on record as a retry; the give-up is not.
    QCOMPARE(f.link->retriedRequests(), QList<QByteArray>(writes - 1, data));
    QVERIFY(!f.link->CurrentPacket);
    QVERIFY(f.link->Packets.isEmpty());
    QVERIFY(!Spec::WaitR);
    QCOMPARE(f.link->Opened, !disconnects);
    // A give-up that closes the link is the unit's silence, not a failed port.
    const QStringList expected = disconnects
        ? QStringList{"Disconnected", "GaveUp " + QString::fromLatin1(data)}
        : QStringList{"GaveUp " + QString::fromLatin1(data)};
    QCOMPARE(f.events, expected);
}

// A port that opens on a unit that never identifies itself is closed after the
// last "VV", but it did not fail: taken for a failure, the port watcher would
// scan and connect to the same silent unit again at every check.
void LinkSuperSerialTest::silentUnitIsNoPortFailure()
{
    LinkFixture f;
    f.open();
    f.events.clear();
    f.link->AddPacket(Identify, "VV");
    f.link->SendNext();
    for (int attempt = 0; f.link->CurrentPacket && attempt < 20; ++attempt) {
        f.setTicks(f.link->CurrentPacket->Sent + f.link->FailTime() + 1);
        f.link->SendNext();
    }
    QVERIFY(!f.link->Opened);
    QVERIFY(!f.port->isOpen());
    QCOMPARE(f.events, (QStringList{"Disconnected", "GaveUp VV"}));
}

void LinkSuperSerialTest::rejectedReplyRetriesAtHead()
{
    LinkFixture f;
    f.connectUnit();
    f.link->AddPacket(AckO, "sl");
    f.link->SendNext();
    f.link->CurrentPacket->FailCount = 9;
    f.link->AddPacket(AckO, "sr");
    f.port->feed("X");
    QCOMPARE(f.link->Packets.size(), 2);
    QCOMPARE(f.link->Packets.first()->Final, QByteArray("sl"));
    QCOMPARE(f.link->Packets.first()->FailCount, 10);
    QCOMPARE(f.link->Packets.first()->Sent, 0);
    f.link->SendNext();  // FailCount 10: one more try
    f.port->feed("X");
    QVERIFY(f.link->Packets.isEmpty());
    QCOMPARE(f.events, QStringList{"GaveUp sl"});
    QVERIFY(f.link->Opened);
}

// Requests answered at their first attempt leave no record; a time-out and a
// refused reply each record the request once; a new connection starts afresh.
void LinkSuperSerialTest::retryRecordHoldsOnlyRepeats()
{
    LinkFixture f;
    f.connectUnit();
    const QByteArray text = objectPacket("wt", 22, 2, 't');
    f.link->AddPacket(AckO, "sl");
    f.link->AddPacket(AckO, text);
    f.link->AddPacket(AckO, "sr");
    f.link->SendNext();
    f.port->feed("O");  // "sl" answered
    f.link->SendNext();
    f.setTicks(f.link->CurrentPacket->Sent + 7);
    f.link->SendNext();  // the text write timed out, written again
    f.port->feed("O");
    f.setTicks(f.link->LastWrite + 13);  // the first writing's reply, owed, never comes
    f.link->SendNext();
    f.port->feed("X");  // "sr" refused
    f.link->SendNext();
    f.port->feed("O");
    QCOMPARE(f.port->writes(), (QList<QByteArray>{"sl", text, text, "sr", "sr"}));
    QCOMPARE(f.link->retriedRequests(), (QList<QByteArray>{text, "sr"}));

    f.link->Disconnect();
    QCOMPARE(f.link->retriedRequests().size(), 2);  // still readable after the link closed
    f.connectUnit();
    QVERIFY(f.link->retriedRequests().isEmpty());
}

void LinkSuperSerialTest::owedReplyDropped_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("together");  // both replies in one read
    QByteArray gauges("g\x01");
    gauges.append(QByteArray(24, 'r'));
    const QByteArray settings = QByteArray("i") + QByteArray(15, 's');
    const QByteArray text = objectPacket("wt", 22, 1, 't');
    QTest::newRow("ri") << 4 << QByteArray("ri") << settings << false;
    QTest::newRow("ri, one read") << 4 << QByteArray("ri") << settings << true;
    QTest::newRow("rf") << 4 << QByteArray("rf") << QByteArray("\x07") << false;
    QTest::newRow("ro") << 4 << QByteArray("ro") << QByteArray("o12345678") << false;
    QTest::newRow("rg") << 4 << QByteArray("rg") << gauges << false;
    QTest::newRow("wt") << 2 << text << QByteArray("O") << false;
    QTest::newRow("wi") << 2 << QByteArray("wi") + settings.mid(1) + "O" << QByteArray("O") << false;
    QTest::newRow("sr") << 2 << QByteArray("sr") << QByteArray("O") << false;
    QTest::newRow("VV") << 3 << QByteArray("VV") << QByteArray("TD\x0c") << false;
    QTest::newRow("E") << 1 << QByteArray("E") << QByteArray("\r") << false;
}

// A reply later than its request's time-out answers the first writing; the
// reply to the second writing is dropped, not taken for the next request's.
void LinkSuperSerialTest::owedReplyDropped()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, together);
    LinkFixture f;
    f.connectUnit();
    int succeeded = 0;
    QByteArray level;
    QObject::connect(f.link.get(), &SuperSerial::PacketSucceeded, [&](Packet *p) {
        ++succeeded;
        if (p->Final == "rf")
            level = p->Response;
    });
    Spec::WaitR = true;
    f.link->AddPacket(type, request);
    f.link->AddPacket(ReadBack, "rf");  // takes any byte: the easiest to fool
    f.link->SendNext();
    const int timeout = f.link->FailTime();
    f.setTicks(f.link->CurrentPacket->Sent + timeout + 1);
    f.link->SendNext();
    QCOMPARE(f.port->writes(), (QList<QByteArray>{request, request}));
    f.port->feed(together ? reply + reply : reply);
    QCOMPARE(f.events.filter("Succeeded"), QStringList{"Succeeded " + QString::fromLatin1(request)});
    Spec::WaitR = true;  // as a batch begun meanwhile would set it
    if (!together) {
        QVERIFY(f.link->Draining());
        f.setTicks(f.link->LastWrite + timeout);
        f.link->SendNext();
        QCOMPARE(f.port->writes().size(), 2);  // nothing goes out while a reply is owed
        f.port->feed(reply.left(1));
        if (reply.size() > 1) {
            f.link->SendNext();
            QCOMPARE(f.port->writes().size(), 2);
            f.port->feed(reply.mid(1));
        }
    }
    QVERIFY(!f.link->Draining());
    QCOMPARE(f.port->bytesWaiting(), 0);
    QVERIFY(Spec::WaitR);
    QCOMPARE(succeeded, 1);
    f.link->SendNext();
    QCOMPARE(f.port->writes(), (QList<QByteArray>{request, request, "rf"}));
    f.port->feed("\x09");
    QCOMPARE(level, QByteArray("\x09"));
    QCOMPARE(f.events.filter("Succeeded"), (QStringList{"Succeeded " + QString::fromLatin1(request), "Succeeded rf"}));
    QVERIFY(!f.events.join(' ').contains("GaveUp"));
    QCOMPARE(f.link->retriedRequests(), QList<QByteArray>{request});
}

// The first writing was lost: only one reply comes, and the next request waits
// at most twice the request's own time-out from the later of its last writing
// and the last byte received.
void LinkSuperSerialTest::owedReplyNeverComes()
{
    LinkFixture f;
    riWrittenTwiceBeforeSr(f);
    const qint64 replied = f.link->LastWrite + 30;
    f.setTicks(replied);
    f.port->feed(QByteArray("i") + QByteArray(15, 's'));
    f.setTicks(replied + 80);
    f.link->SendNext();
    QCOMPARE(f.port->writes().size(), 2);
    f.setTicks(replied + 81);
    f.link->SendNext();
    QCOMPARE(f.port->writes(), (QList<QByteArray>{"ri", "ri", "sr"}));
    QVERIFY(!f.link->Draining());
    f.port->feed("O");
    QCOMPARE(f.events, (QStringList{"Succeeded ri", "Succeeded sr"}));
}

// An owed reply that cannot be the request's goes with whatever waits: no
// failure, no retry, no event; the next request goes out.
void LinkSuperSerialTest::owedReplyThatDoesNotFit()
{
    LinkFixture f;
    riWrittenTwiceBeforeSr(f);
    f.port->feed(QByteArray("i") + QByteArray(15, 's'));
    f.port->feed("xi12");
    QCOMPARE(f.port->bytesWaiting(), 0);
    QVERIFY(!f.link->Draining());
    f.link->SendNext();
    QCOMPARE(f.port->writes(), (QList<QByteArray>{"ri", "ri", "sr"}));
    QCOMPARE(f.link->retriedRequests(), QList<QByteArray>{"ri"});
    QCOMPARE(f.events, QStringList{"Succeeded ri"});
}

// Written three times, answered late once: two replies are owed.
void LinkSuperSerialTest::owedRepliesOfThreeWritings()
{
    LinkFixture f;
    f.connectUnit();
    f.link->AddPacket(ReadBack, "rf");
    f.link->AddPacket(AckO, "sr");
    f.link->SendNext();
    for (int i = 0; i < 2; ++i) {
        f.setTicks(f.link->CurrentPacket->Sent + 41);
        f.link->SendNext();
    }
    QCOMPARE(f.port->writes().size(), 3);
    f.port->feed("\x07");
    f.port->feed("\x07");
    f.link->SendNext();
    QCOMPARE(f.port->writes().size(), 3);
    f.port->feed("\x07");
    f.link->SendNext();
    QCOMPARE(f.port->writes().last(), QByteArray("sr"));
    f.port->feed("O");
    QCOMPARE(f.events, (QStringList{"Succeeded rf", "Succeeded sr"}));
}

void LinkSuperSerialTest::owedReplyNearTimeOutEnd_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("next");  // "rf" answered with its own level, or the upload's next request
    QTest::addColumn<int>("writings");
    QTest::addColumn<int>("beforeEndMs");  // the late reply lands so long before the last writing's time-out ends
    QTest::addColumn<int>("lagMs");        // each owed reply comes so long behind the one before
    const QByteArray settings = QByteArray("i") + QByteArray(15, 's');
    const QByteArray block = QByteArray("B10F") + QByteArray(16, '\x5a');
    QTest::newRow("ri, 10 ms, 20 behind") << 4 << QByteArray("ri") << settings << QByteArray("rf") << 2 << 10 << 20;
    QTest::newRow("ri, 30 ms, 60 behind") << 4 << QByteArray("ri") << settings << QByteArray("rf") << 2 << 30 << 60;
    QTest::newRow("rf, 20 ms, 40 behind") << 4 << QByteArray("rf") << QByteArray("\x07") << QByteArray("rf") << 2 << 20 << 40;
    QTest::newRow("ro, 10 ms, 30 behind") << 4 << QByteArray("ro") << QByteArray("o12345678") << QByteArray("rf") << 2 << 10 << 30;
    QTest::newRow("wo, 30 ms, 40 behind") << 2 << QByteArray("wo\x00\x12\xd6\x87", 6) << QByteArray("O") << QByteArray("rf") << 2 << 30 << 40;
    QTest::newRow("B, 20 ms, 60 behind") << 1 << block << QByteArray("\r") << block << 2 << 20 << 60;
    QTest::newRow("B before E, 10 ms, 20 behind") << 1 << block << QByteArray("\r") << QByteArray("E") << 2 << 10 << 20;
    QTest::newRow("ri, third writing") << 4 << QByteArray("ri") << settings << QByteArray("rf") << 3 << 20 << 40;
}

// The reply to the first writing lands just before the last writing's time-out
// ends, and the owed replies come just after it: they are still dropped, not
// judged as the next request's (a stale level, or a carriage return that
// acknowledges the upload's next block or its end before the unit did).
void LinkSuperSerialTest::owedReplyNearTimeOutEnd()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, next);
    QFETCH(int, writings);
    QFETCH(int, beforeEndMs);
    QFETCH(int, lagMs);
    LinkFixture f;
    f.connectUnit();
    QByteArray level;
    keepLevel(f, level);
    f.link->AddPacket(type, request);
    f.link->AddPacket(next == "rf" ? ReadBack : AckCR, next);
    f.link->SendNext();
    const int timeout = f.link->FailTime();
    for (int i = 1; i < writings; ++i) {
        f.setTicks(f.link->CurrentPacket->Sent + timeout + 1);
        f.link->SendNext();
    }
    QCOMPARE(f.port->writes(), QList<QByteArray>(writings, request));
    // Timer1 steps the link every few milliseconds meanwhile.
    const auto runTo = [&f](qint64 ms) {
        while (f.ms < ms) {
            f.ms = qMin(ms, f.ms + 5);
            f.link->SendNext();
        }
    };
    const qint64 lastWriteMs = f.ms;
    f.setTicks(f.link->LastWrite + timeout + 1);
    const qint64 timeOutEnds = f.ms;
    f.ms = lastWriteMs;
    runTo(timeOutEnds - beforeEndMs);
    f.port->feed(reply);
    QCOMPARE(f.events, QStringList{"Succeeded " + QString::fromLatin1(request)});
    for (int owed = writings - 1; owed > 0; --owed) {
        QVERIFY(f.link->Draining());
        runTo(f.ms + lagMs);
        QCOMPARE(f.port->writes().size(), writings);  // nothing goes out while a reply is owed
        f.port->feed(reply);
    }
    QVERIFY(!f.link->Draining());
    QCOMPARE(f.port->bytesWaiting(), 0);
    QCOMPARE(f.events.size(), 1);
    f.link->SendNext();
    QCOMPARE(f.port->writes().size(), writings + 1);
    QCOMPARE(f.port->writes().last(), next);
    f.port->feed(next == "rf" ? QByteArray("\x09") : QByteArray("\r"));
    QCOMPARE(f.events, (QStringList{"Succeeded " + QString::fromLatin1(request), "Succeeded " + QString::fromLatin1(next)}));
    if (next == "rf")
        QCOMPARE(level, QByteArray("\x09"));
}

// An owed reply whose head came and whose rest never does: the window ends
// twice the time-out after that head, and the head goes with it rather than
// being judged as the next request's reply.
void LinkSuperSerialTest::windowEndDropsWhatWaits()
{
    LinkFixture f;
    riWrittenTwiceBeforeSr(f);
    f.port->feed(QByteArray("i") + QByteArray(15, 's'));
    const qint64 headCame = f.link->LastWrite + 10;
    f.setTicks(headCame);
    f.port->feed("isss");
    f.setTicks(headCame + 80);
    f.link->SendNext();
    QCOMPARE(f.port->writes().size(), 2);
    f.setTicks(headCame + 81);
    f.link->SendNext();
    QCOMPARE(f.port->writes(), (QList<QByteArray>{"ri", "ri", "sr"}));
    QCOMPARE(f.port->bytesWaiting(), 0);
    f.port->feed("O");
    QCOMPARE(f.events, (QStringList{"Succeeded ri", "Succeeded sr"}));
    QCOMPARE(f.link->retriedRequests(), QList<QByteArray>{"ri"});
}

// A head dropped at one time-out, with nothing more by the next: the second
// time-out does not count it again, so the reply to the third writing is still
// owed when the second writing's is accepted.
void LinkSuperSerialTest::headCountedOnceOverTwoFails()
{
    LinkFixture f;
    f.connectUnit();
    QByteArray level;
    keepLevel(f, level);
    f.link->AddPacket(ReadBack, "ro");
    f.link->AddPacket(ReadBack, "rf");
    f.link->SendNext();
    f.port->feed("o1234");
    for (int i = 0; i < 2; ++i) {
        f.setTicks(f.link->CurrentPacket->Sent + 41);
        f.link->SendNext();
    }
    QCOMPARE(f.port->writes(), (QList<QByteArray>{"ro", "ro", "ro"}));
    f.port->feed("5678");      // the first writing's rest: dropped
    f.port->feed("o87654321");  // the second writing's: the answer
    QVERIFY(f.link->Draining());
    f.link->SendNext();
    QCOMPARE(f.port->writes().size(), 3);
    f.port->feed("o87654321");  // the third writing's: owed
    f.link->SendNext();
    QCOMPARE(f.port->writes().last(), QByteArray("rf"));
    f.port->feed("\x09");
    QCOMPARE(level, QByteArray("\x09"));
    QCOMPARE(f.events, (QStringList{"Succeeded ro", "Succeeded rf"}));
}

void LinkSuperSerialTest::headDroppedAtTimeOut_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("head");
    QByteArray gauges("g\x02");
    gauges.append(QByteArray(48, 'r'));
    QTest::newRow("o, head of 4") << QByteArray("ro") << QByteArray("o12345678") << 4;
    QTest::newRow("o, head of 1") << QByteArray("ro") << QByteArray("o12345678") << 1;
    QTest::newRow("i, head of 8") << QByteArray("ri") << QByteArray("i") + QByteArray(15, 's') << 8;
    QTest::newRow("g, letter alone") << QByteArray("rg") << gauges << 1;
    QTest::newRow("g, count and part") << QByteArray("rg") << gauges << 20;
    QTest::newRow("TD alone") << QByteArray("VV") << QByteArray("TD\x0c") << 2;
}

// A reply whose head came before the time-out: Fail drops the head and the
// link drops its rest when it comes; the reply to the second writing is the
// request's, whole.
void LinkSuperSerialTest::headDroppedAtTimeOut()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(int, head);
    LinkFixture f;
    f.connectUnit();
    QByteArray response;
    QObject::connect(f.link.get(), &SuperSerial::PacketSucceeded, [&](Packet *p) { response = p->Response; });
    f.link->AddPacket(request == "VV" ? Identify : ReadBack, request);
    f.link->AddPacket(AckO, "sr");
    f.link->SendNext();
    f.port->feed(reply.left(head));
    f.setTicks(f.link->CurrentPacket->Sent + 41);
    f.link->SendNext();  // fails, drops the head, writes again
    QCOMPARE(f.port->writes().size(), 2);
    QCOMPARE(f.port->bytesWaiting(), 0);
    f.port->feed(reply.mid(head));
    QVERIFY(f.events.isEmpty());
    QVERIFY(f.link->CurrentPacket);
    QCOMPARE(f.port->bytesWaiting(), 0);
    QByteArray second = reply;
    second[second.size() - 1] = char(second.at(second.size() - 1) + 1);  // tells the two apart
    f.port->feed(second);
    QCOMPARE(f.events.filter("Succeeded"), QStringList{"Succeeded " + QString::fromLatin1(request)});
    QCOMPARE(response.right(1), second.right(1));
    QVERIFY(!f.link->Draining());  // both replies are in
    f.link->SendNext();
    QCOMPARE(f.port->writes().last(), QByteArray("sr"));
}

// A debt open when the link closes is gone: the new connection's "VV" goes out
// at once.
void LinkSuperSerialTest::debtClearedByDisconnect()
{
    LinkFixture f;
    f.connectUnit();
    f.link->AddPacket(ReadBack, "ri");
    f.link->SendNext();
    f.setTicks(f.link->CurrentPacket->Sent + 41);
    f.link->SendNext();
    f.port->feed(QByteArray("i") + QByteArray(15, 's'));
    QVERIFY(f.link->Draining());
    f.link->Disconnect();
    QVERIFY(!f.link->Draining());
    f.open();
    f.port->clearWrites();
    f.link->AddPacket(Identify, "VV");
    f.link->SendNext();
    QCOMPARE(f.port->writes(), QList<QByteArray>{"VV"});
    f.port->feed(QByteArray("TD\x0c", 3));
    QVERIFY(f.link->isConnected);
}

void LinkSuperSerialTest::identification_data()
{
    QTest::addColumn<bool>("connectedBefore");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("pmode");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QStringList>("queued");
    QTest::newRow("TD") << false << QByteArray("TD\x0b") << false << 11 << QStringList();
    QTest::newRow("td") << false << QByteArray("td\x0d") << false << 13 << QStringList();
    QTest::newRow("TD trailing") << false << QByteArray("TD\x0bXYZ") << false << 11 << QStringList();
    QTest::newRow("22 unconnected") << false << QByteArray("22") << true << 0 << QStringList{"E", "VV"};
    QTest::newRow("22 connected") << true << QByteArray("22") << true << 12 << QStringList();
}

void LinkSuperSerialTest::identification()
{
    QFETCH(bool, connectedBefore);
    QFETCH(QByteArray, reply);
    QFETCH(bool, pmode);
    QFETCH(int, revision);
    QFETCH(QStringList, queued);

    LinkFixture f;
    if (connectedBefore)
        f.connectUnit();
    else
        f.open();
    f.events.clear();
    bool connectedSeenInHandler = false;
    QObject::connect(f.link.get(), &SuperSerial::PacketSucceeded, [&](Packet *p) {
        connectedSeenInHandler = f.link->isConnected && f.link->CurrentPacket.get() == p;
    });
    f.link->AddPacket(Identify, "VV");
    f.link->SendNext();
    f.port->feed(reply);
    QCOMPARE(f.events, (QStringList{"Connected", "Succeeded VV"}));
    QVERIFY(connectedSeenInHandler);
    QVERIFY(f.link->isConnected);
    QCOMPARE(f.link->PMode, pmode);
    QCOMPARE(Spec::Revision, revision);
    QVERIFY(!f.link->CurrentPacket);
    QCOMPARE(f.port->bytesWaiting(), 0);  // bytes behind the reply were dropped
    QStringList waiting;
    for (const PacketPtr &p : f.link->Packets)
        waiting << QString::fromLatin1(p->Final);
    QCOMPARE(waiting, queued);
    if (!queued.isEmpty()) {
        QCOMPARE(f.link->Packets.at(0)->Type, int(AckCR));
        QCOMPARE(f.link->Packets.at(1)->Type, int(Identify));
    }
}

// "TD" without its revision byte is collected; when nothing more comes the
// request times out and is written again.
void LinkSuperSerialTest::identifyAloneWaitsThenTimesOut()
{
    LinkFixture f;
    f.open();
    f.link->AddPacket(Identify, "VV");
    f.link->SendNext();
    f.port->feed("TD");
    QVERIFY(f.link->CurrentPacket);
    QCOMPARE(f.port->bytesWaiting(), 2);
    f.setTicks(f.ticks() + 41);
    f.link->SendNext();
    QCOMPARE(f.port->writes().size(), 2);
    QCOMPARE(f.port->bytesWaiting(), 0);
    QVERIFY(!f.link->isConnected);
}

void LinkSuperSerialTest::splitRepliesJudgedAsWhole_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("response");  // empty: rejected
    QByteArray gauges("g\x02");
    gauges.append(QByteArray(48, 'r'));
    QTest::newRow("TD") << 3 << QByteArray("VV") << QByteArray("TD\x0c") << QByteArray("TD\x0c");
    QTest::newRow("gauges") << 4 << QByteArray("rg") << gauges << gauges.mid(1);
    QTest::newRow("odometer") << 4 << QByteArray("ro") << QByteArray("o12345678") << QByteArray("12345678");
    QTest::newRow("settings") << 4 << QByteArray("ri") << QByteArray("i") + QByteArray(15, 's') << QByteArray(15, 's');
    QTest::newRow("wrong second byte") << 3 << QByteArray("VV") << QByteArray("TQ\x0c") << QByteArray();
    QTest::newRow("wrong letter") << 4 << QByteArray("ri") << QByteArray(16, 'k') << QByteArray();
}

// The same reply bytes, whole or split at every position, end in the same
// verdict and the same response.
void LinkSuperSerialTest::splitRepliesJudgedAsWhole()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, response);
    for (int cut = 0; cut <= reply.size(); ++cut) {
        LinkFixture f;
        f.connectUnit();
        QByteArray accepted;
        QObject::connect(f.link.get(), &SuperSerial::PacketSucceeded, [&](Packet *p) { accepted = p->Response; });
        f.link->AddPacket(type, request);
        f.link->SendNext();
        f.port->feed(reply.left(cut));
        if (f.link->CurrentPacket)
            f.port->feed(reply.mid(cut));
        QVERIFY2(!f.link->CurrentPacket, qPrintable(QStringLiteral("cut %1").arg(cut)));
        QCOMPARE(accepted, response);
        const bool failed = !f.link->Packets.isEmpty() && f.link->Packets.first()->FailCount == 1;
        QCOMPARE(failed, response.isEmpty());
    }
}

void LinkSuperSerialTest::wrongFirstByteFailsAtOnce()
{
    LinkFixture f;
    f.connectUnit();
    f.link->AddPacket(ReadBack, "rt");
    f.link->SendNext();
    f.port->feed("q");  // cannot begin the reply to "rt"
    QVERIFY(!f.link->CurrentPacket);
    QCOMPARE(f.link->Packets.first()->FailCount, 1);
    f.link->SendNext();  // rejected replies are written again at the next step
    QCOMPARE(f.port->writes().size(), 2);
}

void LinkSuperSerialTest::bytesWithNothingOutstandingDropped()
{
    LinkFixture f;
    f.connectUnit();
    f.link->AddPacket(AckO, "sl");
    f.port->feed("OOO");
    QCOMPARE(f.port->bytesWaiting(), 0);
    QCOMPARE(f.link->Packets.size(), 1);
    QVERIFY(f.events.isEmpty());
}

void LinkSuperSerialTest::closingBracketClearsWaitR()
{
    LinkFixture f;
    f.connectUnit();
    Spec::WaitR = true;
    f.link->AddPacket(AckO, "sr");
    f.link->SendNext();
    f.port->feed("X");  // wrong byte: fails, yet the busy state ends
    QVERIFY(!Spec::WaitR);
    QCOMPARE(f.link->Packets.size(), 1);
    f.link->SendNext();
    f.port->feed("o");
    QCOMPARE(f.events, QStringList{"Succeeded sr"});
}

void LinkSuperSerialTest::acceptedRequestNeverTimesOutInItsHandler()
{
    LinkFixture f;
    f.connectUnit();
    f.link->AddPacket(AckO, objectPacket("wg", 24, 1, 'a'));
    f.link->AddPacket(AckO, "sr");
    QObject::connect(f.link.get(), &SuperSerial::PacketSucceeded, [&](Packet *) {
        f.setTicks(f.ticks() + 1000);
        f.link->SendNext();  // as a step run from inside the handler would
    });
    f.link->SendNext();
    f.port->feed("O");
    QCOMPARE(f.port->writes().size(), 1);
    QCOMPARE(f.link->Packets.size(), 1);
    QVERIFY(!f.link->CurrentPacket);
    QVERIFY(!f.events.contains(QStringLiteral("GaveUp wg")));
}

void LinkSuperSerialTest::objectPacketsCoalesce()
{
    LinkFixture f;
    const QByteArray g1a = objectPacket("wg", 24, 1, 'a');
    const QByteArray g1b = objectPacket("wg", 24, 1, 'b');
    const QByteArray g1c = objectPacket("wg", 24, 1, 'c');
    const QByteArray g2 = objectPacket("wg", 24, 2, 'a');
    const QByteArray l1 = objectPacket("wl", 9, 1, 'a');
    const QByteArray l1b = objectPacket("wl", 9, 1, 'b');
    f.link->AddPacket(AckO, g1a);
    f.link->AddPacket(AckO, g2);
    f.link->AddPacket(AckO, l1);
    f.link->AddPacket(AckO, g1b);  // replaces g1a in place
    f.link->AddPacket(AckO, l1b);  // replaces l1
    auto finals = [&] {
        QList<QByteArray> out;
        for (const PacketPtr &p : f.link->Packets)
            out << p->Final;
        return out;
    };
    QCOMPARE(finals(), (QList<QByteArray>{g1b, g2, l1b}));
    f.link->AddPacket(AckO, "sr");
    f.link->AddPacket(AckO, g1c);  // a bracket waits behind g1b: appended
    QCOMPARE(finals(), (QList<QByteArray>{g1b, g2, l1b, "sr", g1c}));
    f.link->AddPacket(AckO, g1a);  // nearest the tail, behind the bracket: replaced
    QCOMPARE(finals(), (QList<QByteArray>{g1b, g2, l1b, "sr", g1a}));
    f.link->AddPacket(AckO, "ws" + QByteArray(5, '\0') + "O");
    f.link->AddPacket(AckO, "ws" + QByteArray(5, '\0') + "O");  // totals never coalesce
    QCOMPARE(f.link->Packets.size(), 7);
}

void LinkSuperSerialTest::connectWithoutPort_data()
{
    QTest::addColumn<QString>("dataPort");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("empty") << QString() << true << QStringList{"CallConnect"};
    QTest::newRow("None") << QStringLiteral("None") << true << QStringList{"CallConnect"};
    QTest::newRow("missing") << QStringLiteral("ttyUSB7") << true << QStringList{"CallConnect"};
    QTest::newRow("open fails") << QStringLiteral("ttyUSB0") << false << QStringList{"CallConnect"};
    QTest::newRow("case differs") << QStringLiteral("TTYusb0") << true << QStringList{"CallConnect", "Connecting"};
}

void LinkSuperSerialTest::connectWithoutPort()
{
    QFETCH(QString, dataPort);
    QFETCH(bool, opens);
    QFETCH(QStringList, events);
    LinkFixture f;
    Spec::DataPort = dataPort;
    f.port->setOpenSucceeds(opens);
    f.open();
    QCOMPARE(f.events, events);
    QCOMPARE(f.link->Opened, events.size() == 2);
    if (f.link->Opened)
        QCOMPARE(f.port->openedPath(), QStringLiteral("/dev/ttyUSB0"));
}

void LinkSuperSerialTest::connectReenteredDoesNothing()
{
    LinkFixture f;
    bool nestedRan = false;
    QTimer::singleShot(0, [&] {
        nestedRan = true;
        f.link->Connect();  // arrives during the first Connect's settle wait
    });
    f.open();
    QVERIFY(nestedRan);
    QCOMPARE(f.events, (QStringList{"CallConnect", "Connecting"}));
    QCOMPARE(f.port->openCount(), 1);
    f.open();  // already open: nothing
    QCOMPARE(f.events.size(), 2);
}

void LinkSuperSerialTest::connectStopsAtShutdown()
{
    LinkFixture f;
    f.link->AddPacket(Identify, "VV");
    QTimer::singleShot(0, [] { Waits::BeginShutdown(); });
    f.open();
    QVERIFY(!f.link->Opened);
    QCOMPARE(f.link->Packets.size(), 1);  // the queue was left as it was
    QCOMPARE(f.port->openCount(), 0);
    f.open();  // after shut-down has begun: nothing at all
    QCOMPARE(f.events, QStringList{"CallConnect"});
}

void LinkSuperSerialTest::disconnectClosedDoesNothing()
{
    LinkFixture f;
    Spec::WaitR = true;
    f.link->Disconnect();
    QVERIFY(Spec::WaitR);
    QVERIFY(f.events.isEmpty());
    f.connectUnit();
    f.link->PMode = true;
    f.link->AddPacket(AckO, "sl");
    Spec::WaitR = true;
    f.link->Disconnect();
    QVERIFY(!Spec::WaitR);
    QVERIFY(!f.port->isOpen());
    QVERIFY(!f.link->isConnected);
    QVERIFY(f.link->PMode);  // kept
    QVERIFY(f.link->Packets.isEmpty());
    QCOMPARE(f.events, QStringList{"Disconnected"});
}

void LinkSuperSerialTest::portErrors_data()
{
    QTest::addColumn<int>("code");
    // The port is gone: the link closes it and says it failed.
    QTest::addColumn<bool>("disconnects");
    QTest::newRow("read") << int(SerialPort::kReadError) << true;
    QTest::newRow("write") << int(SerialPort::kWriteError) << true;
    QTest::newRow("resource") << int(SerialPort::kResourceError) << true;
    QTest::newRow("timeout") << int(SerialPort::kTimeoutError) << false;
    QTest::newRow("other") << int(SerialPort::kOtherError) << false;
}

void LinkSuperSerialTest::portErrors()
{
    QFETCH(int, code);
    QFETCH(bool, disconnects);
    LinkFixture f;
    f.connectUnit();
    f.port->injectError(code);
    QCOMPARE(f.link->Opened, !disconnects);
    QCOMPARE(f.port->isOpen(), !disconnects);
    QCOMPARE(f.events, disconnects ? (QStringList{"Disconnected", "PortFailed"}) : QStringList());
}

// While the firmware question holds Opened False the port stays open; a port
// that fails meanwhile is closed at once, so the answer finds the link closed.
void LinkSuperSerialTest::goneWhileQuestionHoldsOpenedFalse()
{
    LinkFixture f;
    f.connectUnit();
    f.link->Opened = false;
    f.port->injectError(SerialPort::kReadError);
    QVERIFY(!f.port->isOpen());
    QVERIFY(!f.link->PortOpen());
    QVERIFY(!f.link->isConnected);
    QCOMPARE(f.events, (QStringList{"Disconnected", "PortFailed"}));
}

namespace {
// The in-memory port listed under a device file of the test's own, so whether
// the device is present is the test's to say.
struct ListedDevice
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("ttyUSB0"));

    explicit ListedDevice(bool present)
    {
        if (present)
            plugIn();
        const QString listed = path;
        SerialPorts::SetSourceForTests([listed] {
            return QList<SerialPortEntry>{{QStringLiteral("ttyUSB0"), listed}};
        });
    }
    void plugIn()
    {
        QFile device(path);
        device.open(QIODevice::WriteOnly);
    }
    void unplug() { QFile::remove(path); }
};
} // namespace

// A failed port is worth a scan when a unit was on it or its device is gone; an
// adapter with no unit that errors while it is still there would only fail again
// at every scan.
void LinkSuperSerialTest::failedPortOwesScan_data()
{
    QTest::addColumn<bool>("identified");
    QTest::addColumn<bool>("stillThere");
    QTest::addColumn<bool>("owes");
    QTest::newRow("unit identified, device gone") << true << false << true;
    QTest::newRow("unit identified, device still there") << true << true << true;
    QTest::newRow("no unit yet, device gone") << false << false << true;
    QTest::newRow("no unit yet, device still there") << false << true << false;
}

void LinkSuperSerialTest::failedPortOwesScan()
{
    QFETCH(bool, identified);
    QFETCH(bool, stillThere);
    QFETCH(bool, owes);
    LinkFixture f;
    ListedDevice device(true);
    if (identified)
        f.connectUnit();
    else
        f.open();
    QVERIFY(f.link->Opened);
    if (!stillThere)
        device.unplug();
    f.port->injectError(SerialPort::kReadError);
    QVERIFY(!f.link->Opened);
    QCOMPARE(f.link->PortFailureOwesScan(), owes);
}

// Connect looks the port up, waits, then opens it: a device that went in between
// is reported as missing, one that is there and refuses is not.
void LinkSuperSerialTest::openFindsPortGone_data()
{
    QTest::addColumn<bool>("goneInTheWait");
    QTest::addColumn<bool>("missing");
    QTest::newRow("gone during the wait") << true << true;
    QTest::newRow("there, and refuses to open") << false << false;
}

void LinkSuperSerialTest::openFindsPortGone()
{
    QFETCH(bool, goneInTheWait);
    QFETCH(bool, missing);
    LinkFixture f;
    ListedDevice device(true);
    QSignalSpy missingSpy(f.link.get(), &SuperSerial::PortMissing);
    // Runs inside Connect's wait, after the port was looked up.
    QObject::connect(f.link.get(), &SuperSerial::CallConnect, [&] {
        if (goneInTheWait)
            QTimer::singleShot(0, [&] { device.unplug(); });
    });
    f.port->setOpenSucceeds(false);
    f.open();
    QVERIFY(!f.link->Opened);
    QCOMPARE(f.events, QStringList{"CallConnect"});
    QCOMPARE(missingSpy.size(), missing ? 1 : 0);
}

void LinkSuperSerialTest::scanLeavesUserConnectionAlone_data()
{
    QTest::addColumn<bool>("duringSettle");
    QTest::newRow("opened before the first port is tried") << true;
    QTest::newRow("opened while a tried port waits for its answer") << false;
}

// The user connects while an auto-detection scan runs: the scan never closes
// that connection (and nothing reopens a port held open).
void LinkSuperSerialTest::scanLeavesUserConnectionAlone()
{
    QFETCH(bool, duringSettle);
    LinkFixture f;
    SerialPorts::SetSourceForTests([] {
        return QList<SerialPortEntry>{{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0")},
                                      {QStringLiteral("ttyUSB1"), QStringLiteral("/dev/ttyUSB1")}};
    });
    MainLink::Register(f.link.get(), [] {});
    Spec::DataPort = QStringLiteral("None");
    const auto userConnects = [&f] {
        f.link->Disconnect();
        Spec::DataPort = QStringLiteral("ttyUSB1");
        f.link->Connect();
    };
    if (duringSettle) {
        QTimer::singleShot(0, userConnects);
    } else {
        QObject::connect(f.link.get(), &SuperSerial::Connecting, [&] {
            if (f.link->ConnectionCount() == 1)
                QTimer::singleShot(0, userConnects);
        });
    }
    f.autoAdvance = true;
    QVERIFY(Spec::AutoDetect());
    f.autoAdvance = false;
    QVERIFY(f.link->Opened);
    QCOMPARE(f.port->openedPath(), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(f.events.count(QStringLiteral("Disconnected")), duringSettle ? 0 : 1);
    QCOMPARE(f.events.last(), QStringLiteral("Connecting"));
    QCOMPARE(Spec::DataPort, QStringLiteral("ttyUSB1"));
    QVERIFY(!Spec::Detecting);
    // While the firmware question holds Opened False, Connect leaves the port alone.
    f.link->Opened = false;
    const int opens = f.port->openCount();
    f.open();
    QCOMPARE(f.port->openCount(), opens);
    MainLink::Unregister(f.link.get());
}

QTEST_GUILESS_MAIN(LinkSuperSerialTest)
#include "tst_link_superserial.moc"
