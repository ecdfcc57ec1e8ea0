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
#include "ui/WindowFont.h"
#include "ui/panels/RangeTyping.h"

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
    // The field that has the focus loses it while the widgets below are torn
    // down; its typing watcher must not call back into a window no longer whole.
    for (RangeTyping *typing : findChildren<RangeTyping *>())
        typing->disconnect(this);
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
    WindowFont::Apply(this);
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
