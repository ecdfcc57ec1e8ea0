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
#include "transfer/ObjectPacket.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

namespace {
// The private data type a palette drag carries: the kind's name.
const QString kItemType = QStringLiteral("item");

template<typename List>
void removeEntry(List &list, const DisplayObject *obj)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).get() == obj) {
            list.removeAt(i);
            return;
        }
    }
}
} // namespace

int LayoutEditor::Limit(ObjKind kind)
{
    switch (kind) {
    case ObjKind::Gauge: return kMaxGauges;
    case ObjKind::Txt: return kMaxTxts;
    case ObjKind::Bar: return kMaxBars;
    case ObjKind::Light: return kMaxLights;
    case ObjKind::Graph: return kMaxGraphs;
    case ObjKind::None: break;
    }
    return 0;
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
    switch (kind) {
    case ObjKind::Gauge: return static_cast<int>(m_lcd.gauges.size());
    case ObjKind::Txt: return static_cast<int>(m_lcd.txts.size());
    case ObjKind::Bar: return static_cast<int>(m_lcd.bars.size());
    case ObjKind::Light: return static_cast<int>(m_lcd.lights.size());
    case ObjKind::Graph: return static_cast<int>(m_lcd.Graphs.size());
    case ObjKind::None: break;
    }
    return 0;
}

DisplayObjectPtr LayoutEditor::Add(ObjKind kind, bool sendNow, int x, int y)
{
    if (kind == ObjKind::None || Count(kind) >= Limit(kind))
        return {};
    const int page = m_lcd.CurrentPage();
    DisplayObjectPtr made;
    switch (kind) {
    case ObjKind::Gauge: {
        auto g = std::make_shared<Gauge>();
        g->x = x;
        g->y = y;
        g->radius = 20;
        g->max = 1;
        g->col = 1;
        m_lcd.gauges.append(g);
        made = g;
        break;
    }
    case ObjKind::Txt: {
        auto t = std::make_shared<Txt>();
        t->x = x;
        t->y = y;
        t->style = 2;
        m_lcd.txts.append(t);
        made = t;
        break;
    }
    case ObjKind::Bar: {
        auto b = std::make_shared<Bar>();
        b->x = x;
        b->y = y;
        b->width = 20;
        b->height = 10;
        b->col = 1;
        m_lcd.bars.append(b);
        made = b;
        break;
    }
    case ObjKind::Light: {
        auto l = std::make_shared<Light>();
        l->x = x;
        l->y = y;
        l->radius = 3;
        m_lcd.lights.append(l);
        made = l;
        break;
    }
    case ObjKind::Graph: {
        // The unit draws one real-time graph per page.
        for (qsizetype i = 0; i < m_lcd.Graphs.size(); ++i) {
            if (m_lcd.Graphs.at(i) && m_lcd.Graphs.at(i)->page == page) {
                MsgBox(QStringLiteral("Only One Real-Time Graph Can Be Added Per Page."));
                return {};
            }
        }
        auto g = std::make_shared<Graph>();
        g->x = x;
        g->y = y;
        g->width = 20;
        g->height = 10;
        g->col = 1;
        m_lcd.Graphs.append(g);
        made = g;
        break;
    }
    case ObjKind::None: return {};
    }
    made->page = page;
    QList<DisplayObjectPtr> &order = m_host->Order();
    order.append(made);
    made->pos = static_cast<int>(order.size());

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
    if (sendNow) {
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
    switch (obj->Kind()) {
    case ObjKind::Gauge: removeEntry(m_lcd.gauges, obj.get()); break;
    case ObjKind::Txt: removeEntry(m_lcd.txts, obj.get()); break;
    case ObjKind::Graph: removeEntry(m_lcd.Graphs, obj.get()); break;
    case ObjKind::Bar: removeEntry(m_lcd.bars, obj.get()); break;
    case ObjKind::Light: removeEntry(m_lcd.lights, obj.get()); break;
    case ObjKind::None: break;
    }
    m_lcd.DrawMe();
    if (sendNow) {
        // The places behind it changed, and with them the object numbers.
        m_host->SendAll();
        link.AddPacket(AckO, TransferBracket::Close);
    }
}

ObjKind LayoutEditor::PaletteKind(const QByteArray &item)
{
    if (item == "Gauge")
        return ObjKind::Gauge;
    if (item == "Text")
        return ObjKind::Txt;
    if (item == "Bar")
        return ObjKind::Bar;
    if (item == "Graph")
        return ObjKind::Graph;
    if (item == "Light")
        return ObjKind::Light;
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
    if (Spec::WaitR || !event.mimeData() || !event.mimeData()->hasFormat(kItemType)) {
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
    if (Spec::WaitR || !data || !data->hasFormat(kItemType))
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
    // Counted now: other handlers may have added or removed objects meanwhile.
    if (Count(kind) >= Limit(kind)) {
        MsgBox(LimitMessage(kind));
        return;
    }
    Add(kind, true, x, y);
}
