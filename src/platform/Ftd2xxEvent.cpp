#include "platform/Ftd2xxEvent.h"

#include <QThread>

#include <QList>

#include <ctime>

namespace {
// How often the waiting thread looks whether it should stop.
constexpr long kStopCheckNanoseconds = 50'000'000;

// Events a library kept after its close failed. A deliberate leak, bounded by
// the failed closes of one run (one small object each); held here so they stay
// reachable (the list is never destroyed, so neither are they at exit).
QList<Ftd2xx::EventObject *> &keptEvents()
{
    static auto *events = new QList<Ftd2xx::EventObject *>;
    return *events;
}
}

Ftd2xxEventWaiter::Ftd2xxEventWaiter(std::function<void()> onSignal)
    : m_event(new Ftd2xx::EventObject)
    , m_onSignal(std::move(onSignal))
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&m_event->condition, &attributes);
    pthread_condattr_destroy(&attributes);
    pthread_mutex_init(&m_event->mutex, nullptr);
    m_event->flag = 0;
    // A QThread rather than a bare thread: the signal is handed to Qt from it.
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
}

Ftd2xxEventWaiter::~Ftd2xxEventWaiter()
{
    pthread_mutex_lock(&m_event->mutex);
    m_stop = true;
    pthread_cond_broadcast(&m_event->condition);
    pthread_mutex_unlock(&m_event->mutex);
    m_thread->wait();
    if (m_keepEvent) {
        keptEvents().append(m_event);
        return;
    }
    pthread_cond_destroy(&m_event->condition);
    pthread_mutex_destroy(&m_event->mutex);
    delete m_event;
}

void Ftd2xxEventWaiter::run()
{
    pthread_mutex_lock(&m_event->mutex);
    while (!m_stop) {
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_nsec += kStopCheckNanoseconds;
        if (deadline.tv_nsec >= 1'000'000'000L) {
            deadline.tv_nsec -= 1'000'000'000L;
            ++deadline.tv_sec;
        }
        const int result = pthread_cond_timedwait(&m_event->condition, &m_event->mutex, &deadline);
        if (result == 0 && !m_stop) {
            // Hand the signal on without holding the lock the library signals under.
            pthread_mutex_unlock(&m_event->mutex);
            m_onSignal();
            pthread_mutex_lock(&m_event->mutex);
        }
    }
    pthread_mutex_unlock(&m_event->mutex);
}
