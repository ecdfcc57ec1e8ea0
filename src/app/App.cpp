#include "app/App.h"

#include "app/Waits.h"

BGThread *App::TheThread = nullptr;
QString App::LaunchNew;
QPointer<QMenuBar> App::MenuBar;

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Closing the main window ends the program explicitly; a message shown
    // before it opens must not end the run when it closes.
    setQuitOnLastWindowClosed(false);
}

App::~App()
{
    // The watcher is one of the application's children and goes with it.
    TheThread = nullptr;
}

App *App::instance()
{
    return qobject_cast<App *>(QCoreApplication::instance());
}

void App::DoEvents(int)
{
    Waits::DoEvents();
}

QString App::ExecutableFile()
{
    return QCoreApplication::applicationFilePath();
}

void App::Quit()
{
    // Qt's own quit asks every window to close; the main window's close is then
    // part of quitting and ends the run.
    QCoreApplication::quit();
    if (!Waits::ShuttingDown()) {
        // No main window took the run down with it (none open, or no event loop
        // running yet): end the run here.
        Waits::BeginShutdown();
        QCoreApplication::exit(0);
    }
}
