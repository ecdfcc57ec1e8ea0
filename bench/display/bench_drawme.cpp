// LCD::DrawMe on the fullest page the kind limits allow (20 gauges with scale
// numbers, 40 texts, 42 bars, 25 labelled lights, one graph) and on an empty page,
// and the same full page drawn with QPainter's own primitives (antialiasing off:
// the same rectangles, ellipses, arcs, lines, points and texts at the same places)
// as the yardstick. The run ends with the ratio of the two full-page times: the
// exact-pixel preview should be no slower than Qt's rasteriser drawing the same.
#include "BenchSupport.h"

#include "display/DataItemLabels.h"
#include "display/LCD.h"
#include "display/PreviewTables.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
// Appends to the lists without clearing them, so it must be given a fresh LCD; a second call would
// double the page. Every object gets page 2, and the positions come from column and row counts:
// gauge 7 has i % 5 = 2 and i / 5 = 1, so it sits at 116, 50.
void fillFullPage(LCD &lcd)
{
    for (int i = 0; i < 20; ++i) {
        auto g = std::make_shared<Gauge>();
        g->x = 20 + (i % 5) * 48;
        g->y = 20 + (i / 5) * 30;
        g->radius = 18;
        // Styles 0 to 16 each occur, and gauges 17 to 19 repeat styles 0 to 2.
        g->style = i % 17;
        g->istyle = i % 3;
        g->segments = 8;
        g->segstart = 0;
        g->segend = 80;
        g->fill = i % 2;
        g->col = 1;
        g->page = 2;
        lcd.gauges.append(g);
    }
    for (int i = 0; i < 40; ++i) {
        auto t = std::make_shared<Txt>();
        t->x = (i % 8) * 30;
        t->y = (i / 8) * 25;
        t->ori = i % 4;
        t->font = (i % 3 == 0) ? 10 : 0;
        // Every fifth text names a data item (types 1, 6, 11 up to 36) and shows its label; the
        // others have type 0 and show their own characters.
        t->type = (i % 5 == 0) ? 1 + i : 0;
        t->text = QByteArray("TEXT") + QByteArray::number(i);
        // The text field is ten bytes padded with NULs: "TEXT7" is five characters and five NULs.
        // QtPage::text cuts at the first NUL.
        t->text.resize(10, '\0');
        t->page = 2;
        lcd.txts.append(t);
    }
    for (int i = 0; i < 42; ++i) {
        auto b = std::make_shared<Bar>();
        b->x = (i % 7) * 34;
        b->y = (i / 7) * 21;
        b->width = 30;
        b->height = 8;
        b->page = 2;
        lcd.bars.append(b);
    }
    for (int i = 0; i < 25; ++i) {
        auto l = std::make_shared<Light>();
        l->x = 10 + (i % 5) * 45;
        l->y = 15 + (i / 5) * 25;
        l->radius = 4;
        // Both txt and type must be at least 1 for QtPage::light to draw the label, so all 25
        // lights pay for one.
        l->txt = 1;
        l->type = 21 + i;
        l->page = 2;
        lcd.lights.append(l);
    }
    auto graph = std::make_shared<Graph>();
    graph->x = 10;
    graph->y = 60;
    graph->width = 200;
    graph->height = 50;
    graph->page = 2;
    lcd.Graphs.append(graph);
}

void BM_DrawMeFullPage(benchmark::State &state)
{
    LCD lcd;
    // The page is filled once outside the loop, so only the drawing is timed.
    fillFullPage(lcd);
    for (auto _ : state) {
        lcd.DrawMe();
        benchmark::DoNotOptimize(lcd.FinalPic.get());
    }
}
BENCHMARK(BM_DrawMeFullPage)->Unit(benchmark::kMicrosecond);

// ---- the yardstick: the same page through QPainter --------------------------

using namespace PreviewTables;

QFont pixelFont(int size)
{
    QFont font;
    // Qt refuses a pixel size of zero or less, so a very small size is raised to 1.
    font.setPixelSize(std::max(size, 1));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

struct QtPage
{
    // Only a reference: the painter must outlive the page. Pen, brush and font carry over from one
    // object to the next, so each method sets the ones it needs before it draws.
    QPainter &p;

    void colour(QRgb c)
    {
        p.setPen(QColor::fromRgb(c));
        p.setBrush(QColor::fromRgb(c));
    }

    void gauge(const Gauge &g)
    {
        const int cx = toScreen(g.x), cy = toScreen(g.y), R = toScreen(g.radius);
        const GaugeStyleInfo info = gaugeStyle(g.style & 127);
        colour(g.col == 1 ? kBlack : kWhite);
        // The sector's rim (Qt counts angles anticlockwise in 1/16 degree).
        const QRect box(cx - R, cy - R, 2 * R, 2 * R);
        // The style's angles run clockwise on the screen, because y grows downwards, hence the
        // minus signs. A sector from 90 to 270 degrees gives start -1440 and span -2880.
        const int start = -info.startAngle * 16, span = -(info.endAngle - info.startAngle) * 16;
        if (g.fill > 0)
            p.drawPie(box, start, span);
        else
            p.drawArc(box, start, span);
        const IncrementFactors k = incrementFactors(g.istyle, g.radius);
        // Without valid factors the gauge gets neither marks nor numbers, only its rim and handle.
        if (k.valid) {
            // Eight segments make nine intervals, and the loop includes both ends, so ten marks
            // are drawn.
            const int intervals = g.segments + 1;
            const double step = double(info.endAngle - info.startAngle) / intervals;
            // With a scale of 0 to 80 the step is 80 / 9, about 8.89; the numbers are cut to whole
            // ones, so the scale begins 0, 8, 17, 26.
            const double numberStep = double(g.segend - g.segstart) / intervals;
            p.setFont(pixelFont(g.segend > 10 || g.radius < 40 ? 12 : 16));
            double a = info.startAngle;
            for (int j = 0; j <= intervals; ++j, a += step) {
                const double c = std::cos(a * kDegree), s = std::sin(a * kDegree);
                // k1 and k2 are the distances of the mark's two ends from the centre. They are
                // used without toScreen, so they must already be in picture pixels; the same goes
                // for kL below.
                p.drawLine(int(k.k1 * c + cx), int(k.k1 * s + cy), int(k.k2 * c + cx), int(k.k2 * s + cy));
                // A scale end of zero or less leaves the marks without numbers.
                if (g.segend > 0)
                    p.drawText(int(k.kL * c + cx - 4), int(k.kL * s + cy - 2),
                               QString::number(int(g.segstart + j * numberStep)));
            }
        }
        // The small handle sits on the rim at the middle of the sector: for 90 to 270 degrees that
        // is 180, straight left of the centre.
        const double handle = ((info.endAngle - info.startAngle) / 2 + info.startAngle) * kDegree;
        p.drawEllipse(int(R * std::cos(handle) + cx - 1), int(R * std::sin(handle) + cy - 1), 5, 5);
    }

    void graph(const Graph &gr)
    {
        const int X = toScreen(gr.x), Y = toScreen(gr.y);
        colour(kBlack);
        // colour() also sets a solid brush, which would turn the frame into a filled block.
        p.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the size it is given, so the
        // size is reduced by one to end on the object's edge.
        p.drawRect(X, Y, toScreen(gr.width) - 1, toScreen(gr.height) - 1);
        static constexpr int kOffsets[8] = {-1, 0, 1, 2, 1, 0, -1, -2};
        const int middle = Y + toScreen(gr.height) / 2;
        // The sample curve repeats every eight points: i = 1 takes offset -1, i = 4 takes 2, i = 8
        // takes -2, and i = 9 starts again at -1. The 200-wide graph gets 199 points.
        for (int i = 1; i <= gr.width - 1; ++i)
            p.drawPoint(X + kScale * i, middle + kOffsets[(i - 1) % 8]);
    }

    void bar(const Bar &b)
    {
        const int X = toScreen(b.x), Y = toScreen(b.y);
        colour(kBlack);
        p.setBrush(Qt::NoBrush);
        p.drawRect(X, Y, toScreen(b.width) - 1, toScreen(b.height) - 1);
        // The left half is filled as a sample level. fillRect uses no pen, so the height needs no
        // correction here.
        p.fillRect(X, Y, toScreen(b.width) / 2, toScreen(b.height), QColor::fromRgb(kBlack));
    }

    void light(const Light &l)
    {
        const int X = toScreen(l.x), Y = toScreen(l.y), R = toScreen(l.radius);
        if (l.txt >= 1 && l.type >= 1) {
            // The box covers the rows from 30 to 10 pixels above the light's top edge, and the
            // baseline at 15 above keeps the label inside it.
            p.fillRect(X - 22, Y - R - 30, 45, 21, QColor::fromRgb(kBlack));
            p.setPen(QColor::fromRgb(kWhite));
            p.setFont(pixelFont(12));
            p.drawText(X - 10, Y - R - 15, dataItemShortLabel(l.type));
        }
        // The label left a white pen behind, so black has to be set again before the light itself.
        colour(kBlack);
        const QRect box(X - R, Y - R, 2 * R, 2 * R);
        p.drawChord(box, 0, 180 * 16);  // upper half filled
        // With the brush still on, the ellipse would also fill the lower half.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box);             // whole outline
    }

    void text(const Txt &t)
    {
        const FontCell cell = fontCell(t.font);
        const int X = toScreen(t.x), Y = toScreen(t.y);
        colour(kBlack);
        p.drawEllipse(X - 2, Y - 2, 4, 4);
        QByteArray shown;
        if (t.type == 0) {
            const qsizetype nul = t.text.indexOf('\0');
            shown = nul < 0 ? t.text : t.text.left(nul);
        }
        // A type 0 text that is empty is not "own" either and falls back to the label lookup with
        // type 0.
        const bool own = !shown.isEmpty();
        const QString label = own ? QString::fromLatin1(shown) : dataItemShortLabel(t.type);
        // Own text takes one cell per character, so "TEXT12" is six cells wide; a data item's
        // label always gets a box of two cells.
        const int boxW = kScale * cell.W * (own ? int(shown.size()) : 2), boxH = kScale * cell.H;
        // Orientation 2 centres the box on X, 3 ends it at X, and the others start it there.
        const int left = t.ori == 2 ? X - boxW / 2 : t.ori == 3 ? X - boxW : X;
        p.fillRect(left, Y, boxW, boxH, QColor::fromRgb(kBlack));
        const QFont font = pixelFont(int(1.5 * cell.W));
        p.setFont(font);
        p.setPen(QColor::fromRgb(kWhite));
        // The advance is measured because Qt's font does not follow the cell width; half of it is
        // taken off to centre the label in the box.
        const double width = QFontMetricsF(font).horizontalAdvance(label);
        p.drawText(int(left + boxW / 2.0 - width / 2.0), Y + boxH - 5, label);
    }
};

// The same objects in the same order as LCD::DrawMe, on a fresh white picture.
void drawWithQPainter(const LCD &lcd, QImage &image)
{
    // A new picture is made on each call, so its allocation and white fill count in the
    // yardstick's time.
    image = QImage(lcd.width(), lcd.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    QtPage page{p};
    // The order matters: later kinds paint over earlier ones, with texts on top.
    for (const auto &g : lcd.gauges)
        page.gauge(*g);
    for (const auto &g : lcd.Graphs)
        page.graph(*g);
    for (const auto &b : lcd.bars)
        page.bar(*b);
    for (const auto &l : lcd.lights)
        page.light(*l);
    for (const auto &t : lcd.txts)
        page.text(*t);
}

void BM_QPainterFullPage(benchmark::State &state)
{
    LCD lcd;
    fillFullPage(lcd);
    QImage image;
    for (auto _ : state) {
        drawWithQPainter(lcd, image);
        // constBits() reads the pixels without detaching, so no copy of the picture is added to
        // the time.
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainterFullPage)->Unit(benchmark::kMicrosecond);

// The thread's own CPU time: other work on the machine does not count.
struct ThreadClock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock>;
    static time_point now()
    {
        timespec ts{};
        // Only the calling thread is counted; work handed to other threads would not show up.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};

// Both full-page drawings timed alternately in one loop, in CPU time, so the
// ratio is not skewed by the machine's load changing between two benchmarks.
void reportRatio()
{
    using Clock = ThreadClock;
    LCD lcd;
    fillFullPage(lcd);
    QImage image;
    for (int i = 0; i < 20; ++i) {  // warm up caches and glyphs
        lcd.DrawMe();
        drawWithQPainter(lcd, image);
    }
    // Floating-point microseconds, so the whole nanosecond differences add up without being
    // rounded.
    std::chrono::duration<double, std::micro> ours{0}, qt{0};
    constexpr int kRounds = 300;
    for (int i = 0; i < kRounds; ++i) {
        auto t0 = Clock::now();
        lcd.DrawMe();
        // One reading ends the first drawing and starts the second.
        auto t1 = Clock::now();
        drawWithQPainter(lcd, image);
        auto t2 = Clock::now();
        ours += t1 - t0;
        qt += t2 - t1;
    }
    // Both sums cover the same number of rounds, so their ratio is also that of the means; below
    // 1, DrawMe is the faster.
    std::printf("full page, mean CPU time of %d rounds: DrawMe %.1f us, QPainter primitives %.1f us, "
                "ratio DrawMe / QPainter = %.2f\n",
                kRounds, ours.count() / kRounds, qt.count() / kRounds, ours.count() / qt.count());
}

// The fixed cost of DrawMe without objects; the gap to the full page is what the objects cost.
void BM_DrawMeEmptyPage(benchmark::State &state)
{
    LCD lcd;
    for (auto _ : state) {
        lcd.DrawMe();
        benchmark::DoNotOptimize(lcd.FinalPic.get());
    }
}
BENCHMARK(BM_DrawMeEmptyPage)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    // The ratio is reported after the benchmarks but before the QApplication goes, since drawing
    // text needs it.
    return BenchSupport::runQtBenchmarks(argc, argv, reportRatio);
}
