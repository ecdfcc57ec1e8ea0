/*
 * Draws gauges, and the pixels, lines and circles used for other objects, into the preview
 * picture. DrawGauge looks up the sector for the style code, stores the handle angle in the gauge,
 * has the circle walk emit outline pixels and fill rows, then adds marks, numbers and the handle.
 * Lines, text and the handle share the picture's one foreground colour, so the order of these
 * steps decides their colours.
 */
#include "display/Preview.h"

#include "app/Spec.h"
#include "display/CircleWalk.h"
#include "display/Gauge.h"
#include "display/PreviewTables.h"
#include "platform/Picture.h"

#include <algorithm>
#include <cmath>

using namespace PreviewTables;

namespace {
bool insidePreview(const Picture &picture, int x, int y)
{
    // Row 0 and column 0 stay blank as on the unit's preview.
    return x > 0 && y > 0 && x < picture.width() && y < picture.height();
}
} // namespace

QRgb Preview::gaugeColour(const Gauge &g)
{
    if (g.Selected)
        return kGreen;
    // Code 2 gives white here although previewColour makes it green, so outline and handle are
    // green only on a selected gauge.
    return g.col == 1 ? kBlack : kWhite;
}

int Preview::handleAngle(int style)
{
    // Code 133 is looked up as 5, whose sector of 180 to 360 degrees gives 270, straight up. The
    // result can pass 360: style 2 gives 450.
    const GaugeStyleInfo info = gaugeStyle(style < 128 ? style : style - 128);
    return Spec::ToInt((info.endAngle - info.startAngle) / 2.0 + info.startAngle);
}

void Preview::SetPixel(int x, int y, const Gauge &g)
{
    if (m_picture && insidePreview(*m_picture, x, y))
        m_picture->graphics().setPixel(x, y, gaugeColour(g));
}

void Preview::SetPixel(int x, int y, int colour)
{
    if (m_picture && insidePreview(*m_picture, x, y))
        m_picture->graphics().setPixel(x, y, previewColour(colour));
}

void Preview::DrawLine(int x1, int y1, int x2, int y2, int colour)
{
    if (!m_picture)
        return;
    PictureGraphics &g = m_picture->graphics();
    g.setPenWidth(1);
    g.setForeColor(previewColour(colour));
    g.drawLine(x1, y1, x2, y2);
}

void Preview::DrawCircle(int x, int y, int r, int style, int fill, int colour)
{
    if (!m_picture)
        return;
    m_picture->graphics().setPenWidth(1);
    const GaugeStyleInfo info = gaugeStyle(style);
    circleWalk(
        toScreen(x), toScreen(y), std::min(toScreen(r), kMaxWalkRadius), info.octants, info.spans, fill > 0,
        [&](int px, int py) { SetPixel(px, py, colour); },
        [&](int x1, int row, int x2) { DrawLine(x1, row, x2, row, colour); });
}

void Preview::DrawGauge(Gauge *g)
{
    if (!m_picture)
        return;
    m_picture->graphics().setPenWidth(1);
    if (!g)
        return;
    const int cx = toScreen(g->x);
    const int cy = toScreen(g->y);
    const int R = toScreen(g->radius);
    const GaugeStyleInfo info = gaugeStyle(g->style < 128 ? g->style : g->style - 128);

    // The editor's resize hit test reads this, so it is stored before drawing.
    g->dragpoint = handleAngle(g->style);

    // The outline turns green on selection through the gauge overload; fill rows take col directly
    // and keep their colour.
    circleWalk(
        cx, cy, std::min(R, kMaxWalkRadius), info.octants, info.spans, g->fill > 0,
        [&](int px, int py) { SetPixel(px, py, *g); },
        [&](int x1, int row, int x2) { DrawLine(x1, row, x2, row, g->col); });

    drawMarksAndNumbers(*g, cx, cy, info.startAngle, info.endAngle);

    PictureGraphics &graphics = m_picture->graphics();
    // Fill rows and marks leave the foreground in the colour of col, so it is set again before the
    // handle.
    graphics.setForeColor(gaugeColour(*g));
    const double handle = g->dragpoint * kDegree;
    graphics.fillOval(Spec::ToInt(R * std::cos(handle) + cx - 1),
                      Spec::ToInt(R * std::sin(handle) + cy - 1), 5, 5);
}

void Preview::drawMarksAndNumbers(const Gauge &g, int cx, int cy, int startAngle, int endAngle)
{
    // Takes device pixels, as the scaling happens inside: style 0 with radius 40 gives mark ends
    // at 119 and 102 and numbers at 90 screen pixels.
    const IncrementFactors k = incrementFactors(g.istyle, g.radius);
    if (!k.valid)
        return; // "None" and unknown styles: no marks and no numbers

    const bool reversed = g.nstyle >= 128;
    // segments + 1 intervals between the marks; with segments -1 there is one mark
    // and no interval, so there is no step to divide out.
    const qint64 intervals = qint64(g.segments) + 1;
    // With 4 segments, a sweep of 270 degrees becomes 5 steps of 54 and 6 marks, one at each end.
    const double sweep = endAngle - startAngle;
    const double angleStep = intervals != 0 ? sweep / double(intervals) : 0.0;
    const double numberStep = intervals != 0 ? (double(g.segend) - g.segstart) / double(intervals) : 0.0;

    PictureGraphics &graphics = m_picture->graphics();
    double a = startAngle;
    // The cap shortens the loop, not the step. A segment count below -1 makes this negative, and
    // nothing is drawn.
    const qint64 lastMark = std::min(intervals, kMaxMarks);
    for (qint64 j = 0; j <= lastMark; ++j) {
        const double c = std::cos(a * kDegree);
        const double s = std::sin(a * kDegree);
        DrawLine(Spec::ToInt(k.k1 * c + cx), Spec::ToInt(k.k1 * s + cy),
                 Spec::ToInt(k.k2 * c + cx), Spec::ToInt(k.k2 * s + cy), g.col);

        if (g.segend > 0) {
            int Lx = Spec::ToInt(k.kL * c + cx - 4);
            const int Ly = Spec::ToInt(k.kL * s + cy - 2);
            // With 4 segments and a scale of 0 to 100, place runs 1 to 6 and the numbers 0 to 100
            // by 20; reversed, both run down.
            const double place = reversed ? double(qint64(g.segments) + 2 - j) : double(j + 1);
            const int n = Spec::ToInt(g.segstart + (place * numberStep - numberStep));
            if (n > 0)
                Lx -= 4;
            if (g.segend > 10 || g.radius < 40) {
                Lx += 3;
                graphics.setTextSize(12);
            } else {
                graphics.setTextSize(16);
            }
            // In the colour the mark just set.
            graphics.drawString(QString::number(n), Lx, Ly);
        }
        a += angleStep; // accumulated from mark to mark
    }
}
