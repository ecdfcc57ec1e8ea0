#pragma once
#include "display/CanvasInteraction.h"
#include "display/DisplayObjects.h"
#include "transfer/LayoutTransfer.h"

#include <QObject>
#include <QString>

#include <memory>

class EditorHost;
class LCD;
class QMimeData;

// The editing behaviour of the layout canvas: hit-testing and selection,
// dragging and resizing, palette drops within the per-kind limits, the arrow
// keys and Backspace, and the Edit menu's Duplicate, Clear Screen and Clear
// Page. Every change reaches the unit through the host's senders.
//
// While a batch runs with the unit connected (Spec::WaitR) presses, keys and
// drops are ignored; drag steps, releases and the menu commands are not. While
// the unit's layout is being read back, presses, keys and drops are ignored and
// the menu commands refuse as well.
class LayoutEditor : public QObject, public CanvasInteraction
{
    Q_OBJECT
public:
    // Per-kind limits over all five pages together.
    static constexpr int kMaxGauges = CanvasObjects::kMaxGauges;
    static constexpr int kMaxTxts = CanvasObjects::kMaxTxts;
    static constexpr int kMaxBars = CanvasObjects::kMaxBars;
    static constexpr int kMaxLights = CanvasObjects::kMaxLights;
    static constexpr int kMaxGraphs = CanvasObjects::kMaxGraphs;
    // A single dragged object is sent live only when the link has been idle longer.
    static constexpr int kLiveSendIdleTicks = 3;

    LayoutEditor(LCD &lcd, std::shared_ptr<EditorHost> host, QObject *parent = nullptr);
    ~LayoutEditor() override;

    // ---- the canvas's events (CanvasInteraction)
    bool mousePress(QMouseEvent &event) override;
    void mouseMove(QMouseEvent &event) override;
    void mouseRelease(QMouseEvent &event) override;
    bool keyPress(QKeyEvent &event) override;
    void dragEnter(QDragEnterEvent &event) override;
    void dragMove(QDragMoveEvent &event) override;
    void drop(QDropEvent &event) override;
    bool editClear() override { return _EditClear_Action(); }
    bool editDuplicate() override { return _EditDuplicate_Action(); }
    bool editClearPage() override { return _EditClearPage_Action(); }

    // ---- selection and hit-testing
    // A press at canvas screen pixels (x, y); true when it hit an object, which
    // claims the drag and the release.
    bool Event_MouseDown(int x, int y, Qt::KeyboardModifiers modifiers);
    // Selects obj (or nothing), replacing the selection unless Shift is held or
    // keepSelection is set. An object already selected is not listed twice.
    void Sel(const DisplayObjectPtr &obj, bool keepSelection);
    // Takes obj out of the selection; raises no event.
    void Desel(const DisplayObjectPtr &obj);
    // The object of the given stored page under the device point, in the kind
    // priority texts, gauge handles, lights, graphs, bars; the latest added of a
    // kind first. Null when none.
    DisplayObjectPtr HitTest(int X, int Y, int page) const;

    // ---- dragging, resizing and the release
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y);

    // ---- creating and removing objects
    // New objects on the page on screen, appended to their kind list and to the
    // drawing order; null at the kind's limit (and for a second graph on the page,
    // after its message). With sendNow the unit receives the object in one batch
    // and the call returns when the link's queue has drained.
    std::shared_ptr<Gauge> AddGauge(bool sendNow, int x, int y);
    std::shared_ptr<Txt> AddText(bool sendNow, int x, int y);
    std::shared_ptr<Bar> AddBar(bool sendNow, int x, int y);
    std::shared_ptr<Light> AddLight(bool sendNow, int x, int y);
    std::shared_ptr<Graph> AddGraph(bool sendNow, int x, int y);
    DisplayObjectPtr Add(ObjKind kind, bool sendNow, int x, int y);
    // Takes obj out of the drawing order and its kind list and redraws; with
    // sendNow the whole layout is re-sent in one batch. Leaves the selection alone.
    void Remove(const DisplayObjectPtr &obj, bool sendNow);

    // ---- palette drops
    void Event_DragOver(int x, int y);
    // Reads the kind of a palette drop; the object is added from the event loop.
    void Event_DropObject(const QMimeData *data);
    // The kind a palette drag's "item" data names; None for anything else.
    static ObjKind PaletteKind(const QByteArray &item);
    static int Limit(ObjKind kind);
    static QString LimitMessage(ObjKind kind);
    int Count(ObjKind kind) const;

    // ---- keyboard and the Edit menu
    // Arrow keys nudge the selection, Backspace removes it. Always false: the key
    // is reported as not consumed.
    bool Event_KeyDown(int key);
    bool _EditDuplicate_Action();
    bool _EditClear_Action();
    bool _EditClearPage_Action();
    // Enables Clear Screen and Clear Page, and Duplicate while anything is selected.
    void Event_EnableMenuItems();

private:
    void sendObject(const DisplayObject &obj, bool dropQueued);
    void addDropped(ObjKind kind, int x, int y);
    void nudge(int dx, int dy);
    void removeSelection();
    bool shiftHeld() const;
    // Presses, keys and drops are ignored while a batch runs or a read-back
    // is filling the lists.
    bool inputHeld() const;
    bool layoutBeingRead() const;
    // A unit identified itself, a read-back began or the link closed since
    // `generation`, or the lists are being read back now.
    bool brokenOff(int generation) const;
    // Every selected object is on the page shown (true with nothing selected).
    bool selectionShown() const;

    LCD &m_lcd;
    std::shared_ptr<EditorHost> m_host;
    bool m_inPress = false;                  // modifiers below are the press's
    Qt::KeyboardModifiers m_pressModifiers;
    bool m_singleUnsent = false;             // the single dragged object's last step went unsent
    bool m_nudgeRunning = false;             // a nudge is inside its re-send
    bool m_resendOwed = false;               // arrow presses came during that re-send
    bool m_keyRepeat = false;                // the key being handled is an auto-repeat
    bool m_dragRefused = false;              // this press's drag was refused (told once)
};
