// Bars, graphs, lights and texts of the preview: where each lies, how large it is
// and whether it is selected; no live values.
#include "display/Preview.h"

#include "app/Spec.h"
#include "display/Bar.h"
#include "display/DataItemLabels.h"
#include "display/Graph.h"
#include "display/Light.h"
#include "display/PreviewTables.h"
#include "display/Txt.h"
#include "platform/Picture.h"

using namespace PreviewTables;

namespace {
QRgb objectColour(bool selected)
{
    return selected ? kGreen : kBlack;
}

// The sample trace's offset from the graph's middle row: a zig-zag of period 8
// that starts at -1 rising and turns at +2 and -2.
int traceOffset(int column)
{
    static constexpr int kOffsets[8] = {-1, 0, 1, 2, 1, 0, -1, -2};
    return kOffsets[(column - 1) % 8];
}
} // namespace

void Preview::DrawBar(const Bar *b)
{
    if (!m_picture || !b)
        return;
    PictureGraphics &g = m_picture->graphics();
    const int X = toScreen(b->x);
    const int Y = toScreen(b->y);
    g.setPenWidth(1);
    g.setForeColor(objectColour(b->selected));
    g.drawRect(X, Y, toScreen(b->width), toScreen(b->height));
    // A fixed half fill stands for the live level.
    g.fillRect(X, Y, Spec::ToInt(toScreen(b->width) / 2.0), toScreen(b->height));
}

void Preview::DrawGraph(const Graph *gr)
{
    if (!m_picture || !gr)
        return;
    PictureGraphics &g = m_picture->graphics();
    const int X = toScreen(gr->x);
    const int Y = toScreen(gr->y);
    g.setForeColor(objectColour(gr->selected));
    g.setPenWidth(1);
    g.drawRect(X, Y, toScreen(gr->width), toScreen(gr->height));

    // One sample per device column strictly inside the frame.
    const double middle = Y + toScreen(gr->height) / 2.0;
    for (int i = 1; i <= gr->width - 1; ++i) {
        const int px = X + kScale * i;
        if (px >= m_picture->width())
            break; // every later column lies further right

        const double py = middle + traceOffset(i);
        if (px > 0 && px < m_picture->width() && py > 0 && py < m_picture->height())
            g.setPixel(px, Spec::ToInt(py), g.foreColor());
    }
}

void Preview::DrawLight(const Light *l)
{
    if (!m_picture || !l)
        return;
    PictureGraphics &g = m_picture->graphics();
    const int X = toScreen(l->x);
    const int Y = toScreen(l->y);
    const int R = toScreen(l->radius);
    g.setPenWidth(1);
    const int colour = l->selected ? 2 : 1;

    if (l->txt >= 1 && l->type >= 1) {
        // The label tab: 45 x 21 over the light, its lower edge 9 above the rim.
        g.setForeColor(objectColour(l->selected));
        g.fillRect(X - 22, Y - R - 30, 45, 21);
        g.setForeColor(kWhite);
        g.setTextSize(12);
        g.drawString(dataItemShortLabel(l->type), X - 10, Y - R - 15);
    }
    DrawCircle(l->x, l->y, l->radius, 5, 1, colour); // upper half filled
    DrawCircle(l->x, l->y, l->radius, 0, 0, colour); // whole outline
}

void Preview::DrawText(const Txt *t)
{
    if (!m_picture || !t)
        return;
    PictureGraphics &g = m_picture->graphics();
    const FontCell cell = fontCell(t->font);
    const int W = cell.W;
    const int H = cell.H;
    const int X = toScreen(t->x);
    const int Y = toScreen(t->y);
    g.setForeColor(objectColour(t->selected));

    QByteArray shown;
    if (t->type == 0) {
        const qsizetype nul = t->text.indexOf('\0');
        shown = nul < 0 ? t->text : t->text.left(nul);
    }
    const int n = int(shown.size());

    g.fillOval(X - 2, Y - 2, 4, 4); // the anchor dot

    // Its own text fills n cells; otherwise two cells carry the item's label.
    const bool ownText = n > 0;
    const QString label = ownText ? QString::fromLatin1(shown) : dataItemShortLabel(t->type);
    const int cells = ownText ? n : 2;
    const int boxW = kScale * W * cells;
    const int boxH = kScale * H;
    const int baseline = Y + boxH - 5;

    const auto drawBox = [&](int left, int top, int width, int height) {
        g.fillRect(left, top, width, height);
        g.setForeColor(kWhite);
        g.setTextSize(Spec::ToInt(1.5 * W));
    };

    switch (t->ori) {
    case 1: // top to bottom: one character per line, half a cell apart
        drawBox(X, Y, kScale * W, boxH * cells);
        for (int i = 1; i <= label.size(); ++i)
            g.drawString(label.mid(i - 1, 1), X + 1, Spec::ToInt(Y + 1.5 * H * i));
        break;
    case 2: // centred on the anchor
        drawBox(ownText ? Spec::ToInt(X - boxW / 2.0) : X - kScale * W, Y, boxW, boxH);
        if (ownText)
            g.drawString(label, Spec::ToInt(X - g.stringWidth(label) / 2.0), baseline);
        else
            g.drawString(label, X - kScale * W + 1, baseline);
        break;
    case 3: // right-aligned: the box ends at the anchor
        drawBox(X - boxW, Y, boxW, boxH);
        if (ownText)
            g.drawString(label, Spec::ToInt(X - boxW / 2.0 - g.stringWidth(label) / 2.0), baseline);
        else
            g.drawString(label, X - boxW + 1, baseline);
        break;
    default: // left-aligned
        drawBox(X, Y, boxW, boxH);
        if (ownText)
            g.drawString(label, Spec::ToInt(X + boxW / 2.0 - g.stringWidth(label) / 2.0), baseline);
        else
            g.drawString(label, X + 1, baseline);
        break;
    }
}
