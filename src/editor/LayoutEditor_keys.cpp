// The layout editor: arrow keys, Backspace and the Edit menu's three commands.
#include "editor/LayoutEditor.h"

#include "app/Spec.h"
#include "app/Waits.h"
#include "display/LCD.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorHost.h"

using namespace EditorGeometry;

bool LayoutEditor::selectionShown() const
{
    const int page = m_lcd.CurrentPage();
    for (const DisplayObjectPtr &obj : std::as_const(m_lcd.SelObj)) {
        if (obj && obj->page != page)
            return false;
    }
    return true;
}

bool LayoutEditor::Event_KeyDown(int key)
{
    if (inputHeld())
        return false;
    // The selection outlives a page change; what the canvas does not show is
    // neither removed nor moved.
    if (!selectionShown())
        return false;
    const bool changes = !m_lcd.SelObj.isEmpty()
                         && (key == Qt::Key_Backspace || key == Qt::Key_Left || key == Qt::Key_Right
                             || key == Qt::Key_Up || key == Qt::Key_Down);
    // A held key is told about once, not at every repeat.
    if (changes && m_host->LayoutChangeRefused(!m_keyRepeat))
        return false;
    switch (key) {
    case Qt::Key_Backspace: removeSelection(); break;
    case Qt::Key_Left: nudge(-1, 0); break;
    case Qt::Key_Right: nudge(1, 0); break;
    case Qt::Key_Up: nudge(0, -1); break;
    case Qt::Key_Down: nudge(0, 1); break;
    default: break;
    }
    return false;
}

void LayoutEditor::nudge(int dx, int dy)
{
    // Positions are not limited here; the wire keeps each within one byte.
    for (qsizetype n = m_lcd.SelObj.size(); n > 0; --n) {
        if (const DisplayObjectPtr &obj = m_lcd.SelObj.at(n - 1))
            SetPosition(*obj, EditorGeometry::X(*obj) + dx, EditorGeometry::Y(*obj) + dy);
    }
    if (m_lcd.SelObj.size() == 1)
        emit m_lcd.SelectObj(m_lcd.SelObj.first());
    if (m_nudgeRunning) {
        // A press during the running nudge's re-send: the screen follows at
        // once, the unit with one re-send when that nudge ends.
        m_resendOwed = true;
        m_lcd.DrawMe();
        return;
    }
    m_nudgeRunning = true;
    const int generation = m_host->LayoutGeneration();
    do {
        m_resendOwed = false;
        m_host->SendAll();
        if (Waits::ShuttingDown())
            break;
        m_lcd.DrawMe();
        // The presses owed were made on lists that an identification or a
        // read-back has replaced since: the unit has nothing to catch up with.
    } while (m_resendOwed && !brokenOff(generation));
    m_resendOwed = false;
    m_nudgeRunning = false;
}

void LayoutEditor::removeSelection()
{
    if (m_lcd.SelObj.isEmpty())
        return;
    m_host->ShowEmptyPanel();
    // The later-selected go without a transfer; the first-selected goes last and
    // re-sends the remaining layout in one batch.
    for (qsizetype n = m_lcd.SelObj.size(); n > 0; --n) {
        if (n > m_lcd.SelObj.size())
            continue;
        const DisplayObjectPtr obj = m_lcd.SelObj.at(n - 1);
        Remove(obj, n == 1);
        Desel(obj);
    }
    Event_EnableMenuItems();
}

bool LayoutEditor::_EditDuplicate_Action()
{
    if (layoutBeingRead() || m_host->LayoutChangeRefused(true))
        return true;
    // The copies go onto the page shown, and each copy's totals pause pumps:
    // the page must not change until the last copy is placed.
    const EditorHost::PageHold hold(*m_host);
    // The bound is read again before every pass: each copy's totals pause pumps.
    for (qsizetype i = 0; i < m_lcd.SelObj.size(); ++i) {
        const DisplayObjectPtr source = m_lcd.SelObj.at(i);
        if (!source)
            continue;
        DisplayObjectPtr made;
        switch (source->Kind()) {
        case ObjKind::Gauge: {
            const auto &s = static_cast<const Gauge &>(*source);
            auto copy = AddGauge(false, 0, 0);
            if (!copy)
                break;
            copy->radius = s.radius;
            copy->style = s.style;
            copy->fill = s.fill;
            copy->istyle = s.istyle;
            copy->type = s.type;
            copy->warn = s.warn;
            copy->min = s.min;
            copy->max = s.max;
            copy->segments = s.segments;
            copy->segstart = s.segstart;
            copy->segend = s.segend;
            copy->nstyle = s.nstyle;
            copy->set = s.set;
            made = copy;
            break;
        }
        case ObjKind::Light: {
            const auto &s = static_cast<const Light &>(*source);
            auto copy = AddLight(false, 0, 0);
            if (!copy)
                break;
            copy->radius = s.radius;
            copy->txt = s.txt;
            copy->type = s.type;
            made = copy;
            break;
        }
        case ObjKind::Txt: {
            const auto &s = static_cast<const Txt &>(*source);
            auto copy = AddText(false, 0, 0);
            if (!copy)
                break;
            copy->font = s.font;
            copy->ori = s.ori;
            copy->style = s.style;
            copy->type = s.type;
            copy->set = s.set;
            copy->warn = s.warn;
            copy->text = s.text;
            made = copy;
            break;
        }
        case ObjKind::Bar: {
            const auto &s = static_cast<const Bar &>(*source);
            auto copy = AddBar(false, 0, 0);
            if (!copy)
                break;
            copy->height = s.height;
            copy->width = s.width;
            copy->min = s.min;
            copy->max = s.max;
            copy->warn = s.warn;
            copy->type = s.type;
            copy->set = s.set;
            made = copy;
            break;
        }
        // The unit allows one graph per page: graphs are never duplicated.
        case ObjKind::Graph:
        case ObjKind::None: break;
        }
        if (!made)
            continue;
        SetPosition(*made, EditorGeometry::X(*source) + 2, EditorGeometry::Y(*source) + 2);
        sendObject(*made, true);
        m_lcd.DrawMe();
        m_host->UpdateTotals();
        // The copies still to make would go into lists that a read-back begun
        // meanwhile is filling. (An identification that empties the canvas
        // empties the selection with it.)
        if (Waits::ShuttingDown() || layoutBeingRead())
            return true;
    }
    m_lcd.DrawMe();
    return true;
}

bool LayoutEditor::_EditClear_Action()
{
    if (layoutBeingRead() || m_host->LayoutChangeRefused(true))
        return true;
    const EditorHost::PageHold hold(*m_host);
    m_host->ShowEmptyPanel();
    m_lcd.setFocus();
    // Empties every page and the selection with them.
    m_lcd.ClearAll();
    m_host->Order().clear();
    Event_EnableMenuItems();
    m_host->UpdateTotals();
    return true;
}

bool LayoutEditor::_EditClearPage_Action()
{
    if (layoutBeingRead() || m_host->LayoutChangeRefused(true))
        return true;
    m_host->ClearPage(true);
    Event_EnableMenuItems();
    return true;
}
