// The layout editor: drag steps (moving and resizing) and the release.
#include "editor/LayoutEditor.h"

#include "app/Clock.h"
#include "app/Spec.h"
#include "display/LCD.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorHost.h"
#include "link/Packet.h"
#include "link/SuperSerial.h"
#include "transfer/ObjectPacket.h"

using namespace EditorGeometry;

void LayoutEditor::sendObject(const DisplayObject &obj, bool dropQueued)
{
    switch (obj.Kind()) {
    case ObjKind::Gauge: m_host->SendGauge(static_cast<const Gauge *>(&obj), dropQueued); break;
    case ObjKind::Txt: m_host->SendTxt(static_cast<const Txt *>(&obj), dropQueued); break;
    case ObjKind::Bar: m_host->SendBar(static_cast<const Bar *>(&obj), dropQueued); break;
    case ObjKind::Light: m_host->SendLight(static_cast<const Light *>(&obj), dropQueued); break;
    case ObjKind::Graph: m_host->SendGraph(static_cast<const Graph *>(&obj), dropQueued); break;
    case ObjKind::None: break;
    }
}

void LayoutEditor::Event_MouseDrag(int x, int y)
{
    const int X = ToDevice(x);
    const int Y = ToDevice(y);
    m_lcd.SendCount = static_cast<int>(Clock::Ticks() - m_host->Link().LastWrite);
    if (!m_lcd.FinalPic)
        return;
    // Held back at the press pixel itself, and outside the canvas.
    if (x == m_lcd.ClickX && y == m_lcd.ClickY)
        return;
    if (x < 0 || y < 0 || x >= m_lcd.FinalPic->width() || y >= m_lcd.FinalPic->height())
        return;
    m_lcd.ClickX = -1;
    m_lcd.ClickY = -1;
    if (m_lcd.SelObj.isEmpty())
        return;
    // Told at the first step of the press; its later steps move nothing either.
    if (m_dragRefused || m_host->LayoutChangeRefused(true)) {
        m_dragRefused = true;
        return;
    }

    bool anyHandled = false;
    for (qsizetype i = 0; i < m_lcd.SelObj.size(); ++i) {
        const DisplayObjectPtr obj = m_lcd.SelObj.at(i);
        if (!obj || obj->Kind() == ObjKind::None)
            continue;
        SetDraggingFlag(*obj, true);
        // Every selected object of one step uses the same previous point.
        if (ResizeFlag(*obj))
            Resize(*obj, X, Y, m_lcd.ClickX2, m_lcd.ClickY2);
        else
            Move(*obj, X - m_lcd.ClickX2, Y - m_lcd.ClickY2);
        anyHandled = true;
        if (m_lcd.SelObj.size() == 1) {
            // The unit follows a single object live, but only while the link is
            // idle; a step held back is owed to the unit at the release.
            if (m_lcd.SendCount > kLiveSendIdleTicks) {
                sendObject(*obj, true);
                m_singleUnsent = false;
            } else {
                m_singleUnsent = true;
            }
        }
    }
    // One redraw per step shows every moved object.
    if (anyHandled)
        m_lcd.DrawMe();
    if (m_lcd.SelObj.size() == 1)
        emit m_lcd.SelectObj(m_lcd.SelObj.first());
    m_lcd.ClickX2 = X;
    m_lcd.ClickY2 = Y;
}

void LayoutEditor::Event_MouseUp(int, int)
{
    m_lcd.ClickX = -1;
    m_lcd.ClickY = -1;
    SuperSerial &link = m_host->Link();
    const bool batch = m_lcd.SelObj.size() > 1;
    if (batch) {
        Spec::SetWaitR();
        link.AddPacket(AckO, TransferBracket::Open);
    }
    for (qsizetype i = 0; i < m_lcd.SelObj.size(); ++i) {
        const DisplayObjectPtr obj = m_lcd.SelObj.at(i);
        if (!obj || obj->Kind() == ObjKind::None)
            continue;
        if (DraggingFlag(*obj)) {
            if (batch)
                sendObject(*obj, false);
            else if (m_singleUnsent)
                // So the unit ends where the screen shows the object.
                sendObject(*obj, true);
            SetDraggingFlag(*obj, false);
        }
        SetResizeFlag(*obj, false);
    }
    m_singleUnsent = false;
    if (batch)
        link.AddPacket(AckO, TransferBracket::Close);
}
