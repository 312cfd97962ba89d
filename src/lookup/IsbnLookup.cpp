/*
 * Walks the enabled sources in order, one request at a time, until one yields a record. start()
 * sets the position just before the first index, and askNext() advances it and sends either an
 * HTTP request through LimitedReply or, for a blocking source, a fetch() on a DbWorker. Both paths
 * end in answered(), which reports each source's result and then either emits found() and stops,
 * or moves on. Running past the last source emits finishedWithout(). m_reply and m_worker hold the
 * one request under way and are cleared before it is dropped or answered. m_current is the index
 * into m_sources that every step shares.
 */
#include "IsbnLookup.h"

#include "GoogleBooksSource.h"
#include "OpenLibrarySource.h"
#include "SruSource.h"
#include "Z3950Source.h"
#include "DbWorker.h"

#include <QNetworkAccessManager>

IsbnLookup::IsbnLookup(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    // Guards blocking sources only: it fires a second after the source's own time-out, so a server
    // that ignores that time-out still lets the lookup move on, with TimedOut, to the next source.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (DbWorker *worker = m_worker) {
            // The worker finishes on its own once its server gives up; its answer is not waited for.
            m_worker = nullptr;
            // Disconnected first, so the worker's late finished() or failed() can no longer reach
            // this lookup and answer for a source already passed.
            worker->disconnect(this);
            worker->stop();
            answered({}, SourceResult::TimedOut);
        }
    });
}

IsbnLookup::~IsbnLookup()
{
    // Drops a request under way, so no reply or worker calls back into a destroyed lookup.
    stop();
}

void IsbnLookup::setSources(const SourceList &list)
{
    // Stopped first because m_current indexes m_sources, which is rebuilt here; only enabled
    // entries are kept, so the indices used by sourceName() and start() count enabled sources
    // alone.
    stop();
    m_sources.clear();
    m_timeoutMs = list.timeoutMs;
    for (const SourceSetting &s : list.sources) {
        if (!s.on)
            continue;
        switch (s.kind) {
        case SourceSetting::Kind::OpenLibrary:
            m_sources.push_back(std::make_shared<OpenLibrarySource>(s.address));
            break;
        case SourceSetting::Kind::GoogleBooks:
            m_sources.push_back(std::make_shared<GoogleBooksSource>(s.address, list.googleKey));
            break;
        case SourceSetting::Kind::Sru:
            m_sources.push_back(std::make_shared<SruSource>(s.address));
            break;
        case SourceSetting::Kind::Z3950:
            m_sources.push_back(std::make_shared<Z3950Source>(s.address));
            break;
        case SourceSetting::Kind::Z3950Unimarc:
            m_sources.push_back(std::make_shared<Z3950Source>(s.address, Z3950Source::Syntax::Unimarc));
            break;
        }
    }
}

QString IsbnLookup::sourceName(int index) const
{
    // An index outside the list, such as -1 before any start, gives an empty name.
    return index >= 0 && index < sourceCount() ? m_sources[static_cast<size_t>(index)]->name() : QString();
}

QString IsbnLookup::sourceHost(int index) const
{
    return index >= 0 && index < sourceCount() ? m_sources[static_cast<size_t>(index)]->host() : QString();
}

void IsbnLookup::start(const QString &isbn13, int first)
{
    stop();
    m_isbn = isbn13;
    // One less than first, because askNext() increments before asking: start(isbn, 2) sets 1, and
    // the first source asked is 2.
    m_current = first - 1;
    m_anyAnswered = false;
    askNext();
}

void IsbnLookup::stop()
{
    m_timer.stop();
    // Only a lookup with a request under way reports Stopped; stopping an idle one emits nothing.
    if (LimitedReply *reply = m_reply) {
        m_reply = nullptr;
        delete reply;
        emit finishedWithout(Outcome::Stopped);
    } else if (DbWorker *worker = m_worker) {
        m_worker = nullptr;
        worker->disconnect(this);
        worker->stop();
        emit finishedWithout(Outcome::Stopped);
    }
}

void IsbnLookup::askBlocking(const std::shared_ptr<IsbnSource> &source)
{
    auto *worker = new DbWorker(nullptr, this);
    m_worker = worker;
    // The worker deletes itself after either answer; m_worker is a QPointer, so it reads null
    // afterwards.
    connect(worker, &DbWorker::finished, worker, &QObject::deleteLater);
    connect(worker, &DbWorker::failed, worker, &QObject::deleteLater);
    connect(worker, &DbWorker::finished, this, [this, source](const QVariant &result) {
        m_timer.stop();
        m_worker = nullptr;
        m_anyAnswered = true;
        const SourceAnswer answer = source->read(result.toByteArray(), m_isbn);
        // Maps SourceAnswer::Kind by position, so it relies on the kinds being declared as Found,
        // NotFound, Garbage, OtherIsbn, the order the switch in replied() also uses.
        static const SourceResult results[] = {SourceResult::Found, SourceResult::NotFound, SourceResult::Garbage,
                                               SourceResult::OtherIsbn};
        answered(answer, results[static_cast<int>(answer.kind)]);
    });
    // A failed worker counts as Unreachable and, unlike an answer, leaves m_anyAnswered as it was.
    connect(worker, &DbWorker::failed, this, [this](const QString &, bool) {
        m_timer.stop();
        m_worker = nullptr;
        answered({}, SourceResult::Unreachable);
    });
    // Copies are taken for the closure that runs fetch() off the window's thread; the captured
    // shared_ptr keeps the source alive even if setSources() replaces the list meanwhile.
    const QString isbn = m_isbn;
    const int timeoutMs = m_timeoutMs;
    worker->start([source, isbn, timeoutMs](DbWorker::Control &) { return QVariant(source->fetch(isbn, timeoutMs)); });
    // One second beyond the time-out that fetch() itself is given: 5000 ms gives a 6000 ms guard.
    m_timer.start(m_timeoutMs + 1000);
}

void IsbnLookup::askNext()
{
    ++m_current;
    if (m_current >= sourceCount()) {
        // Offline means no source answered at all (each one unreachable or timed out, or no source
        // enabled); a single answer of any kind makes the outcome NotFound.
        emit finishedWithout(m_anyAnswered ? Outcome::NotFound : Outcome::Offline);
        return;
    }
    const IsbnSource &source = *m_sources[static_cast<size_t>(m_current)];
    if (source.blocking()) {
        emit asking(source.name());
        askBlocking(m_sources[static_cast<size_t>(m_current)]);
        return;
    }
    QNetworkRequest request = source.request(m_isbn);
    // Redirects are followed except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    emit asking(source.name());
    // Each request gets a fresh deadline of m_timeoutMs that covers its whole transfer.
    m_reply = new LimitedReply(m_network, request, QDeadlineTimer(m_timeoutMs), this);
    connect(m_reply, &LimitedReply::ended, this, &IsbnLookup::replied);
}

void IsbnLookup::replied(LimitedReply::End end)
{
    LimitedReply *reply = m_reply;
    // Null after stop() or once handled, so an ended() that still arrives does nothing.
    if (!reply)
        return;
    m_reply = nullptr;
    // deleteLater, not delete: this runs inside the reply's own ended() signal, and its status and
    // body are still read below.
    reply->deleteLater();
    const IsbnSource &source = *m_sources[static_cast<size_t>(m_current)];
    SourceResult result = SourceResult::NotFound;
    SourceAnswer answer;
    const int status = reply->httpStatus();
    // The order of tests matters: Qt reports an HTTP error status as a network error, so a 404
    // ends as Failed, and it is tested before Failed to count as NotFound rather than HttpError.
    if (end == LimitedReply::End::TimedOut) {
        result = SourceResult::TimedOut;
    } else if (end == LimitedReply::End::TooLarge) {
        m_anyAnswered = true;
        result = SourceResult::TooLarge;
    } else if (status == 404) {
        // Some catalogues say "no such book" with 404.
        m_anyAnswered = true;
        result = SourceResult::NotFound;
    } else if (end == LimitedReply::End::Failed) {
        // Status 0 means no HTTP answer came at all, so only a failure that carries a status
        // counts as the catalogue having answered.
        const bool http = status != 0;
        m_anyAnswered = m_anyAnswered || http;
        result = http ? SourceResult::HttpError : SourceResult::Unreachable;
    } else {
        m_anyAnswered = true;
        answer = source.read(reply->body(), m_isbn);
        switch (answer.kind) {
        case SourceAnswer::Kind::Found:
            result = SourceResult::Found;
            break;
        case SourceAnswer::Kind::NotFound:
            result = SourceResult::NotFound;
            break;
        case SourceAnswer::Kind::Garbage:
            result = SourceResult::Garbage;
            break;
        case SourceAnswer::Kind::OtherIsbn:
            result = SourceResult::OtherIsbn;
            break;
        }
    }
    answered(answer, result);
}

void IsbnLookup::answered(SourceAnswer answer, SourceResult result)
{
    const QString name = sourceName(m_current);
    emit sourceAnswered(name, result);
    if (result == SourceResult::Found) {
        // Ends the walk without calling askNext(); the record is first cut to the library's column
        // widths and characters.
        emit found(RecordMapping::fitted(answer.record, m_charset), name, m_current);
        return;
    }
    askNext();
}
