// The layout editor: creating and removing objects, and palette drops.
#include "editor/LayoutEditor.h"

#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/LCD.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorHost.h"
#include "link/Packet.h"
#include "link/SuperSerial.h"
#include "transfer/CanvasObjects.h"
#include "transfer/ObjectPacket.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

#include <optional>

namespace {
// The private data type a palette drag carries: the kind's name.
const QString kItemType = QStringLiteral("item");

} // namespace

int LayoutEditor::Limit(ObjKind kind)
{
    return CanvasObjects::Limit(kind);
}

QString LayoutEditor::LimitMessage(ObjKind kind)
{
    switch (kind) {
    case ObjKind::Gauge: return QStringLiteral("You've reached your limit of 20 gauges!");
    case ObjKind::Txt: return QStringLiteral("You've reached your limit of 40 texts!");
    case ObjKind::Bar: return QStringLiteral("You've reached your limit of 42 bars!");
    case ObjKind::Light: return QStringLiteral("You've reached your limit of 25 lights!");
    case ObjKind::Graph: return QStringLiteral("You've reached your limit of 5 graphs!");
    case ObjKind::None: break;
    }
    return {};
}

int LayoutEditor::Count(ObjKind kind) const
{
    return CanvasObjects::Count(m_lcd, kind);
}

DisplayObjectPtr LayoutEditor::Add(ObjKind kind, bool sendNow, int x, int y)
{
    const DisplayObjectPtr made = CanvasObjects::AddDefault(m_lcd, m_host->Order(), kind, x, y);
    if (!made)
        return {};

    if (sendNow) {
        SuperSerial &link = m_host->Link();
        Spec::SetWaitR();
        link.AddPacket(AckO, TransferBracket::Open);
        sendObject(*made, false);
        m_lcd.DrawMe();
        m_host->UpdateTotals();
        link.AddPacket(AckO, TransferBracket::Close);
        // Until the link has taken the last request; its queue always drains.
        Waits::WaitUntil([&link] { return link.Packets.isEmpty(); });
    }
    return made;
}

std::shared_ptr<Gauge> LayoutEditor::AddGauge(bool sendNow, int x, int y)
{
    return std::static_pointer_cast<Gauge>(Add(ObjKind::Gauge, sendNow, x, y));
}

std::shared_ptr<Txt> LayoutEditor::AddText(bool sendNow, int x, int y)
{
    return std::static_pointer_cast<Txt>(Add(ObjKind::Txt, sendNow, x, y));
}

std::shared_ptr<Bar> LayoutEditor::AddBar(bool sendNow, int x, int y)
{
    return std::static_pointer_cast<Bar>(Add(ObjKind::Bar, sendNow, x, y));
}

std::shared_ptr<Light> LayoutEditor::AddLight(bool sendNow, int x, int y)
{
    return std::static_pointer_cast<Light>(Add(ObjKind::Light, sendNow, x, y));
}

std::shared_ptr<Graph> LayoutEditor::AddGraph(bool sendNow, int x, int y)
{
    return std::static_pointer_cast<Graph>(Add(ObjKind::Graph, sendNow, x, y));
}

void LayoutEditor::Remove(const DisplayObjectPtr &obj, bool sendNow)
{
    if (!obj)
        return;
    SuperSerial &link = m_host->Link();
    // The re-send pauses; the page shown stays the one the object left.
    std::optional<EditorHost::PageHold> hold;
    if (sendNow) {
        hold.emplace(*m_host);
        Spec::SetWaitR();
        link.AddPacket(AckO, TransferBracket::Open);
    }
    // The objects behind it move up one place. An object that is not in the
    // drawing order (one of another page) moves nobody.
    QList<DisplayObjectPtr> &order = m_host->Order();
    const qsizetype place = order.indexOf(obj);
    if (place >= 0) {
        for (qsizetype i = place + 1; i < order.size(); ++i) {
            if (order.at(i))
                --order.at(i)->pos;
        }
        order.removeAt(place);
    }
    CanvasObjects::RemoveFromKindList(m_lcd, obj.get());
    m_lcd.DrawMe();
    if (sendNow) {
        // The places behind it changed, and with them the object numbers.
        m_host->SendAll();
        link.AddPacket(AckO, TransferBracket::Close);
    }
}

ObjKind LayoutEditor::PaletteKind(const QByteArray &item)
{
    // The kind's name is compared ignoring the case of ASCII letters.
    static const struct { const char *name; ObjKind kind; } kinds[] = {
        {"Gauge", ObjKind::Gauge}, {"Text", ObjKind::Txt}, {"Bar", ObjKind::Bar},
        {"Graph", ObjKind::Graph}, {"Light", ObjKind::Light},
    };
    for (const auto &k : kinds) {
        if (item.compare(k.name, Qt::CaseInsensitive) == 0)
            return k.kind;
    }
    return ObjKind::None;
}

void LayoutEditor::dragEnter(QDragEnterEvent &event)
{
    // Only the palette's drags are taken.
    if (event.mimeData() && event.mimeData()->hasFormat(kItemType)) {
        const QPoint p = event.position().toPoint();
        Event_DragOver(p.x(), p.y());
        event.acceptProposedAction();
    } else {
        event.ignore();
    }
}

void LayoutEditor::dragMove(QDragMoveEvent &event)
{
    const QPoint p = event.position().toPoint();
    Event_DragOver(p.x(), p.y());
    event.acceptProposedAction();
}

void LayoutEditor::drop(QDropEvent &event)
{
    // The drop point is where the last drag-over left the pointer.
    const QPoint p = event.position().toPoint();
    Event_DragOver(p.x(), p.y());
    if (inputHeld() || !event.mimeData() || !event.mimeData()->hasFormat(kItemType)) {
        event.ignore();
        return;
    }
    event.acceptProposedAction();
    Event_DropObject(event.mimeData());
}

void LayoutEditor::Event_DragOver(int x, int y)
{
    m_lcd.DragX = Spec::ToInt(x / static_cast<double>(EditorGeometry::kPreviewScale));
    m_lcd.DragY = Spec::ToInt(y / static_cast<double>(EditorGeometry::kPreviewScale));
}

void LayoutEditor::Event_DropObject(const QMimeData *data)
{
    if (inputHeld() || !data || !data->hasFormat(kItemType))
        return;
    // The kind and the point are taken now; the drag's own event loop is still
    // running, so the object, its batch and any message come from the main loop.
    const ObjKind kind = PaletteKind(data->data(kItemType));
    if (kind == ObjKind::None)
        return;
    const int x = m_lcd.DragX;
    const int y = m_lcd.DragY;
    QPointer<LayoutEditor> self(this);
    Waits::Defer([self, kind, x, y] {
        if (self)
            self->addDropped(kind, x, y);
    });
}

void LayoutEditor::addDropped(ObjKind kind, int x, int y)
{
    // A read-back begun since the drop has half filled the lists.
    if (layoutBeingRead() || m_host->LayoutChangeRefused(true))
        return;
    // Counted now: other handlers may have added or removed objects meanwhile.
    if (Count(kind) >= Limit(kind)) {
        MsgBox(LimitMessage(kind));
        return;
    }
    Add(kind, true, x, y);
}
