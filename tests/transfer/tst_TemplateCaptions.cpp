// Each built-in template shows what its menu caption promises, and only that is
// pinned here: the engine value of its submenu, the top of the range it names,
// the shape its words name, the pointer "Lines" or a bare gear circle asks for,
// and large text larger than the same template's plain one.
#include "display/DisplayObjects.h"
#include "display/PreviewTables.h"
#include "transfer/LayoutFile.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace {
enum Item { RPM = 1, TPS = 3, TPSVolts = 4, AirFuel = 5, MAP = 7, ECT = 11, IAT = 12, Speed = 13, Gear = 15 };
constexpr int kNone = -1;
constexpr int kLines = 4, kReverseLines = 132, kNoNeedle = 255;

LayoutFile readTemplate(const QString &name)
{
    QFile file(QStringLiteral(KV7_TEMPLATES_DIR "/%1.kv7").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<LayoutFile> layout = LayoutFile::Read(file.readAll());
    return layout ? *layout : LayoutFile{};
}

template<typename T>
QList<std::shared_ptr<T>> ofKind(const LayoutFile &layout)
{
    QList<std::shared_ptr<T>> out;
    for (const DisplayObjectPtr &obj : layout.records)
        if (auto typed = std::dynamic_pointer_cast<T>(obj))
            out.append(typed);
    return out;
}

int typeOf(const DisplayObject &obj)
{
    if (auto g = dynamic_cast<const Gauge *>(&obj)) return g->type;
    if (auto t = dynamic_cast<const Txt *>(&obj)) return t->type;
    if (auto b = dynamic_cast<const Bar *>(&obj)) return b->type;
    if (auto l = dynamic_cast<const Light *>(&obj)) return l->type;
    if (auto g = dynamic_cast<const Graph *>(&obj)) return g->type;
    return 0;
}

// The area of the largest character cell among the texts that show `item`.
int largestValueCell(const LayoutFile &layout, int item)
{
    int largest = 0;
    for (const auto &txt : ofKind<Txt>(layout)) {
        if (txt->type != item)
            continue;
        const PreviewTables::FontCell cell = PreviewTables::fontCell(txt->font);
        largest = std::max(largest, cell.W * cell.H);
    }
    return largest;
}
} // namespace

class TemplateCaptionsTest : public QObject
{
    Q_OBJECT
private slots:
    void captionIsKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("items");   // engine values of its submenu
        QTest::addColumn<int>("top");            // raw top of the range, kNone: not named
        QTest::addColumn<QString>("shape");      // "" when the caption names none
        QTest::addColumn<int>("needle");         // kNone: not named
        QTest::addColumn<QString>("smaller");    // the template its large text outgrows

        const QList<int> rpm{RPM}, af{AirFuel}, map{MAP}, tps{TPS, TPSVolts}, ect{ECT}, iat{IAT},
            speed{Speed}, gear{Gear};
        // Tachs
        QTest::newRow("Bar Tach To 9K") << "BarTachTo9" << rpm << 9000 << "Bar" << kNone << "";
        QTest::newRow("Bar Tach To 9.5K") << "BarTachTo95" << rpm << 9500 << "Bar" << kNone << "";
        QTest::newRow("Bar Tach To 10K") << "BarTachTo10" << rpm << 10000 << "Bar" << kNone << "";
        QTest::newRow("Top Half Tach To 9") << "TopHalfTachTo9" << rpm << 9000 << "Top Half" << kNone << "";
        QTest::newRow("Top Half Tach To 9 Large Text")
            << "TopHalfTachTo9LG" << rpm << 9000 << "Top Half" << kNone << "TopHalfTachTo9";
        QTest::newRow("Top Half Tach To 10") << "TopHalfTachTo10" << rpm << 10000 << "Top Half" << kNone << "";
        QTest::newRow("Top Half Tach To 10 Large Text")
            << "TopHalfTachTo10LG" << rpm << 10000 << "Top Half" << kNone << "TopHalfTachTo10";
        // Air/Fuel
        QTest::newRow("Basic A/F Gauge") << "BasicAF" << af << kNone << "" << kNone << "";
        QTest::newRow("Top Half Sweeping A/F Gauge")
            << "TopHalfSweepingAF" << af << kNone << "Top Half" << kLines << "";
        // Boost: 2 bar above the atmosphere, in absolute mbar
        QTest::newRow("Bottom Cut 2 Bar Boost Gauge")
            << "BottomCut2BarBoost" << map << 1013 + 2000 << "Bottom Cut" << kNone << "";
        // TPS
        QTest::newRow("TPS Bar Graphs") << "BarGraphTPS" << tps << kNone << "Bar" << kNone << "";
        QTest::newRow("TPS Sliver With Lines") << "TPSSliceLines" << tps << kNone << "8th Sliver" << kLines << "";
        // ECT, IAT
        QTest::newRow("ECT Top Half With Lines") << "TopHalfECTLines" << ect << kNone << "Top Half" << kLines << "";
        QTest::newRow("ECT 8th Sliver Reverse Lines")
            << "SliverECTReverse" << ect << kNone << "8th Sliver" << kReverseLines << "";
        QTest::newRow("IAT Top Half With Lines") << "TopHalfIATLines" << iat << kNone << "Top Half" << kLines << "";
        QTest::newRow("IAT 8th Sliver Reverse Lines")
            << "SliverIATReverse" << iat << kNone << "8th Sliver" << kReverseLines << "";
        // Speedos
        QTest::newRow("Speedo To 160") << "SpeedoTo160" << speed << 160 << "" << kNone << "";
        QTest::newRow("Speedo To 180") << "SpeedoTo180" << speed << 180 << "" << kNone << "";
        // Gear Indicators
        QTest::newRow("Gear Bar Graphs") << "BarGraphGear" << gear << kNone << "Bar" << kNone << "";
        QTest::newRow("Gear Text In Circle Medium") << "GearInCircleM" << gear << kNone << "Circle" << kNoNeedle << "";
        QTest::newRow("Gear Text In Circle Large")
            << "GearInCircleLG" << gear << kNone << "Circle" << kNoNeedle << "GearInCircleM";
    }

    void captionIsKept()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, items);
        QFETCH(int, top);
        QFETCH(QString, shape);
        QFETCH(int, needle);
        QFETCH(QString, smaller);

        const LayoutFile layout = readTemplate(name);
        QVERIFY2(!layout.records.isEmpty(), qPrintable(name));

        // Every object that shows an engine value shows one of its submenu's.
        int showing = 0;
        for (const DisplayObjectPtr &obj : layout.records) {
            QVERIFY(obj);
            const int type = typeOf(*obj);
            if (type == 0)
                continue;
            QVERIFY2(items.contains(type), qPrintable(QStringLiteral("shows item %1").arg(type)));
            ++showing;
        }
        QVERIFY(showing > 0);

        const auto gauges = ofKind<Gauge>(layout);
        const auto bars = ofKind<Bar>(layout);
        if (shape == QLatin1String("Bar")) {
            QVERIFY(gauges.isEmpty());
            QVERIFY(!bars.isEmpty());
        } else if (!shape.isEmpty()) {
            QCOMPARE(gauges.size(), 1);
            const int s = gauges.first()->style & 127;  // with or without its perimeter
            if (shape == QLatin1String("Top Half"))
                QCOMPARE(s, 5);
            else if (shape == QLatin1String("Bottom Cut"))
                QCOMPARE(s, 1);
            else if (shape == QLatin1String("8th Sliver"))
                QVERIFY2(s >= 20 && s <= 27, qPrintable(QString::number(s)));
            else if (shape == QLatin1String("Circle"))
                QCOMPARE(s, 0);
            else
                QFAIL("unknown shape");
        }

        if (top != kNone) {
            // The dial or bar that shows the main engine value ends at the top named.
            int max = kNone;
            for (const auto &g : gauges)
                if (g->type == items.first())
                    max = g->max;
            for (const auto &b : bars)
                if (max == kNone && b->type == items.first())
                    max = b->max;
            QCOMPARE(max, top);
        }

        if (needle != kNone) {
            QCOMPARE(gauges.size(), 1);
            QCOMPARE(gauges.first()->nstyle, needle);
        }

        if (!smaller.isEmpty()) {
            const LayoutFile sibling = readTemplate(smaller);
            QVERIFY(largestValueCell(layout, items.first()) > largestValueCell(sibling, items.first()));
        }
    }
};

QTEST_MAIN(TemplateCaptionsTest)
#include "tst_TemplateCaptions.moc"
