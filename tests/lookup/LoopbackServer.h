#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

#include <functional>

// A small HTTP server on 127.0.0.1 that serves recorded catalogue answers.
class LoopbackServer : public QTcpServer
{
    Q_OBJECT
public:
    struct Reply {
        Reply(int status = 200, QByteArray body = {}, bool silent = false)
            : status(status), body(std::move(body)), silent(silent)
        {
        }
        int status = 200;
        QByteArray body;
        bool silent = false; // never answers: a catalogue that hangs
        QByteArray location; // a redirect's target
        qint64 statedLength = -1; // a Content-Length other than the body's
        bool endless = false; // the body goes on with blanks, without end
        int trickleMs = 0; // the body is sent one byte at a time, at this interval
    };
    // Gets the request target ("/ol/api/books?bibkeys=…"), gives the reply.
    using Route = std::function<Reply(const QString &target)>;

    explicit LoopbackServer(QObject *parent = nullptr, const QHostAddress &address = QHostAddress::LocalHost);
    void setRoute(const QString &pathPrefix, const Route &route);
    // Serves a file of the recorded answers for every request under the prefix.
    void serveFile(const QString &pathPrefix, const QString &answerFile, int status = 200);
    QString base(const QString &pathPrefix) const;
    QStringList requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // The bytes of bodies handed to the connections, and the connections still open.
    qint64 sentBytes() const { return m_sent; }
    int openConnections() const { return m_open; }
    static QByteArray answer(const QString &answerFile);

private:
    void serve(QTcpSocket *socket);
    void send(QTcpSocket *socket, const QByteArray &bytes);
    void sendEndless(QTcpSocket *socket);
    void trickle(QTcpSocket *socket, const QByteArray &body, int intervalMs);

    QHash<QString, Route> m_routes;
    QStringList m_requests;
    qint64 m_sent = 0;
    int m_open = 0;
};
