/*
 * Turns libcurl's requests to watch sockets and keep time into Qt notifiers and a single-shot
 * timer, whose signals all lead to act. There libcurl makes one pass, finished transfers are
 * reported, and the after-pass callback runs. During a pass libcurl may call back into
 * socketCallback and timerCallback, which only adjust the watches and the timer. Add itself
 * transfers nothing: libcurl asks for a time-out, and the first pass follows from the event loop.
 */
#include "update/CurlMulti.h"

#include <QSocketNotifier>
#include <QTimer>

#include <mutex>

CurlMulti::CurlMulti(Finished finished, AfterPass afterPass, QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
    , m_finished(std::move(finished))
    , m_afterPass(std::move(afterPass))
{
    static std::once_flag initialised;
    // libcurl's global set-up belongs before its other calls; call_once runs it once however many
    // instances are made.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::socketCallback);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::timerCallback);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlMulti::~CurlMulti()
{
    // Cleanup can still call socketCallback as it closes connections, so it runs while m_watches
    // is usable; the loop then releases what is left.
    curl_multi_cleanup(m_multi);
    const QList<curl_socket_t> sockets = m_watches.keys();
    for (curl_socket_t socket : sockets)
        unwatch(socket);
}

bool CurlMulti::Add(CURL *easy)
{
    return curl_multi_add_handle(m_multi, easy) == CURLM_OK;
}

void CurlMulti::Remove(CURL *easy)
{
    curl_multi_remove_handle(m_multi, easy);
}

int CurlMulti::socketCallback(CURL *, curl_socket_t socket, int what, void *self, void *)
{
    auto *multi = static_cast<CurlMulti *>(self);
    if (what == CURL_POLL_REMOVE)
        multi->unwatch(socket);
    else
        multi->watch(socket, what);
    return 0;
}

int CurlMulti::timerCallback(CURLM *, long timeoutMs, void *self)
{
    // libcurl may not be called back into from here: the timer fires later,
    // from the event loop, even for a time-out of 0.
    auto *multi = static_cast<CurlMulti *>(self);
    // A negative time-out means no timer is wanted. Longer waits are capped at one day, 86,400,000
    // ms, which fits the timer's int.
    if (timeoutMs < 0)
        multi->m_timer->stop();
    else
        multi->m_timer->start(int(qMin<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

void CurlMulti::watch(curl_socket_t socket, int what)
{
    // The first call for a socket inserts an empty Watch and makes both notifiers; later calls
    // only switch them, so CURL_POLL_IN leaves read on and write off.
    Watch &w = m_watches[socket];
    auto make = [this, socket](QSocketNotifier::Type type, int events) {
        auto *notifier = new QSocketNotifier(socket, type, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, socket, events] { act(socket, events); });
        return notifier;
    };
    if (!w.read)
        w.read = make(QSocketNotifier::Read, CURL_CSELECT_IN);
    if (!w.write)
        w.write = make(QSocketNotifier::Write, CURL_CSELECT_OUT);
    w.read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    w.write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void CurlMulti::unwatch(curl_socket_t socket)
{
    // Taking the entry out first means a new socket with the same number gets fresh notifiers.
    const Watch w = m_watches.take(socket);
    // The notifier may be the one whose activation is being handled right now.
    for (QSocketNotifier *notifier : {w.read, w.write}) {
        if (!notifier)
            continue;
        notifier->setEnabled(false);
        notifier->disconnect(this);
        notifier->deleteLater();
    }
}

void CurlMulti::act(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    collectFinished();
    m_afterPass();
}

void CurlMulti::collectFinished()
{
    while (true) {
        int left = 0;
        CURLMsg *message = curl_multi_info_read(m_multi, &left);
        if (!message)
            return;
        if (message->msg != CURLMSG_DONE)
            continue;
        // The message does not outlive the handle's removal: copy it first.
        CURL *easy = message->easy_handle;
        const CURLcode result = message->data.result;
        // The callback may remove the handle, so the message is not touched after this call.
        m_finished(easy, result);
    }
}
