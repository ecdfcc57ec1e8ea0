// Property panel: the panel's edit rules bound to the window, and the canvas's
// selection events that fill and empty the panel.
#include "ui/VOZErod.h"

#include "app/Spec.h"
#include "app/Waits.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/PanelEdit.h"
#include "ui/panels/SuperPop.h"
#include "ui/panels/TextField.h"

#include <QPointer>
#include <QStackedWidget>

namespace {

// The main window as the panel's editors see it.
class WindowPanelHost : public PanelHost
{
public:
    explicit WindowPanelHost(VOZErod &window) : m_window(window) {}

    DisplayObjectPtr SelectedObject() const override
    {
        if (!m_window.TheLCD || m_window.TheLCD->SelObj.isEmpty())
            return nullptr;
        return m_window.TheLCD->SelObj.first();
    }

    bool Selecting() const override { return m_window.Selecting; }

    void Redraw() override
    {
        if (m_window.TheLCD)
            m_window.TheLCD->DrawMe();
    }

    void Send(const DisplayObject &obj) override
    {
        switch (obj.Kind()) {
        case ObjKind::Gauge:
            m_window.SendGauge(static_cast<const Gauge *>(&obj), true);
            break;
        case ObjKind::Txt:
            m_window.SendTxt(static_cast<const Txt *>(&obj), true);
            break;
        case ObjKind::Bar:
            m_window.SendBar(static_cast<const Bar *>(&obj), true);
            break;
        case ObjKind::Light:
            m_window.SendLight(static_cast<const Light *>(&obj), true);
            break;
        case ObjKind::Graph:
            m_window.SendGraph(static_cast<const Graph *>(&obj), true);
            break;
        case ObjKind::None:
            break;
        }
    }

    bool EditRefused() override
    {
        if (!m_window.LayoutChangeRefused())
            return false;
        // The panel shows what was refused: show the object as it stands again.
        QPointer<VOZErod> window(&m_window);
        Waits::Defer([window] {
            if (window && window->TheLCD && !window->TheLCD->SelObj.isEmpty())
                window->TheLCD_SelectObj(window->TheLCD->SelObj.first());
        });
        return true;
    }

private:
    VOZErod &m_window;
};

QString decimal(int v)
{
    return QString::number(v);
}

// Marks the panel as being filled for as long as it lives, restoring what was
// there before (a fill never nests, but a restore costs nothing).
class SelectingScope
{
public:
    explicit SelectingScope(bool &flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~SelectingScope() { m_flag = m_before; }

private:
    bool &m_flag;
    bool m_before;
};

} // namespace

PanelEdit &VOZErod::Panel()
{
    if (!m_panelEdit) {
        m_panelHost = std::make_shared<WindowPanelHost>(*this);
        m_panelEdit = std::make_shared<PanelEdit>(*m_panelHost);
    }
    return *m_panelEdit;
}

// Every control is set in the order below. Setting a control raises its change
// handler at once: the choosers that must not write during a fill see Selecting,
// the range fields store nothing while it is set, and the position fields store
// back the value just shown, which is the object's own.
void VOZErod::TheLCD_SelectObj(DisplayObjectPtr obj)
{
    if (!obj || !Info)
        return;
    SelectingScope filling(Selecting);
    int page = 0;
    if (auto l = std::dynamic_pointer_cast<Light>(obj)) {
        ltype->Get(l->type);
        ltxt->Get(l->txt);
        lx->setText(decimal(l->x));
        ly->setText(decimal(l->y));
        lrad->setText(decimal(l->radius));
        page = int(ObjKind::Light);
    } else if (auto t = std::dynamic_pointer_cast<Txt>(obj)) {
        ttype->Get(t->type);
        tx->setText(decimal(t->x));
        ty->setText(decimal(t->y));
        tfont->Get(t->font);
        tori->Get(t->ori);
        TextField::Show(ttext, t->text);  // whole, also ten bytes without a NUL
        page = int(ObjKind::Txt);
    } else if (auto b = std::dynamic_pointer_cast<Bar>(obj)) {
        const int code = b->type;  // the range is shown in the units of the type held now
        bx->setText(decimal(b->x));
        by->setText(decimal(b->y));
        bwidth->setText(decimal(b->width));
        bht->setText(decimal(b->height));
        bmin->setText(Spec::FText(b->min, code));
        bmax->setText(Spec::FText(b->max, code));
        bwarn->setText(Spec::FText(b->warn, code));
        bwt->Get(b->set & 4);
        bwtype->Get(b->set & 3);
        btype->Get(b->type);
        page = int(ObjKind::Bar);
    } else if (auto gr = std::dynamic_pointer_cast<Graph>(obj)) {
        const int code = gr->type;
        grx->setText(decimal(gr->x));
        gry->setText(decimal(gr->y));
        grwidth->setText(decimal(gr->width));
        grht->setText(decimal(gr->height));
        grmin->setText(Spec::FText(gr->min, code));
        grmax->setText(Spec::FText(gr->max, code));
        grwarn->setText(Spec::FText(gr->warn, code));
        grwt->Get(gr->set & 4);
        grwtype->Get(gr->set & 3);
        grtype->Get(gr->type);
        page = int(ObjKind::Graph);
    } else if (auto g = std::dynamic_pointer_cast<Gauge>(obj)) {
        const int code = g->type;
        gtype->Get(g->type);
        gx->setText(decimal(g->x));
        gy->setText(decimal(g->y));
        grad->setText(decimal(g->radius));
        gseg->setText(decimal(g->segments));
        gsegs->setText(decimal(g->segstart));
        gsege->setText(decimal(g->segend));
        gmin->setText(Spec::FText(g->min, code));
        gmax->setText(Spec::FText(g->max, code));
        gwarn->setText(Spec::FText(g->warn, code));
        gstyle->Get(g->style);
        gistyle->Get(g->istyle);
        gnstyle->Get(g->nstyle);
        gwt->Get(g->set & 4);
        gwtype->Get(g->set & 3);
        page = int(ObjKind::Gauge);
    }
    if (page != 0)
        Info->setCurrentIndex(page);
}

// The controls keep their texts and rows: clearing them here would run their
// handlers against the object that is still selected.
void VOZErod::TheLCD_DeselectAll()
{
    if (TheLCD)
        TheLCD->setFocus();
    if (Info)
        Info->setCurrentIndex(0);
}
