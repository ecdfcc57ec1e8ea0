// A built-in template loaded with the simulated unit attached: the batch on the
// wire and the layout the unit keeps.
#include "link/PtyLinkFixture.h"
#include "link/RequestLogMatch.h"

#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "transfer/LayoutTransfer.h"
#include "transfer/ObjectPacket.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
template<typename T, typename Encode>
QList<QByteArray> records(const QList<std::shared_ptr<T>> &list, Encode encode)
{
    QList<QByteArray> out;
    for (qsizetype i = 0; i < list.size(); ++i)
        out.append(encode(*list.at(i), static_cast<int>(i) + 1));
    return out;
}

// A canvas and its layout transfer on a link to the simulated unit.
struct CanvasOnUnit
{
    PtyLinkFixture f;
    LCD lcd;
    QList<DisplayObjectPtr> order;
    std::unique_ptr<LayoutTransfer> transfer;

    ~CanvasOnUnit() { Spec::LinkConnected = nullptr; }

    bool start()
    {
        if (!f.startSim() || !f.connectToSim())
            return false;
        Spec::LinkConnected = [this] { return f.link->isConnected; };
        transfer = std::make_unique<LayoutTransfer>(lcd, *f.link, order);
        return true;
    }

    // What the unit received, less the repeats the link recorded as retries
    // (the log and the record both start at the connection).
    QList<QByteArray> requests() const
    {
        return RequestLogMatch::withoutRetries(f.sim.requestLog(), f.link->retriedRequests());
    }

    // Imports the layout file at path and waits until the unit has taken all of it.
    bool importFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !transfer->Import(file.readAll(), [] { return true; }))
            return false;
        return f.waitFor([this] { return !Spec::WaitR && f.link->Packets.isEmpty() && !f.link->CurrentPacket; });
    }
};
} // namespace

class TemplateOnUnitTest : public QObject
{
    Q_OBJECT
private slots:
    void templateReachesTheUnit()
    {
        CanvasOnUnit u;
        QVERIFY(u.start());
        PtyLinkFixture &f = u.f;
        LCD &lcd = u.lcd;
        // Something on another page that the unit must keep as well.
        auto other = std::make_shared<Light>();
        other->page = 5;
        other->pos = 1;
        other->radius = 4;
        lcd.lights.append(other);

        QVERIFY(u.importFile(QStringLiteral(KV7_TEMPLATES_DIR "/BarTachTo9.kv7")));

        // The erase's own bracket, then the import's. A write the link had to
        // retry on a busy machine reaches the unit twice; it counts once.
        const QList<QByteArray> log = u.requests();
        const QByteArray totals = TotalsPacket::Build(0, lcd.txts.size(), lcd.bars.size(), 1, 0);
        const QByteArray empty = TotalsPacket::Build(0, 0, 0, 1, 0);
        QCOMPARE(log.mid(0, 6), (QList<QByteArray>{"VV", "sl", ObjectPacket::For(*other, 1), empty, empty, "sr"}));
        QCOMPARE(log.at(6), QByteArray("sl"));
        QCOMPARE(log.at(log.size() - 2), totals);
        QCOMPARE(log.last(), QByteArray("sr"));
        QCOMPARE(log.size(), 6 + 1 + lcd.txts.size() + lcd.bars.size() + 1 + 1 + 1);

        using kv7sim::ObjectKind;
        const kv7sim::UnitState &unit = f.sim.state();
        QCOMPARE(unit.objects(ObjectKind::Gauge), QList<QByteArray>{});
        QCOMPARE(unit.objects(ObjectKind::Text), records(lcd.txts, ObjectRecord::ForTxt));
        QCOMPARE(unit.objects(ObjectKind::Bar), records(lcd.bars, ObjectRecord::ForBar));
        QCOMPARE(unit.objects(ObjectKind::Light), records(lcd.lights, ObjectRecord::ForLight));
        QCOMPARE(unit.objects(ObjectKind::Graph), QList<QByteArray>{});
        QCOMPARE(u.order.size(), lcd.txts.size() + lcd.bars.size());
    }

    // Every built-in template arrives whole: the batch ends with the totals and
    // "sr", and the unit then holds exactly the canvas's objects.
    void everyTemplateReachesTheUnit_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(KV7_TEMPLATES_DIR));
        const QStringList names = dir.entryList({QStringLiteral("*.kv7")}, QDir::Files, QDir::Name);
        QCOMPARE(names.size(), 21);
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }

    void everyTemplateReachesTheUnit()
    {
        QFETCH(QString, path);
        CanvasOnUnit u;
        QVERIFY(u.start());
        PtyLinkFixture &f = u.f;
        LCD &lcd = u.lcd;
        QVERIFY(u.importFile(path));
        QVERIFY(!u.order.isEmpty());

        const QList<QByteArray> log = u.requests();
        QVERIFY(log.size() >= 4);
        QCOMPARE(log.last(), QByteArray("sr"));
        QCOMPARE(log.at(log.size() - 2),
                 TotalsPacket::Build(lcd.gauges.size(), lcd.txts.size(), lcd.bars.size(), lcd.lights.size(),
                                     lcd.Graphs.size()));

        using kv7sim::ObjectKind;
        const kv7sim::UnitState &unit = f.sim.state();
        QCOMPARE(unit.objects(ObjectKind::Gauge), records(lcd.gauges, ObjectRecord::ForGauge));
        QCOMPARE(unit.objects(ObjectKind::Text), records(lcd.txts, ObjectRecord::ForTxt));
        QCOMPARE(unit.objects(ObjectKind::Bar), records(lcd.bars, ObjectRecord::ForBar));
        QCOMPARE(unit.objects(ObjectKind::Light), records(lcd.lights, ObjectRecord::ForLight));
        QCOMPARE(unit.objects(ObjectKind::Graph), records(lcd.Graphs, ObjectRecord::ForGraph));
    }

    // The gear circles are gauges drawn for their ring alone: the unit is told to
    // draw no needle (255), which would otherwise cross the gear digit.
    void gearCirclesReachTheUnitWithoutNeedle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("medium") << QStringLiteral("GearInCircleM");
        QTest::newRow("large") << QStringLiteral("GearInCircleLG");
    }
    void gearCirclesReachTheUnitWithoutNeedle()
    {
        QFETCH(QString, name);
        CanvasOnUnit u;
        QVERIFY(u.start());
        PtyLinkFixture &f = u.f;
        LCD &lcd = u.lcd;
        QVERIFY(u.importFile(QStringLiteral(KV7_TEMPLATES_DIR "/%1.kv7").arg(name)));
        const QList<QByteArray> gauges = f.sim.state().objects(kv7sim::ObjectKind::Gauge);
        QCOMPARE(gauges.size(), 1);
        QCOMPARE(gauges.first().size(), 24);
        QCOMPARE(quint8(gauges.first().at(5)), quint8(255));  // record byte 5: the needle style
    }
};

QTEST_MAIN(TemplateOnUnitTest)
#include "tst_TemplateOnUnit.moc"
