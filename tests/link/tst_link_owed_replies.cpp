// The replies owed after a time-out, without a port: writings, the bytes a
// time-out drops, accepted replies and arrivals at given clock ticks.
#include "link/OwedReplies.h"

#include <QTest>

namespace {
const QByteArray kOdometer("o12345678");  // the reply to "ro"

// One step of a request's life: "w" written, "d<bytes>" taken by a time-out,
// "a" its reply accepted, "o<bytes>" owed bytes judged while draining,
// "b<count>" so many bytes seen waiting.
void run(OwedReplies &owed, const PacketPtr &p, const QStringList &steps, qint64 &tick, QStringList *drops = nullptr)
{
    for (const QString &step : steps) {
        const QByteArray arg = step.mid(1).toLatin1();
        switch (step.at(0).toLatin1()) {
        case 'w': owed.noteWriting(p, 40, tick); break;
        case 'd': owed.countDropped(arg); break;
        case 'a': owed.accepted(p, tick); break;
        case 'b': owed.noteWaiting(arg.toInt(), tick); break;
        case 'o': {
            const OwedReplies::Drop d = owed.drop(arg);
            if (drops)
                *drops << (d.kind == OwedReplies::Drop::Wait   ? QStringLiteral("wait")
                           : d.kind == OwedReplies::Drop::Take ? QStringLiteral("take %1").arg(d.length)
                                                               : QStringLiteral("all"));
            break;
        }
        case '+': tick += arg.toInt(); break;
        }
    }
}
} // namespace

class LinkOwedRepliesTest : public QObject
{
    Q_OBJECT
private slots:
    void counting_data();
    void counting();
    void window_data();
    void window();
    void anotherRequestClearsTheDebt();
};

void LinkOwedRepliesTest::counting_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("owed");
    QTest::addColumn<bool>("draining");
    QTest::addColumn<QStringList>("drops");
    const QString head = "d" + QString::fromLatin1(kOdometer.left(4));
    const QString rest = "o" + QString::fromLatin1(kOdometer.mid(4));
    QTest::newRow("answered at once") << QStringList{"w", "a"} << 0 << false << QStringList{};
    QTest::newRow("late once") << QStringList{"w", "w", "a"} << 1 << true << QStringList{};
    QTest::newRow("late, then paid") << QStringList{"w", "w", "a", "o" + QString::fromLatin1(kOdometer)}
                                     << 0 << false << QStringList{"take 9"};
    QTest::newRow("paid in pieces") << QStringList{"w", "w", "a", "oo1", "oo12345678"} << 0 << false
                                    << QStringList{"wait", "take 9"};
    QTest::newRow("third writing") << QStringList{"w", "w", "w", "a", "o" + QString::fromLatin1(kOdometer)}
                                   << 1 << true << QStringList{"take 9"};
    QTest::newRow("whole reply dropped at the time-out")
        << QStringList{"w", "d" + QString::fromLatin1(kOdometer), "w", "a"} << 0 << false << QStringList{};
    QTest::newRow("head dropped, rest dropped on arrival")
        << QStringList{"w", head, "w", rest, "a"} << 0 << false << QStringList{"take 5"};
    QTest::newRow("head counted once over two time-outs")
        << QStringList{"w", head, "w", "d", "w", rest, "a"} << 1 << true << QStringList{"take 5"};
    QTest::newRow("rest with the next time-out")
        << QStringList{"w", head, "w", "d" + QString::fromLatin1(kOdometer.mid(4)), "w", "a"} << 1 << true
        << QStringList{};
}

void LinkOwedRepliesTest::counting()
{
    QFETCH(QStringList, steps);
    QFETCH(int, owed);
    QFETCH(bool, draining);
    QFETCH(QStringList, drops);
    OwedReplies replies;
    const auto p = std::make_shared<Packet>(ReadBack, "ro");
    qint64 tick = 100;
    QStringList seen;
    run(replies, p, steps, tick, &seen);
    QCOMPARE(replies.owed(), owed);
    QCOMPARE(replies.draining(), draining);
    QCOMPARE(seen, drops);
}

void LinkOwedRepliesTest::window_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("endsAfter");  // ticks from the start at which the window is first over
    QTest::newRow("accepted as written") << QStringList{"w", "+41", "w", "a"} << 41 + 81;
    QTest::newRow("accepted late") << QStringList{"w", "+41", "w", "+30", "a"} << 71 + 81;
    QTest::newRow("a head of an owed reply arrives")
        << QStringList{"w", "+41", "w", "+30", "a", "+25", "b3"} << 96 + 81;
    QTest::newRow("polled with nothing new")
        << QStringList{"w", "+41", "w", "+30", "a", "+25", "b3", "+40", "b3"} << 96 + 81;
    QTest::newRow("bytes taken, then more")
        << QStringList{"w", "+41", "w", "+30", "a", "+25", "b3", "b0", "+10", "b1"} << 106 + 81;
}

// The window ends twice the time-out after the later of the last writing and
// the last byte seen arriving, never while bytes keep coming.
void LinkOwedRepliesTest::window()
{
    QFETCH(QStringList, steps);
    QFETCH(int, endsAfter);
    OwedReplies replies;
    const auto p = std::make_shared<Packet>(ReadBack, "ro");
    qint64 tick = 0;
    run(replies, p, steps, tick);
    QVERIFY(replies.draining());
    QVERIFY(!replies.windowOver(endsAfter - 1));
    QVERIFY(replies.windowOver(endsAfter));
}

// A debt belongs to the request written last: writing another starts afresh.
void LinkOwedRepliesTest::anotherRequestClearsTheDebt()
{
    OwedReplies replies;
    const auto ro = std::make_shared<Packet>(ReadBack, "ro");
    const auto rf = std::make_shared<Packet>(ReadBack, "rf");
    qint64 tick = 0;
    run(replies, ro, {"w", "do12", "w"}, tick);
    replies.noteWriting(rf, 40, tick);
    QCOMPARE(replies.owed(), 1);
    QVERIFY(!replies.claimsInput(true));
    QVERIFY(!replies.accepted(ro, tick));
    QVERIFY(!replies.accepted(rf, tick));
    QCOMPARE(replies.owed(), 0);
}

QTEST_GUILESS_MAIN(LinkOwedRepliesTest)
#include "tst_link_owed_replies.moc"
