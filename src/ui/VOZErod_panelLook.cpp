// Property panel: the gauge's style, increment and needle choosers.
#include "ui/VOZErod_panelChoosers.h"

#include "display/DisplayObjects.h"
#include "ui/panels/ChooserRows.h"

void VOZErod::gstyle_Open() { gstyle->AddRows(ChooserRows::GaugeStyle()); }
void VOZErod::gistyle_Open() { gistyle->AddRows(ChooserRows::IncrementStyle()); }
void VOZErod::gnstyle_Open() { gnstyle->AddRows(ChooserRows::NeedleStyle()); }

// The new code is stored before the redraw and the send, so both use it; without a target neither
// happens. No rule is passed here, so the default Quiet governs panel fills.
void VOZErod::gstyle_Change() { StoreChosenCode<Gauge>(*this, gstyle, &Gauge::style); }
void VOZErod::gistyle_Change() { StoreChosenCode<Gauge>(*this, gistyle, &Gauge::istyle); }
void VOZErod::gnstyle_Change() { StoreChosenCode<Gauge>(*this, gnstyle, &Gauge::nstyle); }
