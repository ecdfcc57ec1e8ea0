#include "transfer/LayoutTransfer.h"

#include "app/Clock.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/LCD.h"
#include "link/Packet.h"
#include "link/SuperSerial.h"
#include "transfer/LayoutFile.h"
#include "transfer/ObjectPacket.h"

namespace {

template<typename List>
int placeIn(const List &list, const DisplayObject *obj)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).get() == obj)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

bool insideReplyOrStep()
{
    return Waits::ParserOnStack() || Waits::StepOnStack();
}

// Holds the page selector for the lifetime of work on the page shown.
class PageHold
{
public:
    explicit PageHold(std::function<void(bool)> hold) : m_hold(std::move(hold))
    {
        if (m_hold)
            m_hold(true);
    }
    ~PageHold()
    {
        if (m_hold)
            m_hold(false);
    }
    PageHold(const PageHold &) = delete;
    PageHold &operator=(const PageHold &) = delete;

private:
    std::function<void(bool)> m_hold;
};

} // namespace

LayoutTransfer::LayoutTransfer(LCD &lcd, SuperSerial &link, QList<DisplayObjectPtr> &order)
    : m_lcd(lcd), m_link(link), m_order(order)
{
}

int LayoutTransfer::ObjectNumber(const DisplayObject *obj) const
{
    if (!obj)
        return 0;
    switch (obj->Kind()) {
    case ObjKind::Gauge: return placeIn(m_lcd.gauges, obj);
    case ObjKind::Txt: return placeIn(m_lcd.txts, obj);
    case ObjKind::Bar: return placeIn(m_lcd.bars, obj);
    case ObjKind::Light: return placeIn(m_lcd.lights, obj);
    case ObjKind::Graph: return placeIn(m_lcd.Graphs, obj);
    case ObjKind::None: break;
    }
    return 0;
}

bool LayoutTransfer::Send(const DisplayObject *obj)
{
    const int number = ObjectNumber(obj);
    if (number == 0)
        return false;
    m_link.AddPacket(AckO, ObjectPacket::For(*obj, number));
    return true;
}

bool LayoutTransfer::pause()
{
    const qint64 start = Clock::Ticks();
    return Waits::WaitUntil([start] { return Clock::Ticks() >= start + kTotalsPauseTicks; });
}

void LayoutTransfer::QueueTotals()
{
    m_link.AddPacket(AckO, TotalsPacket::Build(m_lcd.gauges.size(), m_lcd.txts.size(), m_lcd.bars.size(),
                                               m_lcd.lights.size(), m_lcd.Graphs.size()));
}

void LayoutTransfer::UpdateTotals()
{
    UpdateTotals(m_generation);
}

void LayoutTransfer::UpdateTotals(int generation)
{
    if (insideReplyOrStep()) {
        Waits::Defer([this, generation] { UpdateTotals(generation); });
        return;
    }
    ++m_totalsOwed;
    const bool paused = pause();
    --m_totalsOwed;
    // Ended by shut-down: nothing more goes to the unit.
    if (!paused)
        return;
    // The lists a unit's identification emptied, a read-back is filling or has
    // filled, or a closed link left behind are not the ones this change counted
    // on: the unit keeps the totals it has.
    if (BrokenOff(generation))
        return;
    // Counted after the pause: handlers that ran meanwhile may have changed the lists.
    QueueTotals();
}

bool LayoutTransfer::BrokenOff(int generation) const
{
    return generation != m_generation || (layoutBeingRead && layoutBeingRead());
}

void LayoutTransfer::DropWaitingWrites()
{
    m_link.Packets.removeIf([](const PacketPtr &p) {
        return SuperSerial::IsObjectPacket(p->Type, p->Final) || (p->Type == AckO && TotalsPacket::Is(p->Final));
    });
}

void LayoutTransfer::SendAll()
{
    // Bounds are read again at every pass: the pause of an earlier call, or a
    // connection attempt, may have changed the lists.
    for (qsizetype i = 0; i < m_lcd.gauges.size(); ++i)
        Send(m_lcd.gauges.at(i).get());
    for (qsizetype i = 0; i < m_lcd.txts.size(); ++i)
        Send(m_lcd.txts.at(i).get());
    for (qsizetype i = 0; i < m_lcd.Graphs.size(); ++i)
        Send(m_lcd.Graphs.at(i).get());
    for (qsizetype i = 0; i < m_lcd.bars.size(); ++i)
        Send(m_lcd.bars.at(i).get());
    for (qsizetype i = 0; i < m_lcd.lights.size(); ++i)
        Send(m_lcd.lights.at(i).get());
    UpdateTotals();
}

void LayoutTransfer::OpenBracket()
{
    Spec::SetWaitR();
    m_link.AddPacket(AckO, TransferBracket::Open);
}

void LayoutTransfer::CloseBracket()
{
    m_link.AddPacket(AckO, TransferBracket::Close);
}

bool LayoutTransfer::AddObjects(const std::function<void()> &then)
{
    if (insideReplyOrStep()) {
        Waits::Defer([this, then] { AddObjects(then); });
        return false;
    }
    const bool renumbered = RebuildOrder();
    if (renumbered) {
        // The re-send pauses: the order just built must still be the page shown.
        const PageHold hold(holdPage);
        SendAll();
    }
    if (then)
        then();
    return renumbered;
}

bool LayoutTransfer::RebuildOrder()
{
    m_order.clear();
    bool renumber = false;
    const int page = m_lcd.CurrentPage();
    auto take = [&](const auto &list, int p) {
        for (qsizetype j = 0; j < list.size(); ++j) {
            const DisplayObjectPtr obj = list.at(j);
            if (obj->page == page && obj->pos == p) {
                m_order.append(obj);
                if (m_order.size() != obj->pos)
                    renumber = true;
            }
        }
    };
    for (int p = 0; p <= kHighestPos; ++p) {
        take(m_lcd.gauges, p);
        take(m_lcd.txts, p);
        take(m_lcd.bars, p);
        take(m_lcd.Graphs, p);
        take(m_lcd.lights, p);
    }
    if (!renumber)
        return false;
    for (qsizetype i = 0; i < m_order.size(); ++i)
        m_order.at(i)->pos = static_cast<int>(i) + 1;
    return true;
}

void LayoutTransfer::removeFromCanvas(const DisplayObjectPtr &obj)
{
    if (removeObject) {
        removeObject(obj);
        return;
    }
    // The page is emptied from its last object backwards, so no other pos moves.
    m_order.removeOne(obj);
    CanvasObjects::RemoveFromKindList(m_lcd, obj.get());
}

void LayoutTransfer::clearSelection()
{
    for (const DisplayObjectPtr &obj : std::as_const(m_lcd.SelObj)) {
        if (obj)
            obj->setSelected(false);
    }
    m_lcd.SelObj.clear();
    if (selectionChanged)
        selectionChanged();
}

void LayoutTransfer::ClearPage(bool sendNow)
{
    // The re-send pauses; the page emptied must stay the page shown until the
    // batch is queued.
    const PageHold hold(holdPage);
    const int generation = m_generation;
    if (emptyPanel)
        emptyPanel();
    if (sendNow)
        OpenBracket();
    // Removed objects must not stay selected: the panels act on the selection.
    clearSelection();
    for (qsizetype n = m_order.size(); n > 0; --n) {
        if (n <= m_order.size())
            removeFromCanvas(m_order.at(n - 1));
    }
    m_order.clear();
    m_lcd.DrawMe();
    if (sendNow) {
        SendAll();
        // Counted for the page this call emptied, or not at all.
        UpdateTotals(generation);
        CloseBracket();
    }
}

QByteArray LayoutTransfer::PageImage() const
{
    return LayoutFile::Write(m_order);
}

DisplayObjectPtr LayoutTransfer::AddWithoutSending(ObjKind kind)
{
    if (addObject)
        return addObject(kind);
    return CanvasObjects::AddDefault(m_lcd, m_order, kind);
}

bool LayoutTransfer::Import(const QByteArray &image, const std::function<bool()> &askErase, QString *error)
{
    // Everything is read and checked before anything changes.
    const std::optional<LayoutFile> file = LayoutFile::Read(image, error);
    if (!file)
        return false;
    // The erase and the re-send pause; the records must land on the page that
    // was erased, the page shown.
    const PageHold hold(holdPage);

    const bool erase = file->askErase == 1 && askErase && askErase();
    // The question and the erase wait; a read-back begun meanwhile leaves the
    // kind lists half filled, and the layout's counts would come from them. One
    // begun since the erase was queued refuses even when it is over: it filled
    // the page again with the unit's layout, and the records would go on top.
    const auto readBegun = [this, error](int readsBefore) {
        if (m_readsBegun == readsBefore && (!layoutBeingRead || !layoutBeingRead()))
            return false;
        if (error)
            *error = QStringLiteral("The display's layout was being read; try again once it is shown.");
        return true;
    };
    if (readBegun(m_readsBegun))
        return false;
    if (erase) {
        const int readsBefore = m_readsBegun;
        if (emptyPanel)
            emptyPanel();
        ClearPage(true);
        // Left as the read rebuilt it: the page shows the unit's layout again.
        if (readBegun(readsBefore))
            return false;
        m_order.clear();
    }

    OpenBracket();
    clearSelection();
    emit m_lcd.DeselectAll();
    for (const DisplayObjectPtr &record : file->records) {
        if (!record)
            continue; // an unknown kind byte: a record of one byte, nothing to add
        // At a kind's limit the record is dropped; the later ones still come in.
        const DisplayObjectPtr obj = AddWithoutSending(record->Kind());
        if (!obj)
            continue;
        LayoutFile::ApplyStoredFields(*record, *obj);
        obj->page = m_lcd.CurrentPage();
        obj->setSelected(true);
        m_lcd.SelObj.append(obj);
    }
    if (m_lcd.SelObj.size() == 1)
        emit m_lcd.SelectObj(m_lcd.SelObj.first());
    if (selectionChanged)
        selectionChanged();
    SendAll();
    CloseBracket();
    m_lcd.DrawMe();
    return true;
}
