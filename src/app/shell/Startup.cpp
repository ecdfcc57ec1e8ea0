/*
 * Runs the program's whole life in a fixed order. File types come first, then the application
 * object, the menu bindings, the open event, the main window and the event loop. Once the loop
 * ends, by return or by exception, shut-down is flagged, the close event runs and Finalise
 * releases the shared objects. The application object is held by RunProgram and so outlives all of
 * that, which matters because widgets must be destroyed while it still exists.
 */
#include "app/shell/Startup.h"

#include "app/App.h"
#include "app/Files.h"
#include "app/MenuBar1.h"
#include "app/Resources.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "ui/VOZErod.h"

#include <QPointer>
#include <QWidget>

#include <exception>

namespace {

struct Binding
{
    const char *name;
    // A plain function pointer, so a handler must be a static member that takes no arguments.
    bool (*action)();
};

// The application's handler table, in the order start-up binds it.
constexpr Binding kAppBindings[] = {
    {"FileSave", &App::_FileSave_Action},
    {"FileLoad", &App::_FileLoad_Action},
    {"CheckVers", &App::_CheckVers_Action},
    {"TempTach9k", &App::_TempTach9k_Action},
    {"TempTach95", &App::_TempTach95_Action},
    {"TempTach10", &App::_TempTach10_Action},
    {"HelpOnlineHelp", &App::_HelpOnlineHelp_Action},
    {"TachsTopHalfTachTo9", &App::_TachsTopHalfTachTo9_Action},
    {"TachsTopHalfTachTo9LargeText", &App::_TachsTopHalfTachTo9LargeText_Action},
    {"TachsTopHalfTachTo10", &App::_TachsTopHalfTachTo10_Action},
    {"TachsTopHalfTachTo10LargeText", &App::_TachsTopHalfTachTo10LargeText_Action},
    {"AirFuelBasicAFGauge", &App::_AirFuelBasicAFGauge_Action},
    {"AirFuelTopHalfSweepingAFGauge", &App::_AirFuelTopHalfSweepingAFGauge_Action},
    {"BoostBottomCut2BarBoostGauge", &App::_BoostBottomCut2BarBoostGauge_Action},
    {"ECTTopHalfECTWithLines", &App::_ECTTopHalfECTWithLines_Action},
    {"ECTthSliverReverseDirection", &App::_ECTthSliverReverseDirection_Action},
    {"IATTopHalfWithLines", &App::_IATTopHalfWithLines_Action},
    {"IATthSliverWithLines", &App::_IATthSliverWithLines_Action},
    {"TPSBarGraphs", &App::_TPSBarGraphs_Action},
    {"TPSSliverWithLines", &App::_TPSSliverWithLines_Action},
    {"GearIndicatorsBarGraphs", &App::_GearIndicatorsBarGraphs_Action},
    {"GearIndicatorsGearTextInCircleMedium", &App::_GearIndicatorsGearTextInCircleMedium_Action},
    {"GearIndicatorsGearTextInCircleLarge", &App::_GearIndicatorsGearTextInCircleLarge_Action},
    {"SpeedosSpeedoTo160", &App::_SpeedosSpeedoTo160_Action},
    {"SpeedosSpeedoTo180", &App::_SpeedosSpeedoTo180_Action},
    {"vershist", &App::_vershist_Action},
};

void reportUnhandled(const char *what)
{
    qCritical("Quandrell KV7: unexpected error: %s", what);
}

} // namespace

namespace Startup {

void _InitFileTypes()
{
    Files::_Initialize();
}

// argc is passed by reference all the way from main because Qt keeps that reference for as long as
// the application object lives.
std::unique_ptr<App> _NewAppInstance(int &argc, char **argv)
{
    auto app = std::make_unique<App>(argc, argv);
    app->setApplicationName(QStringLiteral("Quandrell KV7"));
    App::MenuBar = MenuBar1::instance();
    return app;
}

void _ApplicationAddMenuHandlers()
{
    MenuBar1 *bar = MenuBar1::instance();
    // The names are plain ASCII and must match the ones the menu bar knows its items by.
    for (const Binding &binding : kAppBindings)
        bar->BindAppAction(QString::fromLatin1(binding.name), binding.action);
}

void _MakeDefaultView()
{
    VOZErod::instance();
}

void Finalise()
{
    Resources::ReleaseAll();
    // The windows: the main window (which owns the installed menu bar) and any
    // other window still around.
    QList<QPointer<QWidget>> windows;
    // The list is gathered before anything is deleted, since each deletion changes the set of
    // top-level widgets. Dialogs that have a parent are left out because their parent deletes
    // them.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->parentWidget())
            windows.append(w);
    }
    // Deleting one window may destroy another in the list; its QPointer then reads null, and
    // deleting null does nothing.
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    MenuBar1::Release();
    Spec::DataPort.clear();
    Spec::TheSN.clear();
    Files::Release();
}

} // namespace Startup

int RunProgram(int &argc, char **argv)
{
    Startup::_InitFileTypes();
    std::unique_ptr<App> app = Startup::_NewAppInstance(argc, argv);
    // Stays 0 when an exception ends the run, because only a normal return from exec() replaces
    // it.
    int status = 0;
    // The application object is created before the try block, so only failures in binding,
    // opening, the main window or the loop are reported here and still followed by the close
    // steps.
    try {
        Startup::_ApplicationAddMenuHandlers();
        // The port watcher exists before the main window's timers can first fire.
        App::Event_Open();
        Startup::_MakeDefaultView();
        status = app->exec();
    } catch (const std::exception &e) {
        reportUnhandled(e.what());
    } catch (...) {
        reportUnhandled("unknown");
    }
    // However the loop ended, nothing waits or runs deferred work from here on.
    Waits::BeginShutdown();
    // Runs before Finalise, while the windows and shared strings are still there.
    App::Event_Close();
    Startup::Finalise();
    return status;
}
