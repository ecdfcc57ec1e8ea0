// Property panel: the light's condition and label choosers.
#include "ui/VOZErod_panelChoosers.h"

#include "display/DisplayObjects.h"
#include "ui/panels/ChooserRows.h"

void VOZErod::ltype_Open() { ltype->AddRows(ChooserRows::LightType()); }
void VOZErod::ltxt_Open() { ltxt->AddRows(ChooserRows::LightText()); }

// Light is named explicitly so that the base-class member pointer converts to one of Light;
// deduction would make T DisplayObject instead.
void VOZErod::ltype_Change() { StoreChosenCode<Light>(*this, ltype, &DisplayObject::type); }
void VOZErod::ltxt_Change() { StoreChosenCode<Light>(*this, ltxt, &Light::txt); }
