#pragma once
#include <QRgb>

class Picture;
struct Bar;
struct Gauge;
struct Graph;
struct Light;
struct Txt;

// Draws display objects into a preview picture at three screen pixels per device
// pixel. Every method does nothing when there is no picture. The canvas (LCD)
// owns the picture and calls these for the objects of the page on screen.
class Preview
{
public:
    explicit Preview(Picture *picture) : m_picture(picture) {}

    // Screen pixels; row 0 and column 0 are never set.
    void SetPixel(int x, int y, const Gauge &g);
    void SetPixel(int x, int y, int colour);
    // Screen pixels, in PreviewColour(colour), which stays the foreground colour.
    void DrawLine(int x1, int y1, int x2, int y2, int colour);
    // Device units; style looked up as given (codes of 128 and more draw nothing).
    void DrawCircle(int x, int y, int r, int style, int fill, int colour);

    void DrawGauge(Gauge *g); // also writes g->dragpoint
    void DrawBar(const Bar *b);
    void DrawGraph(const Graph *g);
    void DrawLight(const Light *l);
    void DrawText(const Txt *t);

    // The outline and handle colour of a gauge: selection, else its col.
    static QRgb gaugeColour(const Gauge &g);
    // The handle angle of a style code (128 added counts as without): the middle
    // of its sector in whole degrees, 0 for codes without a sector.
    static int handleAngle(int style);

private:
    void drawMarksAndNumbers(const Gauge &g, int cx, int cy, int startAngle, int endAngle);

    Picture *m_picture;
};
