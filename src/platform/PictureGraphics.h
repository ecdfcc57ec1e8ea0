#pragma once
#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class Picture;
class QPainter;

// The drawing context of one Picture. Shapes are exact to the pixel and never
// smoothed: a line includes both end points, an outlined rectangle (l, t, w, h)
// covers columns l..l+w-1 and rows t..t+h-1, an ellipse fills the pixels whose
// centres lie inside the ellipse inscribed in its rectangle. Shapes of zero or
// negative size draw nothing, and everything is clipped to the picture.
//
// Axis-aligned lines, rectangles, ellipses and single pixels are written straight
// into the image (a QPainter call per pixel would dominate a preview redraw);
// slanted lines and text go through one QPainter kept open on the image.
class PictureGraphics
{
public:
    explicit PictureGraphics(QImage &target);
    ~PictureGraphics();
    PictureGraphics(const PictureGraphics &) = delete;
    PictureGraphics &operator=(const PictureGraphics &) = delete;

    void setPenWidth(int width) { m_penWidth = width; }
    int penWidth() const { return m_penWidth; }
    void setForeColor(QRgb colour) { m_fore = colour | 0xFF000000u; }
    QRgb foreColor() const { return m_fore; }
    void setTextSize(int size);
    int textSize() const { return m_textSize; }

    void drawLine(int x1, int y1, int x2, int y2);
    void drawRect(int left, int top, int width, int height);
    void fillRect(int left, int top, int width, int height);
    void fillOval(int left, int top, int width, int height);

    // Outside the picture: nothing set, and white read.
    void setPixel(int x, int y, QRgb colour);
    QRgb pixel(int x, int y) const;

    // The left end of the baseline at (x, y), in the default typeface at the text
    // size; nothing is drawn at a text size of 0 or less.
    void drawString(const QString &text, int x, int y);
    double stringWidth(const QString &text) const;

    // Pixels replace those below; with a mask only where the mask is black.
    void drawPicture(const Picture &picture, int x, int y);

    // Tests see every string drawn (glyph shapes depend on the installed fonts,
    // the place, size and colour of a string do not).
    struct DrawnString
    {
        QString text;
        int x = 0;
        int y = 0;
        int size = 0;
        QRgb colour = 0;
    };
    static void setStringObserverForTests(std::function<void(const DrawnString &)> observer);

private:
    QPainter &painter();
    void fillSpan(int y, int x1, int x2); // clipped, x1 <= x2

    QImage &m_image;
    std::unique_ptr<QPainter> m_painter;
    QRgb m_fore = 0xFF000000u;
    int m_penWidth = 1;
    int m_textSize = 12;
    QFont m_font;
    bool m_painterFontStale = true; // the painter has not been given m_font yet
};
