/*
 * Draws shapes, text and other pictures into an image it refers to but does not own. Straight
 * lines of width 1, rectangles and ellipses end in clipped writes to the scan lines, while other
 * lines, text and pictures share one QPainter that is created at first need. Both routes change
 * the same pixels, so later drawing covers earlier drawing whichever route it took. The image must
 * outlive this object, because the painter stays open on it until the destructor.
 */
#include "platform/PictureGraphics.h"

#include "platform/Picture.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// One observer serves all drawing contexts; the local static is built at the first call.
std::function<void(const PictureGraphics::DrawnString &)> &stringObserver()
{
    static std::function<void(const PictureGraphics::DrawnString &)> observer;
    return observer;
}

QFont previewFont(int size)
{
    QFont font; // the default typeface: none is ever chosen
    // Qt needs a pixel size above 0; drawString and stringWidth handle sizes of 0 or less
    // themselves.
    font.setPixelSize(std::max(size, 1));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}
} // namespace

PictureGraphics::PictureGraphics(QImage &target)
    : m_image(target), m_font(previewFont(m_textSize))
{
}

PictureGraphics::~PictureGraphics()
{
    if (m_painter)
        m_painter->end();
}

QPainter &PictureGraphics::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
    }
    return *m_painter;
}

void PictureGraphics::setTextSize(int size)
{
    if (size == m_textSize)
        return;
    m_textSize = size;
    m_font = previewFont(size);
    // The painter may not exist yet, so the font is only marked here and handed over by the next
    // drawString.
    m_painterFontStale = true;
}

void PictureGraphics::fillSpan(int y, int x1, int x2)
{
    if (y < 0 || y >= m_image.height())
        return;
    // Clipping both ends keeps the fill inside the row: in a picture 10 wide, -3..12 becomes 0..9,
    // and 12..15 becomes 12..9, which draws nothing.
    x1 = std::max(x1, 0);
    x2 = std::min(x2, m_image.width() - 1);
    if (x1 > x2)
        return;
    auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
    std::fill(line + x1, line + x2 + 1, m_fore);
}

void PictureGraphics::drawLine(int x1, int y1, int x2, int y2)
{
    if (m_penWidth == 1 && y1 == y2) {
        fillSpan(y1, std::min(x1, x2), std::max(x1, x2));
        return;
    }
    if (m_penWidth == 1 && x1 == x2) {
        // Rows are clipped before the loop, so a line reaching far outside costs no more than the
        // picture's height.
        const int top = std::max(std::min(y1, y2), 0);
        const int bottom = std::min(std::max(y1, y2), m_image.height() - 1);
        if (x1 < 0 || x1 >= m_image.width())
            return;
        for (int y = top; y <= bottom; ++y)
            reinterpret_cast<QRgb *>(m_image.scanLine(y))[x1] = m_fore;
        return;
    }
    QPainter &p = painter();
    // Aliased one-pixel lines in Qt include both end points.
    QPen pen{QColor::fromRgb(m_fore)};
    pen.setWidth(m_penWidth);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(x1, y1, x2, y2);
}

void PictureGraphics::drawRect(int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // Computed in 64 bits so that large sizes cannot overflow. The limit is one past the last
    // column, so an edge beyond the picture stays invisible: with a picture 10 wide, left 8 and
    // width 5, right becomes 10 and no right side is drawn.
    const int right = int(std::min<qint64>(qint64(left) + width - 1, m_image.width()));
    const int bottom = int(std::min<qint64>(qint64(top) + height - 1, m_image.height()));
    fillSpan(top, left, right);
    fillSpan(bottom, left, right);
    // The top and bottom rows are already drawn, so the sides fill only the rows between them.
    for (int y = std::max(top + 1, 0); y < bottom && y < m_image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        if (left >= 0 && left < m_image.width())
            line[left] = m_fore;
        if (right >= 0 && right < m_image.width())
            line[right] = m_fore;
    }
}

void PictureGraphics::fillRect(int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const qint64 bottom = std::min<qint64>(qint64(top) + height, m_image.height());
    const qint64 right = qint64(left) + width - 1;
    if (right < 0)
        return;
    for (qint64 y = std::max(top, 0); y < bottom; ++y)
        fillSpan(int(y), left, int(std::min<qint64>(right, m_image.width())));
}

void PictureGraphics::fillOval(int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    // Rows above the picture are skipped: with top -3 the first row is 3, which lands on picture
    // row 0.
    const int firstRow = std::max(0, -top);
    const int lastRow = int(std::min<qint64>(height, qint64(m_image.height()) - top));
    for (int row = firstRow; row < lastRow; ++row) {
        // Pixel centres inside the ellipse: for this row's centre, the half
        // width of the chord decides the first and last column.
        const double dy = (row + 0.5 - ry) / ry;
        const double rest = 1.0 - dy * dy;
        if (rest < 0)
            continue;
        const double half = rx * std::sqrt(rest);
        // A column counts when its centre, column + 0.5, lies within the chord. For a 4 by 4 oval,
        // row 0 has dy -0.75 and half about 1.32, giving columns 1..2; row 1 has half about 1.94,
        // giving 0..3.
        const int first = static_cast<int>(std::ceil(rx - half - 0.5));
        const int last = static_cast<int>(std::floor(rx + half - 0.5));
        if (first <= last)
            fillSpan(top + row, left + std::max(first, 0), left + std::min(last, width - 1));
    }
}

void PictureGraphics::setPixel(int x, int y, QRgb colour)
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return;
    reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = colour | 0xFF000000u;
}

QRgb PictureGraphics::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return qRgb(255, 255, 255);
    return m_image.pixel(x, y);
}

void PictureGraphics::drawString(const QString &text, int x, int y)
{
    if (m_textSize <= 0 || text.isEmpty())
        return;
    if (stringObserver())
        stringObserver()({text, x, y, m_textSize, m_fore});
    QPainter &p = painter();
    p.setPen(QColor::fromRgb(m_fore));
    // Set only when stale, which includes the first string, since the flag starts true.
    if (m_painterFontStale) {
        p.setFont(m_font);
        m_painterFontStale = false;
    }
    p.drawText(QPoint(x, y), text);
}

double PictureGraphics::stringWidth(const QString &text) const
{
    if (m_textSize <= 0)
        return 0.0;
    return QFontMetricsF(m_font).horizontalAdvance(text);
}

void PictureGraphics::drawPicture(const Picture &picture, int x, int y)
{
    // Masked-out pixels arrive with alpha 0, so the painter leaves what lies below them unchanged.
    if (!picture.hasMask()) {
        painter().drawImage(QPoint(x, y), picture.image());
        return;
    }
    painter().drawImage(QPoint(x, y), picture.maskedImage());
}

void PictureGraphics::setStringObserverForTests(std::function<void(const DrawnString &)> observer)
{
    stringObserver() = std::move(observer);
}
