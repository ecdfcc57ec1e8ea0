#include "app/App.h"

#include "app/Waits.h"

BGThread *App::TheThread = nullptr;
QString App::LaunchNew;
QMenuBar *App::MenuBar = nullptr;

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

App::~App() = default;

App *App::instance()
{
    return qobject_cast<App *>(QCoreApplication::instance());
}

void App::DoEvents(int)
{
    Waits::DoEvents();
}
