// Property panel: the location and size fields of every kind. The location
// fields and the radii are read-only and follow the canvas; the gauge's scale
// fields and the bar and graph sizes are typed. Every change of a field's text,
// typed or set by the panel fill, stores the number it accepts into the
// selected object and sends the object.
#include "ui/VOZErod.h"

#include "display/DisplayObjects.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/PanelEdit.h"
#include "ui/panels/PositionField.h"

namespace {

template<class T>
void applyField(VOZErod &w, const EditField *field, int T::*property,
                PositionField::Bound bound = PositionField::Bound::BelowLimit)
{
    auto obj = w.Panel().FieldTarget<T>();
    if (!obj)
        return;
    const std::optional<int> value = PositionField::Accept(field->text(), bound);
    if (!value)
        return;
    (*obj).*property = *value;
    w.Panel().RedrawAndSend(*obj);
}

} // namespace

void VOZErod::gx_TextChange() { applyField<Gauge>(*this, gx, &Gauge::x); }
void VOZErod::gy_TextChange() { applyField<Gauge>(*this, gy, &Gauge::y); }
void VOZErod::grad_TextChange()
{
    applyField<Gauge>(*this, grad, &Gauge::radius, PositionField::Bound::PositiveBelowLimit);
}
void VOZErod::gseg_TextChange() { applyField<Gauge>(*this, gseg, &Gauge::segments); }
void VOZErod::gsegs_TextChange() { applyField<Gauge>(*this, gsegs, &Gauge::segstart); }
void VOZErod::gsege_TextChange() { applyField<Gauge>(*this, gsege, &Gauge::segend); }

void VOZErod::tx_TextChange() { applyField<Txt>(*this, tx, &Txt::x); }
void VOZErod::ty_TextChange() { applyField<Txt>(*this, ty, &Txt::y); }

void VOZErod::bx_TextChange() { applyField<Bar>(*this, bx, &Bar::x); }
void VOZErod::by_TextChange() { applyField<Bar>(*this, by, &Bar::y); }
void VOZErod::bwidth_TextChange() { applyField<Bar>(*this, bwidth, &Bar::width); }
void VOZErod::bht_TextChange() { applyField<Bar>(*this, bht, &Bar::height); }

void VOZErod::lx_TextChange() { applyField<Light>(*this, lx, &Light::x); }
void VOZErod::ly_TextChange() { applyField<Light>(*this, ly, &Light::y); }
void VOZErod::lrad_TextChange() { applyField<Light>(*this, lrad, &Light::radius); }

void VOZErod::grx_TextChange() { applyField<Graph>(*this, grx, &Graph::x); }
void VOZErod::gry_TextChange() { applyField<Graph>(*this, gry, &Graph::y); }
void VOZErod::grwidth_TextChange() { applyField<Graph>(*this, grwidth, &Graph::width); }
void VOZErod::grht_TextChange() { applyField<Graph>(*this, grht, &Graph::height); }
