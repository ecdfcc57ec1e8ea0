// Panel edits reach the simulated unit: after a series of edits of every kind
// the unit holds exactly the objects the canvas shows.
#include "PanelWindowFixture.h"

#include "app/Clock.h"
#include "device/UnitLayout.h"
#include "platform/SerialPortList.h"
#include "sim/SimUnit.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Waits through Waits::WaitUntil until `done` holds or `ms` milliseconds have passed. The
// condition is asked once more after the wait, so the result tells success from a timeout, and one
// that turns true right at the deadline still counts.
bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    Waits::WaitUntil([&] { return done() || deadline.hasExpired(); });
    return done();
}
} // namespace

class PanelUnit : public QObject
{
    Q_OBJECT
private slots:
    void editsReachTheUnit();
};

void PanelUnit::editsReachTheUnit()
{
    // Declared before the unit and so destroyed after it: the directory handed to start() outlasts
    // the unit.
    QTemporaryDir dir;
    kv7sim::SimUnit sim;
    QVERIFY(sim.start(dir.path()));
    SerialPorts::SetSourceForTests([] { return SerialPorts::ExtraPorts(); });
    // The port source and this variable are both set before the connect action runs below, so the
    // unit's link is in place when the window looks for its port.
    qputenv("KV7_EXTRA_PORTS", sim.linkPath().toLocal8Bit());
    {
        // The inner block destroys the window before the unit is stopped and the port settings are
        // put back.
        PanelWindow f;
        VOZErod *w = f.w;
        // An empty queue alone is not enough: the last packet may have left it and still be in
        // progress as CurrentPacket.
        auto idle = [w] { return !w->Sline->CurrentPacket && w->Sline->Packets.isEmpty() && !Spec::WaitR; };
        Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
        w->ConButton_Action();
        QVERIFY(waitFor([&] { return w->Sline->isConnected && idle(); }));
        w->Pages->setCurrentIndex(1);

        auto g = w->Editor->AddGauge(true, 60, 60);
        auto t = w->Editor->AddText(true, 10, 10);
        auto b = w->Editor->AddBar(true, 120, 20);
        auto l = w->Editor->AddLight(true, 200, 100);
        auto gr = w->Editor->AddGraph(true, 20, 80);
        QVERIFY(g && t && b && l && gr);
        QVERIFY(waitFor(idle));

        // The panel edits the selected object, so each group of edits starts with its own
        // select().
        f.select(g);
        w->gseg->selectAll();
        QTest::keyClicks(w->gseg, QStringLiteral("12"));
        w->gtype->Get(7);
        w->gstyle->Get(5);
        w->gwtype->Get(3);
        w->gmax->selectAll();
        QTest::keyClicks(w->gmax, QStringLiteral("30"));

        f.select(t);
        w->ttext->selectAll();
        QTest::keyClicks(w->ttext, QStringLiteral("BOOST"));
        w->tfont->Get(14);

        f.select(b);
        w->bht->selectAll();
        QTest::keyClicks(w->bht, QStringLiteral("9"));
        w->btype->Get(17);

        f.select(l);
        w->ltype->Get(25);
        w->ltxt->Get(1);

        f.select(gr);
        w->grwidth->selectAll();
        QTest::keyClicks(w->grwidth, QStringLiteral("77"));
        w->grtype->Get(1);
        w->grwt->Get(4);

        // The edits go out as queued packets; the unit's records can be compared only once the
        // queue has drained.
        QVERIFY(waitFor(idle));
        QCOMPARE(g->segments, 12);
        QCOMPARE(g->type, 7);
        QCOMPARE(t->text.left(5), QByteArray("BOOST"));
        QCOMPARE(b->height, 9);
        QCOMPARE(l->type, 25);
        QCOMPARE(gr->width, 77);
        // Only this bit of `set` is checked here; the whole byte is covered by the record
        // comparison below.
        QCOMPARE(gr->set & 4, 4);

        using kv7sim::ObjectKind;
        const kv7sim::UnitState &unit = sim.state();
        const LCD &lcd = *w->TheLCD;
        // Whole lists are compared, so a lost, extra or reordered object fails just as a wrong
        // byte does.
        QCOMPARE(unit.objects(ObjectKind::Gauge), UnitLayout::Records(lcd.gauges, ObjectRecord::ForGauge));
        QCOMPARE(unit.objects(ObjectKind::Text), UnitLayout::Records(lcd.txts, ObjectRecord::ForTxt));
        QCOMPARE(unit.objects(ObjectKind::Bar), UnitLayout::Records(lcd.bars, ObjectRecord::ForBar));
        QCOMPARE(unit.objects(ObjectKind::Light), UnitLayout::Records(lcd.lights, ObjectRecord::ForLight));
        QCOMPARE(unit.objects(ObjectKind::Graph), UnitLayout::Records(lcd.Graphs, ObjectRecord::ForGraph));
        w->Sline->Disconnect();
    }
    sim.stop();
    SerialPorts::ResetSource();
    qunsetenv("KV7_EXTRA_PORTS");
    Spec::DataPort.clear();
}

QTEST_MAIN(PanelUnit)
#include "tst_panel_unit.moc"
