#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkRequest;

// A catalogue's answer (a record or a cover) read with a limit on its size and on the time of
// the whole transfer. A body that states or reaches more than the limit is dropped at once and
// its connection closed, so an endless or huge answer never takes more memory than the limit
// and one small read buffer.
class LimitedReply : public QObject
{
    Q_OBJECT
public:
    // A book's record is a few kilobytes, a cover some hundred.
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
    // What the network layer may hold on top of the body read so far.
    static constexpr qint64 kReadBuffer = 64 * 1024;

    enum class End { Complete, TooLarge, TimedOut, Failed };

    // Sends a GET for the request; ended() follows exactly once, unless the object is deleted first.
    LimitedReply(QNetworkAccessManager *network, QNetworkRequest request, QDeadlineTimer deadline,
                 QObject *parent = nullptr);
    ~LimitedReply() override;

    // The network's reply while the transfer runs (for a check of a redirect); null once ended.
    QNetworkReply *reply() const { return m_reply; }
    const QByteArray &body() const { return m_body; }
    int httpStatus() const { return m_status; }
    QNetworkReply::NetworkError error() const { return m_error; }

signals:
    void ended(LimitedReply::End end);

private:
    void checkStatedLength();
    void readArrived();
    void finish(End end);

    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    int m_status = 0;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    QTimer m_timer;
};
