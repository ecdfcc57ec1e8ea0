#pragma once
#include <QFontMetrics>
#include <QString>
#include <QStringList>

// What a closed popup menu shows for each of its rows when a label is wider than
// the menu. Cut at the right, rows that begin alike would all read the same
// ("Trigger …" for both warning triggers), so rows that would show alike drop
// the words they share and show what tells them apart ("Above", "Below"). The
// full label stays the menu's tooltip.
namespace RowElision {

// The text shown for each label at `width` pixels; an empty label (a separator)
// shows nothing. Equal labels show the same text.
QStringList Shown(const QStringList &labels, const QFontMetrics &metrics, int width);

} // namespace RowElision
