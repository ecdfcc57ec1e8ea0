#include "app/Spec.h"

#include <QImage>
#include <QPainter>

// Icons are drawn on white; these turn the white background transparent.
namespace {

// A component below this makes the pixel part of the icon.
constexpr int kIconBelow = 253;
// All three components above this make the pixel background.
constexpr int kBackgroundAbove = 253;

// The picture as 32-bit colours whatever its own format.
QImage asRgb32(const QImage &pic)
{
    QImage copy(pic.size(), QImage::Format_RGB32);
    copy.fill(Qt::white);
    QPainter painter(&copy);
    painter.drawImage(0, 0, pic);
    return copy;
}

} // namespace

namespace Spec {

QImage CreateMask(const QImage &pic)
{
    QImage mask(pic.size(), QImage::Format_RGB32);
    mask.fill(Qt::white);
    const QImage copy = asRgb32(pic);
    for (int x = 0; x < copy.width(); ++x) {
        for (int y = 0; y < copy.height(); ++y) {
            const QRgb c = copy.pixel(x, y);
            if (qRed(c) < kIconBelow || qGreen(c) < kIconBelow || qBlue(c) < kIconBelow)
                mask.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return mask;
}

QImage FixPic(const QImage &pic)
{
    QImage copy = asRgb32(pic);
    for (int x = 0; x < copy.width(); ++x) {
        for (int y = 0; y < copy.height(); ++y) {
            const QRgb c = copy.pixel(x, y);
            if (qRed(c) > kBackgroundAbove && qGreen(c) > kBackgroundAbove && qBlue(c) > kBackgroundAbove)
                copy.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    return copy;
}

QImage MakePicWithMask(const QImage &pic)
{
    if (pic.isNull())
        return QImage();
    const QImage fixed = FixPic(pic);
    const QImage mask = CreateMask(pic);
    QImage icon(pic.size(), QImage::Format_ARGB32);
    for (int x = 0; x < icon.width(); ++x) {
        for (int y = 0; y < icon.height(); ++y) {
            const QRgb c = fixed.pixel(x, y);
            const bool opaque = qRed(mask.pixel(x, y)) == 0;  // black in the mask
            icon.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), opaque ? 255 : 0));
        }
    }
    return icon;
}

} // namespace Spec
