// The unit's layout read back: each of the replies "g", "b", "x", "t", "l"
// replaces its kind's objects on all five pages.
#include "ui/VOZErod.h"

#include "device/LayoutReadBack.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"

#include <QStackedWidget>

namespace {
template<typename T>
void replaceList(QList<std::shared_ptr<T>> &list, const QList<DisplayObjectPtr> &objects)
{
    list.clear();
    for (const DisplayObjectPtr &obj : objects)
        list.append(std::static_pointer_cast<T>(obj));
}
} // namespace

void VOZErod::ApplyLayoutReply(ObjKind kind, const QByteArray &response)
{
    const std::optional<QList<DisplayObjectPtr>> objects = LayoutReadBack::Objects(kind, response);
    if (!objects || !TheLCD)
        return;
    if (kind == ObjKind::Gauge) {
        // The first layout reply: nothing stays selected, the panel empties.
        for (const DisplayObjectPtr &obj : std::as_const(TheLCD->SelObj)) {
            if (obj)
                obj->setSelected(false);
        }
        TheLCD->SelObj.clear();
        if (Info)
            Info->setCurrentIndex(0);
        TheLCD->setFocus();
    }
    switch (kind) {
    case ObjKind::Gauge: replaceList(TheLCD->gauges, *objects); break;
    case ObjKind::Bar: replaceList(TheLCD->bars, *objects); break;
    case ObjKind::Graph: replaceList(TheLCD->Graphs, *objects); break;
    case ObjKind::Txt: replaceList(TheLCD->txts, *objects); break;
    case ObjKind::Light: replaceList(TheLCD->lights, *objects); break;
    case ObjKind::None: return;
    }
    if (kind == ObjKind::Light) {
        // The last layout reply: the page shows the unit's objects, then its
        // drawing order is rebuilt (which runs once the reply is done, and may
        // re-send the layout behind the batch).
        TheLCD->DrawMe();
        AddObjects();
    }
}
