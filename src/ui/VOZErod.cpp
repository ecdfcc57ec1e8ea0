#include "ui/VOZErod.h"

#include "app/App.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/LCD.h"
#include "link/SuperSerial.h"

#include <QCloseEvent>
#include <QComboBox>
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
} // namespace

VOZErod *VOZErod::instance()
{
    if (!openWindow()) {
        auto *window = new VOZErod;
        openWindow() = window;
        window->Event_Open();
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
    Sline = new SuperSerial(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    Timer2 = new QTimer(this);
    Timer2->setInterval(500);
    Timer3 = new QTimer(this);
    Timer3->setInterval(1000);
    TheLCD = new LCD(this);
    Info = new QStackedWidget(this);
    Page = new QComboBox(this);
    for (int i = 1; i <= 5; ++i)
        Page->addItem(QString::number(i));
    Page->setCurrentIndex(0);
    setCentralWidget(TheLCD);
}

VOZErod::~VOZErod() = default;

void VOZErod::Layout()
{
    setWindowTitle(QStringLiteral("Quandrell KV7"));
    if (App::MenuBar)
        setMenuBar(App::MenuBar);
}

void VOZErod::Event_Open()
{
    show();
    CheckVersion(false);
}

int VOZErod::CurrentPage() const
{
    return Page ? Page->currentIndex() + 2 : 2;
}

bool VOZErod::Event_CancelClose(bool appQuitting)
{
    Spec::Quitting = appQuitting;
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
    if (Event_CancelClose(true)) {
        event->ignore();
        return;
    }
    event->accept();
    Event_Close();
}

// ---- stubs filled by their subsystems

void VOZErod::LoadFile(const QByteArray &) {}
void VOZErod::SaveFile() {}
void VOZErod::ClearPage(bool) {}
void VOZErod::CheckVersion(bool) {}
