/*
 * Wraps one QNetworkReply so that the body is copied into m_body only up to one byte past
 * kMaxBytes. A stated Content-Length over the limit, or the deadline, ends the transfer early.
 * finish() is the single exit: it clears m_reply, aborts an unfinished transfer and emits ended().
 * Every handler checks m_reply first, so none of them acts after finish().
 */
#include "LimitedReply.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

LimitedReply::LimitedReply(QNetworkAccessManager *network, QNetworkRequest request, QDeadlineTimer deadline,
                           QObject *parent)
    : QObject(parent)
{
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Bibliora/2.3"));
    m_reply = network->get(request);
    // The network layer stops reading from the connection while this much waits unread.
    m_reply->setReadBufferSize(kReadBuffer);
    // Runs on each new set of headers, including a redirect's, so a Content-Length over the limit
    // ends the transfer before any body is read.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &LimitedReply::checkStatedLength);
    connect(m_reply, &QNetworkReply::readyRead, this, &LimitedReply::readArrived);
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        // Drains the last bytes first; if they pass the limit, readArrived() has already finished
        // with TooLarge and m_reply is null.
        readArrived();
        if (!m_reply)
            return;
        m_error = m_reply->error();
        finish(m_error == QNetworkReply::NoError ? End::Complete : End::Failed);
    });
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(End::TimedOut); });
    // A deadline already passed gives a zero interval, so TimedOut follows at once; a forever
    // deadline starts no timer.
    if (!deadline.isForever())
        m_timer.start(qMax<qint64>(0, deadline.remainingTime()));
}

LimitedReply::~LimitedReply()
{
    if (QNetworkReply *reply = m_reply) {
        // Disconnected before abort(), so the abort's own finished() cannot call back into an
        // object being destroyed.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void LimitedReply::checkStatedLength()
{
    if (!m_reply)
        return;
    m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirect's own length says nothing about the answer that follows it.
    const bool redirect = m_status >= 300 && m_status < 400;
    const QVariant stated = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!redirect && stated.isValid() && stated.toLongLong() > kMaxBytes)
        finish(End::TooLarge);
}

void LimitedReply::readArrived()
{
    if (!m_reply)
        return;
    // One byte more than allowed tells a body of exactly the limit from a larger one.
    const qint64 room = kMaxBytes + 1 - m_body.size();
    m_body += m_reply->read(qMin(room, m_reply->bytesAvailable()));
    if (m_body.size() > kMaxBytes)
        finish(End::TooLarge);
}

void LimitedReply::finish(End end)
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    m_timer.stop();
    // Read before the reply goes, so httpStatus() holds a value after ended(), also after TooLarge
    // or a time-out.
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Disconnected before abort(), which would otherwise emit finished() and re-enter.
    reply->disconnect(this);
    if (end != End::Complete) {
        // A partial body is never handed on: only Complete keeps it.
        m_body.clear();
        reply->abort();
    }
    reply->deleteLater();
    // Emitted last, once the state is final, so a handler may delete this object.
    emit ended(end);
}
