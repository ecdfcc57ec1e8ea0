#pragma once
#include <QFont>
#include <QString>

class QWidget;

// The main window's text: the form's places were laid out for 10-point text on a
// 72-dpi screen, where a point is a pixel, so 10-pixel DejaVu Sans keeps every
// caption inside its place.
namespace WindowFont {

constexpr int kPixels = 10;
QString Family();  // "DejaVu Sans"

QFont Make();
// Whether the font the system resolved for `font` is the one asked for.
bool Resolved(const QFont &font);
// Gives the window and everything in it, its popup lists included, the font.
void Apply(QWidget *window);

} // namespace WindowFont
