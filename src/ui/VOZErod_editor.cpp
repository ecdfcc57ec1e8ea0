// The main window's side of the layout editor: the editor reaches the window's
// link, drawing order, senders and property panel through this adapter.
#include "ui/VOZErod.h"

#include "display/LCD.h"
#include "editor/EditorHost.h"
#include "editor/LayoutEditor.h"
#include "link/Packet.h"
#include "link/SuperSerial.h"
#include "transfer/LayoutTransfer.h"

#include <QPointer>
#include <QStackedWidget>

namespace {
class WindowEditorHost : public EditorHost
{
public:
    explicit WindowEditorHost(VOZErod &window) : m_window(window) {}

    SuperSerial &Link() override { return *m_window.Sline; }
    QList<DisplayObjectPtr> &Order() override { return m_window.Order; }
    void SendGauge(const Gauge *obj, bool dropQueued) override { m_window.SendGauge(obj, dropQueued); }
    void SendTxt(const Txt *obj, bool dropQueued) override { m_window.SendTxt(obj, dropQueued); }
    void SendBar(const Bar *obj, bool dropQueued) override { m_window.SendBar(obj, dropQueued); }
    void SendLight(const Light *obj, bool dropQueued) override { m_window.SendLight(obj, dropQueued); }
    void SendGraph(const Graph *obj, bool dropQueued) override { m_window.SendGraph(obj, dropQueued); }
    void SendAll() override { m_window.SendAll(); }
    void UpdateTotals() override { m_window.UpdateTotals(); }
    void ClearPage(bool sendNow) override { m_window.ClearPage(sendNow); }
    void ShowEmptyPanel() override
    {
        if (m_window.Info)
            m_window.Info->setCurrentIndex(0);
    }
    void HoldPage(bool hold) override { m_window.HoldPage(hold); }
    bool LayoutBeingRead() const override { return m_window.LayoutBeingRead(); }
    bool LayoutChangeRefused(bool tell) override { return m_window.LayoutChangeRefused(tell); }
    int LayoutGeneration() const override { return m_window.Transfer().Generation(); }

private:
    VOZErod &m_window;
};
} // namespace

void VOZErod::InstallEditor()
{
    if (Editor || !TheLCD || !Sline)
        return;
    Editor = new LayoutEditor(*TheLCD, std::make_shared<WindowEditorHost>(*this), this);
    TheLCD->setInteraction(Editor);
    // The canvas's open event: it accepts palette drops (the canvas itself) and
    // shows the page on screen once, so the preview is never blank.
    TheLCD->DrawMe();

    // The import and the page clearing create and remove objects as the canvas does.
    QPointer<LayoutEditor> editor(Editor);
    Transfer().addObject = [editor](ObjKind kind) -> DisplayObjectPtr {
        if (!editor)
            return {};
        return editor->Add(kind, false, 0, 0);
    };
    // Page clearing and the import select and deselect without the editor;
    // Duplicate's enabling follows them all the same.
    Transfer().selectionChanged = [editor] {
        if (editor)
            editor->Event_EnableMenuItems();
    };
    // So does a layout read back from the unit, which empties the selection
    // inside the reply (bound after the reply dispatcher, so it runs after it).
    connect(Sline, &SuperSerial::PacketSucceeded, Editor, [editor](Packet *p) {
        if (editor && p && p->Type == ReadBack)
            editor->Event_EnableMenuItems();
    });
    Transfer().removeObject = [editor](const DisplayObjectPtr &obj) {
        if (editor)
            editor->Remove(obj, false);
    };
    Transfer().layoutBeingRead = [this] { return LayoutBeingRead(); };
    // A read batch cut short by a give-up or a closed link never gets its light
    // reply: the editor is free again at once.
    connect(Sline, &SuperSerial::GaveUp, this, [this] { dropReadBacks(); });
    connect(Sline, &SuperSerial::Disconnected, this, [this] {
        dropReadBacks();
        Transfer().BreakOff();
    });
    // A unit that has just identified itself (a new one, or the same one after
    // Revert) takes its read batch before any object write or totals the canvas
    // queued meanwhile: those were meant for a layout it does not hold. Work
    // begun before counts nothing when it resumes.
    connect(Sline, &SuperSerial::PacketSucceeded, this, [this](Packet *p) {
        if (p && p->Type == Identify) {
            Transfer().BreakOff();
            Transfer().DropWaitingWrites();
        }
    });
    Editor->Event_EnableMenuItems();
}
