#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update tests: fixed answers per
// path, every request path recorded, and a "broken" answer that promises more
// bytes than it sends and then hangs up.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class UpdateTestServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool broken = false;
    };

    UpdateTestServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString hostSpec() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    void set(const QByteArray &path, const Answer &answer) { m_answers.insert(path, answer); }
    void set(const QByteArray &path, const QByteArray &body) { m_answers.insert(path, Answer{200, body, false}); }
    QList<QByteArray> requests;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &pending = m_buffers[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        const QByteArray path = requestLine.value(1);
        requests.append(path);
        const Answer answer = m_answers.value(path, Answer{404, QByteArray("not here"), false});
        const qsizetype promised = answer.broken ? answer.body.size() * 2 + 100 : answer.body.size();
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n"
                           "Content-Type: application/octet-stream\r\n"
                           "Content-Length: " + QByteArray::number(promised) + "\r\n"
                           "Connection: close\r\n\r\n" + answer.body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
