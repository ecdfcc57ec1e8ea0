#include "app/shell/Startup.h"

#include "app/App.h"
#include "ui/VOZErod.h"

#include <QMenuBar>

int RunProgram(int &argc, char **argv)
{
    App app(argc, argv);
    app.setApplicationName(QStringLiteral("Quandrell KV7"));
    App::MenuBar = new QMenuBar;
    VOZErod::instance();
    return app.exec();
}
