#pragma once
// The main window with its property panel, the sends of the panel counted, and
// helpers to put objects on the canvas and select them as a click does.
#include "ui/WindowFixture.h"

#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "editor/LayoutEditor.h"
#include "link/Packet.h"
#include "link/SuperSerial.h"
#include "transfer/LayoutTransfer.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/PanelEdit.h"

#include <QList>
#include <QStackedWidget>
#include <QTimer>

// Passes everything to the window's own host and counts the sends.
struct CountingHost : PanelHost
{
    std::shared_ptr<PanelHost> inner;
    int sends = 0;
    int redraws = 0;

    DisplayObjectPtr SelectedObject() const override { return inner->SelectedObject(); }
    bool Selecting() const override { return inner->Selecting(); }
    void Redraw() override
    {
        ++redraws;
        inner->Redraw();
    }
    void Send(const DisplayObject &obj) override
    {
        ++sends;
        inner->Send(obj);
    }
};

struct PanelWindow
{
    VOZErod *w = WindowFixture::Open();
    CountingHost host;

    PanelWindow()
    {
        w->Panel();
        host.inner = w->m_panelHost;
        w->m_panelEdit = std::make_shared<PanelEdit>(host);
    }
    ~PanelWindow() { WindowFixture::Close(); }

    // The panel's page in view and the send timer stopped, so the queue keeps
    // what the handlers put into it.
    void holdSendsOnPanelPage()
    {
        w->Timer1->stop();
        w->Pages->setCurrentIndex(1);
    }

    template<class T>
    std::shared_ptr<T> add(ObjKind kind)
    {
        return std::dynamic_pointer_cast<T>(w->Transfer().AddWithoutSending(kind));
    }

    // A click on the object: the canvas empties the panel, then fills it.
    void select(const DisplayObjectPtr &obj) { w->Editor->Sel(obj, false); }

    void resetCounts()
    {
        w->Sline->Packets.clear();
        host.sends = 0;
        host.redraws = 0;
    }

    QList<QByteArray> waiting() const
    {
        QList<QByteArray> out;
        for (const auto &p : w->Sline->Packets)
            out << p->Final;
        return out;
    }

    // The write packet the object's present state makes.
    QByteArray packetOf(const DisplayObject &obj) const
    {
        return ObjectPacket::For(obj, w->Transfer().ObjectNumber(&obj));
    }
};
