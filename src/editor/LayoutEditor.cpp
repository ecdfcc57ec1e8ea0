// The layout editor: its place on the canvas, selection and hit-testing.
#include "editor/LayoutEditor.h"

#include "app/MenuBar1.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/LCD.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorHost.h"
#include "link/SuperSerial.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace EditorGeometry;

LayoutEditor::LayoutEditor(LCD &lcd, std::shared_ptr<EditorHost> host, QObject *parent)
    : QObject(parent), m_lcd(lcd), m_host(std::move(host))
{
    // Emptying the canvas empties the selection: Duplicate follows.
    connect(&m_lcd, &LCD::Cleared, this, [this] { Event_EnableMenuItems(); });
}

LayoutEditor::~LayoutEditor() = default;

bool LayoutEditor::mousePress(QMouseEvent &event)
{
    const QPoint p = event.position().toPoint();
    return Event_MouseDown(p.x(), p.y(), event.modifiers());
}

void LayoutEditor::mouseMove(QMouseEvent &event)
{
    const QPoint p = event.position().toPoint();
    Event_MouseDrag(p.x(), p.y());
}

void LayoutEditor::mouseRelease(QMouseEvent &event)
{
    const QPoint p = event.position().toPoint();
    Event_MouseUp(p.x(), p.y());
}

bool LayoutEditor::keyPress(QKeyEvent &event)
{
    m_keyRepeat = event.isAutoRepeat();
    const bool consumed = Event_KeyDown(event.key());
    m_keyRepeat = false;
    return consumed;
}

bool LayoutEditor::shiftHeld() const
{
    const Qt::KeyboardModifiers now = m_inPress ? m_pressModifiers : QGuiApplication::keyboardModifiers();
    return now.testFlag(Qt::ShiftModifier);
}

bool LayoutEditor::layoutBeingRead() const
{
    return m_host->LayoutBeingRead();
}

bool LayoutEditor::brokenOff(int generation) const
{
    return generation != m_host->LayoutGeneration() || layoutBeingRead();
}

bool LayoutEditor::inputHeld() const
{
    return Spec::WaitR || layoutBeingRead();
}

bool LayoutEditor::Event_MouseDown(int x, int y, Qt::KeyboardModifiers modifiers)
{
    if (inputHeld())
        return false;
    m_lcd.SendCount = 0;
    const int X = ToDevice(x);
    const int Y = ToDevice(y);
    m_lcd.ClickX2 = X;
    m_lcd.ClickY2 = Y;
    m_lcd.ClickX = x;
    m_lcd.ClickY = y;
    m_lcd.setFocus();
    m_singleUnsent = false;
    m_dragRefused = false;

    // The hit test waits until every queued request has left, so what the user
    // clicks is what the unit already has; the one in flight is not waited for.
    SuperSerial &link = m_host->Link();
    if (!Waits::WaitUntil([&link] { return link.Packets.isEmpty(); }) || layoutBeingRead())
        return false;
    // Read after the wait: the page selector may have changed meanwhile, and the
    // press must act on the page the user sees.
    const int page = m_lcd.CurrentPage();

    m_inPress = true;
    m_pressModifiers = modifiers;
    bool claimed = false;
    if (const DisplayObjectPtr hit = HitTest(X, Y, page)) {
        if (hit->Kind() != ObjKind::Txt && modifiers.testFlag(Qt::AltModifier))
            SetResizeFlag(*hit, true);
        if (!hit->isSelected())
            Sel(hit, false);
        else if (shiftHeld())
            Desel(hit);
        claimed = true;
    } else {
        Sel(nullptr, false);
    }
    m_inPress = false;
    m_lcd.DrawMe();
    return claimed;
}

DisplayObjectPtr LayoutEditor::HitTest(int X, int Y, int page) const
{
    DisplayObjectPtr hit;
    auto walk = [&](const auto &list) {
        for (qsizetype i = list.size() - 1; i >= 0 && !hit; --i) {
            const auto &obj = list.at(i);
            if (obj && obj->page == page && Hit(*obj, X, Y))
                hit = obj;
        }
    };
    walk(m_lcd.txts);
    walk(m_lcd.gauges);
    walk(m_lcd.lights);
    walk(m_lcd.Graphs);
    walk(m_lcd.bars);
    return hit;
}

void LayoutEditor::Sel(const DisplayObjectPtr &obj, bool keepSelection)
{
    const bool stays = keepSelection || shiftHeld();
    if (!stays) {
        for (const DisplayObjectPtr &entry : std::as_const(m_lcd.SelObj)) {
            if (entry)
                entry->setSelected(false);
        }
        emit m_lcd.DeselectAll();
        m_lcd.SelObj.clear();
    } else {
        emit m_lcd.DeselectAll();
    }
    // An object is listed once: a caller keeping the selection may hand us one
    // that is already in it (Shift held while the main page comes up).
    if (obj && obj->Kind() != ObjKind::None && !m_lcd.SelObj.contains(obj)) {
        obj->setSelected(true);
        m_lcd.SelObj.append(obj);
    }
    if (obj && m_lcd.SelObj.size() == 1)
        emit m_lcd.SelectObj(obj);
    Event_EnableMenuItems();
}

void LayoutEditor::Desel(const DisplayObjectPtr &obj)
{
    if (!obj)
        return;
    for (qsizetype n = m_lcd.SelObj.size(); n > 0; --n) {
        if (n <= m_lcd.SelObj.size() && m_lcd.SelObj.at(n - 1) == obj) {
            obj->setSelected(false);
            m_lcd.SelObj.removeAt(n - 1);
        }
    }
    Event_EnableMenuItems();
}

void LayoutEditor::Event_EnableMenuItems()
{
    const bool anySelected = !m_lcd.SelObj.isEmpty();
    // Kept current at every change, so the Duplicate shortcut works exactly
    // while something is selected, not only once a menu has been opened.
    MenuBar1::SelectionChanged(anySelected);
    if (QAction *clear = MenuBar1::EditClear())
        clear->setEnabled(true);
    if (QAction *clearPage = MenuBar1::EditClearPage())
        clearPage->setEnabled(true);
    if (QAction *duplicate = MenuBar1::EditDuplicate(); duplicate && anySelected)
        duplicate->setEnabled(true);
}
