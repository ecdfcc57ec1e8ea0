#pragma once
#include <QHash>
#include <QObject>

#include <curl/curl.h>

#include <functional>

class QSocketNotifier;
class QTimer;

// libcurl's multi interface driven by the Qt event loop of the thread that
// owns it: a socket notifier for each socket libcurl watches and one timer for
// its time-outs, so transfers run without a thread of their own and never
// block. libcurl does all the reading, writing and redirect following; this
// class only tells it when a socket is ready or its time has come.
class CurlMulti : public QObject
{
    Q_OBJECT
public:
    // Called once per finished transfer with libcurl's result for it, after
    // libcurl has returned; the handle is still added (Remove it).
    using Finished = std::function<void(CURL *easy, CURLcode result)>;
    // Called after every pass of libcurl, when it has returned.
    using AfterPass = std::function<void()>;

    explicit CurlMulti(Finished finished, AfterPass afterPass, QObject *parent = nullptr);
    ~CurlMulti() override;

    bool Add(CURL *easy);
    // Takes a transfer out at once, finished or not. A transfer still under way
    // loses its connection then and there: libcurl closes it and nothing of it
    // is read again.
    void Remove(CURL *easy);

private:
    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int socketCallback(CURL *easy, curl_socket_t socket, int what, void *self, void *);
    static int timerCallback(CURLM *multi, long timeoutMs, void *self);
    void watch(curl_socket_t socket, int what);
    void unwatch(curl_socket_t socket);
    void act(curl_socket_t socket, int events);
    void collectFinished();

    CURLM *m_multi = nullptr;
    QTimer *m_timer = nullptr;
    QHash<curl_socket_t, Watch> m_watches;
    Finished m_finished;
    AfterPass m_afterPass;
};
