// A built-in template loaded with the simulated unit attached: the batch on the
// wire and the layout the unit keeps.
#include "link/PtyLinkFixture.h"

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
} // namespace

class TemplateOnUnitTest : public QObject
{
    Q_OBJECT
private slots:
    void templateReachesTheUnit()
    {
        PtyLinkFixture f;
        QVERIFY(f.startSim());
        QVERIFY(f.connectToSim());
        Spec::LinkConnected = [&f] { return f.link->isConnected; };
        LCD lcd;
        QList<DisplayObjectPtr> order;
        LayoutTransfer transfer(lcd, *f.link, order);
        // Something on another page that the unit must keep as well.
        auto other = std::make_shared<Light>();
        other->page = 5;
        other->pos = 1;
        other->radius = 4;
        lcd.lights.append(other);

        QFile file(QStringLiteral(KV7_TEMPLATES_DIR "/BarTachTo9.kv7"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(transfer.Import(file.readAll(), [] { return true; }));
        QVERIFY(f.waitFor([&] { return !Spec::WaitR && f.link->Packets.isEmpty() && !f.link->CurrentPacket; }));

        // The erase's own bracket, then the import's.
        const QList<QByteArray> log = f.sim.requestLog();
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
        QCOMPARE(order.size(), lcd.txts.size() + lcd.bars.size());
        Spec::LinkConnected = nullptr;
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
        PtyLinkFixture f;
        QVERIFY(f.startSim());
        QVERIFY(f.connectToSim());
        Spec::LinkConnected = [&f] { return f.link->isConnected; };
        LCD lcd;
        QList<DisplayObjectPtr> order;
        LayoutTransfer transfer(lcd, *f.link, order);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(transfer.Import(file.readAll(), [] { return true; }));
        QVERIFY(f.waitFor([&] { return !Spec::WaitR && f.link->Packets.isEmpty() && !f.link->CurrentPacket; }));
        QVERIFY(!order.isEmpty());

        const QList<QByteArray> log = f.sim.requestLog();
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
        Spec::LinkConnected = nullptr;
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
        PtyLinkFixture f;
        QVERIFY(f.startSim());
        QVERIFY(f.connectToSim());
        Spec::LinkConnected = [&f] { return f.link->isConnected; };
        LCD lcd;
        QList<DisplayObjectPtr> order;
        LayoutTransfer transfer(lcd, *f.link, order);
        QFile file(QStringLiteral(KV7_TEMPLATES_DIR "/%1.kv7").arg(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(transfer.Import(file.readAll(), [] { return true; }));
        QVERIFY(f.waitFor([&] { return !Spec::WaitR && f.link->Packets.isEmpty() && !f.link->CurrentPacket; }));
        const QList<QByteArray> gauges = f.sim.state().objects(kv7sim::ObjectKind::Gauge);
        QCOMPARE(gauges.size(), 1);
        QCOMPARE(gauges.first().size(), 24);
        QCOMPARE(quint8(gauges.first().at(5)), quint8(255));  // record byte 5: the needle style
        Spec::LinkConnected = nullptr;
    }
};

QTEST_MAIN(TemplateOnUnitTest)
#include "tst_TemplateOnUnit.moc"
