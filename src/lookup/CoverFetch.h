#pragma once

#include "LimitedReply.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// The cover picture a catalogue names for the book it found, fetched right after that lookup
// (never otherwise), with the lookups' time-out on the whole transfer and a limit on its size.
class CoverFetch : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = LimitedReply::kMaxBytes;
    static constexpr int kTimeoutMs = 5000;

    explicit CoverFetch(QObject *parent = nullptr);
    // An http or https address; any other is refused at once (failed()). So is one on this machine
    // or the local network (loopback, link-local, private ranges), also after a redirect, unless
    // it is where the catalogue that named it (catalogueHost) is.
    void fetch(const QString &url, const QString &catalogueHost);
    void stop();
    bool running() const { return m_timer.isActive(); }

    // A picture the program can show, no larger than kMaxBytes: what is stored as a cover.
    static bool isPicture(const QByteArray &bytes);
    // An address a catalogue's cover must not lead to unless the catalogue itself is there.
    static bool isLocal(const QHostAddress &address);

signals:
    void fetched(const QByteArray &picture);
    // No picture: not found, too large, not a picture, a refused address, timed out or stopped.
    void failed();

private:
    // Runs next once every address of the host may be asked; otherwise the fetch fails.
    void whenAllowed(const QString &host, const std::function<void()> &next);
    void request(const QUrl &url);
    void replied(LimitedReply::End end);
    void fail();

    QNetworkAccessManager *m_network;
    QPointer<LimitedReply> m_reply;
    QList<QHostAddress> m_catalogueAddresses;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    // Tells the answer of a host lookup of this fetch from one of a fetch stopped since.
    int m_attempt = 0;
};
