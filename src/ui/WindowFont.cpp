/*
 * Builds one font request for the window and checks a resolved font against the same family and
 * pixel size.
 */
#include "ui/WindowFont.h"

#include <QFontInfo>
#include <QWidget>

namespace WindowFont {

QString Family()
{
    return QStringLiteral("DejaVu Sans");
}

QFont Make()
{
    QFont font(Family());
    font.setPixelSize(kPixels);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

bool Resolved(const QFont &font)
{
    // QFontInfo describes the font that was matched, QFont merely the request.
    const QFontInfo info(font);
    return info.family() == Family() && info.pixelSize() == kPixels;
}

void Apply(QWidget *window)
{
    window->setFont(Make());
}

} // namespace WindowFont
