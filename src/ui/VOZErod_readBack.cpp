// The unit's layout read back: each of the replies "g", "b", "x", "t", "l"
// replaces its kind's objects on all five pages.
#include "ui/VOZErod.h"

#include "device/LayoutReadBack.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "transfer/LayoutTransfer.h"

#include <QPointer>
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
    if (!objects || !TheLCD) {
        // The batch's last reply came, unusable: there is nothing more to wait for.
        if (kind == ObjKind::Light)
            endReadBack(m_readGeneration);
        return;
    }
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
        const int generation = m_readGeneration;
        QPointer<VOZErod> self(this);
        Transfer().AddObjects([self, generation] {
            if (self)
                self->endReadBack(generation);
        });
    }
}

void VOZErod::beginReadBack()
{
    // Work on the lists begun before the read counts nothing when it resumes.
    Transfer().BreakOff();
    Transfer().ReadBegun();
    ++m_readsPending;
    ++m_settingsReadsPending;
    updatePageSelector();
}

void VOZErod::endReadBack(int generation)
{
    if (generation != m_readGeneration || m_readsPending == 0)
        return;
    --m_readsPending;
    updatePageSelector();
}

void VOZErod::endSettingsRead()
{
    if (m_settingsReadsPending > 0) {
        --m_settingsReadsPending;
        m_settingsReadWhole = true;
    }
}

void VOZErod::dropReadBacks()
{
    // The reads still queued went with the link's queue: none will come.
    ++m_readGeneration;
    // A settings read cut short leaves fields on the page the unit never sent.
    if (m_settingsReadsPending > 0)
        m_settingsReadWhole = false;
    m_readsPending = 0;
    m_settingsReadsPending = 0;
    updatePageSelector();
}
