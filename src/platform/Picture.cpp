/*
 * Pairs a white-filled pixel buffer with the drawing context that writes into it, and turns an
 * optional mask into alpha on request. Callers go through create, which rejects unusable sizes and
 * failed allocations; mask uses the constructor directly with the size of its own picture.
 */
#include "platform/Picture.h"

std::unique_ptr<Picture> Picture::create(int width, int height, int depth)
{
    Q_UNUSED(depth); // every picture is 32 bits deep
    if (width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<Picture> picture(new Picture(width, height));
    if (picture->m_image.isNull())
        return nullptr;
    return picture;
}

Picture::Picture(int width, int height)
    : m_image(width, height, QImage::Format_RGB32)
{
    if (!m_image.isNull())
        m_image.fill(qRgb(255, 255, 255));
    m_graphics = std::make_unique<PictureGraphics>(m_image);
}

Picture::~Picture() = default;

Picture &Picture::mask()
{
    if (!m_mask)
        m_mask.reset(new Picture(width(), height()));
    return *m_mask;
}

QImage Picture::maskedImage() const
{
    // Converting from RGB32 gives every pixel full alpha, so only the loop below makes pixels
    // transparent.
    QImage out = m_image.convertToFormat(QImage::Format_ARGB32);
    if (!m_mask)
        return out;
    const QImage &mask = m_mask->image();
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *maskLine = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Only black mask pixels let the picture show.
            if ((maskLine[x] & 0xFFFFFF) != 0)
                line[x] = 0;
        }
    }
    return out;
}
