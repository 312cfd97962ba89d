/*
 * Downloads one cover picture at a time. fetch() resolves the catalogue's host, then the picture's
 * host, and requests the picture only when every address of that host is non-local or one of the
 * catalogue's own. Redirects follow only after the same check on their host, and never from https
 * to http. stop() and each end raise m_attempt, so host lookups begun for an earlier fetch are
 * ignored. A fetch ends in fetched() with the bytes when they decode as an image within kMaxBytes,
 * else in failed(), also on timeout.
 */
#include "CoverFetch.h"

#include <QHostInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

CoverFetch::CoverFetch(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CoverFetch::fail);
}

void CoverFetch::fetch(const QString &url, const QString &catalogueHost)
{
    stop();
    const QUrl address(url);
    // Only http and https addresses are requested.
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
        emit failed();
        return;
    }
    // The deadline starts before any host lookup, so name resolution counts towards kTimeoutMs.
    m_deadline = QDeadlineTimer(kTimeoutMs);
    m_timer.start(kTimeoutMs);
    const int attempt = m_attempt;
    QHostInfo::lookupHost(catalogueHost, this, [this, attempt, address](const QHostInfo &catalogue) {
        if (attempt != m_attempt)
            return;
        // The catalogue's own addresses are allowed even when local.
        m_catalogueAddresses = catalogue.addresses();
        whenAllowed(address.host(), [this, address] { request(address); });
    });
}

void CoverFetch::stop()
{
    ++m_attempt;
    m_timer.stop();
    delete m_reply;
}

bool CoverFetch::isPicture(const QByteArray &bytes)
{
    // Empty or oversized bodies are refused before any decoding.
    if (bytes.isEmpty() || bytes.size() > kMaxBytes)
        return false;
    QImage image;
    return image.loadFromData(bytes) && !image.isNull();
}

bool CoverFetch::isLocal(const QHostAddress &address)
{
    bool mapped = false;
    // An IPv4-mapped IPv6 address is judged by its IPv4 form.
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol)
        return isLocal(QHostAddress(v4));
    // Qt counts the ranges of home and office networks as global.
    static const QList<QPair<QHostAddress, int>> privateRanges = {
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10")),
        QHostAddress::parseSubnet(QStringLiteral("0.0.0.0/8")),
    };
    for (const auto &[subnet, bits] : privateRanges)
        if (address.isInSubnet(subnet, bits))
            return true;
    return address.isNull() || !address.isGlobal() || address.isUniqueLocalUnicast() || address.isSiteLocal();
}

void CoverFetch::whenAllowed(const QString &host, const std::function<void()> &next)
{
    const int attempt = m_attempt;
    QHostInfo::lookupHost(host, this, [this, attempt, next](const QHostInfo &info) {
        if (attempt != m_attempt)
            return;
        const QList<QHostAddress> addresses = info.addresses();
        // A host resolving to no address is refused, and so is one with any local address outside
        // the catalogue's.
        const bool allowed = !addresses.isEmpty() && std::all_of(addresses.begin(), addresses.end(),
                                                                 [this](const QHostAddress &a) {
                                                                     return !isLocal(a) || m_catalogueAddresses.contains(a);
                                                                 });
        if (allowed)
            next();
        else
            fail();
    });
}

void CoverFetch::request(const QUrl &url)
{
    QNetworkRequest request(url);
    // Every hop is checked as the first address was.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    m_reply = new LimitedReply(m_network, request, m_deadline, this);
    connect(m_reply, &LimitedReply::ended, this, &CoverFetch::replied);
    QNetworkReply *reply = m_reply->reply();
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &to) {
        // A hop is allowed when it goes to https, or when the current address is already http.
        const bool safer = to.scheme() == QLatin1String("https") || reply->url().scheme() == QLatin1String("http");
        if (!safer) {
            fail();
            return;
        }
        whenAllowed(to.host(), [reply] { emit reply->redirectAllowed(); });
    });
}

void CoverFetch::replied(LimitedReply::End end)
{
    LimitedReply *reply = m_reply;
    if (!reply)
        return;
    // Raising the attempt drops host lookups still pending for this fetch.
    ++m_attempt;
    m_timer.stop();
    reply->deleteLater();
    m_reply = nullptr;
    if (end == LimitedReply::End::Complete && isPicture(reply->body()))
        emit fetched(reply->body());
    else
        emit failed();
}

void CoverFetch::fail()
{
    stop();
    emit failed();
}
