#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// What the Settings page derives from the chosen engine computer, and the limits
// of its hand-typed numbers. No widgets: the window applies the results.
namespace SettingsPageRules {

// The wideband inputs the engine computer offers (ecu as EcuType, 0 for none).
// Always the leading rows of one full list, so a row keeps its meaning.
QStringList WidebandInputs(int ecu);

// Captions of the four sensor groups of the Sensors page.
QStringList SensorCaptions(int ecu);

// Whether the "Using Demon" box is forced on (checked and disabled) for the chosen
// row of the System popup (-1: none). Only the Vosklar RTP and eCtune leave it free.
bool DemonForcedOn(int systemRow);

// The text an edited wideband cell is replaced by (column 0 volts 0..5, column 1
// air/fuel ratio 0..25.5), or nothing when the typed text stays.
std::optional<QString> ClampedWidebandCell(int column, const QString &text);

// The text the base mileage is replaced by when it exceeds what the unit holds.
std::optional<QString> ClampedBaseMileage(const QString &text);

} // namespace SettingsPageRules
