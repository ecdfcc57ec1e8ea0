#pragma once
#include <QApplication>
#include <QString>

class BGThread;
class QMenuBar;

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
    // The installed menu bar (set at start-up).
    static QMenuBar *MenuBar;
};
