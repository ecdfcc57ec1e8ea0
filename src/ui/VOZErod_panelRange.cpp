// Property panel: the minimum, maximum and warning fields of gauges, bars and
// graphs, and the gauge fields' pressure conversion menu.
#include "ui/VOZErod.h"

#include "app/Spec.h"
#include "display/DisplayObjects.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/PanelEdit.h"
#include "ui/panels/RangeField.h"
#include "ui/panels/RangeTyping.h"
#include "ui/panels/SuperPop.h"

#include <QAction>
#include <QMenu>

namespace {
using RangeField::Test;

// One range field: the window's field, the property of its kind that it edits
// and its test before storing.
template<class T>
struct Range
{
    EditField *VOZErod::*field;
    int T::*property;
    Test test;
};

constexpr Range<Gauge> kGmin{&VOZErod::gmin, &Gauge::min, Test::None};
constexpr Range<Gauge> kGmax{&VOZErod::gmax, &Gauge::max, Test::GaugeMax};
constexpr Range<Gauge> kGwarn{&VOZErod::gwarn, &Gauge::warn, Test::Warning};
constexpr Range<Bar> kBmin{&VOZErod::bmin, &Bar::min, Test::None};
constexpr Range<Bar> kBmax{&VOZErod::bmax, &Bar::max, Test::None};
constexpr Range<Bar> kBwarn{&VOZErod::bwarn, &Bar::warn, Test::Warning};
constexpr Range<Graph> kGrmin{&VOZErod::grmin, &Graph::min, Test::None};
constexpr Range<Graph> kGrmax{&VOZErod::grmax, &Graph::max, Test::None};
constexpr Range<Graph> kGrwarn{&VOZErod::grwarn, &Graph::warn, Test::Warning};

// One range field's text change: the typed figure, converted for the selected
// object's own data item, becomes `property`. The fill's texts are not typed
// figures (a shown voltage does not always read back as the stored raw value),
// so nothing is stored while the panel is being filled, nor while the field
// shows the object's value again after a refused text.
template<class T>
void rangeEdit(VOZErod &w, const Range<T> &range)
{
    EditField *field = w.*range.field;
    const auto property = range.property;
    const Test test = range.test;
    RangeTyping *typing = RangeTyping::Of(field);
    if (w.Selecting || (typing && typing->Showing()))
        return;
    auto obj = w.Panel().FieldTarget<T>();
    if (!obj)
        return;
    if (typing && typing->Typing()) {
        // A refused figure puts back the value from before the typing (sent
        // again only if a prefix of the figure was sent meanwhile).
        const int held = typing->Held(obj, (*obj).*property);
        const std::optional<int> raw = RangeField::TypedRawValue(field->text(), obj->type, test);
        if (!raw && (*obj).*property == held)
            return;
        (*obj).*property = raw.value_or(held);
        w.Panel().RedrawAndSend(*obj);
        return;
    }
    // A text set by the program: a refused one changes nothing.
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

// Typing ended (the focus left, or Return): a refused text gives way to the
// object's value, shown as the fill shows it, so the field, the object and the
// unit agree again. Showing it stores and sends nothing.
template<class T>
void rangeFinished(VOZErod &w, const Range<T> &range)
{
    EditField *field = w.*range.field;
    const auto property = range.property;
    RangeTyping *typing = RangeTyping::Of(field);
    auto obj = w.Panel().FieldTarget<T>();
    if (!typing || !obj || w.Selecting)
        return;
    if (RangeField::TypedRawValue(field->text(), obj->type, range.test))
        return;
    typing->Show(Spec::FText((*obj).*property, obj->type));
}

template<class T>
void bindRangeField(VOZErod &w, const Range<T> &range)
{
    auto *typing = new RangeTyping(w.*range.field);
    QObject::connect(typing, &RangeTyping::Finished, &w, [&w, &range] { rangeFinished(w, range); });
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

void VOZErod::BindRangeFields()
{
    bindRangeField(*this, kGmin);
    bindRangeField(*this, kGmax);
    bindRangeField(*this, kGwarn);
    bindRangeField(*this, kBmin);
    bindRangeField(*this, kBmax);
    bindRangeField(*this, kBwarn);
    bindRangeField(*this, kGrmin);
    bindRangeField(*this, kGrmax);
    bindRangeField(*this, kGrwarn);
}

void VOZErod::gmin_TextChange() { rangeEdit(*this, kGmin); }
void VOZErod::gmax_TextChange() { rangeEdit(*this, kGmax); }
void VOZErod::gwarn_TextChange() { rangeEdit(*this, kGwarn); }
void VOZErod::bmin_TextChange() { rangeEdit(*this, kBmin); }
void VOZErod::bmax_TextChange() { rangeEdit(*this, kBmax); }
void VOZErod::bwarn_TextChange() { rangeEdit(*this, kBwarn); }
void VOZErod::grmin_TextChange() { rangeEdit(*this, kGrmin); }
void VOZErod::grmax_TextChange() { rangeEdit(*this, kGrmax); }
void VOZErod::grwarn_TextChange() { rangeEdit(*this, kGrwarn); }

bool VOZErod::gmin_ConstructContextualMenu(QMenu *base, int, int) { return constructConversionMenu(*this, base); }
bool VOZErod::gmax_ConstructContextualMenu(QMenu *base, int, int) { return constructConversionMenu(*this, base); }
bool VOZErod::gwarn_ConstructContextualMenu(QMenu *base, int, int) { return constructConversionMenu(*this, base); }
bool VOZErod::gmin_ContextualMenuAction(QAction *) { return convertField(gmin); }
bool VOZErod::gmax_ContextualMenuAction(QAction *) { return convertField(gmax); }
bool VOZErod::gwarn_ContextualMenuAction(QAction *) { return convertField(gwarn); }
