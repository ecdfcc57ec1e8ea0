#include "update/DLWin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

namespace {
QPointer<DLWin> &theWindow()
{
    static QPointer<DLWin> window;
    return window;
}
} // namespace

DLWin *DLWin::instance()
{
    if (!theWindow()) {
        theWindow() = new DLWin;
        theWindow()->show();
    }
    return theWindow();
}

DLWin *DLWin::existing()
{
    return theWindow();
}

void DLWin::CloseExisting()
{
    DLWin *window = theWindow();
    if (!window)
        return;
    window->m_closing = true;
    window->close();
    delete window;
}

DLWin::DLWin()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Update"));
    setFixedSize(300, 69);
    // Shown without taking the focus from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    progress = new QProgressBar(this);
    progress->setGeometry(20, 13, 260, 20);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);

    Prog = new QLabel(this);
    Prog->setGeometry(20, 40, 260, 20);
    QFont font(QStringLiteral("Geneva"), 10);
    Prog->setFont(font);
    Prog->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void DLWin::closeEvent(QCloseEvent *event)
{
    // The user cannot close it; the update closes it, and so does quitting the
    // application (a window that refused would hold the quit up).
    if (m_closing || !event->spontaneous())
        event->accept();
    else
        event->ignore();
}
