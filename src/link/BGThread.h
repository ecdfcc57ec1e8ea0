#pragma once
#include <QObject>
#include <QTimer>

// The port watcher: every 80 passes of 20 ms, while the link is closed, it
// compares the number of serial ports with the last count; on a change, or when
// a scan is owed, it refreshes the port list, runs the auto-detection and
// connects. It runs on the main thread as a timer, so it shares the link without
// locks.
//
// A replug can fall anywhere in that cycle, so a count alone would miss one that
// ends where it began. Each change earns one scan and no more: the count stored
// is the last the check read, after its scan and its own Connect, and a port
// that failed while open, or vanished before it could be opened, owes a scan of
// its own. An owed scan lasts until a unit identifies itself or the user presses
// Disconnect; a check that scans pays it.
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

    // The next check that finds the link closed scans, whatever the count.
    void OweScan() { m_scanOwed = true; }
    bool ScanOwed() const { return m_scanOwed; }
    // A unit identified itself: what was owed has been found.
    void UnitIdentified() { m_scanOwed = false; }
    // The user pressed Disconnect: nothing is owed, and a check under way (its
    // settle pause, its scan, its own Connect) ends without connecting anything.
    void UserDisconnected();
    // A check is under way: its settle pause, its scan, or its own Connect.
    bool Checking() const { return m_checking; }

    int Count = 0;      // idle passes since the last check
    int CurPorts = 0;   // port count at the last check: always a real count
    int PassCount = 0;  // passes run so far
    int Checks = 0;     // checks that found the link closed, so far
    int Scans = 0;      // checks that scanned, so far

private:
    void check();

    QTimer m_timer;
    bool m_scanOwed = false;
    bool m_checking = false;
};
