/*
 * A minimal HTTP/1.1 server for tests, listening on a loopback address and answering each request
 * from a table of routes keyed by path prefix. Each connection's request bytes are gathered until
 * the header ends, then the first word after the method picks the matching route. The route's
 * reply is written in one of three ways: whole, followed by blanks without end, or one byte per
 * timer tick. The counts of body bytes sent and of sockets not yet destroyed let tests check that
 * a client stopped reading and closed its connection.
 */
#include "LoopbackServer.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

LoopbackServer::LoopbackServer(QObject *parent, const QHostAddress &address) : QTcpServer(parent)
{
    // Without a port argument the system picks a free port, which base() later reads back; if
    // listening fails, isListening() stays false.
    listen(address);
    connect(this, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting sockets, so the loop takes them
        // until none is left.
        while (QTcpSocket *socket = nextPendingConnection()) {
            ++m_open;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // m_open falls only when the socket object is destroyed, which is after the disconnect
            // and the deferred delete, so tests poll it rather than read it once.
            connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        }
    });
}

QByteArray LoopbackServer::answer(const QString &answerFile)
{
    QFile file(QStringLiteral(BIBLIORA_ANSWERS_DIR "/") + answerFile);
    // A missing recording aborts the whole test run rather than serving an empty body.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no recorded answer %s", qPrintable(answerFile));
    return file.readAll();
}

void LoopbackServer::setRoute(const QString &pathPrefix, const Route &route)
{
    m_routes.insert(pathPrefix, route);
}

void LoopbackServer::serveFile(const QString &pathPrefix, const QString &answerFile, int status)
{
    const QByteArray body = answer(answerFile);
    // The file is read once here, and its bytes are captured by the route, so every later request
    // gets the same body without touching the disk.
    setRoute(pathPrefix, [body, status](const QString &) { return Reply{status, body, false}; });
}

QString LoopbackServer::base(const QString &pathPrefix) const
{
    return QStringLiteral("http://%1:%2%3").arg(serverAddress().toString()).arg(serverPort()).arg(pathPrefix);
}

void LoopbackServer::serve(QTcpSocket *socket)
{
    // A request can arrive over several readyRead calls, so the bytes so far are kept on the
    // socket itself until the blank line that ends the header appears.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    // The target is the second word of the request line: "GET /sru?query=x HTTP/1.1" gives
    // "/sru?query=x".
    const QString target = QString::fromLatin1(request.split(' ').value(1));
    m_requests << target;
    Reply reply{404, "not here", false};
    // Each prefix that matches calls its route, and the reply from the last one visited is kept;
    // with no match the 404 stays.
    for (auto it = m_routes.cbegin(); it != m_routes.cend(); ++it)
        if (target.startsWith(it.key()))
            reply = it.value()(target);
    // A silent reply writes nothing and leaves the connection open, so the client can only end it
    // by its own time-out.
    if (reply.silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: text/plain; charset=utf-8\r\n";
    if (!reply.location.isEmpty())
        head += "Location: " + reply.location + "\r\n";
    const qint64 length = reply.statedLength >= 0 ? reply.statedLength : reply.body.size();
    if (!reply.endless)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    socket->write(head + "Connection: close\r\n\r\n");
    if (reply.trickleMs > 0) {
        trickle(socket, reply.body, reply.trickleMs);
        return;
    }
    send(socket, reply.body);
    // With a stated length the connection is left open after the short body, so the client keeps
    // waiting for bytes that never come.
    if (reply.endless)
        sendEndless(socket);
    else if (reply.statedLength < 0)
        socket->disconnectFromHost();
}

void LoopbackServer::send(QTcpSocket *socket, const QByteArray &bytes)
{
    socket->write(bytes);
    m_sent += bytes.size();
}

void LoopbackServer::sendEndless(QTcpSocket *socket)
{
    // More once the socket has passed most of what it holds to the system: what waits here stays small.
    const auto more = [this, socket] {
        // A chunk of 256 KiB is added only while fewer than 64 KiB wait in the socket; once the
        // peer disconnects, nothing more is sent.
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 64 * 1024)
            send(socket, QByteArray(256 * 1024, ' '));
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

void LoopbackServer::trickle(QTcpSocket *socket, const QByteArray &body, int intervalMs)
{
    auto *timer = new QTimer(socket);
    // The lambda is not mutable, so the read position lives in shared storage it can change
    // between ticks.
    auto at = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, body, at, timer] {
        // After the last byte the timer stops and the connection closes; a 2000-byte body at 100
        // ms per byte takes 200 seconds.
        if (*at >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        send(socket, body.mid((*at)++, 1));
    });
    timer->start(intervalMs);
}
