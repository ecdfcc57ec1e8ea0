#pragma once
#include "platform/Ftd2xxApi.h"

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// An event object for the vendor library's received-character notification and a
// small thread that waits on it. The thread only hands each signal on (the owner
// posts it to its own thread); it touches nothing else. Destroying the waiter
// stops and joins the thread, so no signal is handed on afterwards; the event
// itself goes with it unless it was kept (KeepEventForever).
class Ftd2xxEventWaiter
{
public:
    explicit Ftd2xxEventWaiter(std::function<void()> onSignal);
    ~Ftd2xxEventWaiter();
    Ftd2xxEventWaiter(const Ftd2xxEventWaiter &) = delete;
    Ftd2xxEventWaiter &operator=(const Ftd2xxEventWaiter &) = delete;

    // What the library is given to signal.
    Ftd2xx::EventObject *event() { return m_event; }

    // The library still holds the event (its close failed) and may signal it at
    // any later time: the event then outlives the waiter, to the end of the run.
    void KeepEventForever() { m_keepEvent = true; }

private:
    void run();

    Ftd2xx::EventObject *m_event = nullptr;
    bool m_keepEvent = false;
    std::function<void()> m_onSignal;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<QThread> m_thread;
};
