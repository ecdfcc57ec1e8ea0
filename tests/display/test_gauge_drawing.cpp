// Gauge drawing and the preview primitives. Expected pixels are worked out by
// hand from the drawing rules (centre 3x, radius 3r, degree factor
// 0.017453292522222223, reals truncated toward zero).
#include "Probe.h"
#include "display/CircleWalk.h"
#include "display/Gauge.h"
#include "display/Preview.h"

#include <QtTest>

using namespace probe;

namespace {
// A gauge centred on device (50, 40), screen (150, 120), radius 30 (R = 90).
Gauge sampleGauge()
{
    // Fields not set here keep the defaults of Gauge. Tests that leave style alone rely on it
    // being 0, a sector from 135 to 405 degrees.
    Gauge g;
    g.x = 50;
    g.y = 40;
    g.radius = 30;
    g.col = 1;
    g.istyle = 0;
    return g;
}
} // namespace

// Several tests set Selected together with col 1: the outline and handle then turn green while
// marks and numbers stay black, so a black pixel can only come from a mark or a number.
class GaugeDrawingTest : public QObject
{
    Q_OBJECT
private slots:
    void circleWalkVisitsTheOctantSteps_data();
    void circleWalkVisitsTheOctantSteps();
    void eachOctantBitPlotsItsPoint_data();
    void eachOctantBitPlotsItsPoint();
    void upperHalfFillCoversOnlyTheTop();
    void setPixelSkipsRowAndColumnZero();
    void circleIgnoresNoPerimeterCodes();
    void dragpointIsTheMiddleOfTheSector_data();
    void dragpointIsTheMiddleOfTheSector();
    void marksSpreadOverTheSector();
    void scaleNumbersSitAtTheirLabelPoints_data();
    void scaleNumbersSitAtTheirLabelPoints();
    void numberSizeFollowsRadiusAndEnd_data();
    void numberSizeFollowsRadiusAndEnd();
    void noNumbersWithoutAnEnd();
    void incrementFactorsSwitchAt81_data();
    void incrementFactorsSwitchAt81();
    void singleMarkWhenSegmentsIsMinusOne();
    void noMarksBelowMinusOne();
    void noMarksOrNumbersForNoneStyle();
    void handleDotOnTheRim();
    void coloursFollowSelectionAndCol();
    void noPerimeterVariantDrawsLikeItsBase();
    void unlistedStyleDrawsOnTheZeroRay();
    void gaugeAtTheEdgeIsClipped();
    void nonsenseValuesFinishQuickly();
};

// Each row lists one octant in walking order: X rises by one from 0 while Y falls from R, and no
// step is listed where X has passed Y. R 9 thus ends at (6, 7) and R 3 at (2, 2); R 0 still gives
// one step.
void GaugeDrawingTest::circleWalkVisitsTheOctantSteps_data()
{
    QTest::addColumn<int>("R");
    QTest::addColumn<QList<QPoint>>("steps");
    QTest::newRow("R 9") << 9
                         << QList<QPoint>{{0, 9}, {1, 9}, {2, 9}, {3, 8}, {4, 8}, {5, 7}, {6, 7}};
    QTest::newRow("R 0") << 0 << QList<QPoint>{{0, 0}};
    QTest::newRow("R 1") << 1 << QList<QPoint>{{0, 1}};
    QTest::newRow("R 3") << 3 << QList<QPoint>{{0, 3}, {1, 3}, {2, 2}};
}

void GaugeDrawingTest::circleWalkVisitsTheOctantSteps()
{
    QFETCH(int, R);
    QFETCH(QList<QPoint>, steps);
    // With only bit 1 set, each step plots (cx + X, cy + Y).
    QList<QPoint> seen;
    // A centre of (0, 0) makes the plotted point equal to the step itself. The lists are compared
    // in order, so a repeated or skipped step fails too.
    circleWalk(0, 0, R, 1, 0, false, [&](int x, int y) { seen.append({x, y}); },
               [](int, int, int) {});
    QCOMPARE(seen, steps);
}

void GaugeDrawingTest::eachOctantBitPlotsItsPoint_data()
{
    // A one-eighth slice of radius 3 (R 9) at (50, 40): steps (0,9) .. (6,7).
    QTest::addColumn<int>("style");
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("last");
    QTest::addColumn<QPoint>("notSet");
    // Trace for bit 128: the first step (0, 9) gives (150 - 0, 120 - 9) = (150, 111), the last (6,
    // 7) gives (150 - 6, 120 - 7) = (144, 113). The third point is the last one mirrored into an
    // octant whose bit is clear, here (156, 113), so a wrong sign or bit fails.
    QTest::newRow("128: cx-X, cy-Y") << 20 << QPoint(150, 111) << QPoint(144, 113) << QPoint(156, 113);
    QTest::newRow("64: cx-Y, cy-X") << 27 << QPoint(141, 120) << QPoint(143, 114) << QPoint(143, 126);
    QTest::newRow("32: cx-Y, cy+X") << 26 << QPoint(141, 120) << QPoint(143, 126) << QPoint(143, 114);
    QTest::newRow("16: cx-X, cy+Y") << 25 << QPoint(150, 129) << QPoint(144, 127) << QPoint(156, 127);
    QTest::newRow("8: cx+X, cy-Y") << 21 << QPoint(150, 111) << QPoint(156, 113) << QPoint(144, 113);
    QTest::newRow("4: cx+Y, cy-X") << 22 << QPoint(159, 120) << QPoint(157, 114) << QPoint(157, 126);
    QTest::newRow("2: cx+Y, cy+X") << 23 << QPoint(159, 120) << QPoint(157, 126) << QPoint(157, 114);
    QTest::newRow("1: cx+X, cy+Y") << 24 << QPoint(150, 129) << QPoint(156, 127) << QPoint(144, 127);
}

void GaugeDrawingTest::eachOctantBitPlotsItsPoint()
{
    QFETCH(int, style);
    QFETCH(QPoint, first);
    QFETCH(QPoint, last);
    QFETCH(QPoint, notSet);
    auto p = canvasPicture();
    Preview(p.get()).DrawCircle(50, 40, 3, style, 1, 1); // no spans for slices
    QCOMPARE(at(*p, first.x(), first.y()), kBlack);
    QCOMPARE(at(*p, last.x(), last.y()), kBlack);
    QCOMPARE(at(*p, notSet.x(), notSet.y()), kWhite);
    // The fill colour is black as well, so an exact count of 7 also shows that no span was painted
    // and no other octant drawn.
    QCOMPARE(countColour(*p, kBlack), 7); // one pixel per step
}

void GaugeDrawingTest::upperHalfFillCoversOnlyTheTop()
{
    auto p = canvasPicture();
    Preview(p.get()).DrawCircle(50, 40, 3, 5, 1, 2);
    // The centre row belongs to the upper band, from 150 - 9 = 141 to 150 + 9 = 159. Both ends lie
    // on the rim yet must come out in the fill's green, so the fill has to cover the outline
    // there.
    QCOMPARE(at(*p, 141, 120), kGreen); // upper band at X = 0: 141..159
    QCOMPARE(at(*p, 159, 120), kGreen);
    QCOMPARE(at(*p, 150, 115), kGreen);
    QCOMPARE(at(*p, 150, 111), kGreen); // upper cap, top row
    QCOMPARE(at(*p, 150, 121), kWhite); // nothing below the centre row
    QCOMPARE(at(*p, 150, 129), kWhite);
    QCOMPARE(at(*p, 160, 120), kWhite);
}

void GaugeDrawingTest::setPixelSkipsRowAndColumnZero()
{
    auto p = canvasPicture();
    Preview preview(p.get());
    preview.SetPixel(0, 5, 1);
    preview.SetPixel(5, 0, 1);
    preview.SetPixel(717, 5, 1);
    preview.SetPixel(5, 381, 1);
    preview.SetPixel(-3, -3, 1);
    // Counting every pixel shows that none of the five calls changed anything. Accepted
    // coordinates run from 1 to 716 and from 1 to 380; the two calls below check both corners of
    // that range.
    QCOMPARE(countColour(*p, kWhite), 717 * 381);
    preview.SetPixel(1, 1, 1);
    preview.SetPixel(716, 380, 2);
    QCOMPARE(at(*p, 1, 1), kBlack);
    QCOMPARE(at(*p, 716, 380), kGreen);
    Preview(nullptr).SetPixel(1, 1, 1); // without a picture: nothing, no failure
}

void GaugeDrawingTest::circleIgnoresNoPerimeterCodes()
{
    auto p = canvasPicture();
    // 133 is 128 + 5. DrawCircle finds no shape for the code as it stands; only through DrawGauge
    // does it look like style 5.
    Preview(p.get()).DrawCircle(50, 40, 10, 133, 1, 1);
    QCOMPARE(countColour(*p, kWhite), 717 * 381);
}

// Angles are not reduced below 360, so style 2 gives 450 and not 90. Half degrees are cut: style
// 20 covers 225 to 270, whose middle 247.5 becomes 247. Codes from 128 up act as the style 128
// lower, so 148 matches 20, while 255 becomes the unlisted 127 and gives 0, like 17 and -1.
void GaugeDrawingTest::dragpointIsTheMiddleOfTheSector_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("dragpoint");
    const QList<QPair<int, int>> rows = {
        {0, 270},  {1, 270},  {2, 450},  {3, 360},  {4, 180},   {5, 270},   {6, 90},
        {7, 180},  {8, 360},  {9, 225},  {10, 135}, {11, 315},  {12, 45},   {13, 180},
        {14, 360}, {15, 270}, {16, 90},  {17, 0},   {18, 0},    {19, 0},    {20, 247},
        {21, 292}, {22, 337}, {23, 22},  {24, 67},  {25, 112},  {26, 157},  {27, 202},
        {28, 0},   {-1, 0},   {128, 270}, {133, 270}, {148, 247}, {255, 0},
    };
    for (const auto &[style, dragpoint] : rows)
        QTest::newRow(qPrintable(QString::number(style))) << style << dragpoint;
}

void GaugeDrawingTest::dragpointIsTheMiddleOfTheSector()
{
    QFETCH(int, style);
    QFETCH(int, dragpoint);
    auto p = canvasPicture();
    Gauge g = sampleGauge();
    g.style = style;
    // A value that no row expects, so the check also fails if DrawGauge leaves the field alone,
    // even in the rows that expect 0.
    g.dragpoint = -99;
    Preview(p.get()).DrawGauge(&g);
    QCOMPARE(g.dragpoint, dragpoint);
    QCOMPARE(Preview::handleAngle(style), dragpoint);
}

void GaugeDrawingTest::marksSpreadOverTheSector()
{
    // Style 0, 4 segments: marks at 135, 189, 243, 297, 351, 405 degrees, each
    // from distance 89 (R - 1) to 76.5 (0.85 R).
    auto p = canvasPicture();
    Gauge g = sampleGauge();
    g.Selected = true; // outline green, marks stay black
    g.segments = 4;
    Preview(p.get()).DrawGauge(&g);
    // Four segments give five intervals of 270 / 5 = 54 degrees and so six marks. For the first,
    // at 135 degrees, 89 * 0.7071 = 62.9 puts the outer end at (87.07, 182.93), cut to (87, 182);
    // 76.5 * 0.7071 = 54.1 puts the inner end at (95, 174).
    const QList<QList<int>> marks = {
        {87, 182, 95, 174}, {62, 106, 74, 108}, {109, 40, 115, 51},
        {190, 40, 184, 51}, {237, 106, 225, 108}, {212, 182, 204, 174},
    };
    for (const QList<int> &m : marks) {
        QCOMPARE(at(*p, m[0], m[1]), kBlack);
        QCOMPARE(at(*p, m[2], m[3]), kBlack);
    }
    QCOMPARE(at(*p, 150, 30), kGreen); // outline top (cx, cy - R)
    QCOMPARE(at(*p, 240, 120), kGreen); // outline right
}

void GaugeDrawingTest::scaleNumbersSitAtTheirLabelPoints_data()
{
    // segstart 0, segend 100, 2 segments, radius 30: label points at distance
    // 67.5, numbers [0], [33.3], [66.6], [100]; every number above 0 moved 4 left,
    // all moved 3 right because segend > 10, all at size 12.
    QTest::addColumn<int>("nstyle");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<QPoint>>("points");
    // Trace of "0" at 135 degrees: 67.5 * 0.7071 = 47.7 gives (102.27, 167.73). Taking 4 from x
    // and 2 from y and truncating gives (98, 165), and the 3 to the right makes it (101, 165).
    // "33" is above 0, so it also gets the 4 to the left.
    QTest::newRow("forward") << 0 << QStringList{"0", "33", "66", "100"}
                             << QList<QPoint>{{101, 165}, {97, 70}, {192, 70}, {192, 165}};
    // Reversing swaps the numbers but not the angles. The shift follows the number, not its place:
    // "100" now stands first at x 97, and "0" stands last at 196 where "100" had 192.
    QTest::newRow("reversed 128") << 128 << QStringList{"100", "66", "33", "0"}
                                  << QList<QPoint>{{97, 165}, {97, 70}, {192, 70}, {196, 165}};
    QTest::newRow("reversed 255") << 255 << QStringList{"100", "66", "33", "0"}
                                  << QList<QPoint>{{97, 165}, {97, 70}, {192, 70}, {196, 165}};
}

void GaugeDrawingTest::scaleNumbersSitAtTheirLabelPoints()
{
    QFETCH(int, nstyle);
    QFETCH(QStringList, texts);
    QFETCH(QList<QPoint>, points);
    // Must exist before the drawing, since it records strings only while it lives.
    StringLog log;
    auto p = canvasPicture();
    Gauge g = sampleGauge();
    g.Selected = true;
    g.nstyle = nstyle;
    g.segments = 2;
    g.segstart = 0;
    g.segend = 100;
    Preview(p.get()).DrawGauge(&g);
    // Checked first because the loop indexes log.strings by the length of texts.
    QCOMPARE(log.strings.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(log.strings[i].text, texts[i]);
        QCOMPARE(QPoint(log.strings[i].x, log.strings[i].y), points[i]);
        QCOMPARE(log.strings[i].size, 12);
        QCOMPARE(log.strings[i].colour, kBlack); // the mark's colour, not the selection
    }
}

void GaugeDrawingTest::numberSizeFollowsRadiusAndEnd_data()
{
    // Centre (50, 50) = (150, 150); first label point at 135 degrees, distance
    // 0.75 R: (82, 211) for radius 40, (83, 210) for radius 39; number 0.
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("segend");
    QTest::addColumn<int>("size");
    QTest::addColumn<QPoint>("first");
    // Size 16 needs both a radius of at least 40 and an end of at most 10 in these rows. Failing
    // either gives size 12 and the move of 3 to the right: 83 becomes 86 for radius 39, and 82
    // becomes 85 for end 11.
    QTest::newRow("end 10, radius 40") << 40 << 10 << 16 << QPoint(82, 211);
    QTest::newRow("end 10, radius 39") << 39 << 10 << 12 << QPoint(86, 210);
    QTest::newRow("end 11, radius 40") << 40 << 11 << 12 << QPoint(85, 211);
}

void GaugeDrawingTest::numberSizeFollowsRadiusAndEnd()
{
    QFETCH(int, radius);
    QFETCH(int, segend);
    QFETCH(int, size);
    QFETCH(QPoint, first);
    StringLog log;
    auto p = canvasPicture();
    Gauge g = sampleGauge();
    g.y = 50;
    g.radius = radius;
    // No segments still leaves one interval, with a mark at each end, hence exactly two numbers:
    // the start and segend.
    g.segments = 0;
    g.segend = segend;
    Preview(p.get()).DrawGauge(&g);
    QCOMPARE(log.strings.size(), 2);
    QCOMPARE(log.strings[0].text, QStringLiteral("0"));
    QCOMPARE(QPoint(log.strings[0].x, log.strings[0].y), first);
    QCOMPARE(log.strings[0].size, size);
    QCOMPARE(log.strings[1].text, QString::number(segend));
}

void GaugeDrawingTest::noNumbersWithoutAnEnd()
{
    // An end of 0 or below turns the numbers off even though segstart is 20 and there are marks to
    // label.
    for (int segend : {0, -5}) {
        StringLog log;
        auto p = canvasPicture();
        Gauge g = sampleGauge();
        g.segments = 3;
        g.segstart = 20;
        g.segend = segend;
        Preview(p.get()).DrawGauge(&g);
        QVERIFY(log.strings.isEmpty());
    }
}

void GaugeDrawingTest::incrementFactorsSwitchAt81_data()
{
    // Style 12 (0..90 degrees) at device (10, 10): the first mark lies on row 30.
    // istyle 1: radius 80 (R 240) from 1.1 R = 264 to 0.9 R = 216;
    //           radius 81 (R 243) from 1.05 R = 255.15 to 0.95 R = 230.85.
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("outer");
    // The centre is at screen x 30, so the ends are 30 + 216 = 246 and 30 + 264 = 294. For radius
    // 81 they are 260.85 and 285.15, cut to 260 and 285.
    QTest::newRow("80 small factors") << 80 << 246 << 294;
    QTest::newRow("81 large factors") << 81 << 260 << 285;
}

void GaugeDrawingTest::incrementFactorsSwitchAt81()
{
    QFETCH(int, radius);
    QFETCH(int, inner);
    QFETCH(int, outer);
    auto p = canvasPicture();
    Gauge g;
    g.x = 10;
    g.y = 10;
    g.radius = radius;
    g.style = 12;
    g.istyle = 1;
    g.col = 1;
    g.Selected = true;
    Preview(p.get()).DrawGauge(&g);
    QCOMPARE(at(*p, inner, 30), kBlack);
    QCOMPARE(at(*p, outer, 30), kBlack);
    // The pixels just beyond both ends must be white, which pins the length of the mark exactly.
    QCOMPARE(at(*p, inner - 1, 30), kWhite);
    QCOMPARE(at(*p, outer + 1, 30), kWhite);
}

void GaugeDrawingTest::singleMarkWhenSegmentsIsMinusOne()
{
    // No interval to divide: one mark at the start angle numbered segstart.
    StringLog log;
    auto p = canvasPicture();
    Gauge g = sampleGauge();
    g.Selected = true;
    g.segments = -1;
    g.segstart = 5;
    g.segend = 50;
    Preview(p.get()).DrawGauge(&g);
    QCOMPARE(log.strings.size(), 1);
    QCOMPARE(log.strings[0].text, QStringLiteral("5"));
    // The same label point as "0" has in the forward scale, but 5 is above 0 and so sits 4 further
    // left, at 97 instead of 101.
    QCOMPARE(QPoint(log.strings[0].x, log.strings[0].y), QPoint(97, 165));
    QCOMPARE(at(*p, 87, 182), kBlack); // the mark at 135 degrees
    QCOMPARE(at(*p, 212, 182), kWhite); // none at 405
}

void GaugeDrawingTest::noMarksBelowMinusOne()
{
    StringLog log;
    auto p = canvasPicture();
    Gauge g = sampleGauge();
    g.Selected = true;
    g.segments = -2;
    g.segend = 50;
    Preview(p.get()).DrawGauge(&g);
    QVERIFY(log.strings.isEmpty());
    // Marks would be black here, so a count of 0 shows that none was drawn. The number of marks is
    // segments + 2, which is 0 for -2.
    QCOMPARE(countColour(*p, kBlack), 0);
    QCOMPARE(at(*p, 150, 30), kGreen); // the outline and the handle stay
    QCOMPARE(at(*p, 151, 31), kGreen);
}

void GaugeDrawingTest::noMarksOrNumbersForNoneStyle()
{
    // Increment styles 0, 1 and 2 have marks; these values stand for codes outside that range on
    // both sides. The outline must still be drawn, hence the check for green below.
    for (int istyle : {255, 3, -1}) {
        StringLog log;
        auto p = canvasPicture();
        Gauge g = sampleGauge();
        g.Selected = true;
        g.istyle = istyle;
        g.segments = 4;
        g.segend = 100;
        Preview(p.get()).DrawGauge(&g);
        QVERIFY(log.strings.isEmpty());
        QCOMPARE(countColour(*p, kBlack), 0);
        QVERIFY(countColour(*p, kGreen) > 0);
    }
}

void GaugeDrawingTest::handleDotOnTheRim()
{
    // dragpoint 270: the rim point is (149.00000006, 29.0) less one, so the
    // 5 x 5 dot's box starts at (149, 29).
    auto p = canvasPicture();
    Gauge g = sampleGauge();
    g.Selected = true;
    g.istyle = 255;
    Preview(p.get()).DrawGauge(&g);
    // The box spans columns 149 to 153 and rows 29 to 33, with its corners left out. The outline
    // is green too but runs along row 30 here, so green on row 29 or at (153, 32) can only be the
    // dot.
    QCOMPARE(at(*p, 150, 29), kGreen);
    QCOMPARE(at(*p, 152, 29), kGreen);
    QCOMPARE(at(*p, 149, 29), kWhite); // the dot's corner
    QCOMPARE(at(*p, 153, 29), kWhite);
    QCOMPARE(at(*p, 153, 32), kGreen);
    QCOMPARE(at(*p, 153, 33), kWhite);
    QCOMPARE(at(*p, 151, 34), kWhite);
}

void GaugeDrawingTest::coloursFollowSelectionAndCol()
{
    // Outline and marks take their colours separately. Selection turns only the outline and handle
    // green; unselected, they are black for col 1 and white for the other values listed. Marks
    // follow col alone: 1 black, 2 green, 0 white.
    struct Case { bool selected; int col; QRgb outline; QRgb marks; };
    const QList<Case> cases = {
        {true, 1, kGreen, kBlack},
        {false, 1, kBlack, kBlack},
        {false, 2, kWhite, kGreen},
        {true, 2, kGreen, kGreen},
        {false, 0, kWhite, kWhite},
    };
    for (const Case &c : cases) {
        auto p = canvasPicture();
        Gauge g = sampleGauge();
        g.Selected = c.selected;
        g.col = c.col;
        g.segments = 4;
        // Single probes could not tell white drawing from a stray coloured pixel elsewhere, so
        // this case checks the whole picture.
        if (c.outline == kWhite && c.marks == kWhite) {
            // Drawn all in white on white: nothing shows.
            Preview(p.get()).DrawGauge(&g);
            QCOMPARE(countColour(*p, kWhite), 717 * 381);
            continue;
        }
        Preview(p.get()).DrawGauge(&g);
        QCOMPARE(at(*p, 240, 120), c.outline);
        QCOMPARE(at(*p, 151, 31), c.outline); // handle dot
        QCOMPARE(at(*p, 87, 182), c.marks);
    }
}

void GaugeDrawingTest::noPerimeterVariantDrawsLikeItsBase()
{
    auto a = canvasPicture();
    auto b = canvasPicture();
    Gauge g = sampleGauge();
    g.style = 5;
    g.fill = 1;
    g.segments = 3;
    g.segend = 30;
    Preview(a.get()).DrawGauge(&g);
    g.style = 133;
    Preview(b.get()).DrawGauge(&g);
    QCOMPARE(a->image(), b->image());
    // Two blank pictures would also be equal, so these probes confirm that the shape was really
    // drawn and filled in its top half only.
    QCOMPARE(at(*a, 150, 100), kBlack); // filled top half
    QCOMPARE(at(*a, 150, 140), kWhite);
}

void GaugeDrawingTest::unlistedStyleDrawsOnTheZeroRay()
{
    // Style 17: no outline; every mark from (239, 120) to (226, 120); the handle
    // box starts at (239, 119).
    auto p = canvasPicture();
    Gauge g = sampleGauge();
    g.style = 17;
    g.Selected = true;
    g.segments = 2;
    Preview(p.get()).DrawGauge(&g);
    QCOMPARE(g.dragpoint, 0);
    // The inner end is 150 + 76.5 = 226.5, cut to 226. With no sector to spread over, the marks
    // all fall on this one ray.
    QCOMPARE(at(*p, 226, 120), kBlack);
    QCOMPARE(at(*p, 225, 120), kWhite);
    QCOMPARE(at(*p, 150, 30), kWhite); // no outline
    QCOMPARE(at(*p, 241, 121), kGreen); // handle dot centre
    // This holds only because the handle is drawn after the marks; the other order would leave the
    // pixel black.
    QCOMPARE(at(*p, 239, 120), kGreen); // the dot covers the mark's outer end
}

void GaugeDrawingTest::gaugeAtTheEdgeIsClipped()
{
    auto p = canvasPicture();
    Gauge g;
    g.radius = 10; // centre (0, 0), R = 30
    g.col = 1;
    g.istyle = 255;
    Preview(p.get()).DrawGauge(&g);
    for (int x = 0; x < 717; ++x)
        QCOMPARE(at(*p, x, 0), kWhite);
    for (int y = 0; y < 381; ++y)
        QCOMPARE(at(*p, 0, y), kWhite);
    // The step at X = 0 would land on (30, 0) and (0, 30), which are skipped, so X = 1 gives the
    // first visible points.
    QCOMPARE(at(*p, 30, 1), kBlack); // (cx + Y, cy + X) at X = 1
    QCOMPARE(at(*p, 1, 30), kBlack);

    Gauge far;
    // The centre lies at screen (690, 360) with R = 150, so the circle runs past the right and
    // bottom edges of the 717 by 381 picture.
    far.x = 230;
    far.y = 120;
    far.radius = 50;
    far.col = 1;
    far.segments = 5;
    far.segend = 60;
    Preview(p.get()).DrawGauge(&far); // mostly off the picture; must not fail
    Preview(nullptr).DrawGauge(&far);
    Preview(p.get()).DrawGauge(nullptr);
}

void GaugeDrawingTest::nonsenseValuesFinishQuickly()
{
    // What a panel accepts when typed: no overflow, no stall.
    const qint64 cpuStart = threadCpuMs();
    auto p = canvasPicture();
    Gauge g = sampleGauge();
    // With these limits, segments + 1 and segend - segstart both leave the range of int, so
    // neither may be worked out in plain int.
    g.segments = std::numeric_limits<int>::max();
    g.segend = std::numeric_limits<int>::max();
    g.segstart = std::numeric_limits<int>::min();
    Preview(p.get()).DrawGauge(&g);
    g.segments = 3;
    // Three times this radius is 6442450941, also beyond int. A walk that took every step of such
    // a circle would need billions of them, which the time bound below would catch.
    g.radius = std::numeric_limits<int>::max();
    g.x = std::numeric_limits<int>::min();
    g.fill = 1;
    Preview(p.get()).DrawGauge(&g);
    Preview(p.get()).DrawCircle(std::numeric_limits<int>::max(), 5, std::numeric_limits<int>::max(), 0, 1, 1);
    // One bound covers all three draws. It counts the thread's processor time, so a busy machine
    // does not fail the test.
    QVERIFY(threadCpuMs() - cpuStart < 5000);
}

QTEST_MAIN(GaugeDrawingTest)
#include "test_gauge_drawing.moc"
