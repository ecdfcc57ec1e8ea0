// Property panel: the "Type:" choosers of the gauge, bar and graph pages. A new
// engine value comes with its default range: the min and max fields are set to
// the value's default texts, and their own handlers store and send the limits.
#include "ui/VOZErod.h"

#include "app/Spec.h"
#include "display/DisplayObjects.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/PanelEdit.h"
#include "ui/panels/SuperPop.h"

namespace {

template<class T>
void chooseEngineValue(VOZErod &w, const SuperPop *chooser, EditField *minField, EditField *maxField)
{
    int code = 0;
    auto obj = w.Panel().ChooserTarget<T>(*chooser, code);
    if (!obj)
        return;
    // The type is stored first, so the field handlers read the default texts in
    // the units of the new value and every packet they queue carries it.
    obj->type = code;
    // Both fields raise their handlers even when their text does not change: the
    // limits must be the new value's defaults whatever the fields showed.
    minField->setText(Spec::GetMin(code));
    maxField->setText(Spec::GetMax(code));
    w.Panel().RedrawAndSend(*obj);
}

} // namespace

void VOZErod::gtype_Change() { chooseEngineValue<Gauge>(*this, gtype, gmin, gmax); }
void VOZErod::btype_Change() { chooseEngineValue<Bar>(*this, btype, bmin, bmax); }
void VOZErod::grtype_Change() { chooseEngineValue<Graph>(*this, grtype, grmin, grmax); }
