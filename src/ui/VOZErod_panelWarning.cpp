// Property panel: the warning trigger and warning type choosers of gauges, bars
// and graphs. Both edit bit fields of `set`.
#include "ui/VOZErod_panelChoosers.h"

#include "display/DisplayObjects.h"
#include "ui/panels/ChooserRows.h"

namespace {
// Merges the chosen code into `set`: `mask` keeps bits 0-7 but the chooser's own
// field, so the other field and bits 3-7 survive and bits 8 and up go.
template<class T>
void storeWarnBits(VOZErod &w, const SuperPop *chooser, int mask)
{
    int code = 0;
    auto obj = w.Panel().ChooserTarget<T>(*chooser, code);
    if (!obj)
        return;
    obj->set = ChooserRows::MergeWarnBits(obj->set, mask, code);
    w.Panel().RedrawAndSend(*obj);
}
} // namespace

void VOZErod::gwt_Open() { gwt->AddRows(ChooserRows::WarnTrigger()); }
void VOZErod::gwtype_Open() { gwtype->AddRows(ChooserRows::WarnType()); }
void VOZErod::bwt_Open() { bwt->AddRows(ChooserRows::WarnTrigger()); }
void VOZErod::bwtype_Open() { bwtype->AddRows(ChooserRows::WarnType()); }
void VOZErod::grwt_Open() { grwt->AddRows(ChooserRows::WarnTrigger()); }
void VOZErod::grwtype_Open() { grwtype->AddRows(ChooserRows::WarnType()); }

void VOZErod::gwt_Change() { storeWarnBits<Gauge>(*this, gwt, ChooserRows::kWarnTriggerMask); }
void VOZErod::gwtype_Change() { storeWarnBits<Gauge>(*this, gwtype, ChooserRows::kWarnTypeMask); }
void VOZErod::bwt_Change() { storeWarnBits<Bar>(*this, bwt, ChooserRows::kWarnTriggerMask); }
void VOZErod::bwtype_Change() { storeWarnBits<Bar>(*this, bwtype, ChooserRows::kWarnTypeMask); }
void VOZErod::grwt_Change() { storeWarnBits<Graph>(*this, grwt, ChooserRows::kWarnTriggerMask); }
void VOZErod::grwtype_Change() { storeWarnBits<Graph>(*this, grwtype, ChooserRows::kWarnTypeMask); }
