// Bars, graphs, lights and texts in the preview. Expected pixels worked out by
// hand: object origin (3x, 3y), sizes times 3, fixed offsets in screen pixels.
#include "Probe.h"
#include "display/DisplayObjects.h"
#include "display/Preview.h"

#include <QtTest>

using namespace probe;

// Draws one object at a time through Preview onto a fresh canvas picture and compares single
// pixels, pixel counts and the strings caught by StringLog with worked-out values. Most checks
// come in pairs, the last pixel of a shape and the first one beyond it, so a size that is off by
// one fails on one side or the other. Slots ending in _data feed the slot of the same name, which
// Qt Test runs once per row. Each run builds its own picture and objects, so the order of the
// slots does not matter.
class ObjectDrawingTest : public QObject
{
    Q_OBJECT
private slots:
    void barIsAFrameHalfFilled_data();
    void barIsAFrameHalfFilled();
    void graphHasAFrameAndAZigZag();
    void graphTraceSkipsPointsOffTheCanvas();
    void lightHasItsTabAndHalfFilledCircle_data();
    void lightHasItsTabAndHalfFilledCircle();
    void textBoxesByOrientation_data();
    void textBoxesByOrientation();
    void topToBottomTextGoesByteByByte();
    void textSizeIsOneAndAHalfCells_data();
    void textSizeIsOneAndAHalfCells();
    void unknownFontLeavesOnlyTheDot();
    void selectedTextIsGreen();
    void nothingWithoutAPicture();
    void nonsenseSizesFinishQuickly();
};

// Columns follow from x = 30: the frame ends at 30 + 3 * width - 1 and the fill at 30 + [3 * width
// / 2] - 1. Width 20 gives 60 columns, so 89 and 59; width 5 gives 15 columns, so 44 and 36.
void ObjectDrawingTest::barIsAFrameHalfFilled_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("fillEnd");  // last filled column
    QTest::addColumn<int>("rightEdge"); // last column of the frame
    QTest::newRow("20 x 10") << 20 << false << 59 << 89;
    QTest::newRow("odd width 5, selected") << 5 << true << 36 << 44; // [7.5] = 7
}

// Row 75 lies inside the frame, clear of its top and bottom lines, so there the end of the fill
// and the hollow right half can be told apart. Rows 60 and 89 would be coloured all the way across
// by the frame itself.
void ObjectDrawingTest::barIsAFrameHalfFilled()
{
    QFETCH(int, width);
    QFETCH(bool, selected);
    QFETCH(int, fillEnd);
    QFETCH(int, rightEdge);
    auto p = canvasPicture();
    Bar b;
    b.x = 10;
    b.y = 20; // (30, 60)
    b.width = width;
    b.height = 10; // 30 rows: 60..89
    b.selected = selected;
    b.col = 0; // ignored
    Preview(p.get()).DrawBar(&b);
    const QRgb c = selected ? kGreen : kBlack;
    QCOMPARE(at(*p, 30, 60), c);
    QCOMPARE(at(*p, fillEnd, 75), c);
    QCOMPARE(at(*p, fillEnd + 1, 75), kWhite);
    QCOMPARE(at(*p, rightEdge, 60), c);
    QCOMPARE(at(*p, rightEdge, 75), c);
    QCOMPARE(at(*p, rightEdge, 89), c);
    QCOMPARE(at(*p, rightEdge - 1, 75), kWhite);
    QCOMPARE(at(*p, rightEdge + 1, 60), kWhite);
    // Just below the last row and just left of the first column: the frame must not spill over on
    // these sides either.
    QCOMPARE(at(*p, 30, 90), kWhite);
    QCOMPARE(at(*p, 29, 60), kWhite);
}

// The trace sets one pixel per column from 1 to width - 1, three screen pixels apart, around the
// middle row 60 + 15 = 75. Width 5 therefore gives four points, at offsets -1, 0, +1 and +2.
void ObjectDrawingTest::graphHasAFrameAndAZigZag()
{
    auto p = canvasPicture();
    Graph g;
    g.x = 10;
    g.y = 20;
    g.width = 5;
    g.height = 10;
    Preview(p.get()).DrawGraph(&g);
    // Frame (30, 60, 15, 30) and points (33, 74), (36, 75), (39, 76), (42, 77).
    QCOMPARE(at(*p, 44, 60), kBlack);
    QCOMPARE(at(*p, 45, 60), kWhite);
    QCOMPARE(at(*p, 30, 89), kBlack);
    for (QPoint pt : {QPoint(33, 74), QPoint(36, 75), QPoint(39, 76), QPoint(42, 77)})
        QCOMPARE(at(*p, pt.x(), pt.y()), kBlack);
    // Directly below the first point. The trace is separate dots, not joined by lines, and the
    // total count confirms that nothing else was set.
    QCOMPARE(at(*p, 33, 75), kWhite);
    // Two full rows of 15, two sides of 28 without the corners already counted, and the four dots:
    // 90 pixels.
    QCOMPARE(countColour(*p, kBlack), 2 * 15 + 2 * 28 + 4);

    // Period 8: columns 8 and 9 give -2 and -1 (rows 73 and 74), column 4 +2.
    auto q = canvasPicture();
    // Twelve columns are enough to pass the wrap at column 8, which the first graph never reaches.
    g.width = 12;
    g.selected = true;
    Preview(q.get()).DrawGraph(&g);
    QCOMPARE(at(*q, 30 + 3 * 8, 73), kGreen);
    QCOMPARE(at(*q, 30 + 3 * 9, 74), kGreen);
    QCOMPARE(at(*q, 30 + 3 * 11, 76), kGreen);

    auto r = canvasPicture();
    // With width 1 there is no column from 1 to width - 1, so the trace is empty.
    g.width = 1;
    g.selected = false;
    Preview(r.get()).DrawGraph(&g);
    QCOMPARE(countColour(*r, kBlack), 2 * 3 + 2 * 28); // the frame alone
}

// The canvas is 717 columns wide, so the last valid column is 716. Points beyond it have to be
// left out one by one while those before it still appear.
void ObjectDrawingTest::graphTraceSkipsPointsOffTheCanvas()
{
    auto p = canvasPicture();
    Graph g;
    g.x = 235; // X 705; columns at 708, 711, 714, then 717 and on are off
    g.y = 10;
    g.width = 10;
    g.height = 4; // middle row 36
    Preview(p.get()).DrawGraph(&g);
    // Column 1 has offset -1 and column 3 has +1, hence rows 35 and 37 around the middle row 36.
    QCOMPARE(at(*p, 708, 35), kBlack);
    QCOMPARE(at(*p, 714, 37), kBlack);

    // The middle row is -30 + 6 = -24, so no point has a valid row. The call only has to return.
    Graph above;
    above.x = 10;
    above.y = -10; // every trace point above the picture
    above.width = 8;
    above.height = 4;
    Preview(p.get()).DrawGraph(&above);
}

// A tab needs both a nonzero txt and a type that has a label. The last two rows take away one of
// these each, and the circle is still expected.
void ObjectDrawingTest::lightHasItsTabAndHalfFilledCircle_data()
{
    QTest::addColumn<int>("txt");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("label"); // empty: no tab
    QTest::newRow("labelled ACC") << 1 << 21 << false << "ACC";
    QTest::newRow("labelled, selected") << 1 << 72 << true << "RLk";
    QTest::newRow("txt 2 counts as on") << 2 << 21 << false << "ACC";
    QTest::newRow("txt 0") << 0 << 21 << false << "";
    QTest::newRow("type 0") << 1 << 0 << false << "";
}

// The circle is checked for each row of data, the tab only where a label is expected. StringLog is
// set up before the drawing, as it has to catch the string while it is drawn.
void ObjectDrawingTest::lightHasItsTabAndHalfFilledCircle()
{
    QFETCH(int, txt);
    QFETCH(int, type);
    QFETCH(bool, selected);
    QFETCH(QString, label);
    StringLog log;
    auto p = canvasPicture();
    Light l;
    l.x = 50;
    l.y = 40;
    l.radius = 3;
    l.txt = txt;
    l.type = type;
    l.selected = selected;
    Preview(p.get()).DrawLight(&l);
    const QRgb c = selected ? kGreen : kBlack;
    // Circle of radius 9 at (150, 120): outline all round, top half filled.
    QCOMPARE(at(*p, 150, 111), c);
    QCOMPARE(at(*p, 150, 129), c);
    QCOMPARE(at(*p, 141, 120), c);
    // Four rows above the centre is filled, and five rows below it, still inside the outline,
    // stays white.
    QCOMPARE(at(*p, 150, 116), c);
    QCOMPARE(at(*p, 150, 125), kWhite);
    if (label.isEmpty()) {
        QCOMPARE(at(*p, 128, 81), kWhite);
        QVERIFY(log.strings.isEmpty());
        return;
    }
    // Tab (128, 81, 45, 21); label at (140, 96), white, size 12.
    QCOMPARE(at(*p, 128, 81), c);
    QCOMPARE(at(*p, 172, 81), c);
    QCOMPARE(at(*p, 128, 101), c);
    QCOMPARE(at(*p, 173, 81), kWhite);
    QCOMPARE(at(*p, 127, 81), kWhite);
    QCOMPARE(at(*p, 128, 102), kWhite);
    QCOMPARE(log.strings.size(), 1);
    QCOMPARE(log.strings[0].text, label);
    QCOMPARE(QPoint(log.strings[0].x, log.strings[0].y), QPoint(140, 96));
    QCOMPARE(log.strings[0].size, 12);
    // The label stays white when the light is selected; only the tab behind it changes colour.
    QCOMPARE(log.strings[0].colour, kWhite);
}

// The anchor is the left edge, middle or right edge of the box, by orientation. Own text gets one
// cell per character: three cells are 72 wide, so the left edge is 120, 120 - 36 = 84 or 120 - 72
// = 48. A label gets two cells whatever its length, and starts one pixel inside the box.
void ObjectDrawingTest::textBoxesByOrientation_data()
{
    // Anchor device (40, 20) = screen (120, 60); font 0: cell 8 x 8, so a cell
    // is 24 x 24 on screen, text size 12, baseline 60 + 24 - 5 = 79.
    QTest::addColumn<int>("ori");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("textX"); // -1: centred, checked against the box
    QTest::newRow("left, own text") << 0 << QByteArray("RPM") << 0 << QRect(120, 60, 72, 24) << "RPM" << -1;
    QTest::newRow("unknown ori is left") << 7 << QByteArray("RPM") << 0 << QRect(120, 60, 72, 24) << "RPM" << -1;
    QTest::newRow("right, own text") << 3 << QByteArray("RPM") << 0 << QRect(48, 60, 72, 24) << "RPM" << -1;
    QTest::newRow("centred, own text") << 2 << QByteArray("RPM") << 0 << QRect(84, 60, 72, 24) << "RPM" << -1;
    // A type with a label wins over the object's own text.
    QTest::newRow("left, label") << 0 << QByteArray("xyz") << 1 << QRect(120, 60, 48, 24) << "RPM" << 121;
    QTest::newRow("centred, label") << 2 << QByteArray() << 3 << QRect(96, 60, 48, 24) << "TPS" << 97;
    QTest::newRow("right, label") << 3 << QByteArray() << 21 << QRect(72, 60, 48, 24) << "ACC" << 73;
    // Text that is empty up to its first NUL still gets a box of two cells, but no string is
    // drawn.
    QTest::newRow("ten NULs") << 0 << QByteArray(10, '\0') << 0 << QRect(120, 60, 48, 24) << "" << 0;
    // The length is passed because the constructor would otherwise stop at the NUL and the bytes
    // after it would never be tested.
    QTest::newRow("text up to NUL") << 0 << QByteArray("AB\0CD", 5) << 0 << QRect(120, 60, 48, 24) << "AB" << -1;
    QTest::newRow("no label for code 2") << 0 << QByteArray() << 2 << QRect(120, 60, 48, 24) << "" << 0;
}

// Compares the corners of the box, then the dot on the anchor, then the string if one is expected.
void ObjectDrawingTest::textBoxesByOrientation()
{
    QFETCH(int, ori);
    QFETCH(QByteArray, text);
    QFETCH(int, type);
    QFETCH(QRect, box);
    QFETCH(QString, shown);
    QFETCH(int, textX);
    StringLog log;
    auto p = canvasPicture();
    Txt t;
    t.x = 40;
    t.y = 20;
    t.ori = ori;
    t.font = 0;
    t.type = type;
    t.text = text;
    Preview(p.get()).DrawText(&t);

    QCOMPARE(at(*p, box.left(), box.top()), kBlack);
    // QRect's right() and bottom() are the last column and row inside, so + 1 is the first pixel
    // outside.
    QCOMPARE(at(*p, box.right(), box.bottom()), kBlack);
    QCOMPARE(at(*p, box.right() + 1, box.bottom()), kWhite);
    QCOMPARE(at(*p, box.left() - 1, box.bottom()), kWhite);
    QCOMPARE(at(*p, box.left(), box.bottom() + 1), kWhite);
    // The anchor dot, box (118, 58, 4, 4): its top row is above every box.
    QCOMPARE(at(*p, 119, 58), kBlack);
    QCOMPARE(at(*p, 120, 58), kBlack);
    // A corner of the dot's box, which the round dot leaves white.
    QCOMPARE(at(*p, 118, 58), kWhite);

    if (shown.isEmpty()) {
        QVERIFY(log.strings.isEmpty());
        return;
    }
    QCOMPARE(log.strings.size(), 1);
    const auto &s = log.strings[0];
    QCOMPARE(s.text, shown);
    QCOMPARE(s.y, 79);
    QCOMPARE(s.size, 12);
    QCOMPARE(s.colour, kWhite);
    if (textX >= 0) {
        QCOMPARE(s.x, textX);
    } else {
        // Centred in its box (the centred orientation: on the anchor, which is
        // the box's middle).
        auto q = canvasPicture();
        // The width depends on the font installed, so it is measured at the size used for drawing
        // instead of being written down as a number.
        q->graphics().setTextSize(12);
        const double width = q->graphics().stringWidth(shown);
        const double middle = box.left() + box.width() / 2.0;
        // The logged x is a whole number, so rounding may shift the text by up to a pixel.
        QVERIFY(qAbs(s.x + width / 2.0 - middle) <= 1.0);
    }
}

// Orientation 1 stacks the bytes in a box one cell wide and one cell per byte tall. Baselines
// advance by the text size, 12, not by the cell height, 24: 60 + 12 = 72, then 84.
void ObjectDrawingTest::topToBottomTextGoesByteByByte()
{
    StringLog log;
    auto p = canvasPicture();
    Txt t;
    t.x = 40;
    t.y = 20; // (120, 60)
    t.ori = 1;
    t.text = "AB";
    Preview(p.get()).DrawText(&t);
    // Box (120, 60, 24, 48); "A" at (121, 72), "B" at (121, 84).
    QCOMPARE(at(*p, 143, 107), kBlack);
    QCOMPARE(at(*p, 144, 107), kWhite);
    QCOMPARE(at(*p, 143, 108), kWhite);
    QCOMPARE(log.strings.size(), 2);
    QCOMPARE(log.strings[0].text, QStringLiteral("A"));
    QCOMPARE(QPoint(log.strings[0].x, log.strings[0].y), QPoint(121, 72));
    QCOMPARE(log.strings[1].text, QStringLiteral("B"));
    QCOMPARE(QPoint(log.strings[1].x, log.strings[1].y), QPoint(121, 84));

    // A label of a data item: a two-cell box, the label's bytes run on below it.
    StringLog labelLog;
    auto q = canvasPicture();
    t.text.clear();
    t.type = 17; // "Batt Volt"
    Preview(q.get()).DrawText(&t);
    QCOMPARE(at(*q, 143, 107), kBlack);
    QCOMPARE(at(*q, 143, 108), kWhite);
    QCOMPARE(labelLog.strings.size(), 9); // nine bytes, the space included
    QCOMPARE(labelLog.strings[9 - 1].text, QStringLiteral("t"));
    // The ninth baseline is 168, far below the box, whose last row is 107.
    QCOMPARE(labelLog.strings[9 - 1].y, 60 + 12 * 9);
}

// Size is half the box width, rounded down: 69 gives 34 and 15 gives 7. The height plays no part,
// as fonts 10 and 13 show with equal widths and sizes but different heights.
void ObjectDrawingTest::textSizeIsOneAndAHalfCells_data()
{
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("boxW"); // one cell
    QTest::addColumn<int>("boxH");
    QTest::newRow("0") << 0 << 12 << 24 << 24;
    QTest::newRow("1") << 1 << 12 << 24 << 24;
    QTest::newRow("10") << 10 << 30 << 60 << 69;
    QTest::newRow("11") << 11 << 34 << 69 << 96;
    QTest::newRow("12") << 12 << 25 << 51 << 60;
    QTest::newRow("13") << 13 << 30 << 60 << 87;
    QTest::newRow("14") << 14 << 22 << 45 << 51;
    QTest::newRow("15") << 15 << 34 << 69 << 69;
    QTest::newRow("16") << 16 << 24 << 48 << 66;
    QTest::newRow("17") << 17 << 36 << 72 << 96;
    QTest::newRow("18") << 18 << 36 << 72 << 75;
    QTest::newRow("19") << 19 << 48 << 96 << 105;
    QTest::newRow("20") << 20 << 7 << 15 << 21;
}

void ObjectDrawingTest::textSizeIsOneAndAHalfCells()
{
    QFETCH(int, font);
    QFETCH(int, size);
    QFETCH(int, boxW);
    QFETCH(int, boxH);
    StringLog log;
    auto p = canvasPicture();
    Txt t;
    t.x = 10;
    t.y = 10; // (30, 30)
    t.font = font;
    t.text = "W";
    Preview(p.get()).DrawText(&t);
    QCOMPARE(at(*p, 30 + boxW - 1, 30 + boxH - 1), kBlack);
    QCOMPARE(at(*p, 30 + boxW, 30 + boxH - 1), kWhite);
    QCOMPARE(at(*p, 30 + boxW - 1, 30 + boxH), kWhite);
    QCOMPARE(log.strings.size(), 1);
    QCOMPARE(log.strings[0].size, size);
    // The baseline sits 5 pixels above the box's lower end for every font, even the smallest.
    QCOMPARE(log.strings[0].y, 30 + boxH - 5);
}

// Without a known cell size there is neither box nor string, but the anchor still has to be
// marked.
void ObjectDrawingTest::unknownFontLeavesOnlyTheDot()
{
    StringLog log;
    auto p = canvasPicture();
    Txt t;
    t.x = 10;
    t.y = 10;
    t.font = 99;
    t.text = "ABC";
    Preview(p.get()).DrawText(&t);
    QCOMPARE(countColour(*p, kBlack), 12); // the 4 x 4 dot without its corners
    QVERIFY(log.strings.isEmpty());
}

// Box and dot take the selection colour and leave no black pixel behind, while the string stays
// white to be readable on them.
void ObjectDrawingTest::selectedTextIsGreen()
{
    StringLog log;
    auto p = canvasPicture();
    Txt t;
    t.x = 10;
    t.y = 10;
    t.text = "RPM";
    t.selected = true;
    Preview(p.get()).DrawText(&t);
    QCOMPARE(at(*p, 30, 30), kGreen);
    QCOMPARE(at(*p, 29, 29), kGreen); // the dot
    QCOMPARE(countColour(*p, kBlack), 0);
    QCOMPARE(log.strings[0].colour, kWhite);
}

// Either half may be missing: a Preview without a picture must ignore each kind of object, and one
// with a picture must ignore a null bar or text. The second part can be checked on the canvas,
// which stays entirely white.
void ObjectDrawingTest::nothingWithoutAPicture()
{
    Preview none(nullptr);
    Bar b;
    Graph g;
    Light l;
    Txt t;
    none.DrawBar(&b);
    none.DrawGraph(&g);
    none.DrawLight(&l);
    none.DrawText(&t);
    auto p = canvasPicture();
    Preview(p.get()).DrawBar(nullptr);
    Preview(p.get()).DrawText(nullptr);
    QCOMPARE(countColour(*p, kWhite), 717 * 381);
}

// Three times the largest int does not fit in an int, and a loop over that many columns would run
// for ages. Both the arithmetic and the loops have to cope with such sizes.
void ObjectDrawingTest::nonsenseSizesFinishQuickly()
{
    constexpr int kHuge = std::numeric_limits<int>::max();
    // Taken before the first drawing, so all four objects share the one limit checked at the end.
    const qint64 cpuStart = threadCpuMs();
    auto p = canvasPicture();
    Bar b;
    b.x = 1;
    b.y = 1;
    b.width = kHuge;
    b.height = kHuge;
    Preview(p.get()).DrawBar(&b);
    QCOMPARE(at(*p, 716, 380), kBlack); // filled to the picture's edge
    Graph g;
    g.x = -kHuge;
    g.width = kHuge;
    g.height = kHuge;
    Preview(p.get()).DrawGraph(&g);
    Light l;
    l.x = kHuge;
    l.radius = kHuge;
    l.txt = 1;
    l.type = 1;
    Preview(p.get()).DrawLight(&l);
    Txt t;
    t.x = -kHuge;
    t.font = 19;
    // At 96 screen pixels per cell this box is 480000 pixels wide.
    t.text = QByteArray(5000, 'A');
    Preview(p.get()).DrawText(&t);
    QVERIFY(threadCpuMs() - cpuStart < 5000);
}

// Supplies main() with an application object. The moc file has to be included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(ObjectDrawingTest)
#include "test_object_drawing.moc"
