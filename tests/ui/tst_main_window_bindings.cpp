// Every event of the form reaches the window method named after its control and
// event: each binding is checked by removing exactly that connection.
#include "WindowFixture.h"

#include "display/LCD.h"
#include "link/SuperSerial.h"
#include "platform/FTDId2xx.h"
#include "platform/ToolBar.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"
#include "update/UpdateSocket.h"

#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using Unbind = std::function<bool(VOZErod *)>;
// A QTest column keeps its values as QVariant, so the callable type has to be known to Qt's meta
// type system before addColumn() and QFETCH can carry it. The type named in the column and the one
// fetched must be the same, and the alias gives both a single spelling.
Q_DECLARE_METATYPE(Unbind)

// A row whose check removes the one connection from the control's event to the
// handler; removing succeeds only when that connection was made.
#define BIND(tag, sender, signal, slot)                                                                   \
    QTest::newRow(tag) << Unbind([](VOZErod *w) {                                                        \
        return QObject::disconnect(sender, &signal, w, &VOZErod::slot);                                 \
    })

class MainWindowBindings : public QObject
{
    Q_OBJECT
private slots:
    // One window serves all the rows. Every row that passes takes a connection away for good, so
    // the window becomes more and more detached as the run goes on, and a test added here cannot
    // count on a handler still being reached.
    void initTestCase() { w = WindowFixture::Open(); }
    void cleanupTestCase() { WindowFixture::Close(); }

    void eventReachesItsHandler_data();
    void eventReachesItsHandler();
    // Comes last because QTest calls the slots in the order they are declared. By then the
    // connections of the rows are gone, but this test reads only what the open handlers left in
    // the controls, so their loss does not matter.
    void openHandlersRanOnce();

private:
    // Handed out by WindowFixture and not deleted here. The w inside a BIND row is the lambda's
    // own parameter, not this field; the lambdas capture nothing.
    VOZErod *w = nullptr;
};

// The rows only build closures. A sender expression such as w->Sline sits inside the lambda and is
// evaluated when eventReachesItsHandler() calls it, on the window passed in. A tag reads as
// control and event, so "gx TextChange" stands for the slot gx_TextChange.
void MainWindowBindings::eventReachesItsHandler_data()
{
    QTest::addColumn<Unbind>("unbind");
    // Looked up by its form name instead of through a member. Should the object be of another
    // class, qobject_cast gives null, disconnect() returns false for a null sender and the row
    // fails.
    BIND("Object1 Detected", qobject_cast<FTDId2xx *>(w->Control(QStringLiteral("Object1"))), FTDId2xx::Detected, Object1_Detected);
    BIND("Pages Change", w->Pages, QStackedWidget::currentChanged, Pages_Change);
    // disconnect() matches sender, signal, receiver and slot together. If Connected were wired to
    // Sline_Disconnected instead, the Connected row would find nothing to remove and fail.
    BIND("Sline PacketSucceeded", w->Sline, SuperSerial::PacketSucceeded, Sline_PacketSucceeded);
    BIND("Sline Connected", w->Sline, SuperSerial::Connected, Sline_Connected);
    BIND("Sline Disconnected", w->Sline, SuperSerial::Disconnected, Sline_Disconnected);
    BIND("Sline Connecting", w->Sline, SuperSerial::Connecting, Sline_Connecting);
    BIND("Sline CallConnect", w->Sline, SuperSerial::CallConnect, Sline_CallConnect);
    BIND("ConButton Action", w->ConButton, QPushButton::clicked, ConButton_Action);
    // The three timers are started with the window, so their handlers may run until their row cuts
    // them off. The timers themselves go on ticking afterwards; only the path to the slot is gone.
    BIND("Timer1 Action", w->Timer1, QTimer::timeout, Timer1_Action);
    BIND("Timer2 Action", w->Timer2, QTimer::timeout, Timer2_Action);
    BIND("Timer3 Action", w->Timer3, QTimer::timeout, Timer3_Action);
    BIND("VersSocket PageReceived", w->VersSocket, UpdateSocket::PageReceived, VersSocket_PageReceived);
    BIND("VersSocket ReceiveProgress", w->VersSocket, UpdateSocket::ReceiveProgress, VersSocket_ReceiveProgress);
    BIND("VersSocket DownloadComplete", w->VersSocket, UpdateSocket::DownloadComplete, VersSocket_DownloadComplete);
    BIND("KT Action", w->KT, KillerToolBar::Action, KT_Action);
    BIND("Sys Change", w->Sys, PopupMenu::Change, Sys_Change);
    // &PopupMenu::Change needs a sender of that class, which the compiler checks, so port and Page
    // are cast first. Sys and the other popups are passed as they are.
    BIND("port Change", qobject_cast<PopupMenu *>(w->port), PopupMenu::Change, port_Change);
    BIND("PRGBut Action", w->PRGBut, QPushButton::clicked, PRGBut_Action);
    BIND("ExitBut Action", w->ExitBut, QPushButton::clicked, ExitBut_Action);
    BIND("LeftC Action", w->LeftC, QPushButton::clicked, LeftC_Action);
    BIND("RightC Action", w->RightC, QPushButton::clicked, RightC_Action);
    BIND("UpC Action", w->UpC, QPushButton::clicked, UpC_Action);
    BIND("DownC Action", w->DownC, QPushButton::clicked, DownC_Action);
    BIND("EnterC Action", w->EnterC, QPushButton::clicked, EnterC_Action);
    BIND("FWUpdate Action", w->FWUpdate, QPushButton::clicked, FWUpdate_Action);
    // The ten lists have a handler each. One connected to its neighbour's handler by mistake fails
    // on its own row, because the expected slot is not found.
    BIND("WList CellAction", w->WList, ListBox::CellAction, WList_CellAction);
    BIND("afrlist Change", w->afrlist, PopupMenu::Change, afrlist_Change);
    BIND("O2List CellAction", w->O2List, ListBox::CellAction, O2List_CellAction);
    BIND("ELDList CellAction", w->ELDList, ListBox::CellAction, ELDList_CellAction);
    BIND("EGRList CellAction", w->EGRList, ListBox::CellAction, EGRList_CellAction);
    BIND("B6List CellAction", w->B6List, ListBox::CellAction, B6List_CellAction);
    BIND("an1list CellAction", w->an1list, ListBox::CellAction, an1list_CellAction);
    BIND("an2list CellAction", w->an2list, ListBox::CellAction, an2list_CellAction);
    BIND("an3list CellAction", w->an3list, ListBox::CellAction, an3list_CellAction);
    BIND("an4list CellAction", w->an4list, ListBox::CellAction, an4list_CellAction);
    BIND("an5list CellAction", w->an5list, ListBox::CellAction, an5list_CellAction);
    BIND("TheLCD SelectObj", w->TheLCD, LCD::SelectObj, TheLCD_SelectObj);
    BIND("TheLCD DeselectAll", w->TheLCD, LCD::DeselectAll, TheLCD_DeselectAll);
    // valueChanged is declared in QAbstractSlider and clicked in QAbstractButton. Naming them
    // through QSlider or QPushButton gives the same signal, so the match does not depend on which
    // class the connecting code named.
    BIND("BL ValueChanged", w->BL, QSlider::valueChanged, BL_ValueChanged);
    // Pressing and dragging are separate signals with separate handlers, hence two rows for each
    // well. Removing MouseDown leaves MouseDrag connected for the row that follows.
    BIND("ImageWell1 MouseDown", w->ImageWell1, ImageWell::MouseDown, ImageWell1_MouseDown);
    BIND("ImageWell1 MouseDrag", w->ImageWell1, ImageWell::MouseDrag, ImageWell1_MouseDrag);
    BIND("ImageWell2 MouseDown", w->ImageWell2, ImageWell::MouseDown, ImageWell2_MouseDown);
    BIND("ImageWell2 MouseDrag", w->ImageWell2, ImageWell::MouseDrag, ImageWell2_MouseDrag);
    BIND("ImageWell3 MouseDown", w->ImageWell3, ImageWell::MouseDown, ImageWell3_MouseDown);
    BIND("ImageWell3 MouseDrag", w->ImageWell3, ImageWell::MouseDrag, ImageWell3_MouseDrag);
    BIND("ImageWell4 MouseDown", w->ImageWell4, ImageWell::MouseDown, ImageWell4_MouseDown);
    BIND("ImageWell4 MouseDrag", w->ImageWell4, ImageWell::MouseDrag, ImageWell4_MouseDrag);
    BIND("ImageWell5 MouseDown", w->ImageWell5, ImageWell::MouseDown, ImageWell5_MouseDown);
    BIND("ImageWell5 MouseDrag", w->ImageWell5, ImageWell::MouseDrag, ImageWell5_MouseDrag);
    BIND("KT1 Action", w->KT1, KillerToolBar::Action, KT1_Action);
    BIND("Page Change", qobject_cast<PopupMenu *>(w->Page), PopupMenu::Change, Page_Change);
    BIND("ReadBtn Action", w->ReadBtn, QToolButton::clicked, ReadBtn_Action);
    BIND("WriteBtn Action", w->WriteBtn, QToolButton::clicked, WriteBtn_Action);
    // The edit fields all send the same signal, so only the sender and the slot tell these rows
    // apart. When a row is copied, its tag, sender and handler have to be changed together.
    BIND("baseodo TextChange", w->baseodo, EditField::TextChange, baseodo_TextChange);
    BIND("gx TextChange", w->gx, EditField::TextChange, gx_TextChange);
    BIND("gy TextChange", w->gy, EditField::TextChange, gy_TextChange);
    BIND("grad TextChange", w->grad, EditField::TextChange, grad_TextChange);
    BIND("gseg TextChange", w->gseg, EditField::TextChange, gseg_TextChange);
    BIND("gsegs TextChange", w->gsegs, EditField::TextChange, gsegs_TextChange);
    BIND("gsege TextChange", w->gsege, EditField::TextChange, gsege_TextChange);
    BIND("gmin TextChange", w->gmin, EditField::TextChange, gmin_TextChange);
    BIND("gmax TextChange", w->gmax, EditField::TextChange, gmax_TextChange);
    BIND("gwarn TextChange", w->gwarn, EditField::TextChange, gwarn_TextChange);
    BIND("tx TextChange", w->tx, EditField::TextChange, tx_TextChange);
    BIND("ty TextChange", w->ty, EditField::TextChange, ty_TextChange);
    BIND("ttext TextChange", w->ttext, EditField::TextChange, ttext_TextChange);
    BIND("bx TextChange", w->bx, EditField::TextChange, bx_TextChange);
    BIND("by TextChange", w->by, EditField::TextChange, by_TextChange);
    BIND("bwidth TextChange", w->bwidth, EditField::TextChange, bwidth_TextChange);
    BIND("bht TextChange", w->bht, EditField::TextChange, bht_TextChange);
    BIND("bmin TextChange", w->bmin, EditField::TextChange, bmin_TextChange);
    BIND("bmax TextChange", w->bmax, EditField::TextChange, bmax_TextChange);
    BIND("bwarn TextChange", w->bwarn, EditField::TextChange, bwarn_TextChange);
    BIND("lx TextChange", w->lx, EditField::TextChange, lx_TextChange);
    BIND("ly TextChange", w->ly, EditField::TextChange, ly_TextChange);
    BIND("lrad TextChange", w->lrad, EditField::TextChange, lrad_TextChange);
    BIND("grx TextChange", w->grx, EditField::TextChange, grx_TextChange);
    BIND("gry TextChange", w->gry, EditField::TextChange, gry_TextChange);
    BIND("grwidth TextChange", w->grwidth, EditField::TextChange, grwidth_TextChange);
    BIND("grht TextChange", w->grht, EditField::TextChange, grht_TextChange);
    BIND("grmin TextChange", w->grmin, EditField::TextChange, grmin_TextChange);
    BIND("grmax TextChange", w->grmax, EditField::TextChange, grmax_TextChange);
    BIND("grwarn TextChange", w->grwarn, EditField::TextChange, grwarn_TextChange);
    // The TextChange rows of gmin, gmax and gwarn have already run by now. They removed a
    // different signal's connection, so the contextual menu ones are still there to be found.
    BIND("gmin ConstructContextualMenu", w->gmin, EditField::ConstructContextualMenu, gmin_ConstructContextualMenu);
    BIND("gmin ContextualMenuAction", w->gmin, EditField::ContextualMenuAction, gmin_ContextualMenuAction);
    BIND("gmax ConstructContextualMenu", w->gmax, EditField::ConstructContextualMenu, gmax_ConstructContextualMenu);
    BIND("gmax ContextualMenuAction", w->gmax, EditField::ContextualMenuAction, gmax_ContextualMenuAction);
    BIND("gwarn ConstructContextualMenu", w->gwarn, EditField::ConstructContextualMenu, gwarn_ConstructContextualMenu);
    BIND("gwarn ContextualMenuAction", w->gwarn, EditField::ContextualMenuAction, gwarn_ContextualMenuAction);
    BIND("gstyle Change", w->gstyle, PopupMenu::Change, gstyle_Change);
    BIND("gistyle Change", w->gistyle, PopupMenu::Change, gistyle_Change);
    BIND("gnstyle Change", w->gnstyle, PopupMenu::Change, gnstyle_Change);
    BIND("gtype Change", w->gtype, PopupMenu::Change, gtype_Change);
    BIND("tfont Change", w->tfont, PopupMenu::Change, tfont_Change);
    BIND("ttype Change", w->ttype, PopupMenu::Change, ttype_Change);
    BIND("tori Change", w->tori, PopupMenu::Change, tori_Change);
    BIND("gwt Change", w->gwt, PopupMenu::Change, gwt_Change);
    BIND("gwtype Change", w->gwtype, PopupMenu::Change, gwtype_Change);
    BIND("bwt Change", w->bwt, PopupMenu::Change, bwt_Change);
    BIND("bwtype Change", w->bwtype, PopupMenu::Change, bwtype_Change);
    BIND("btype Change", w->btype, PopupMenu::Change, btype_Change);
    BIND("ltype Change", w->ltype, PopupMenu::Change, ltype_Change);
    BIND("ltxt Change", w->ltxt, PopupMenu::Change, ltxt_Change);
    BIND("grwt Change", w->grwt, PopupMenu::Change, grwt_Change);
    BIND("grwtype Change", w->grwtype, PopupMenu::Change, grwtype_Change);
    BIND("grtype Change", w->grtype, PopupMenu::Change, grtype_Change);
}

// Disconnecting is itself the probe: the test emits no signal and needs no unit on the link. It
// finds only connections made with the same member function pointer; one made through a lambda
// that calls the handler would count as missing.
void MainWindowBindings::eventReachesItsHandler()
{
    QFETCH(Unbind, unbind);
    // disconnect() returns true only if it removed something that matched, so false means this
    // event was not connected to this handler.
    QVERIFY(unbind(w));
    QVERIFY2(!unbind(w), "bound more than once");
}

// Comparing the whole list of names checks their count and order together: a handler that ran
// twice and appended its buttons again would give eight names instead of four.
void MainWindowBindings::openHandlersRanOnce()
{
    // The main toolbar's open handler made its four buttons; the port chooser's
    // filled it with "None" and the ports.
    QCOMPARE(w->KT->ButtonNames(), (QStringList{"Settings", "Layout", "Sensors", "Com"}));
    // How many ports there are depends on the machine, which may have none at all. Only the "None"
    // row is certain, so the count has a lower bound and no exact value.
    QVERIFY(w->port->count() >= 1);
    QCOMPARE(w->port->itemText(0), QStringLiteral("None"));
}

QTEST_MAIN(MainWindowBindings)
#include "tst_main_window_bindings.moc"
