// Hit boxes, device points, the move rule and the resize step.
#include "display/DisplayObjects.h"
#include "editor/EditorGeometry.h"

#include <QtTest>

using namespace EditorGeometry;

// Checks the canvas geometry with plain objects and direct calls; no canvas, link or fixture is
// built. The tables and sweeps pin where a click counts as a hit, how a move is limited, and which
// size one resize step gives. Screen points become device points through ToDevice, and the boxes
// and sizes tested here are in device units. The resize tests pass two points to Resize, the
// current pointer and the one before it, and which of the two matters depends on the kind of
// object. Expected values sit at the edges of each rule, so a change by one unit fails.
class HitGeometryTest : public QObject
{
    Q_OBJECT
private slots:
    void devicePoint_data();
    void devicePoint();
    void textBox_data();
    void textBox();
    void gaugeIsHitOnlyOnItsHandle();
    void lightBox_data();
    void lightBox();
    void barAndGraphBoxIncludeBothEdges();
    void moveKeepsEachAxisInOneByte();
    void lightResize_data();
    void lightResize();
    void gaugeResize_data();
    void gaugeResize();
    void barResizeTrailsThePointer();
};

// Three screen pixels make one device point, and the division rounds down instead of towards zero:
// 716 gives 238, and -4 gives -2. Plain integer division would turn -1 into 0, which would make a
// point just outside the canvas look like its first column.
void HitGeometryTest::devicePoint_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("device");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("2") << 2 << 0;
    QTest::newRow("3") << 3 << 1;
    QTest::newRow("5") << 5 << 1;
    QTest::newRow("716") << 716 << 238;
    QTest::newRow("380") << 380 << 126;
    QTest::newRow("-1 rounds down") << -1 << -1;
    QTest::newRow("-3") << -3 << -1;
    QTest::newRow("-4") << -4 << -2;
}

void HitGeometryTest::devicePoint()
{
    QFETCH(int, screen);
    QFETCH(int, device);
    QCOMPARE(ToDevice(screen), device);
}

// The text's anchor is (10, 10). For ori 0 to 2 the box runs from 10 to 18 on both axes, edges
// included. For ori 3 it lies on the other side of the anchor, x from 2 to 10, with y still from
// 10 to 18. Higher values such as 4 and 7 are never hit, even at points that a valid ori would
// accept.
void HitGeometryTest::textBox_data()
{
    QTest::addColumn<int>("ori");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");
    QTest::addColumn<bool>("hit");
    for (int ori : {0, 1, 2}) {
        const QByteArray o = QByteArray::number(ori);
        QTest::newRow("ori " + o + " anchor") << ori << 10 << 10 << true;
        QTest::newRow("ori " + o + " far corner") << ori << 18 << 18 << true;
        QTest::newRow("ori " + o + " right of box") << ori << 19 << 10 << false;
        QTest::newRow("ori " + o + " below box") << ori << 10 << 19 << false;
        QTest::newRow("ori " + o + " left of anchor") << ori << 9 << 10 << false;
    }
    QTest::newRow("ori 3 left edge") << 3 << 2 << 10 << true;
    QTest::newRow("ori 3 anchor bottom") << 3 << 10 << 18 << true;
    QTest::newRow("ori 3 right of anchor") << 3 << 11 << 10 << false;
    QTest::newRow("ori 3 too far left") << 3 << 1 << 10 << false;
    QTest::newRow("ori 4 never") << 4 << 10 << 10 << false;
    QTest::newRow("ori 7 never") << 7 << 5 << 12 << false;
}

void HitGeometryTest::textBox()
{
    QFETCH(int, ori);
    QFETCH(int, X);
    QFETCH(int, Y);
    QFETCH(bool, hit);
    Txt t;
    t.x = 10;
    t.y = 10;
    t.ori = ori;
    // The length of the text has no part in the box: with ori 0 this long string is still missed
    // at x 19.
    t.text = "a long text that reaches far";
    QCOMPARE(Hit(t, X, Y), hit);
}

// With dragpoint 0 the handle is one radius right of the centre, at (60 + 20, 40). The sweep
// accepts the 3 x 3 points around (80, 40) and nothing else near it.
void HitGeometryTest::gaugeIsHitOnlyOnItsHandle()
{
    Gauge g;
    g.x = 60;
    g.y = 40;
    g.radius = 20;
    g.dragpoint = 0;
    for (int X = 75; X <= 85; ++X) {
        for (int Y = 35; Y <= 45; ++Y)
            QCOMPARE(Hit(g, X, Y), X >= 79 && X <= 81 && Y >= 39 && Y <= 41);
    }
    QVERIFY(!Hit(g, 60, 40)); // the dial's centre

    // Straight up: the handle sits on the rim above the centre.
    g.dragpoint = 270;
    QCOMPARE(HandleX(g.x, g.radius, g.dragpoint), 60);
    QCOMPARE(HandleY(g.y, g.radius, g.dragpoint), 20);
    // (61, 21) is a diagonal neighbour of the new handle at (60, 20), while (80, 40), the handle's
    // place at dragpoint 0, is now a miss: the hit box follows dragpoint.
    QVERIFY(Hit(g, 61, 21));
    QVERIFY(!Hit(g, 80, 40));
    // 45 degrees: 20 * 0.7071 = 14.14, truncated.
    g.dragpoint = 45;
    QCOMPARE(HandleX(g.x, g.radius, g.dragpoint), 74);
    QCOMPARE(HandleY(g.y, g.radius, g.dragpoint), 54);
}

// The box reaches two thirds of the radius from the centre. Radius 6 gives 4 and radius 3 gives 2;
// radius 4 gives 2.67, so a point 2 away is a hit and one 3 away is not.
void HitGeometryTest::lightBox_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("radius 6") << 6 << 4 << 4;
    QTest::newRow("radius 3") << 3 << 2 << 2;
    QTest::newRow("radius 4, d 2.67") << 4 << 2 << 2;
}

void HitGeometryTest::lightBox()
{
    QFETCH(int, radius);
    QFETCH(int, low);
    QFETCH(int, high);
    Light l;
    l.x = 100;
    l.y = 50;
    l.radius = radius;
    // Each axis is swept with the other held at the centre, so a failure tells which axis is
    // wrong.
    for (int X = 90; X <= 110; ++X)
        QCOMPARE(Hit(l, X, 50), X >= 100 - low && X <= 100 + high);
    for (int Y = 40; Y <= 60; ++Y)
        QCOMPARE(Hit(l, 100, Y), Y >= 50 - low && Y <= 50 + high);
}

// Width and height are added to the corner and the sum still counts as inside: x from 10 to 30 is
// 21 points for a width of 20. Bar and Graph must agree at every point of the sweep.
void HitGeometryTest::barAndGraphBoxIncludeBothEdges()
{
    Bar b;
    b.x = 10;
    b.y = 20;
    b.width = 20;
    b.height = 10;
    Graph g;
    g.x = 10;
    g.y = 20;
    g.width = 20;
    g.height = 10;
    for (int X = 5; X <= 35; ++X) {
        for (int Y = 15; Y <= 35; ++Y) {
            const bool inside = X >= 10 && X <= 30 && Y >= 20 && Y <= 30;
            QCOMPARE(Hit(b, X, Y), inside);
            QCOMPARE(Hit(g, X, Y), inside);
        }
    }
}

// Move stops at 0 and 255 instead of wrapping: 250 + 10 gives 255 and 3 - 10 gives 0. Each object
// is limited by itself, with no knowledge of the others moved along with it.
void HitGeometryTest::moveKeepsEachAxisInOneByte()
{
    Bar b;
    b.x = 250;
    b.y = 3;
    Move(b, 10, -10);
    QCOMPARE(b.x, 255);
    QCOMPARE(b.y, 0);

    // A group keeps its clamped shape: 5 and 100 by -20 give 0 and 80, back +20.
    Light a, c;
    a.x = 5;
    c.x = 100;
    Move(a, -20, 0);
    Move(c, -20, 0);
    QCOMPARE(a.x, 0);
    QCOMPARE(c.x, 80);
    Move(a, 20, 0);
    Move(c, 20, 0);
    QCOMPARE(a.x, 20);
    QCOMPARE(c.x, 100);
}

// The new radius is the centre's y minus the pointer's y, held to 1 to 255: 30 - 22 gives 8, and
// 250 + 100 gives 255. At x 0 a larger radius is refused and the old one kept, but a smaller one
// is still taken.
void HitGeometryTest::lightResize_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("pointerY");
    QTest::addColumn<int>("expected");
    QTest::newRow("grows to the pointer's height") << 20 << 30 << 5 << 22 << 8;
    QTest::newRow("near the top: grows once") << 20 << 6 << 4 << 0 << 6;
    QTest::newRow("at the top: stays") << 20 << 6 << 6 << 0 << 6;
    QTest::newRow("at the centre: shrinks to 1") << 20 << 30 << 5 << 30 << 1;
    QTest::newRow("below the centre: 1") << 20 << 30 << 5 << 40 << 1;
    QTest::newRow("x 1 may still grow") << 1 << 30 << 5 << 20 << 10;
    QTest::newRow("x 0 cannot grow") << 0 << 30 << 5 << 20 << 5;
    QTest::newRow("x 0 may shrink") << 0 << 30 << 5 << 27 << 3;
    QTest::newRow("above 255 is 255") << 100 << 250 << 2 << -100 << 255;
}

void HitGeometryTest::lightResize()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, radius);
    QFETCH(int, pointerY);
    QFETCH(int, expected);
    Light l;
    l.x = x;
    l.y = y;
    l.radius = radius;
    // 77 stands in for any pointer x, since a light's size follows only the height. The centre
    // must stay where it was.
    Resize(l, 77, pointerY, 0, 0);
    QCOMPARE(l.radius, expected);
    QCOMPARE(l.x, x);
    QCOMPARE(l.y, y);
}

// The dragpoint picks the axis that sets the radius. At 0 and 180 it is the horizontal distance,
// at 270 the vertical one, and at 45 the vertical distance divided by the sine: 20 / 0.7071 =
// 28.28, truncated to 28. Pointing away from the handle's side gives 1.
void HitGeometryTest::gaugeResize_data()
{
    QTest::addColumn<int>("dragpoint");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");
    QTest::addColumn<int>("expected");
    QTest::newRow("270 like a light") << 270 << 60 << 40 << 10 << 0 << 25 << 15;
    QTest::newRow("180, pointer left grows") << 180 << 60 << 40 << 10 << 45 << 0 << 15;
    QTest::newRow("180, pointer right shrinks to 1") << 180 << 60 << 40 << 10 << 70 << 0 << 1;
    QTest::newRow("0 follows x") << 0 << 60 << 40 << 10 << 75 << 0 << 15;
    QTest::newRow("45 degrees") << 45 << 60 << 60 << 20 << 0 << 80 << 28;
    // 360 points the same way as 0, yet only 0 is refused at y 1, so the dragpoint must not be
    // reduced to one turn before that check. 90 and 450 are both refused at x 1.
    QTest::newRow("360 at y 1 may grow") << 360 << 60 << 1 << 10 << 75 << 0 << 15;
    QTest::newRow("0 at y 1 is refused") << 0 << 60 << 1 << 10 << 75 << 0 << 10;
    QTest::newRow("90 at x 1 is refused") << 90 << 1 << 40 << 10 << 0 << 60 << 10;
    QTest::newRow("450 at x 1 is refused") << 450 << 1 << 40 << 10 << 0 << 60 << 10;
    // Near the horizontal the sine is small: 190 / 0.39 is about 486, which is held to 255.
    QTest::newRow("shallow angle saturates") << 23 << 60 << 60 << 20 << 0 << 250 << 255;
}

void HitGeometryTest::gaugeResize()
{
    QFETCH(int, dragpoint);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, radius);
    QFETCH(int, X);
    QFETCH(int, Y);
    QFETCH(int, expected);
    Gauge g;
    g.x = x;
    g.y = y;
    g.radius = radius;
    g.dragpoint = dragpoint;
    Resize(g, X, Y, 0, 0);
    QCOMPARE(g.radius, expected);
}

void HitGeometryTest::barResizeTrailsThePointer()
{
    Bar b;
    b.x = 10;
    b.y = 10;
    b.width = 20;
    b.height = 10;
    // Pressed at (25, 15): the first step uses that point, the next the first step's.
    Resize(b, 30, 18, 25, 15);
    // The size is the earlier point minus the corner, 25 - 10 and 15 - 10. Neither the current
    // pointer (30, 18) nor the old size of 20 x 10 enters into it.
    QCOMPARE(b.width, 15);
    QCOMPARE(b.height, 5);
    Resize(b, 35, 20, 30, 18);
    QCOMPARE(b.width, 20);
    QCOMPARE(b.height, 8);
    QCOMPARE(b.x, 10);
    QCOMPARE(b.y, 10);
    // Left of or above the corner: size 1, never a move.
    Resize(b, 0, 0, 4, 4);
    QCOMPARE(b.width, 1);
    QCOMPARE(b.height, 1);
    QCOMPARE(b.x, 10);
    // An earlier point of 400 would give 390, which is held to 255 on both axes.
    Resize(b, 0, 0, 400, 400);
    QCOMPARE(b.width, 255);
    QCOMPARE(b.height, 255);

    // A text has no size to drag, so a resize must leave its place alone.
    Txt t;
    t.x = 5;
    Resize(t, 100, 100, 100, 100);
    QCOMPARE(t.x, 5);
}

QTEST_APPLESS_MAIN(HitGeometryTest)
#include "tst_hit_geometry.moc"
