/*
 * Supplies the parts of the edit guards that do not depend on the object type, so the header's
 * templates only add the cast and the selection checks.
 */
#include "ui/panels/PanelEdit.h"

#include "ui/panels/SuperPop.h"

void PanelEdit::RedrawAndSend(const DisplayObject &obj)
{
    m_host.Redraw();
    m_host.Send(obj);
}

bool PanelEdit::chooserPasses(int chosenRow, std::optional<int> rowCode, WhileSelecting rule) const
{
    if (chosenRow < 0)
        return false;
    if (rule == WhileSelecting::Quiet && m_host.Selecting())
        return false;
    return rowCode.has_value();
}

int PanelEdit::chosenRow(const SuperPop &chooser)
{
    return chooser.currentIndex();
}

// A row without a code becomes nullopt here, which chooserPasses refuses.
std::optional<int> PanelEdit::chosenCode(const SuperPop &chooser)
{
    bool ok = false;
    const int code = chooser.ChosenCode(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}
