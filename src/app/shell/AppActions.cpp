/*
 * Carries out the menu commands that start-up binds by name to these static handlers. Template
 * commands share one path: a Resources function supplies the layout's bytes and the main window's
 * LoadFile takes them, so a built-in layout enters through the same call as the load command. The
 * handlers keep no state of their own; each one fetches the single window instance it needs when
 * it is called.
 */
#include "app/App.h"
#include "app/Resources.h"
#include "app/Vers.h"
#include "ui/VOZErod.h"

#include <QDesktopServices>
#include <QUrl>

// The application's menu commands. Each is a thin step into the main window, the
// version history window or the browser.
namespace {
// Takes the resource function rather than its bytes, so a template is fetched only when its
// command is chosen, not when the handlers are bound.
bool loadTemplate(QByteArray (*text)())
{
    VOZErod::instance()->LoadFile(text());
    return true;
}
} // namespace

bool App::_FileSave_Action()
{
    VOZErod::instance()->SaveFile();
    return false;
}

bool App::_FileLoad_Action()
{
    VOZErod::instance()->LoadFile(QByteArray());
    return false;
}

bool App::_CheckVers_Action()
{
    VOZErod::instance()->CheckVersion(true);
    return true;
}

bool App::_HelpOnlineHelp_Action()
{
    // The address is joined from adjacent literals at compile time, so KV7_HELP_HOST has to be a
    // string literal macro; a runtime string would not build here.
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://" KV7_HELP_HOST "/pages/category/kv7videos")));
    return true;
}

bool App::_vershist_Action()
{
    Vers *window = Vers::instance();
    window->show();
    // show() alone does not bring forward a window that is already open behind others, so it is
    // also raised and asked to take the keyboard focus.
    window->raise();
    window->activateWindow();
    return true;
}

// A new template needs a Resources function, a one-line handler like these and a row in the
// start-up binding table.
bool App::_TempTach9k_Action() { return loadTemplate(&Resources::BarTachTo9); }
bool App::_TempTach95_Action() { return loadTemplate(&Resources::BarTachTo95); }
bool App::_TempTach10_Action() { return loadTemplate(&Resources::BarTachTo10); }
bool App::_TachsTopHalfTachTo9_Action() { return loadTemplate(&Resources::TopHalfTachTo9); }
bool App::_TachsTopHalfTachTo9LargeText_Action() { return loadTemplate(&Resources::TopHalfTachTo9LG); }
bool App::_TachsTopHalfTachTo10_Action() { return loadTemplate(&Resources::TopHalfTachTo10); }
bool App::_TachsTopHalfTachTo10LargeText_Action() { return loadTemplate(&Resources::TopHalfTachTo10LG); }
bool App::_AirFuelBasicAFGauge_Action() { return loadTemplate(&Resources::BasicAF); }
bool App::_AirFuelTopHalfSweepingAFGauge_Action() { return loadTemplate(&Resources::TopHalfSweepingAF); }
bool App::_BoostBottomCut2BarBoostGauge_Action() { return loadTemplate(&Resources::BottomCut2BarBoost); }
bool App::_ECTTopHalfECTWithLines_Action() { return loadTemplate(&Resources::TopHalfECTLines); }
bool App::_ECTthSliverReverseDirection_Action() { return loadTemplate(&Resources::SliverECTReverse); }
bool App::_IATTopHalfWithLines_Action() { return loadTemplate(&Resources::TopHalfIATLines); }
bool App::_IATthSliverWithLines_Action() { return loadTemplate(&Resources::SliverIATReverse); }
bool App::_TPSBarGraphs_Action() { return loadTemplate(&Resources::BarGraphTPS); }
bool App::_TPSSliverWithLines_Action() { return loadTemplate(&Resources::TPSSliceLines); }
bool App::_GearIndicatorsBarGraphs_Action() { return loadTemplate(&Resources::BarGraphGear); }
bool App::_GearIndicatorsGearTextInCircleMedium_Action() { return loadTemplate(&Resources::GearInCircleM); }
bool App::_GearIndicatorsGearTextInCircleLarge_Action() { return loadTemplate(&Resources::GearInCircleLG); }
bool App::_SpeedosSpeedoTo160_Action() { return loadTemplate(&Resources::SpeedoTo160); }
bool App::_SpeedosSpeedoTo180_Action() { return loadTemplate(&Resources::SpeedoTo180); }
