#pragma once
#include "platform/Ftd2xxApi.h"

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// An event object for the vendor library's received-character notification and a
// small thread that waits on it. The thread only hands each signal on (the owner
// posts it to its own thread); it touches nothing else. Destroying the waiter
// stops and joins the thread, so no signal is handed on afterwards.
class Ftd2xxEventWaiter
{
public:
    explicit Ftd2xxEventWaiter(std::function<void()> onSignal);
    ~Ftd2xxEventWaiter();
    Ftd2xxEventWaiter(const Ftd2xxEventWaiter &) = delete;
    Ftd2xxEventWaiter &operator=(const Ftd2xxEventWaiter &) = delete;

    // What the library is given to signal.
    Ftd2xx::EventObject *event() { return &m_event; }

private:
    void run();

    Ftd2xx::EventObject m_event;
    std::function<void()> m_onSignal;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<QThread> m_thread;
};
