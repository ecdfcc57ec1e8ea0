/*
 * Creates display objects with their defaults and keeps the LCD's per-kind lists within their
 * limits. AddDefault checks Count against Limit, builds the object, and puts the same shared
 * object into its kind list and the drawing order. RemoveFromKindList undoes only the first of
 * these, so the object lives on while the order or another holder still has it. Limits apply to a
 * whole kind list, whatever page its objects are on.
 */
#include "transfer/CanvasObjects.h"

#include "app/MsgBox.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"

namespace {
// Matches by address, not by content, and does nothing when obj is absent. Later entries move down
// one, and with them the number LayoutTransfer sends for each (index + 1): removing number 3 turns
// number 4 into 3.
template<typename List>
void removeEntry(List &list, const DisplayObject *obj)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).get() == obj) {
            // May destroy the object if the list held the last reference, so obj is not used
            // afterwards.
            list.removeAt(i);
            return;
        }
    }
}

// Bars and graphs start as the same small frame.
template<typename BarLike>
std::shared_ptr<BarLike> newBarShaped(int x, int y)
{
    auto b = std::make_shared<BarLike>();
    b->x = x;
    b->y = y;
    b->width = 20;
    b->height = 10;
    b->col = 1;
    return b;
}

// The graph list spans the pages, so the page of each entry has to be compared.
bool pageHasGraph(const LCD &lcd, int page)
{
    for (const auto &graph : lcd.Graphs) {
        if (graph && graph->page == page)
            return true;
    }
    return false;
}
} // namespace

namespace CanvasObjects {

int Limit(ObjKind kind)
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

int Count(const LCD &lcd, ObjKind kind)
{
    switch (kind) {
    case ObjKind::Gauge: return static_cast<int>(lcd.gauges.size());
    case ObjKind::Txt: return static_cast<int>(lcd.txts.size());
    case ObjKind::Bar: return static_cast<int>(lcd.bars.size());
    case ObjKind::Light: return static_cast<int>(lcd.lights.size());
    case ObjKind::Graph: return static_cast<int>(lcd.Graphs.size());
    case ObjKind::None: break;
    }
    return 0;
}

DisplayObjectPtr AddDefault(LCD &lcd, QList<DisplayObjectPtr> &order, ObjKind kind, int x, int y)
{
    // Tested before anything is built, so a refusal changes nothing: with 20 gauges, 20 >= 20
    // turns the next one away without a message.
    if (kind == ObjKind::None || Count(lcd, kind) >= Limit(kind))
        return {};
    // Read once, so the graph check and the new object use the same page.
    const int page = lcd.CurrentPage();
    DisplayObjectPtr made;
    switch (kind) {
    case ObjKind::Gauge: {
        auto g = std::make_shared<Gauge>();
        g->x = x;
        g->y = y;
        g->radius = 20;
        g->max = 1;
        g->col = 1;
        lcd.gauges.append(g);
        made = g;
        break;
    }
    case ObjKind::Txt: {
        auto t = std::make_shared<Txt>();
        t->x = x;
        t->y = y;
        t->style = 2;
        lcd.txts.append(t);
        made = t;
        break;
    }
    case ObjKind::Bar: {
        auto b = newBarShaped<Bar>(x, y);
        lcd.bars.append(b);
        made = b;
        break;
    }
    case ObjKind::Light: {
        auto l = std::make_shared<Light>();
        l->x = x;
        l->y = y;
        l->radius = 3;
        lcd.lights.append(l);
        made = l;
        break;
    }
    case ObjKind::Graph: {
        // The unit draws one real-time graph per page.
        if (pageHasGraph(lcd, page)) {
            MsgBox(QStringLiteral("Only One Real-Time Graph Can Be Added Per Page."));
            return {};
        }
        auto g = newBarShaped<Graph>(x, y);
        lcd.Graphs.append(g);
        made = g;
        break;
    }
    case ObjKind::None: return {};
    }
    made->page = page;
    order.append(made);
    // Set after the append because pos counts from 1: the fourth object in the order gets 4.
    // LayoutTransfer::RebuildOrder finds and orders the page's objects by this value.
    made->pos = static_cast<int>(order.size());
    return made;
}

void RemoveFromKindList(LCD &lcd, const DisplayObject *obj)
{
    if (!obj)
        return;
    // The kind picks the one list to search. The caller must not rely on obj afterwards unless it
    // holds a reference of its own.
    switch (obj->Kind()) {
    case ObjKind::Gauge: removeEntry(lcd.gauges, obj); break;
    case ObjKind::Txt: removeEntry(lcd.txts, obj); break;
    case ObjKind::Bar: removeEntry(lcd.bars, obj); break;
    case ObjKind::Light: removeEntry(lcd.lights, obj); break;
    case ObjKind::Graph: removeEntry(lcd.Graphs, obj); break;
    case ObjKind::None: break;
    }
}

} // namespace CanvasObjects
