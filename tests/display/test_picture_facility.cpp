// The picture and drawing facility: exact pixel geometry, no smoothing.
#include "Probe.h"

#include <QtTest>

using namespace probe;

// Checks Picture and its PictureGraphics on tiny pictures, where each pixel can be reasoned about.
// Shapes are drawn in one colour on the white a new picture starts with; then single pixels show
// where the edges are, and a count of the colour shows that nothing else was touched. The
// preview's expected pixels rest on the same rules: sizes are exact, both ends of a line belong to
// it, and anything outside the picture is dropped.
class PictureFacilityTest : public QObject
{
    Q_OBJECT
private slots:
    void newPictureIsWhite();
    void impossiblePictureIsNull();
    void outlineRectangleHasTheSizeAsked();
    void fillRectangleHasTheSizeAsked();
    void lineIncludesBothEnds_data();
    void lineIncludesBothEnds();
    void ovalFillsPixelCentresInside_data();
    void ovalFillsPixelCentresInside();
    void emptyShapesDrawNothing();
    void shapesAreClippedToThePicture();
    void stateStaysOnTheGraphics();
    void stringsAtSizeZeroAreNotDrawn();
    void maskHidesWhitePixels();
};

void PictureFacilityTest::newPictureIsWhite()
{
    auto p = Picture::create(20, 10, 32);
    QVERIFY(p);
    QCOMPARE(p->width(), 20);
    QCOMPARE(p->height(), 10);
    QCOMPARE(countColour(*p, kWhite), 200);
}

// A zero or negative side gives a null pointer, so callers can test the result.
void PictureFacilityTest::impossiblePictureIsNull()
{
    QVERIFY(!Picture::create(0, 10));
    QVERIFY(!Picture::create(10, -1));
}

// A size of 5 x 4 means exactly that many columns and rows, the outline included. QPainter's
// one-pixel outline would be one larger each way.
void PictureFacilityTest::outlineRectangleHasTheSizeAsked()
{
    auto p = Picture::create(20, 20);
    p->graphics().setForeColor(kBlack);
    p->graphics().drawRect(2, 3, 5, 4); // columns 2..6, rows 3..6
    QCOMPARE(at(*p, 2, 3), kBlack);
    QCOMPARE(at(*p, 6, 3), kBlack);
    QCOMPARE(at(*p, 2, 6), kBlack);
    QCOMPARE(at(*p, 6, 6), kBlack);
    QCOMPARE(at(*p, 7, 3), kWhite); // Qt's own outline would reach here
    QCOMPARE(at(*p, 2, 7), kWhite);
    QCOMPARE(at(*p, 4, 5), kWhite); // hollow
    // Two rows of 5 and the two middle rows with 2 side pixels each: 14.
    QCOMPARE(countColour(*p, kBlack), 2 * 5 + 2 * 2);
}

void PictureFacilityTest::fillRectangleHasTheSizeAsked()
{
    auto p = Picture::create(20, 20);
    p->graphics().setForeColor(kGreen);
    // Columns 1 to 3 and rows 1 to 2, six pixels.
    p->graphics().fillRect(1, 1, 3, 2);
    QCOMPARE(countColour(*p, kGreen), 6);
    QCOMPARE(at(*p, 3, 2), kGreen);
    QCOMPARE(at(*p, 4, 2), kWhite);
}

// A straight line has one pixel more than the difference of its ends: 3 to 9 is 7, 9 down to 2 is
// 8. For slanted lines only the ends and the colours are fixed, because the steps between them may
// fall differently.
void PictureFacilityTest::lineIncludesBothEnds_data()
{
    QTest::addColumn<QList<int>>("line");
    QTest::addColumn<int>("pixels"); // count set, when known exactly; -1 otherwise
    QTest::newRow("horizontal") << QList<int>{3, 4, 9, 4} << 7;
    QTest::newRow("horizontal reversed") << QList<int>{9, 4, 3, 4} << 7;
    QTest::newRow("vertical") << QList<int>{5, 9, 5, 2} << 8;
    QTest::newRow("point") << QList<int>{6, 6, 6, 6} << 1;
    QTest::newRow("diagonal") << QList<int>{1, 1, 9, 9} << 9;
    QTest::newRow("slanted") << QList<int>{1, 1, 9, 4} << -1;
    QTest::newRow("slanted upwards") << QList<int>{14, 1, 11, 9} << -1;
}

// Direction must not matter: reversed lines have to include the same ends. An antialiased line
// would add greys, and black and white would no longer add up to 192.
void PictureFacilityTest::lineIncludesBothEnds()
{
    QFETCH(QList<int>, line);
    QFETCH(int, pixels);
    auto p = Picture::create(16, 12);
    p->graphics().setForeColor(kBlack);
    p->graphics().drawLine(line[0], line[1], line[2], line[3]);
    QCOMPARE(at(*p, line[0], line[1]), kBlack);
    QCOMPARE(at(*p, line[2], line[3]), kBlack);
    if (pixels >= 0)
        QCOMPARE(countColour(*p, kBlack), pixels);
    // Aliased: nothing but the two colours.
    QCOMPARE(countColour(*p, kBlack) + countColour(*p, kWhite), 16 * 12);
}

// A pixel is filled when its centre lies inside the ellipse. For size 4 the radius is 2: a
// corner's centre is (1.5, 1.5) from the middle, squared distance 4.5 against 4, so it is out; its
// neighbour at (0.5, 1.5) gives 2.5 and is in.
void PictureFacilityTest::ovalFillsPixelCentresInside_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("5x5 handle dot") << 5 << QStringList{".###.", "#####", "#####", "#####", ".###."};
    QTest::newRow("4x4 anchor dot") << 4 << QStringList{".##.", "####", "####", ".##."};
    QTest::newRow("1x1") << 1 << QStringList{"#"};
}

// Walks the whole picture, not just the oval's box, so stray pixels outside fail too. The origin
// (3, 2) has unequal parts, which would expose swapped coordinates.
void PictureFacilityTest::ovalFillsPixelCentresInside()
{
    QFETCH(int, size);
    QFETCH(QStringList, rows);
    auto p = Picture::create(12, 12);
    p->graphics().setForeColor(kBlack);
    p->graphics().fillOval(3, 2, size, size);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const int r = y - 2;
            const int c = x - 3;
            // The range tests come first, so rows is never indexed outside the pattern.
            const bool inside = r >= 0 && r < size && c >= 0 && c < size && rows[r][c] == '#';
            QVERIFY2((at(*p, x, y) == kBlack) == inside, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

// A zero or negative side means no shape at all, not a shape one pixel wide or one turned the
// other way round.
void PictureFacilityTest::emptyShapesDrawNothing()
{
    auto p = Picture::create(10, 10);
    PictureGraphics &g = p->graphics();
    g.setForeColor(kBlack);
    g.drawRect(2, 2, 0, 5);
    g.drawRect(2, 2, 5, -1);
    g.fillRect(2, 2, 0, 0);
    g.fillOval(2, 2, 0, 4);
    QCOMPARE(countColour(*p, kBlack), 0);
}

// Lines that start and end outside must still cross the whole picture, and pixels set outside are
// ignored.
void PictureFacilityTest::shapesAreClippedToThePicture()
{
    auto p = Picture::create(10, 10);
    PictureGraphics &g = p->graphics();
    g.setForeColor(kBlack);
    g.drawLine(-50, 3, 50, 3);
    g.drawLine(4, -20, 4, 40);
    g.drawLine(-30, -30, 30, 30);
    // The outline runs along -5 and 24, so no part of it is visible.
    g.drawRect(-5, -5, 30, 30);
    g.fillOval(-3, -3, 6, 6);
    g.setPixel(-1, 0, kBlack);
    g.setPixel(10, 0, kBlack);
    QCOMPARE(at(*p, 0, 3), kBlack);
    QCOMPARE(at(*p, 9, 3), kBlack);
    QCOMPARE(at(*p, 4, 9), kBlack);
    // Reading outside the picture yields white instead of failing.
    QCOMPARE(g.pixel(-1, -1), kWhite);
}

// Drawing must not reset colour or text size. The last check fetches the graphics again: its state
// has to live with the picture, not with the reference held here.
void PictureFacilityTest::stateStaysOnTheGraphics()
{
    auto p = Picture::create(10, 10);
    PictureGraphics &g = p->graphics();
    g.setForeColor(kGreen);
    g.setTextSize(16);
    g.setPenWidth(1);
    g.drawLine(1, 1, 3, 1);
    QCOMPARE(g.foreColor(), kGreen);
    QCOMPARE(g.textSize(), 16);
    QCOMPARE(p->graphics().foreColor(), kGreen);
}

// Size 0 means no text: nothing is drawn and the width is exactly 0. Going back to 12 shows that
// the zero width came from the size and does not stick.
void PictureFacilityTest::stringsAtSizeZeroAreNotDrawn()
{
    auto p = Picture::create(60, 30);
    PictureGraphics &g = p->graphics();
    g.setForeColor(kBlack);
    g.setTextSize(0);
    g.drawString(QStringLiteral("RPM"), 2, 20);
    QCOMPARE(countColour(*p, kBlack), 0);
    QCOMPARE(g.stringWidth(QStringLiteral("RPM")), 0.0);
    g.setTextSize(12);
    QVERIFY(g.stringWidth(QStringLiteral("RPM")) > 0.0);
}

// Black in the mask lets a source pixel through, white keeps what the target had. The source is
// green all over, so the difference between the target's pixels can only come from the mask.
void PictureFacilityTest::maskHidesWhitePixels()
{
    auto source = Picture::create(4, 1);
    source->graphics().setForeColor(kGreen);
    source->graphics().fillRect(0, 0, 4, 1);
    source->mask().graphics().setPixel(1, 0, kBlack); // only pixel 1 shows
    source->setTransparent(1);

    auto target = Picture::create(4, 1);
    target->graphics().drawPicture(*source, 0, 0);
    QCOMPARE(at(*target, 0, 0), kWhite);
    QCOMPARE(at(*target, 1, 0), kGreen);
    QCOMPARE(at(*target, 2, 0), kWhite);
    QCOMPARE(source->transparent(), 1);
}

// The application object that this main() creates is needed before Qt can measure or draw text.
QTEST_MAIN(PictureFacilityTest)
#include "test_picture_facility.moc"
