#include "ui/VOZErod.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/LCD.h"
#include "editor/LayoutEditor.h"
#include "link/SuperSerial.h"
#include "app/Resources.h"
#include "platform/ToolBar.h"
#include "ui/VOZErodForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

namespace {
QPointer<VOZErod> &openWindow()
{
    static QPointer<VOZErod> window;
    return window;
}

constexpr int kContentWidth = 1023;
constexpr int kContentHeight = 550;
constexpr int kFormTextPixels = 11;

} // namespace

VOZErod *VOZErod::instance()
{
    if (!openWindow()) {
        auto *window = new VOZErod;
        openWindow() = window;
        window->Open();
    }
    return openWindow();
}

VOZErod *VOZErod::existing()
{
    return openWindow();
}

VOZErod::VOZErod()
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    Layout();
    CreateControls();
    AddMenuHandlers(this);
    // A close request that comes from the application's quit tells the window so.
    qApp->installEventFilter(this);
}

VOZErod::~VOZErod()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void VOZErod::Layout()
{
    setMenuBar(MenuBar1::instance());
    setWindowTitle(QStringLiteral("Quandrell KV Setup"));
    // A document window with close and minimise buttons and no zoom; its size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setFixedSize(kContentWidth, kContentHeight);
    // The form's places were laid out for 10-point text on a 72-dpi screen, where
    // a point is a pixel; text of that pixel size keeps captions inside them.
    QFont formFont = content->font();
    formFont.setPixelSize(kFormTextPixels);
    content->setFont(formFont);
    setCentralWidget(content);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void VOZErod::CreateControls()
{
    VOZErodForm form(this);
    form.BuildWindowControls();
    form.BuildSettingsPage();
    form.BuildLayoutPage();
    form.BuildSensorsPage();
    form.BuildComPage();
    SetUpLink();
    InstallEditor();
}

void VOZErod::AddMenuHandlers(VOZErod *)
{
    // Menu commands belong to the application and, for three Edit items, to the
    // canvas; the window itself handles none.
}

void VOZErod::Open()
{
    show();
    for (const auto &handler : m_openHandlers)
        handler();
    Event_Open();
    Timer1->start();
    Timer2->start();
    Timer3->start();
}

void VOZErod::Event_Open()
{
    Sline->setBaudRate(921600);
    CheckVersion(false);
}

QObject *VOZErod::Control(const QString &name) const
{
    return m_controls.value(name);
}

QStringList VOZErod::ControlNames() const
{
    return m_controlOrder;
}

int VOZErod::CurrentPage() const
{
    return Page ? Page->currentIndex() + 2 : 2;
}

bool VOZErod::WndProc(int, int, int, int, int &)
{
    return false;
}

// ---- navigation

void VOZErod::KT_Open()
{
    struct ButtonRow
    {
        const char *word;
        QImage (*picture)();
    };
    static const ButtonRow rows[] = {
        {"Settings", &Resources::settings},
        {"Layout", &Resources::layout},
        {"Sensors", &Resources::sens},
        {"Com", &Resources::com},
    };
    KT->Setup(QStringLiteral("Main"), 2, 12, 70, 500, true, std::make_shared<KTBStyleFudge>(), 0, true, 64);
    for (const ButtonRow &row : rows) {
        const QString word = QString::fromLatin1(row.word);
        const QImage picture = row.picture();
        KT->CreateButton(word, word, word, Spec::MakePicWithMask(picture), Spec::CreateMask(picture),
                         Spec::MakePicWithMask(picture), Spec::CreateMask(picture), true, true, nullptr);
    }
    KT->NoCustomize = true;
    KT->Update();
}

void VOZErod::KT_Action(const QString &name, const QString &)
{
    static const char *const pages[] = {"Settings", "Layout", "Sensors", "COM"};
    for (int page = 0; page < 4; ++page) {
        if (name.compare(QLatin1String(pages[page]), Qt::CaseInsensitive) == 0) {
            Pages->setCurrentIndex(page);
            return;
        }
    }
}

void VOZErod::Pages_Change()
{
    auto *panel = qobject_cast<QStackedWidget *>(sender());
    if (!panel)
        panel = Pages;
    if (panel->currentIndex() != 1) {
        Info->setCurrentIndex(0);
        return;
    }
    // The one selected object is selected anew: the canvas raises DeselectAll
    // (the panel empties) and then SelectObj (the panel shows the object's
    // current values). Without its editor the canvas raises the two itself.
    if (!TheLCD || TheLCD->SelObj.size() != 1)
        return;
    const DisplayObjectPtr only = TheLCD->SelObj.first();
    if (Editor) {
        Editor->Sel(only, false);
    } else {
        emit TheLCD->DeselectAll();
        emit TheLCD->SelectObj(only);
    }
}

// ---- closing

bool VOZErod::Event_CancelClose(bool appQuitting)
{
    Spec::Quitting = appQuitting;
    if (appQuitting)
        Spec::SavePrefs();
    return false;
}

void VOZErod::Event_Close()
{
    // Closing the main window always ends the program: stop every wait and timer.
    Waits::BeginShutdown();
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    QCoreApplication::exit(0);
}

void VOZErod::closeEvent(QCloseEvent *event)
{
    if (Event_CancelClose(m_appQuitting)) {
        event->ignore();
        return;
    }
    event->accept();
    Event_Close();
}

bool VOZErod::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::Quit) {
        // The application closes its windows while it handles this event; a quit
        // that another window refuses leaves later close requests plain ones.
        m_appQuitting = true;
        QTimer::singleShot(0, this, [this] { m_appQuitting = false; });
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- stubs filled by their subsystems


// device: reply dispatcher, settings page, transfer, calibration, firmware
void VOZErod::Sys_Open() {}
void VOZErod::Sys_Change() {}
void VOZErod::maps_Open() {}
void VOZErod::vact_Open() {}
void VOZErod::prest_Open() {}
void VOZErod::PRGBut_Action() {}
void VOZErod::PRGBut_Open() {}
void VOZErod::ExitBut_Action() {}
void VOZErod::ExitBut_Open() {}
void VOZErod::WList_Open() {}
void VOZErod::WList_CellAction(int, int) {}
void VOZErod::afrlist_Open() {}
void VOZErod::afrlist_Change() {}
void VOZErod::LeftC_Action() {}
void VOZErod::RightC_Action() {}
void VOZErod::UpC_Action() {}
void VOZErod::DownC_Action() {}
void VOZErod::EnterC_Action() {}
void VOZErod::FWUpdate_Action() {}
void VOZErod::O2List_Open() {}
void VOZErod::O2List_CellAction(int, int) {}
void VOZErod::ELDList_CellAction(int, int) {}
void VOZErod::ELDList_Open() {}
void VOZErod::EGRList_CellAction(int, int) {}
void VOZErod::EGRList_Open() {}
void VOZErod::B6List_CellAction(int, int) {}
void VOZErod::B6List_Open() {}
void VOZErod::BL_ValueChanged() {}
void VOZErod::ReadBtn_Action() {}
void VOZErod::WriteBtn_Action() {}
void VOZErod::baseodo_TextChange() {}
void VOZErod::an1list_Open() {}
void VOZErod::an1list_CellAction(int, int) {}
void VOZErod::an2list_Open() {}
void VOZErod::an2list_CellAction(int, int) {}
void VOZErod::an3list_Open() {}
void VOZErod::an3list_CellAction(int, int) {}
void VOZErod::an4list_Open() {}
void VOZErod::an4list_CellAction(int, int) {}
void VOZErod::an5list_Open() {}
void VOZErod::an5list_CellAction(int, int) {}

// property panels, palette, layout toolbar and page selector
void VOZErod::TheLCD_SelectObj(DisplayObjectPtr) {}
void VOZErod::TheLCD_DeselectAll() {}
void VOZErod::ImageWell1_Open() {}
bool VOZErod::ImageWell1_MouseDown(int, int) { return false; }
void VOZErod::ImageWell1_MouseDrag(int, int) {}
void VOZErod::ImageWell2_Open() {}
void VOZErod::ImageWell2_MouseDrag(int, int) {}
bool VOZErod::ImageWell2_MouseDown(int, int) { return false; }
void VOZErod::ImageWell3_Open() {}
bool VOZErod::ImageWell3_MouseDown(int, int) { return false; }
void VOZErod::ImageWell3_MouseDrag(int, int) {}
void VOZErod::ImageWell4_Open() {}
bool VOZErod::ImageWell4_MouseDown(int, int) { return false; }
void VOZErod::ImageWell4_MouseDrag(int, int) {}
void VOZErod::KT1_Open() {}
void VOZErod::KT1_Action(const QString &, const QString &) {}
void VOZErod::Page_Change() {}
void VOZErod::ImageWell5_Open() {}
bool VOZErod::ImageWell5_MouseDown(int, int) { return false; }
void VOZErod::ImageWell5_MouseDrag(int, int) {}
void VOZErod::gx_TextChange() {}
void VOZErod::gy_TextChange() {}
void VOZErod::grad_TextChange() {}
void VOZErod::gseg_TextChange() {}
void VOZErod::gsegs_TextChange() {}
void VOZErod::gsege_TextChange() {}
void VOZErod::gmin_TextChange() {}
bool VOZErod::gmin_ContextualMenuAction(QAction *) { return false; }
bool VOZErod::gmin_ConstructContextualMenu(QMenu *, int, int) { return false; }
void VOZErod::gmax_TextChange() {}
bool VOZErod::gmax_ConstructContextualMenu(QMenu *, int, int) { return false; }
bool VOZErod::gmax_ContextualMenuAction(QAction *) { return false; }
void VOZErod::gwarn_TextChange() {}
bool VOZErod::gwarn_ConstructContextualMenu(QMenu *, int, int) { return false; }
bool VOZErod::gwarn_ContextualMenuAction(QAction *) { return false; }
void VOZErod::gstyle_Open() {}
void VOZErod::gstyle_Change() {}
void VOZErod::gistyle_Open() {}
void VOZErod::gistyle_Change() {}
void VOZErod::gnstyle_Change() {}
void VOZErod::gnstyle_Open() {}
void VOZErod::gtype_Change() {}
void VOZErod::gtype_Open() {}
void VOZErod::tx_TextChange() {}
void VOZErod::ty_TextChange() {}
void VOZErod::ttext_TextChange() {}
void VOZErod::tfont_Change() {}
void VOZErod::tfont_Open() {}
void VOZErod::ttype_Open() {}
void VOZErod::ttype_Change() {}
void VOZErod::tori_Change() {}
void VOZErod::tori_Open() {}
void VOZErod::gwt_Change() {}
void VOZErod::gwt_Open() {}
void VOZErod::gwtype_Change() {}
void VOZErod::gwtype_Open() {}
void VOZErod::bwt_Change() {}
void VOZErod::bwt_Open() {}
void VOZErod::bwtype_Change() {}
void VOZErod::bwtype_Open() {}
void VOZErod::bx_TextChange() {}
void VOZErod::by_TextChange() {}
void VOZErod::bwidth_TextChange() {}
void VOZErod::bht_TextChange() {}
void VOZErod::bmin_TextChange() {}
void VOZErod::bmax_TextChange() {}
void VOZErod::bwarn_TextChange() {}
void VOZErod::btype_Change() {}
void VOZErod::btype_Open() {}
void VOZErod::lx_TextChange() {}
void VOZErod::ly_TextChange() {}
void VOZErod::lrad_TextChange() {}
void VOZErod::ltype_Change() {}
void VOZErod::ltype_Open() {}
void VOZErod::ltxt_Change() {}
void VOZErod::ltxt_Open() {}
void VOZErod::grwt_Change() {}
void VOZErod::grwt_Open() {}
void VOZErod::grwtype_Change() {}
void VOZErod::grwtype_Open() {}
void VOZErod::grx_TextChange() {}
void VOZErod::gry_TextChange() {}
void VOZErod::grwidth_TextChange() {}
void VOZErod::grht_TextChange() {}
void VOZErod::grmin_TextChange() {}
void VOZErod::grmax_TextChange() {}
void VOZErod::grwarn_TextChange() {}
void VOZErod::grtype_Change() {}
void VOZErod::grtype_Open() {}
