#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update tests: fixed answers per
// path, every request path recorded, and answers that misbehave: a "broken" one
// that promises more bytes than it sends and then hangs up, a long one streamed
// as the client takes it (made up on the fly, never held whole), one sent
// without a declared length, one that trickles a byte at a time (on average:
// late ticks catch up), one held part way until the test releases it, a
// redirect, and one whose header lines never end.
// Below it, the wiring and the clean-up every update fixture shares.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

#include "app/App.h"
#include "app/ConfirmWin.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "update/DLWin.h"
#include "update/SoftwareUpdate.h"
#include "update/UpdateSettings.h"
#include "update/UpdateSocket.h"

class UpdateTestServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool broken = false;
        qint64 length = -1;    // when set: the body, then filler up to this many bytes
        bool declare = true;   // send a Content-Length
        int trickleMs = 0;     // when set: one byte each this many milliseconds, on average
        QByteArray location;   // when set: sent as the Location header
        bool endlessHeaders = false;  // header lines without end, as fast as the client takes them
        qint64 holdAt = -1;    // when set: the body stops after this many bytes until release()
    };

    UpdateTestServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString hostSpec() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    void set(const QByteArray &path, const Answer &answer) { m_answers.insert(path, answer); }
    void set(const QByteArray &path, const QByteArray &body) { m_answers.insert(path, Answer{200, body}); }
    // Held answers go on to their end.
    void release()
    {
        m_released = true;
        for (const auto &resume : std::as_const(m_held))
            resume();
    }
    QList<QByteArray> requests;
    int connections = 0;  // accepted, whether a request came on them or not
    // Body bytes handed to the connection, per path.
    QHash<QByteArray, qint64> sent;
    // Header bytes handed to the connection, per path (endless headers only).
    QHash<QByteArray, qint64> headerBytesSent;
    // Paths whose answer was cut short because the client hung up.
    QList<QByteArray> hungUp;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &pending = m_buffers[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        const QByteArray path = requestLine.value(1);
        requests.append(path);
        const Answer answer = m_answers.value(path, Answer{404, QByteArray("not here")});
        const qint64 total = answer.length >= 0 ? answer.length : answer.body.size();
        const qint64 promised = answer.broken ? total * 2 + 100 : total;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n"
                          "Content-Type: application/octet-stream\r\n";
        if (!answer.location.isEmpty())
            head += "Location: " + answer.location + "\r\n";
        if (answer.declare)
            head += "Content-Length: " + QByteArray::number(promised) + "\r\n";
        sent[path] = 0;

        QPointer<QTcpSocket> guarded(socket);
        if (answer.endlessHeaders) {
            socket->write(head);
            headerBytesSent[path] = 0;
            connect(socket, &QTcpSocket::disconnected, this, [this, path] { hungUp.append(path); });
            auto flood = [this, guarded, path] {
                if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
                    return;
                while (guarded->bytesToWrite() < 64 * 1024) {
                    const QByteArray line = "X-Filler-" + QByteArray::number(headerBytesSent[path]) + ": "
                                            + QByteArray(100, 'h') + "\r\n";
                    guarded->write(line);
                    headerBytesSent[path] += line.size();
                }
            };
            connect(socket, &QTcpSocket::bytesWritten, this, flood);
            flood();
            return;
        }
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        auto bodyAt = [answer](qint64 from, qint64 count) {
            QByteArray chunk;
            if (from < answer.body.size())
                chunk = answer.body.mid(from, count);
            if (chunk.size() < count)
                chunk.append(QByteArray(count - chunk.size(), 'v'));
            return chunk;
        };
        auto finish = [this, guarded, path, total] {
            if (!guarded)
                return;
            if (sent[path] < total && guarded->state() != QAbstractSocket::ConnectedState)
                hungUp.append(path);
            guarded->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::disconnected, this, [this, path, total] {
            if (sent.value(path) < total && !hungUp.contains(path))
                hungUp.append(path);
        });
        if (answer.trickleMs > 0) {
            // Paced by the clock, not by the timer's ticks: on a busy machine a
            // tick comes late, and a byte a tick would fall below the pace.
            auto *timer = new QTimer(socket);
            QElapsedTimer clock;
            clock.start();
            const int trickleMs = answer.trickleMs;
            connect(timer, &QTimer::timeout, this, [this, guarded, path, total, bodyAt, finish, timer, clock, trickleMs] {
                if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    return;
                }
                if (sent[path] >= total) {
                    timer->stop();
                    finish();
                    return;
                }
                const qint64 due = qMin(total, clock.elapsed() / trickleMs) - sent[path];
                if (due > 0) {
                    guarded->write(bodyAt(sent[path], due));
                    sent[path] += due;
                }
            });
            timer->start(answer.trickleMs);
            return;
        }
        // Streamed as the connection takes it: never more than a little ahead.
        const qint64 holdAt = answer.holdAt;
        auto pump = [this, guarded, path, total, holdAt, bodyAt, finish] {
            if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
                return;
            const qint64 until = holdAt >= 0 && !m_released ? qMin(holdAt, total) : total;
            while (sent[path] < until && guarded->bytesToWrite() < 64 * 1024) {
                const qint64 count = qMin<qint64>(16 * 1024, until - sent[path]);
                guarded->write(bodyAt(sent[path], count));
                sent[path] += count;
            }
            if (sent[path] >= total && guarded->bytesToWrite() == 0)
                finish();
        };
        connect(socket, &QTcpSocket::bytesWritten, this, pump);
        if (holdAt >= 0)
            m_held.append(pump);
        pump();
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<std::function<void()>> m_held;
    bool m_released = false;
};

// The socket's answers go to the update the way the program wires them.
inline void ConnectUpdateForTests(UpdateSocket &socket, SoftwareUpdate &update)
{
    QObject::connect(&socket, &UpdateSocket::PageReceived, &update, &SoftwareUpdate::PageReceived);
    QObject::connect(&socket, &UpdateSocket::ReceiveProgress, &update,
                     [&update](qint64 received, qint64 total) { update.ReceiveProgress(received, total); });
    QObject::connect(&socket, &UpdateSocket::DownloadComplete, &update, &SoftwareUpdate::DownloadComplete);
}

// Every variable libcurl takes a proxy from: one left in the environment of
// whoever runs the tests would send their requests for 127.0.0.1 elsewhere.
inline void ClearProxiesForTests()
{
    for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        qunsetenv(name);
}

// Puts back everything an update test set outside its own objects, so the
// next case starts from the program's defaults.
inline void ResetUpdateForTests()
{
    MsgBoxForTests::ResetSink();
    ConfirmWin::ResetAnswerForTests();
    UpdateSettings::ResetForTests();
    qunsetenv("KV7_UPDATE_HOST");
    DLWin::CloseExisting();
    Spec::DownloadUpdate = false;
    App::LaunchNew.clear();
    Waits::ResetForTests();
}
