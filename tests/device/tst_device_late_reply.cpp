// The main window against a unit that answers one request after its time-out,
// also just before the retry's own time-out ends, or every request so: the link
// writes the request again, takes the late reply as its answer and drops the
// reply to the second writing, so the canvas, the Settings page, the back-light
// and the odometer still show what the unit holds, and Program with nothing
// changed writes back exactly that.
#include "DeviceUnitFixture.h"
#include "KnownUnit.h"
#include "UnitLayout.h"
#include "app/TestShard.h"

#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/FormControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace {
// How often the unit received a request beginning with prefix.
qsizetype received(const QList<QByteArray> &log, const QByteArray &prefix)
{
    return std::count_if(log.begin(), log.end(), [&](const QByteArray &r) { return r.startsWith(prefix); });
}

template<typename T>
QList<QByteArray> records(const QList<std::shared_ptr<T>> &list, QByteArray (*record)(const T &, int))
{
    QList<QByteArray> out;
    for (qsizetype i = 0; i < list.size(); ++i)
        out.append(record(*list.at(i), int(i) + 1));
    return out;
}

struct Held
{
    QByteArray request;  // the first request beginning so is answered late
    int ms = 0;
    bool split = false;  // its first half comes at once
    bool lost = false;   // it never comes
    int lagMs = 20;      // each reply held behind it leaves so long after the one before
    bool fromRetry = false;  // ms counts from the request's second writing
};
} // namespace

Q_DECLARE_METATYPE(Held)

class DeviceLateReplyTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (TestShard::CaseRunsElsewhere())
            QSKIP("This case runs in another process of this test.");
    }
    void lateReplyLeavesTheUnitAsItIs_data();
    void lateReplyLeavesTheUnitAsItIs();
    void slowUnitOnEveryReply_data();
    void slowUnitOnEveryReply();
    void lostFirstWritingCostsTwoTimeOuts();
    void debtOpenAtDisconnect();

private:
    static void checkShowsTheUnit(DeviceUnitFixture &f);
    static void checkProgramChangedNothing(DeviceUnitFixture &f, const kv7sim::UnitState &before);
};

// The window shows what the unit holds, field for field.
void DeviceLateReplyTest::checkShowsTheUnit(DeviceUnitFixture &f)
{
    using kv7sim::ObjectKind;
    const kv7sim::UnitState &unit = f.sim->state();
    QCOMPARE(records(f.w->TheLCD->gauges, ObjectRecord::ForGauge), unit.objects(ObjectKind::Gauge));
    QCOMPARE(records(f.w->TheLCD->txts, ObjectRecord::ForTxt), unit.objects(ObjectKind::Text));
    QCOMPARE(records(f.w->TheLCD->bars, ObjectRecord::ForBar), unit.objects(ObjectKind::Bar));
    QCOMPARE(records(f.w->TheLCD->lights, ObjectRecord::ForLight), unit.objects(ObjectKind::Light));
    QCOMPARE(records(f.w->TheLCD->Graphs, ObjectRecord::ForGraph), unit.objects(ObjectKind::Graph));
    QCOMPARE(f.w->Sys->currentText(), QStringLiteral("K-Pro"));
    QVERIFY(f.w->invert->isChecked());
    QVERIFY(f.w->odo->isChecked());
    QCOMPARE(f.w->maps->currentText(), QStringLiteral("Motec 3 Bar"));
    QCOMPARE(f.w->afrlist->currentText(), QStringLiteral("ELD Input"));
    QCOMPARE(f.w->WList->Cell(1, 1), QStringLiteral("19.9"));
    QCOMPARE(f.w->utps->text(), QStringLiteral("4.49"));
    QCOMPARE(f.w->baseodo->text(), QStringLiteral("123456.7"));
    QCOMPARE(f.w->accodo->text(), QStringLiteral("9999.9"));
    QCOMPARE(f.w->BL->value(), 7);
    QCOMPARE(unit.backLight, 7);
}

// Program with nothing changed left the unit as it was, every back-light write
// carried the unit's own level, and nothing was shown.
void DeviceLateReplyTest::checkProgramChangedNothing(DeviceUnitFixture &f, const kv7sim::UnitState &before)
{
    KnownUnit::CheckKept(before, f.sim->state());
    if (QTest::currentTestFailed())
        return;
    checkShowsTheUnit(f);
    for (const QByteArray &r : f.log()) {
        if (r.startsWith("wf"))
            QCOMPARE(r, QByteArray("wf\x07"));
    }
    QVERIFY(f.messages.isEmpty());
}

void DeviceLateReplyTest::lateReplyLeavesTheUnitAsItIs_data()
{
    QTest::addColumn<Held>("connecting");  // held during the connect read batch
    QTest::addColumn<Held>("programming"); // held during Program
    QTest::addColumn<bool>("sendAll");     // every object written again, its first write held
    // Past the 40-tick (667 ms) time-out, inside the second writing's.
    for (const char *read : {"sl", "rg", "rb", "rx", "rt", "rl", "ra", "ri", "rf", "ro", "rz", "sr"})
        QTest::newRow(read) << Held{read, 1000} << Held{} << false;
    QTest::newRow("ro split") << Held{"ro", 1000, true} << Held{} << false;
    QTest::newRow("rg split") << Held{"rg", 1000, true} << Held{} << false;
    QTest::newRow("wi") << Held{} << Held{"wi", 1000} << false;
    QTest::newRow("wo") << Held{} << Held{"wo", 1000} << false;
    // An object write times out after 6 ticks (100 ms).
    QTest::newRow("wg") << Held{} << Held{} << true;
    // The retry times out 667 to 693 ms after it was written (a 40-tick time-out
    // from within a tick, noticed at the next 10 ms step): the late reply lands
    // some tens of milliseconds before that, and the owed reply after it.
    QTest::newRow("ri near the retry's time-out") << Held{"ri", 655, false, false, 40, true} << Held{} << false;
    QTest::newRow("rf near the retry's time-out") << Held{"rf", 650, false, false, 60, true} << Held{} << false;
    QTest::newRow("ri near the third writing's time-out") << Held{"ri", 1330, false, false, 60, true} << Held{} << false;
}

void DeviceLateReplyTest::lateReplyLeavesTheUnitAsItIs()
{
    QFETCH(Held, connecting);
    QFETCH(Held, programming);
    QFETCH(bool, sendAll);
    auto hold = [](DeviceUnitFixture &f, const Held &held) {
        kv7sim::Faults faults;
        faults.lateRequest = held.request;
        faults.lateMs = held.ms;
        faults.lateSplit = held.split;
        faults.lateLost = held.lost;
        faults.lateFollowMs = held.lagMs;
        faults.lateFromRepeat = held.fromRetry;
        f.sim->setFaults(faults);
    };
    DeviceUnitFixture f;
    KnownUnit::SetUp(f.sim->state(), 1234567);  // 123456.7
    QVERIFY(f.open());
    hold(f, connecting);
    f.connect();
    QVERIFY(f.waitForBatchEnd(10000));
    // The slider's level goes back to the unit behind the batch.
    QVERIFY(f.waitFor([&] { return received(f.log(), "wf") > 0 && f.linkIdle(); }));
    if (!connecting.request.isEmpty())
        QVERIFY(received(f.log(), connecting.request) >= 2);  // it was written again
    checkShowsTheUnit(f);

    if (sendAll) {
        hold(f, Held{"wg", 160});
        const QByteArray firstGauge = ObjectPacket::For(*f.w->TheLCD->gauges.first(), 1);
        f.sim->clearLog();
        f.w->SendAll();
        QVERIFY(f.waitFor([&] { return f.linkIdle() && !f.w->Sline->Draining(); }, 10000));
        QVERIFY(f.log().count(firstGauge) >= 2);
        checkShowsTheUnit(f);
    }

    const kv7sim::UnitState before = f.sim->state();
    hold(f, programming);
    f.w->WriteBtn->click();
    QVERIFY(f.waitForBatchEnd(10000));
    if (!programming.request.isEmpty())
        QVERIFY(received(f.log(), programming.request) >= 2);
    checkProgramChangedNothing(f, before);
}

void DeviceLateReplyTest::slowUnitOnEveryReply_data()
{
    QTest::addColumn<double>("factor");
    // A loaded machine's stalls, each worth several object time-outs on the
    // sped-up clock: the process stops as each reply is about to leave, or once
    // whenever bytes are on their way between the link and the unit. They stop
    // the program and the unit alike, so nothing moves out of order.
    QTest::addColumn<int>("stallAsReplyLeavesMs");
    QTest::addColumn<int>("stallWhileBytesCrossMs");
    QTest::newRow("1.2 time-outs") << 1.2 << 0 << 0;
    QTest::newRow("1.5 time-outs") << 1.5 << 0 << 0;
    QTest::newRow("1.2 time-outs, stalled as each reply leaves") << 1.2 << 100 << 0;
    QTest::newRow("1.5 time-outs, stalled while bytes cross") << 1.5 << 0 << 100;
}

// A unit that answers every request later than its time-out: each request is
// written twice, the first reply is its answer, and the reply owed for the
// retry (a time-out and a tick behind the first) is dropped every time, so the
// link never falls one reply behind.
void DeviceLateReplyTest::slowUnitOnEveryReply()
{
    QFETCH(double, factor);
    QFETCH(int, stallAsReplyLeavesMs);
    QFETCH(int, stallWhileBytesCrossMs);
    DeviceUnitFixture f;
    KnownUnit::SetUp(f.sim->state(), 1234567);  // 123456.7
    QVERIFY(f.open());
    f.sim->setLineSpeedEmulation(true);
    QObject::connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, f.sim.get(), [&](const QByteArray &r) {
        // No carriage-return request goes out here; the type matters for no other.
        const int timeoutMs = SuperSerial::FailTimeOf(Packet(AckO, r)) * 1000 / 60;
        kv7sim::Faults faults;
        faults.delayMs = int(factor * timeoutMs);  // on the program's clock
        f.sim->setFaults(faults);
    });
    QObject::connect(f.sim.get(), &kv7sim::SimUnit::replyWritten, f.sim.get(),
                     [&] { QThread::msleep(stallAsReplyLeavesMs); });
    QTimer crossingWatch;
    bool stalledThisCrossing = false;
    QObject::connect(&crossingWatch, &QTimer::timeout, [&] {
        const bool crossing = f.w->Sline->PortOpen() && f.sim->bytesInTransit();
        if (crossing && !stalledThisCrossing)
            QThread::msleep(stallWhileBytesCrossMs);
        stalledThisCrossing = crossing;
    });
    if (stallWhileBytesCrossMs > 0)
        crossingWatch.start(1);
    f.fastClock();
    f.connect();
    QVERIFY(f.waitForBatchEnd(30000));
    QVERIFY(f.waitFor([&] { return received(f.log(), "wf") > 0 && f.linkIdle() && !f.w->Sline->Draining(); }, 10000));
    QVERIFY(received(f.log(), "ri") >= 2);  // it was written again
    checkShowsTheUnit(f);

    const kv7sim::UnitState before = f.sim->state();
    f.w->WriteBtn->click();
    QVERIFY(f.waitForBatchEnd(30000));
    checkProgramChangedNothing(f, before);
}

// The reply to the first writing never comes: the reply to the second is the
// answer, and the next request waits at most twice the time-out from it.
void DeviceLateReplyTest::lostFirstWritingCostsTwoTimeOuts()
{
    DeviceUnitFixture f;
    KnownUnit::SetUp(f.sim->state(), 1234567);  // 123456.7
    QVERIFY(f.open());
    kv7sim::Faults faults;
    faults.lateRequest = "ri";
    faults.lateLost = true;
    f.sim->setFaults(faults);
    QList<qint64> riTicks;
    qint64 rfTick = -1;
    QObject::connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, f.sim.get(), [&](const QByteArray &r) {
        if (r == "ri")
            riTicks << Clock::Ticks();
        else if (r == "rf" && rfTick < 0)
            rfTick = Clock::Ticks();
    });
    f.connect();
    QVERIFY(f.waitForBatchEnd(10000));
    QVERIFY(f.waitFor([&] { return f.log().contains(QByteArray("wf\x07")) && f.linkIdle(); }));
    QCOMPARE(riTicks.size(), 2);
    // Twice 40 ticks from the reply, the step that notices them, and room for a
    // busy machine.
    QVERIFY2(rfTick - riTicks.last() <= 81 + 12, qPrintable(QString::number(rfTick - riTicks.last())));
    checkShowsTheUnit(f);
    QVERIFY(f.messages.isEmpty());
}

// A reply still owed when the link closes holds nothing back: the next
// connection's "VV" goes out at once.
void DeviceLateReplyTest::debtOpenAtDisconnect()
{
    DeviceUnitFixture f;
    KnownUnit::SetUp(f.sim->state(), 1234567);  // 123456.7
    QVERIFY(f.open());
    f.connect();
    QVERIFY(f.waitForBatchEnd(10000));
    QVERIFY(f.waitFor([&] { return f.log().contains(QByteArray("wf\x07")) && f.linkIdle(); }));

    // The first "ri" is never answered: once the second is, a reply is owed
    // until a time-out after the second writing.
    kv7sim::Faults faults;
    faults.lateRequest = "ri";
    faults.lateLost = true;
    f.sim->setFaults(faults);
    f.w->ReadBtn->click();
    QVERIFY(f.waitFor([&] { return f.w->Sline->Draining(); }, 5000));
    const qint64 owedUntil = f.w->Sline->LastWrite + 40;
    f.w->ConButton_Action();
    QVERIFY(!f.w->Sline->Opened);
    QVERIFY(!f.w->Sline->Draining());
    f.sim->setFaults({});
    f.sim->clearLog();
    qint64 vvTick = -1;
    QObject::connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, f.sim.get(), [&](const QByteArray &r) {
        if (r == "VV" && vvTick < 0)
            vvTick = Clock::Ticks();
    });
    f.w->ConButton_Action();
    QVERIFY(f.waitFor([&] { return vvTick >= 0; }, 5000));
    QVERIFY2(vvTick <= owedUntil, qPrintable(QStringLiteral("%1 > %2").arg(vvTick).arg(owedUntil)));
    QVERIFY(f.waitForBatchEnd(10000));
    checkShowsTheUnit(f);
}

QTEST_MAIN(DeviceLateReplyTest)
#include "tst_device_late_reply.moc"
