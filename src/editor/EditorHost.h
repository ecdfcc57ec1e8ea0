#pragma once
#include "display/DisplayObject.h"

#include <QList>

class SuperSerial;
struct Gauge;
struct Txt;
struct Bar;
struct Light;
struct Graph;

// What the layout editor needs of the main window: its link, the drawing order
// of the page on screen, the layout senders and the property panel. The main
// window adapts itself to this; tests give the editor a small one of their own.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    virtual SuperSerial &Link() = 0;
    // Objects of the page on screen in drawing order; pos is the 1-based place.
    virtual QList<DisplayObjectPtr> &Order() = 0;

    // Object senders; dropQueued marks a live edit (the link keeps only the
    // newest waiting state of an object either way).
    virtual void SendGauge(const Gauge *obj, bool dropQueued) = 0;
    virtual void SendTxt(const Txt *obj, bool dropQueued) = 0;
    virtual void SendBar(const Bar *obj, bool dropQueued) = 0;
    virtual void SendLight(const Light *obj, bool dropQueued) = 0;
    virtual void SendGraph(const Graph *obj, bool dropQueued) = 0;
    // Every object of every page, then the totals (after a short pause that pumps).
    virtual void SendAll() = 0;
    // A short pause that pumps, then the counts of the five kinds.
    virtual void UpdateTotals() = 0;
    // Removes every object of the page on screen; with sendNow in one batch.
    virtual void ClearPage(bool sendNow) = 0;

    // Shows the empty page of the property panel.
    virtual void ShowEmptyPanel() = 0;

    // True while work on the page shown waits, false when it is done: the page
    // shown must not change under it. Calls nest; a host without a page
    // selector has nothing to hold.
    virtual void HoldPage(bool hold) { (void)hold; }

    // True while the unit's layout is being read back into the kind lists: the
    // lists are half filled, and nothing may count, add, remove or move objects.
    virtual bool LayoutBeingRead() const { return false; }

    // True when the layout may not change now (a connected unit may hold part of
    // a firmware image); the host tells the user unless `tell` is false.
    virtual bool LayoutChangeRefused(bool tell)
    {
        (void)tell;
        return false;
    }

    // Moves on at every identification, start of a read-back and closed link:
    // work on the layout begun before one of them must not finish on the lists
    // that replaced the ones it began with.
    virtual int LayoutGeneration() const { return 0; }

    // Holds the page for the lifetime of a scope.
    class PageHold
    {
    public:
        explicit PageHold(EditorHost &host) : m_host(host) { m_host.HoldPage(true); }
        ~PageHold() { m_host.HoldPage(false); }
        PageHold(const PageHold &) = delete;
        PageHold &operator=(const PageHold &) = delete;

    private:
        EditorHost &m_host;
    };
};
