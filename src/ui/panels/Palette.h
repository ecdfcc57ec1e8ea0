#pragma once
#include "display/DisplayObject.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class QDrag;
class QMimeData;

// The object palette: five picture wells under the canvas, each dragging a new
// object of one kind onto it. The palette only names the kind; the canvas, as
// the drop target, creates the object where it is dropped.
namespace Palette {

constexpr int kWells = 5;

// The private data type of a palette drag; the canvas accepts only this.
inline const QString kItemType = QStringLiteral("item");

// The kind of well 1..5 (Gauge, Txt, Bar, Light, Graph); None for any other number.
ObjKind KindOfWell(int well);
// The name a drag carries for the kind: "Gauge", "Text", "Bar", "Light", "Graph".
QByteArray ItemName(ObjKind kind);
// The well's picture with its near-white background transparent; null when
// the picture cannot be loaded.
QImage Picture(int well);
// A new drag payload for the well: its kind's name under "item" and nothing
// else. Null for a number that is no well. The caller owns it.
QMimeData *DragData(int well);
// Runs the drag until the button is released (the platform's drag loop) and
// returns what the drop did.
Qt::DropAction RunDrag(QDrag &drag);

} // namespace Palette

namespace PaletteForTests {
// Replaces the platform's drag loop; the drag's data is the caller's to inspect.
void SetDragRunner(std::function<Qt::DropAction(QDrag &drag)> runner);
void Reset();
} // namespace PaletteForTests
