// Draws the pictures of the toolbars, the object palette and the read/write
// buttons: simple dark line drawings on white, which the icon masks make
// transparent around the drawing.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

const QColor kInk(30, 30, 30);
const QColor kBlue(30, 80, 170);
const QColor kGreen(20, 140, 60);
const QColor kRed(190, 30, 30);
const QColor kAmber(220, 150, 20);

// Every picture is drawn on a 64-unit square and scaled to its size.
using Draw = std::function<void(QPainter &)>;

// Round caps reach half the pen width beyond the end points, which counts when a line comes near
// the edge of the square or another shape.
QPen pen(const QColor &c, qreal w)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

void drawGauge(QPainter &p)
{
    p.setPen(pen(kInk, 4));
    // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // negative span runs clockwise from 210 degrees over the top to -30, leaving the gap at the
    // bottom.
    p.drawArc(QRectF(6, 10, 52, 52), 210 * 16, -240 * 16);
    p.setPen(pen(kInk, 2));
    // Nine marks for eight steps: 210 - 8 * 30 = -30, so the first and last stand at the ends of
    // the arc.
    for (int i = 0; i <= 8; ++i) {
        const qreal a = qDegreesToRadians(210.0 - i * 30.0);
        const QPointF c(32, 36);
        // The sine is negated because y grows downwards. The marks run from radius 20 to 24, just
        // inside the arc at 26, around the same centre (32, 36).
        p.drawLine(c + QPointF(qCos(a) * 20, -qSin(a) * 20), c + QPointF(qCos(a) * 24, -qSin(a) * 24));
    }
    p.setPen(pen(kRed, 3));
    p.drawLine(QPointF(32, 36), QPointF(48, 22));
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    // Drawn after the needle to cover its lower end.
    p.drawEllipse(QPointF(32, 36), 4, 4);
}

void drawBar(QPainter &p)
{
    p.setPen(pen(kInk, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 22, 52, 20));
    p.setPen(Qt::NoPen);
    // Segments 6 wide at steps of 8 leave gaps of 2. The last spans 50 to 56 and stays clear of
    // the frame, whose inner edge is at 56.5.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(i < 4 ? kGreen : kAmber);
        p.drawRect(QRectF(10 + i * 8, 26, 6, 12));
    }
}

void drawText(QPainter &p)
{
    // A bold "T" and two text lines, drawn from shapes so no font is needed.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(10, 8, 44, 8));
    p.drawRect(QRectF(28, 8, 8, 34));
    p.setPen(pen(kBlue, 4));
    p.drawLine(QPointF(10, 50), QPointF(54, 50));
    p.drawLine(QPointF(10, 58), QPointF(40, 58));
}

void drawLight(QPainter &p)
{
    p.setPen(pen(kInk, 3));
    p.setBrush(kRed);
    p.drawEllipse(QPointF(32, 32), 14, 14);
    p.setPen(pen(kAmber, 3));
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(i * 45.0);
        // The rays begin at radius 19. The lamp with half its outline ends at 15.5 and the round
        // cap begins at 17.5, so a gap of 2 stays between them.
        p.drawLine(QPointF(32 + qCos(a) * 19, 32 + qSin(a) * 19), QPointF(32 + qCos(a) * 27, 32 + qSin(a) * 27));
    }
}

void drawGraph(QPainter &p)
{
    p.setPen(pen(kInk, 3));
    p.drawLine(QPointF(8, 6), QPointF(8, 56));
    p.drawLine(QPointF(8, 56), QPointF(58, 56));
    QPainterPath path(QPointF(10, 46));
    path.lineTo(20, 30);
    path.lineTo(30, 38);
    path.lineTo(40, 16);
    path.lineTo(50, 26);
    path.lineTo(58, 12);
    p.setPen(pen(kBlue, 3));
    // drawPath() would fill even an open line as if its ends were joined, so the brush must be
    // off.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawLayout(QPainter &p)
{
    // A display with a dial and a bar on it.
    p.setPen(pen(kInk, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 12, 56, 40), 4, 4);
    p.setPen(pen(kBlue, 2));
    // The upper half of a circle around (22, 32), where the needle on the next line starts.
    p.drawArc(QRectF(10, 20, 24, 24), 180 * 16, -180 * 16);
    p.drawLine(QPointF(22, 32), QPointF(30, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawRect(QRectF(38, 26, 16, 5));
    p.drawRect(QRectF(38, 35, 10, 5));
}

void drawSensors(QPainter &p)
{
    // A probe with a wave beside it.
    p.setPen(pen(kInk, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 6, 12, 40), 6, 6);
    p.setBrush(kRed);
    // Overlaps the lower end of the tube (41 against 46) and is drawn later, so the two join
    // without a gap.
    p.drawEllipse(QPointF(16, 50), 9, 9);
    QPainterPath wave(QPointF(30, 34));
    // One full sine wave over 28 units. At i = 7 the sine is 1 and y is 24, so the first hump
    // points up.
    for (int i = 0; i <= 28; ++i)
        wave.lineTo(30 + i, 34 - 10 * qSin(i / 28.0 * 2 * M_PI));
    p.setPen(pen(kBlue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

void drawCom(QPainter &p)
{
    // Two plugs on a cable.
    p.setPen(pen(kInk, 3));
    p.setBrush(kBlue);
    p.drawRect(QRectF(6, 22, 16, 20));
    p.drawRect(QRectF(42, 22, 16, 20));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(22, 32), QPointF(42, 32));
    p.drawLine(QPointF(2, 27), QPointF(6, 27));
    p.drawLine(QPointF(2, 37), QPointF(6, 37));
    p.drawLine(QPointF(58, 27), QPointF(62, 27));
    p.drawLine(QPointF(58, 37), QPointF(62, 37));
}

void drawSettings(QPainter &p)
{
    // A cog.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = 0; i < 8; ++i) {
        // Each tooth turns from the upright position; without save and restore the moves and turns
        // would add up from tooth to tooth.
        p.save();
        p.translate(32, 32);
        p.rotate(i * 45.0);
        // Reaches from radius 28 in to 16, under the disc of radius 19 drawn next, so that no gap
        // shows at the foot of the tooth.
        p.drawRect(QRectF(-5, -28, 10, 12));
        p.restore();
    }
    p.drawEllipse(QPointF(32, 32), 19, 19);
    // The hole is white paint over the disc, the same colour as the background.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 32), 8, 8);
}

void drawDisk(QPainter &p)
{
    p.setPen(pen(kInk, 3));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(8, 8, 48, 48), 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(18, 8, 28, 16));
    p.drawRect(QRectF(16, 34, 32, 22));
}

void drawRevert(QPainter &p)
{
    p.setPen(pen(kInk, 5));
    p.setBrush(Qt::NoBrush);
    // Counter-clockwise from 120 degrees through 270 to 30, which leaves the opening at the top.
    // The arrow head below sits on the starting end, near (22, 15).
    p.drawArc(QRectF(12, 12, 40, 40), 120 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    QPolygonF head;
    head << QPointF(6, 20) << QPointF(24, 14) << QPointF(20, 32);
    p.drawPolygon(head);
}

void drawPage(QPainter &p, const QRectF &r)
{
    p.setPen(pen(kInk, 3));
    // The white fill hides whatever lies beneath, which lets pages be stacked.
    p.setBrush(Qt::white);
    p.drawRect(r);
}

void drawCross(QPainter &p, const QPointF &c, qreal s)
{
    p.setPen(pen(kRed, 5));
    p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
    p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
}

void drawClearPage(QPainter &p)
{
    drawPage(p, QRectF(14, 6, 36, 52));
    drawCross(p, QPointF(32, 32), 10);
}

void drawClearAll(QPainter &p)
{
    // Drawn from back to front, each page 8 further left and 6 lower. The cross goes on the middle
    // of the front one: 6 + 34 / 2 = 23 and 16 + 46 / 2 = 39.
    drawPage(p, QRectF(22, 4, 34, 46));
    drawPage(p, QRectF(14, 10, 34, 46));
    drawPage(p, QRectF(6, 16, 34, 46));
    drawCross(p, QPointF(23, 39), 10);
}

void drawArrowTray(QPainter &p, bool down)
{
    // A tray with an arrow into it (read from the unit) or out of it (write).
    p.setPen(pen(kInk, 4));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(8, 40), QPointF(8, 56));
    p.drawLine(QPointF(8, 56), QPointF(56, 56));
    p.drawLine(QPointF(56, 56), QPointF(56, 40));
    p.setPen(pen(down ? kGreen : kBlue, 6));
    p.drawLine(QPointF(32, 6), QPointF(32, 42));
    p.setPen(Qt::NoPen);
    p.setBrush(down ? kGreen : kBlue);
    QPolygonF head;
    // The shaft is the same both ways; only the head moves. Its tip passes the shaft's end, at 48
    // against 42 below or 2 against 6 above, so the round cap does not blunt it.
    if (down)
        head << QPointF(18, 32) << QPointF(46, 32) << QPointF(32, 48);
    else
        head << QPointF(18, 18) << QPointF(46, 18) << QPointF(32, 2);
    p.drawPolygon(head);
}

bool writePicture(const QString &dir, const char *name, int size, const Draw &draw)
{
    QImage image(size, size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background must be painted first.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Divided as floating point, since 32 / 64 in whole numbers would be 0. Pen widths shrink too:
    // at size 32 a pen of 4 draws 2 pixels.
    p.scale(size / 64.0, size / 64.0);
    draw(p);
    // The painter must let go of the image before it is saved.
    p.end();
    const QString path = QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Takes Qt's own options out of the arguments, so that argv[1] below is the folder even when
    // such options come first.
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    struct Picture
    {
        const char *name;
        int size;
        Draw draw;
    };
    // The names become file names, with ".png" added. The two arrow pictures share one function,
    // and a small lambda fixes the direction of each.
    const Picture pictures[] = {
        {"layout", 64, drawLayout},
        {"sens", 64, drawSensors},
        {"graph64", 64, drawGraph},
        {"text64", 64, drawText},
        {"light64", 64, drawLight},
        {"bar64", 64, drawBar},
        {"gauge64", 64, drawGauge},
        {"read32", 32, [](QPainter &p) { drawArrowTray(p, true); }},
        {"com", 64, drawCom},
        {"settings", 64, drawSettings},
        {"save", 64, drawDisk},
        {"revert", 64, drawRevert},
        {"clearpage", 64, drawClearPage},
        {"clearall", 64, drawClearAll},
        {"save32", 32, [](QPainter &p) { drawArrowTray(p, false); }},
    };
    // One failure is remembered but stops nothing: writePicture() stands left of the "&&", so the
    // remaining pictures are still written and each failure is reported.
    bool ok = true;
    for (const Picture &pic : pictures)
        ok = writePicture(dir, pic.name, pic.size, pic.draw) && ok;
    return ok ? 0 : 1;
}
