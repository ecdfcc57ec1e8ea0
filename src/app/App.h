#pragma once
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QString>

class BGThread;

// The application object. Exactly one exists in the program; tests run with a
// plain QApplication, so everything other code calls here is static and works
// without an App instance.
class App : public QApplication
{
    Q_OBJECT
public:
    App(int &argc, char **argv);
    ~App() override;

    // The registered application object, or nullptr (before start-up, in tests).
    static App *instance();

    // Handles pending events once; every wait of the program goes through here.
    static void DoEvents(int = -1);
    // The port watcher runs on the main thread, so a bare yield does nothing.
    static void YieldToNextThread() {}

    // The port watcher; set once when the application opens.
    static BGThread *TheThread;
    // A freshly installed copy to start when the application closes.
    static QString LaunchNew;
    // The installed menu bar (set at start-up). Guarded: the main window owns it
    // once installed and may delete it at the end of the run.
    static QPointer<QMenuBar> MenuBar;

    // The running program's executable file.
    static QString ExecutableFile();

    // The application has opened: clears away an old copy left by an update and
    // starts the port watcher. The application is closing: launches LaunchNew.
    // Both live in the shell, which may reach the window and the link.
    static void Event_Open();
    static void Event_Close();

    // The Quit command (and the way for code to quit the application): closes
    // the main window as part of quitting, which ends the run.
    static void Quit();

    // Menu actions bound by item name at start-up (defined in the shell). Each
    // returns whether it handled the command.
    static bool _FileSave_Action();
    static bool _FileLoad_Action();
    static bool _CheckVers_Action();
    static bool _TempTach9k_Action();
    static bool _TempTach95_Action();
    static bool _TempTach10_Action();
    static bool _HelpOnlineHelp_Action();
    static bool _TachsTopHalfTachTo9_Action();
    static bool _TachsTopHalfTachTo9LargeText_Action();
    static bool _TachsTopHalfTachTo10_Action();
    static bool _TachsTopHalfTachTo10LargeText_Action();
    static bool _AirFuelBasicAFGauge_Action();
    static bool _AirFuelTopHalfSweepingAFGauge_Action();
    static bool _BoostBottomCut2BarBoostGauge_Action();
    static bool _ECTTopHalfECTWithLines_Action();
    static bool _ECTthSliverReverseDirection_Action();
    static bool _IATTopHalfWithLines_Action();
    static bool _IATthSliverWithLines_Action();
    static bool _TPSBarGraphs_Action();
    static bool _TPSSliverWithLines_Action();
    static bool _GearIndicatorsBarGraphs_Action();
    static bool _GearIndicatorsGearTextInCircleMedium_Action();
    static bool _GearIndicatorsGearTextInCircleLarge_Action();
    static bool _SpeedosSpeedoTo160_Action();
    static bool _SpeedosSpeedoTo180_Action();
    static bool _vershist_Action();
};
