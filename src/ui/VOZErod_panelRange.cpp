// Property panel: the minimum, maximum and warning fields of gauges, bars and
// graphs, and the gauge fields' pressure conversion menu.
#include "ui/VOZErod.h"

#include "display/DisplayObjects.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/PanelEdit.h"
#include "ui/panels/RangeField.h"
#include "ui/panels/SuperPop.h"

#include <QAction>
#include <QMenu>

namespace {
using RangeField::Test;

// One range field's text change: the typed figure, converted for the selected
// object's own data item, becomes `property`. The fill's texts are not typed
// figures (a shown voltage does not always read back as the stored raw value),
// so nothing is stored while the panel is being filled.
template<class T>
void rangeEdit(VOZErod &w, EditField *field, int T::*property, Test test)
{
    if (w.Selecting)
        return;
    auto obj = w.Panel().FieldTarget<T>();
    if (!obj)
        return;
    if (test == Test::GaugeMax) {
        if (field->text().isEmpty())
            return;
        if (RangeField::RaisesToOne(field->text())) {
            field->setText(QStringLiteral("1"));  // its own run stores and sends "1"
            obj = w.Panel().FieldTarget<T>();     // that run may have changed anything
            if (!obj)
                return;
        }
    }
    const std::optional<int> raw = RangeField::RawValue(field->text(), obj->type, test);
    if (!raw)
        return;
    (*obj).*property = *raw;
    w.Panel().RedrawAndSend(*obj);
}

// The conversion is offered while the gauge's data-item chooser shows
// "Calculated MAP", whatever the selected object holds.
bool constructConversionMenu(VOZErod &w, QMenu *base)
{
    bool ok = false;
    const int code = w.gtype->ChosenCode(&ok);
    if (!ok || code != RangeField::kCalculatedMap)
        return false;
    w.AddRow(base, QString::fromLatin1(RangeField::kConvertItem));
    return true;
}

// The figure is taken as gauge PSI and rewritten as absolute mbar; the field's
// own handler stores the new text.
bool convertField(EditField *field)
{
    field->setText(RangeField::ConvertedPsiText(field->text()));
    return false;
}
} // namespace

void VOZErod::AddRow(QMenu *base, const QString &text)
{
    auto *item = new QAction(text, base);
    base->addAction(item);
}

void VOZErod::gmin_TextChange() { rangeEdit<Gauge>(*this, gmin, &Gauge::min, Test::None); }
void VOZErod::gmax_TextChange() { rangeEdit<Gauge>(*this, gmax, &Gauge::max, Test::GaugeMax); }
void VOZErod::gwarn_TextChange() { rangeEdit<Gauge>(*this, gwarn, &Gauge::warn, Test::Warning); }
void VOZErod::bmin_TextChange() { rangeEdit<Bar>(*this, bmin, &Bar::min, Test::None); }
void VOZErod::bmax_TextChange() { rangeEdit<Bar>(*this, bmax, &Bar::max, Test::None); }
void VOZErod::bwarn_TextChange() { rangeEdit<Bar>(*this, bwarn, &Bar::warn, Test::Warning); }
void VOZErod::grmin_TextChange() { rangeEdit<Graph>(*this, grmin, &Graph::min, Test::None); }
void VOZErod::grmax_TextChange() { rangeEdit<Graph>(*this, grmax, &Graph::max, Test::None); }
void VOZErod::grwarn_TextChange() { rangeEdit<Graph>(*this, grwarn, &Graph::warn, Test::Warning); }

bool VOZErod::gmin_ConstructContextualMenu(QMenu *base, int, int) { return constructConversionMenu(*this, base); }
bool VOZErod::gmax_ConstructContextualMenu(QMenu *base, int, int) { return constructConversionMenu(*this, base); }
bool VOZErod::gwarn_ConstructContextualMenu(QMenu *base, int, int) { return constructConversionMenu(*this, base); }
bool VOZErod::gmin_ContextualMenuAction(QAction *) { return convertField(gmin); }
bool VOZErod::gmax_ContextualMenuAction(QAction *) { return convertField(gmax); }
bool VOZErod::gwarn_ContextualMenuAction(QAction *) { return convertField(gwarn); }
