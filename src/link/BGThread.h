#pragma once
#include <QObject>
#include <QTimer>

// The port watcher: every 80 passes of 20 ms, while the link is closed, it
// compares the number of serial ports with the last count; on a change it
// refreshes the port list, runs the auto-detection and connects. It runs on the
// main thread as a timer, so it shares the link without locks.
class BGThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPassMs = 20;
    static constexpr int kPassesPerCheck = 80;

    explicit BGThread(QObject *parent = nullptr);
    void Run();   // starts the 20 ms passes
    void Stop();
    bool isRunning() const { return m_timer.isActive(); }

    // One pass; the timer calls it. Public for tests that drive passes directly.
    void Event_Run();

    int Count = 0;      // idle passes since the last check
    int CurPorts = 0;   // port count at the last check
    int PassCount = 0;  // passes run so far

private:
    void check();

    QTimer m_timer;
};
