#include "display/LCD.h"

#include "display/DataItemLabels.h"
#include "display/Preview.h"

#include <QApplication>
#include <QPainter>

LCD::LCD(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true); // the background is erased before painting
    // The press handler gives the canvas the focus itself, and only when the press
    // is taken: Tab never stops here and a press while the unit is busy leaves the
    // focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    // A modal window or a popup anywhere in the program takes the mouse from a
    // press on the canvas without telling it.
    qApp->installEventFilter(this);
}

LCD::~LCD()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void LCD::setCurrentPageSource(std::function<int()> source)
{
    m_currentPage = std::move(source);
}

int LCD::CurrentPage() const
{
    return m_currentPage ? m_currentPage() : 2;
}

void LCD::DrawMe()
{
    FinalPic = Picture::create(width(), height(), 32);
    const int page = CurrentPage();
    if (!FinalPic)
        return;
    // Pages are stored as 2..6; with no page chosen nothing is on screen, even
    // an object whose stored page is out of that range.
    const bool validPage = page >= 2 && page <= 6;

    // Kind by kind, so gauges lie under graphs, graphs under bars, bars under
    // lights and lights under texts; the size is read afresh on every pass.
    Preview preview(FinalPic.get());
    for (qsizetype i = 0; i < gauges.size(); ++i)
        if (validPage && gauges[i] && gauges[i]->page == page)
            preview.DrawGauge(gauges[i].get());
    for (qsizetype i = 0; i < Graphs.size(); ++i)
        if (validPage && Graphs[i] && Graphs[i]->page == page)
            preview.DrawGraph(Graphs[i].get());
    for (qsizetype i = 0; i < bars.size(); ++i)
        if (validPage && bars[i] && bars[i]->page == page)
            preview.DrawBar(bars[i].get());
    for (qsizetype i = 0; i < lights.size(); ++i)
        if (validPage && lights[i] && lights[i]->page == page)
            preview.DrawLight(lights[i].get());
    for (qsizetype i = 0; i < txts.size(); ++i)
        if (validPage && txts[i] && txts[i]->page == page)
            preview.DrawText(txts[i].get());
    Update();
}

void LCD::Update()
{
    if (FinalPic)
        update();
}

void LCD::ClearAll()
{
    gauges.clear();
    txts.clear();
    bars.clear();
    Graphs.clear();
    lights.clear();
    // A selection of objects that no longer exist would leave the property
    // panel editing ghosts.
    SelObj.clear();
    DrawMe();
    emit Cleared();
}

void LCD::paintEvent(QPaintEvent *)
{
    if (!FinalPic)
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), FinalPic->image());
}

void LCD::DrawGauge(Gauge *g) { Preview(FinalPic.get()).DrawGauge(g); }
void LCD::SetPixel(int x, int y, const Gauge &g) { Preview(FinalPic.get()).SetPixel(x, y, g); }
void LCD::DrawLine(int x1, int y1, int x2, int y2, int colour)
{
    Preview(FinalPic.get()).DrawLine(x1, y1, x2, y2, colour);
}
void LCD::DrawCircle(int x, int y, int r, int style, int fill, int colour)
{
    Preview(FinalPic.get()).DrawCircle(x, y, r, style, fill, colour);
}
void LCD::SetPixel(int x, int y, int colour) { Preview(FinalPic.get()).SetPixel(x, y, colour); }
void LCD::DrawBar(const Bar *b) { Preview(FinalPic.get()).DrawBar(b); }
void LCD::DrawLight(const Light *l) { Preview(FinalPic.get()).DrawLight(l); }
QString LCD::GetLightTxt(int code) { return dataItemShortLabel(code); }
void LCD::DrawText(const Txt *t) { Preview(FinalPic.get()).DrawText(t); }
void LCD::DrawGraph(const Graph *g) { Preview(FinalPic.get()).DrawGraph(g); }
