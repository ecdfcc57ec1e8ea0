#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QFontMetrics;

// What a closed popup menu shows for one of its rows when the label is wider
// than the room for it. Cut at the right, a row can lose the one word that tells
// it from another ("Reverse Needle From Center" reading like "Needle From
// Center"), so a row whose cut text holds, for some other row, none of the words
// that row lacks shows its telling words instead: for every other row a word it
// lacks, each at least its first three letters (a number whole), and the first
// word when some other row lacks it; what room is left goes to the rest. When
// even those words cannot fit, the row keeps the plain cut; the full label stays
// the menu's tooltip.
namespace RowElision {

// How texts measure in the menu's font, so that the rule can be worked without
// a widget.
struct Measure
{
    std::function<int(const QString &)> width;
    // The text cut at the right, with an ellipsis, to fit `room` pixels.
    std::function<QString(const QString &, int room)> cutRight;

    static Measure Of(const QFontMetrics &metrics);
};

// The text shown for `labels[row]` in `room` pixels, among the menu's `labels`
// (a separator is an empty label and shows nothing). Equal labels show alike.
QString ShownRow(const QStringList &labels, int row, const Measure &measure, int room);

} // namespace RowElision
