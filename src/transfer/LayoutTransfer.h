#pragma once
#include "transfer/CanvasObjects.h"
#include "display/DisplayObject.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class LCD;
class SuperSerial;

// Keeps the unit's copy of the layout in step with the canvas: object writes,
// the totals, the whole-layout re-send, the drawing order of the page on screen,
// page clearing and the import of a layout image. The main window owns one and
// its senders forward here; nothing here opens a window.
//
// On the link an object is its kind and its 1-based place in its kind list over
// all five pages; the counts of the totals are the list sizes.
class LayoutTransfer
{
public:
    // Per-kind limits of the layout, all pages together.
    static constexpr int kMaxGauges = CanvasObjects::kMaxGauges;
    static constexpr int kMaxTxts = CanvasObjects::kMaxTxts;
    static constexpr int kMaxBars = CanvasObjects::kMaxBars;
    static constexpr int kMaxLights = CanvasObjects::kMaxLights;
    static constexpr int kMaxGraphs = CanvasObjects::kMaxGraphs;
    // Ticks the totals wait so the unit has taken the writes before them.
    static constexpr int kTotalsPauseTicks = 5;
    // The drawing-order rebuild looks at pos values 0..80.
    static constexpr int kHighestPos = 80;

    LayoutTransfer(LCD &lcd, SuperSerial &link, QList<DisplayObjectPtr> &order);

    // Queues the object's write packet when it stands in its kind list; returns
    // false (nothing queued) otherwise. A waiting write of the same object is
    // replaced in place by the link, so live edits never pile up.
    bool Send(const DisplayObject *obj);
    // 1-based place of obj in its kind list, 0 when it is not there.
    int ObjectNumber(const DisplayObject *obj) const;

    // Pauses, then queues the totals. Inside a reply or the link's step the whole
    // of it runs later instead (no wait ever runs there). Counts nothing when the
    // layout was broken off since `generation` (by default: since the call), or
    // while the unit's layout is being read back.
    void UpdateTotals();
    void UpdateTotals(int generation);
    // Queues the totals packet from the current list sizes, without a pause.
    void QueueTotals();
    // Every object of every page (gauges, texts, graphs, bars, lights), then the totals.
    void SendAll();

    // An identification, the start of a read-back and a closed link break off
    // work on the layout begun before them: the lists it changed are replaced, or
    // the unit it was sending to is gone. Such work sends no count when it resumes.
    int Generation() const { return m_generation; }
    void BreakOff() { ++m_generation; }
    bool BrokenOff(int generation) const;
    // Told at the start of every read-back (never at a disconnect alone): an
    // import stops after its erase once one has begun since, even one already
    // over, which put the unit's layout back on the page the erase emptied.
    void ReadBegun() { ++m_readsBegun; }
    // The object writes and totals still waiting on the link, dropped: a unit
    // that has just identified itself takes its read batch before any of them.
    void DropWaitingWrites();
    // True while a totals count is owed: the change's objects may have gone to
    // the unit while its counts have not, so the unit must not store its layout.
    bool ChangeUnderWay() const { return m_totalsOwed > 0; }

    // Opens a layout batch: the busy flag (only with a unit connected), then "sl".
    void OpenBracket();
    void CloseBracket();

    // Rebuilds the drawing order of the page on screen from the stored pos
    // values; renumbers and re-sends the whole layout when they were not 1..N.
    // Returns whether it renumbered. Inside a reply it runs later instead;
    // `then` runs once the rebuild and any re-send are done, either way.
    bool AddObjects(const std::function<void()> &then = {});
    // The rebuild alone: renumbers when needed but sends nothing. Returns
    // whether it renumbered (the caller then owes the unit a SendAll).
    bool RebuildOrder();

    // Removes every object of the page on screen; with sendNow the unit follows
    // in one bracket. Empties the selection and the drawing order too.
    void ClearPage(bool sendNow);

    // The layout image of the page on screen, in drawing order.
    QByteArray PageImage() const;

    // Imports a layout image onto the page on screen and sends the layout in one
    // bracket. The image is read and checked first: a damaged one changes
    // nothing and returns false with the reason in *error. askErase is asked
    // (when the image wants the question) whether to clear the page first. A
    // read-back running, or begun since the erase was queued, stops it after the
    // erase (false, with the reason): the page holds what the read brought back.
    bool Import(const QByteArray &image, const std::function<bool()> &askErase, QString *error = nullptr);

    // Creates an object of the kind on the page on screen without sending it, or
    // returns null at the kind's limit (and for a second graph on the page, with
    // its message). Appended to its kind list and to the drawing order.
    DisplayObjectPtr AddWithoutSending(ObjKind kind);

    // Set by the main window: empties the property panel and gives the canvas the
    // keyboard focus.
    std::function<void()> emptyPanel;
    // Set by the main window: told true when work on the page shown is about to
    // wait and false when it is done, so the page cannot change under it. Calls nest.
    std::function<void(bool)> holdPage;
    // Set by the main window: told after page clearing or an import has changed
    // the selection behind the editor's back.
    std::function<void()> selectionChanged;
    // Set by the main window: true while the unit's layout is being read back,
    // when the kind lists are half filled and an import must not start.
    std::function<bool()> layoutBeingRead;
    // Set by the main window when the editor provides creation and removal of its
    // own; without them the import and the page clearing use their own.
    std::function<DisplayObjectPtr(ObjKind)> addObject;
    std::function<void(const DisplayObjectPtr &)> removeObject;

private:
    void removeFromCanvas(const DisplayObjectPtr &obj);
    void clearSelection();
    bool pause();

    LCD &m_lcd;
    SuperSerial &m_link;
    QList<DisplayObjectPtr> &m_order;
    int m_generation = 0;
    int m_readsBegun = 0;
    int m_totalsOwed = 0;
};
