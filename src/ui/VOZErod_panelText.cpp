// Property panel: the text object's own text, font, orientation and data item.
#include "ui/VOZErod_panelChoosers.h"

#include "display/DisplayObjects.h"
#include "ui/panels/ChooserRows.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/TextBytes.h"

namespace {
constexpr auto kActWhileFilling = PanelEdit::WhileSelecting::Act;
}

void VOZErod::tfont_Open() { tfont->AddRows(ChooserRows::FontCode()); }
void VOZErod::tori_Open() { tori->AddRows(ChooserRows::TextOrientation()); }
void VOZErod::ttype_Open() { ttype->Setup(1); }

// Every change stores, redraws and sends, even when the bytes are unchanged.
// While the panel is being filled the field shows the object's own text, which
// may not be what an edit would store (bytes behind the first NUL, ten bytes
// without one): the object keeps its bytes then.
void VOZErod::ttext_TextChange()
{
    auto obj = Panel().FieldTarget<Txt>();
    if (!obj)
        return;
    if (!Selecting)
        obj->text = TextBytes::Stored(ttext->text());
    Panel().RedrawAndSend(*obj);
}

void VOZErod::tfont_Change() { StoreChosenCode<Txt>(*this, tfont, &Txt::font, kActWhileFilling); }
void VOZErod::tori_Change() { StoreChosenCode<Txt>(*this, tori, &Txt::ori, kActWhileFilling); }
void VOZErod::ttype_Change() { StoreChosenCode<Txt>(*this, ttype, &DisplayObject::type, kActWhileFilling); }
