#pragma once
#include "display/DisplayObject.h"

#include <memory>
#include <optional>

class SuperPop;

// What the property panel's editors need of the main window: the canvas's first
// selected object, whether the panel is being filled, the redraw and the object
// senders. The window provides it; tests provide their own.
class PanelHost
{
public:
    virtual ~PanelHost() = default;
    // SelObj(1) of the canvas; null when nothing is selected.
    virtual DisplayObjectPtr SelectedObject() const = 0;
    // True only while the panel is being filled from the selected object.
    virtual bool Selecting() const = 0;
    // Redraws the canvas page (LCD.DrawMe).
    virtual void Redraw() = 0;
    // Queues the object's write packet with the sender of its kind, dropQueued on.
    virtual void Send(const DisplayObject &obj) = 0;
    // True when the selected object may not change now; the host tells the user
    // and shows the object again in the panel.
    virtual bool EditRefused() { return false; }
};

// The two rules every editor of the property panel follows, written once: the
// edit guard (which object, if any, a handler may change) and apply and send
// (after the handler has stored the value: redraw, then queue the object).
class PanelEdit
{
public:
    // Most choosers keep quiet while the panel is being filled, so showing an
    // object never writes it; the text page's font, orientation and type choosers
    // act during the fill as well (they store back the value just shown).
    enum class WhileSelecting { Quiet, Act };

    explicit PanelEdit(PanelHost &host) : m_host(host) {}

    // Guard of an edit field on the page of kind T: the selected object when one
    // is selected, is a T and is not being dragged; null otherwise.
    template<class T>
    std::shared_ptr<T> FieldTarget() const
    {
        auto obj = std::dynamic_pointer_cast<T>(m_host.SelectedObject());
        if (!obj || obj->Dragging)
            return nullptr;
        // The fill only stores back what the object holds.
        if (!m_host.Selecting() && m_host.EditRefused())
            return nullptr;
        return obj;
    }

    // Guard of a chooser on the page of kind T: a row is chosen, the panel is not
    // being filled (unless `rule` is Act), the row carries a code, and the
    // selection passes FieldTarget. The chosen code is put into `code`.
    template<class T>
    std::shared_ptr<T> ChooserTarget(const SuperPop &chooser, int &code,
                                     WhileSelecting rule = WhileSelecting::Quiet) const
    {
        return ChooserTarget<T>(chosenRow(chooser), chosenCode(chooser), code, rule);
    }

    // The same guard over a chosen-row index and the chosen row's code (none for a
    // separator), for code that has no widget at hand.
    template<class T>
    std::shared_ptr<T> ChooserTarget(int chosenRow, std::optional<int> rowCode, int &code,
                                     WhileSelecting rule = WhileSelecting::Quiet) const
    {
        if (!chooserPasses(chosenRow, rowCode, rule))
            return nullptr;
        auto obj = FieldTarget<T>();
        if (obj)
            code = *rowCode;
        return obj;
    }

    // Apply and send, once the handler has stored its value in `obj`: redraw the
    // canvas page, then queue the object's write packet (a waiting packet of the
    // same object is replaced, so a burst of edits leaves one waiting).
    void RedrawAndSend(const DisplayObject &obj);

    bool Selecting() const { return m_host.Selecting(); }

private:
    bool chooserPasses(int chosenRow, std::optional<int> rowCode, WhileSelecting rule) const;
    static int chosenRow(const SuperPop &chooser);
    static std::optional<int> chosenCode(const SuperPop &chooser);

    PanelHost &m_host;
};
