// Property panel: the engine-value choosers of the gauge, bar and graph pages
// start with the list of the first engine-computer type; the Settings page
// rebuilds them when the type changes.
#include "ui/VOZErod.h"

#include "ui/panels/SuperPop.h"

void VOZErod::gtype_Open() { gtype->Setup(1); }
void VOZErod::btype_Open() { btype->Setup(1); }
void VOZErod::grtype_Open() { grtype->Setup(1); }
