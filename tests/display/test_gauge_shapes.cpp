// What each gauge shape looks like on the canvas: which eighths of the circle
// carry its outline and which parts its fill covers; the increment factors; and
// which of two overlapping objects lies on top. Pictures are read back, so a
// mask, a fill span or a drawing order that is wrong shows as wrong pixels.
#include "Probe.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "display/PreviewTables.h"

#include <QtTest>

#include <cmath>

using namespace probe;

namespace {
// Octant bits by the arc they cover, clockwise from the right (y grows down).
int octantBit(double degrees)
{
    static constexpr int kBits[8] = {2, 1, 16, 32, 64, 128, 8, 4};  // 0-45, 45-90, ...
    return kBits[int(degrees / 45.0) % 8];
}

constexpr int kCx = 150, kCy = 120, kR = 60;  // device (50, 40), radius 20

// A gauge drawn alone on a fresh canvas: no marks, no numbers.
std::unique_ptr<Picture> drawGauge(int style, int fill)
{
    LCD lcd;
    auto g = std::make_shared<Gauge>();
    g->x = kCx / 3;
    g->y = kCy / 3;
    g->radius = kR / 3;
    g->style = style;
    g->istyle = 255;
    g->fill = fill;
    g->col = 1;
    g->page = 2;
    lcd.gauges.append(g);
    lcd.DrawMe();
    return std::move(lcd.FinalPic);
}

// The octants holding black pixels near the rim, away from the octant borders and
// from the handle dot, which straddles the rim at the middle of the sector.
int outlineOctants(const Picture &p, int handleDegrees)
{
    int found = 0;
    for (int y = kCy - kR - 2; y <= kCy + kR + 2; ++y) {
        for (int x = kCx - kR - 2; x <= kCx + kR + 2; ++x) {
            if (at(p, x, y) != kBlack)
                continue;
            const double dx = x - kCx, dy = y - kCy;
            if (std::abs(std::hypot(dx, dy) - kR) > 1.5)
                continue;
            double a = std::atan2(dy, dx) * 180.0 / M_PI;
            if (a < 0)
                a += 360.0;
            const double intoOctant = std::fmod(a, 45.0);
            if (intoOctant < 4.0 || intoOctant > 41.0)
                continue;
            double fromHandle = std::fmod(std::abs(a - handleDegrees), 360.0);
            fromHandle = std::min(fromHandle, 360.0 - fromHandle);
            if (fromHandle < 6.0)
                continue;
            found |= octantBit(a);
        }
    }
    return found;
}
} // namespace

class GaugeShapesTest : public QObject
{
    Q_OBJECT
private slots:
    void outlineAndFill_data()
    {
        using PreviewTables::LowerBand, PreviewTables::LowerCap, PreviewTables::UpperBand, PreviewTables::UpperCap;
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("octants");
        QTest::addColumn<int>("spans");  // FillSpan bits drawn with the fill on
        QTest::addColumn<int>("handle"); // degrees
        const int all = LowerBand | LowerCap | UpperBand | UpperCap;
        QTest::newRow("0 full circle") << 0 << 255 << all << 270;
        QTest::newRow("1 bottom cut") << 1 << 238 << int(LowerBand | UpperBand | UpperCap) << 270;
        QTest::newRow("2 top cut") << 2 << 119 << int(LowerBand | LowerCap | UpperBand) << 90;
        QTest::newRow("3 left cut") << 3 << 159 << 0 << 0;
        QTest::newRow("4 right cut") << 4 << 249 << 0 << 180;
        QTest::newRow("5 top half") << 5 << 204 << int(UpperBand | UpperCap) << 270;
        QTest::newRow("6 bottom half") << 6 << 51 << int(LowerBand | LowerCap) << 90;
        QTest::newRow("7 left half") << 7 << 240 << 0 << 180;
        QTest::newRow("8 right half") << 8 << 15 << 0 << 0;
        QTest::newRow("9 top left quarter") << 9 << 192 << 0 << 225;
        QTest::newRow("10 bottom left quarter") << 10 << 48 << 0 << 135;
        QTest::newRow("11 top right quarter") << 11 << 12 << 0 << 315;
        QTest::newRow("12 bottom right quarter") << 12 << 3 << 0 << 45;
        QTest::newRow("13 left quarter") << 13 << 96 << 0 << 180;
        QTest::newRow("14 right quarter") << 14 << 6 << 0 << 0;
        QTest::newRow("15 top quarter") << 15 << 136 << 0 << 270;
        QTest::newRow("16 bottom quarter") << 16 << 17 << 0 << 90;
        QTest::newRow("20 slice 8") << 20 << 128 << 0 << 247;
        QTest::newRow("21 slice 1") << 21 << 8 << 0 << 292;
        QTest::newRow("22 slice 2") << 22 << 4 << 0 << 337;
        QTest::newRow("23 slice 3") << 23 << 2 << 0 << 22;
        QTest::newRow("24 slice 4") << 24 << 1 << 0 << 67;
        QTest::newRow("25 slice 5") << 25 << 16 << 0 << 112;
        QTest::newRow("26 slice 6") << 26 << 32 << 0 << 157;
        QTest::newRow("27 slice 7") << 27 << 64 << 0 << 202;
        QTest::newRow("133 top half, no perimeter") << 133 << 204 << int(UpperBand | UpperCap) << 270;
        QTest::newRow("17 unlisted") << 17 << 0 << 0 << 0;
    }

    void outlineAndFill()
    {
        using PreviewTables::LowerBand, PreviewTables::LowerCap, PreviewTables::UpperBand, PreviewTables::UpperCap;
        QFETCH(int, style);
        QFETCH(int, octants);
        QFETCH(int, spans);
        QFETCH(int, handle);

        const auto outline = drawGauge(style, 0);
        QCOMPARE(outlineOctants(*outline, handle), octants);

        // With the fill on, one probe inside each part of the face: the caps lie
        // above and below the centre, the bands beside it, above and below its row.
        const auto filled = drawGauge(style, 1);
        const int in = kR * 4 / 5, off = kR * 3 / 10;
        QCOMPARE(at(*filled, kCx, kCy - in) == kBlack, bool(spans & UpperCap));
        QCOMPARE(at(*filled, kCx, kCy + in) == kBlack, bool(spans & LowerCap));
        QCOMPARE(at(*filled, kCx + in, kCy - off) == kBlack && at(*filled, kCx - in, kCy - off) == kBlack,
                 bool(spans & UpperBand));
        QCOMPARE(at(*filled, kCx + in, kCy + off) == kBlack && at(*filled, kCx - in, kCy + off) == kBlack,
                 bool(spans & LowerBand));
    }

    // The mark ends (k1, k2) and the label distance (kL) of each increment
    // style, as multiples of the screen radius R = 3 radius, on both sides of 81.
    void incrementFactors_data()
    {
        QTest::addColumn<int>("istyle");
        QTest::addColumn<int>("radius");
        QTest::addColumn<double>("k1");
        QTest::addColumn<double>("k2");
        QTest::addColumn<double>("kL");
        QTest::newRow("inside, 80") << 0 << 80 << 239.0 << 0.85 * 240 << 0.75 * 240;
        QTest::newRow("inside, 81") << 0 << 81 << 242.0 << 0.9 * 243 << 0.85 * 243;
        QTest::newRow("inside, 100") << 0 << 100 << 299.0 << 0.9 * 300 << 0.85 * 300;
        QTest::newRow("through, 80") << 1 << 80 << 1.1 * 240 << 0.9 * 240 << 0.8 * 240;
        QTest::newRow("through, 81") << 1 << 81 << 1.05 * 243 << 0.95 * 243 << 0.9 * 243;
        QTest::newRow("outside, 20") << 2 << 20 << 1.15 * 60 << 1.02 * 60 << 1.22 * 60;
        QTest::newRow("outside, 80") << 2 << 80 << 1.15 * 240 << 1.02 * 240 << 1.22 * 240;
        QTest::newRow("outside, 81") << 2 << 81 << 1.12 * 243 << 1.02 * 243 << 1.2 * 243;
        QTest::newRow("outside, 120") << 2 << 120 << 1.12 * 360 << 1.02 * 360 << 1.2 * 360;
    }

    void incrementFactors()
    {
        QFETCH(int, istyle);
        QFETCH(int, radius);
        QFETCH(double, k1);
        QFETCH(double, k2);
        QFETCH(double, kL);
        const PreviewTables::IncrementFactors k = PreviewTables::incrementFactors(istyle, radius);
        QVERIFY(k.valid);
        QCOMPARE(k.k1, k1);
        QCOMPARE(k.k2, k2);
        QCOMPARE(k.kL, kL);
    }

    // Two overlapping objects of different kinds: the later kind is drawn over the
    // earlier, whichever of them is selected. The probe point lies in both.
    void laterKindLiesOnTop_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<bool>("upperSelected");
        QTest::addColumn<QRgb>("colour");  // of the upper object at the probe
        QTest::newRow("graph frame over green gauge face") << "gauge/graph" << false << kBlack;
        QTest::newRow("selected graph frame over black face") << "gauge/graph" << true << kGreen;
        QTest::newRow("text box over selected light") << "light/text" << false << kBlack;
        QTest::newRow("selected text box over black light") << "light/text" << true << kGreen;
    }

    void laterKindLiesOnTop()
    {
        QFETCH(QString, pair);
        QFETCH(bool, upperSelected);
        QFETCH(QRgb, colour);
        LCD lcd;
        QPoint probePoint;
        if (pair == QLatin1String("gauge/graph")) {
            // A filled gauge at device (50, 40), radius 20: its face covers the
            // graph's top edge on row 120, from screen x 150 on.
            auto g = std::make_shared<Gauge>();
            g->x = 50; g->y = 40; g->radius = 20; g->style = 0; g->istyle = 255; g->fill = 1;
            g->col = upperSelected ? 1 : 2;  // black face under a green frame, green under black
            g->page = 2;
            auto gr = std::make_shared<Graph>();
            gr->x = 50; gr->y = 40; gr->width = 30; gr->height = 10; gr->page = 2;
            gr->selected = upperSelected;
            lcd.gauges.append(g);
            lcd.Graphs.append(gr);
            probePoint = QPoint(160, 120);
        } else {
            // A light at device (50, 40), radius 6: its upper half is filled; a
            // text box anchored at its centre covers the same pixels.
            auto l = std::make_shared<Light>();
            l->x = 50; l->y = 40; l->radius = 6; l->page = 2;
            l->selected = !upperSelected;
            auto t = std::make_shared<Txt>();
            t->x = 48; t->y = 36; t->font = 0; t->text = "X"; t->page = 2;
            t->selected = upperSelected;
            lcd.lights.append(l);
            lcd.txts.append(t);
            probePoint = QPoint(147, 110);
        }
        lcd.DrawMe();
        QCOMPARE(at(*lcd.FinalPic, probePoint.x(), probePoint.y()), colour);
    }

    // The sample trace tests its points against the canvas as real numbers: a
    // point on column 0, or with y between -1 and 0 (row 0 once truncated), is
    // skipped; y between 0 and 1 is inside and lands on row 0.
    void traceStaysInsideTheCanvas_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("height");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("set");
        // x -1: column i lies at screen x 3i - 3; row 75 + d(i) with d(1) = -1, d(2) = 0.
        QTest::newRow("column 0 skipped") << -1 << 20 << 10 << QPoint(0, 74) << false;
        QTest::newRow("column 3 drawn") << -1 << 20 << 10 << QPoint(3, 75) << true;
        // y -1, height 1: rows -1.5 + d(i); d(3) = 1 gives -0.5, d(4) = 2 gives 0.5.
        QTest::newRow("y -0.5 skipped") << 10 << -1 << 1 << QPoint(39, 0) << false;
        QTest::newRow("y 0.5 drawn on row 0") << 10 << -1 << 1 << QPoint(42, 0) << true;
    }

    void traceStaysInsideTheCanvas()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, height);
        QFETCH(QPoint, pixel);
        QFETCH(bool, set);
        LCD lcd;
        auto gr = std::make_shared<Graph>();
        gr->x = x; gr->y = y; gr->width = 10; gr->height = height; gr->page = 2;
        lcd.Graphs.append(gr);
        lcd.DrawMe();
        QCOMPARE(at(*lcd.FinalPic, pixel.x(), pixel.y()), set ? kBlack : kWhite);
    }
};

QTEST_MAIN(GaugeShapesTest)
#include "test_gauge_shapes.moc"
