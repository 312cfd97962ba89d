/*
 * Tests the ISBN lookup from end to end without the real catalogues. Typed ISBNs are checked,
 * recorded catalogue answers are parsed and fitted into book records, and the list of catalogues
 * is written to a file and read back. IsbnLookup is driven against LoopbackServer instances that
 * hang, fail, send a huge answer or send the book, and must move on to the next catalogue. Cover
 * fetching is tested for which addresses it may reach and for its time limit. Z39.50 is tested
 * against external test server programs, and EAN-13 reading against generated barcode pictures
 * saved as JPEG files.
 */
#include "BarcodeImage.h"
#include "Ean13Picture.h"
#include "BookRecord.h"
#include "CoverFetch.h"
#include "GoogleBooksSource.h"
#include "Isbn.h"
#include "IsbnLookup.h"
#include "IsbnTexts.h"
#include "LoopbackServer.h"
#include "OpenLibrarySource.h"
#include "SourceList.h"
#include "SruSource.h"
#include "Z3950Source.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(Isbn::Problem)
Q_DECLARE_METATYPE(SourceAnswer::Kind)
Q_DECLARE_METATYPE(IsbnLookup::Outcome)
Q_DECLARE_METATYPE(IsbnLookup::SourceResult)

namespace
{

// The address given here is never contacted by tests that only call read() on recorded bytes; any
// kind not named falls through to SRU.
std::unique_ptr<IsbnSource> source(const QString &kind)
{
    if (kind == QLatin1String("openlibrary"))
        return std::make_unique<OpenLibrarySource>(QStringLiteral("http://127.0.0.1"));
    if (kind == QLatin1String("google"))
        return std::make_unique<GoogleBooksSource>(QStringLiteral("http://127.0.0.1"), QString());
    if (kind == QLatin1String("z3950"))
        return std::make_unique<Z3950Source>(QStringLiteral("127.0.0.1:210/Default"));
    return std::make_unique<SruSource>(QStringLiteral("http://127.0.0.1/sru"));
}

// The order matches the columns of the expected lists in mappingPerSource_data: title, author,
// year, series, publisher, place, genre, description, class.
QStringList fields(const BookRecord &r)
{
    return {r.title, r.author, r.year, r.seria, r.publisher, r.place, r.genre, r.description, r.clas};
}

// The prefix alone decides the kind: "/ol…" is Open Library, "/gb…" Google Books, anything else
// SRU, so "/good" and "/sru" both become SRU sources on the same server.
SourceList loopbackList(const LoopbackServer &server, const QStringList &prefixes, int timeoutMs = 5000)
{
    SourceList list;
    list.timeoutMs = timeoutMs;
    for (const QString &prefix : prefixes) {
        const SourceSetting::Kind kind = prefix.startsWith(QLatin1String("/ol"))   ? SourceSetting::Kind::OpenLibrary
                                         : prefix.startsWith(QLatin1String("/gb")) ? SourceSetting::Kind::GoogleBooks
                                                                                   : SourceSetting::Kind::Sru;
        list.sources.append({kind, true, server.base(prefix)});
    }
    return list;
}

// The process's memory in kB as /proc tells it: "VmRSS" now, "VmHWM" its peak.
qint64 memoryKb(const QByteArray &field)
{
    // Where /proc is not there, -1 comes back and the memory check is skipped by the caller.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A small solid picture encoded as PNG in memory, served as a cover and compared byte for byte
// with what the fetch delivers.
QByteArray pngPicture()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(60, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    picture.save(&buffer, "PNG");
    return png;
}

} // namespace

// QtTest runs the private slots in declaration order, and each slot with a _data partner is run
// once per row of that table.
class TestIsbn : public QObject
{
    Q_OBJECT
private slots:
    void checkDigits_data();
    void checkDigits();
    void mappingPerSource_data();
    void mappingPerSource();
    void answersThatAreNotTheBook_data();
    void answersThatAreNotTheBook();
    void sourceListFile();
    void lookupGoesOnToTheNextSource_data();
    void lookupGoesOnToTheNextSource();
    void lookupOfflineAndStop();
    void hugeAnswerIsCutOff_data();
    void hugeAnswerIsCutOff();
    void coverAddressIsChecked_data();
    void coverAddressIsChecked();
    void coverTimeLimitIsOnTheWholeTransfer();
    void localAddresses_data();
    void localAddresses();
    void controlCharactersLeaveTheRecord_data();
    void controlCharactersLeaveTheRecord();
    void z3950AgainstYazTestServer();
    void z3950UnimarcInItsOwnCharacterSet_data();
    void z3950UnimarcInItsOwnCharacterSet();
    void ean13FromGeneratedPictures_data();
    void ean13FromGeneratedPictures();
};

void TestIsbn::checkDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("isbn13");
    QTest::addColumn<Isbn::Problem>("problem");
    using P = Isbn::Problem;
    // The expected check digit follows the ISBN-13 rule: weights 1 and 3 over 978014044913 sum to
    // 104, and (10 − 4) gives 6.
    QTest::newRow("isbn-13") << "9780140449136" << "9780140449136" << P::None;
    QTest::newRow("hyphens and blanks") << " 978-0-14-044913 6 " << "9780140449136" << P::None;
    // An ISBN-10 is turned into 13 digits by prefixing 978 and computing a new check digit, which
    // is why it ends in 6, not 2.
    QTest::newRow("isbn-10 to 13") << "0-14-044913-2" << "9780140449136" << P::None;
    QTest::newRow("isbn-10 with X") << "080442957x" << "9780804429573" << P::None;
    QTest::newRow("979 prefix") << "979-10-90636-07-1" << "9791090636071" << P::None;
    QTest::newRow("13 wrong check digit") << "9780140449137" << "" << P::CheckDigit;
    QTest::newRow("10 wrong check digit") << "0140449133" << "" << P::CheckDigit;
    QTest::newRow("X inside") << "01404X9132" << "" << P::Character;
    // Thirteen valid-looking digits still give Character, not Length or CheckDigit.
    QTest::newRow("EAN that is no book") << "4006381333931" << "" << P::Character;
    QTest::newRow("letters") << "ISBN 97801404" << "" << P::Character;
    QTest::newRow("too short") << "978014044913" << "" << P::Length;
    // Blanks and hyphens alone count as Empty, not as a Length problem.
    QTest::newRow("empty") << " - " << "" << P::Empty;
}

void TestIsbn::checkDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, isbn13);
    QFETCH(Isbn::Problem, problem);
    // On any problem the expected isbn13 is empty, so both fields are checked on every row.
    const Isbn::Checked checked = Isbn::check(typed);
    QCOMPARE(checked.problem, problem);
    QCOMPARE(checked.isbn13, isbn13);
}

void TestIsbn::mappingPerSource_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<QStringList>("expected"); // title … class, cut and fitted as stored
    QTest::newRow("Open Library") << "openlibrary" << "openlibrary_9780140449136.json" << "9780140449136"
                                  << QStringList{"Crime and Punishment", "Fyodor Dostoyevsky", "2003", "",
                                                 "Penguin Books", "London", "Fiction",
                                                 "Translated with an introduction and notes by David McDuff.",
                                                 "891.73/3"};
    // Cut to the column widths; a Latin accent and a typographic hyphen fitted to Windows-1251.
    QTest::newRow("Google Books, second volume carries the ISBN")
        << "google" << "google_9780140449136.json" << "9780140449136"
        << QStringList{"Crime and Punishment: A New Translation with an Introduction and", "Fedor Dostoevskij", "2003",
                       "", "Penguin UK", "", "Fiction",
                       "Raskolnikov-a former student-commits a murder. The novel follows his conscience. The novel "
                       "follows his conscience. The novel follows his conscience. The novel follows his conscience. "
                       "The novel follows his conscience. The novel follows his conscience. The",
                       ""};
    QTest::newRow("SRU MARC 21, Russian") << "sru" << "sru_marc21_9785170906307.xml" << "9785170906307"
                                          << QStringList{"Мастер и Маргарита: роман", "Булгаков, Михаил Афанасьевич",
                                                         "2015", "Эксклюзивная классика", "АСТ", "Москва",
                                                         "Русская литература", "Роман о дьяволе в Москве",
                                                         "821.161.1-31"};
    QTest::newRow("SRU UNIMARC, Ukrainian") << "sru" << "sru_unimarc_9789660354128.xml" << "9789660354128"
                                            << QStringList{"Кобзар: вибрані твори", "Шевченко, Тарас Григорович",
                                                           "2012", "Бібліотека української класики", "Дніпро", "Київ",
                                                           "Поезія", "Збірка поезій", "821.161.2-1"};
}

void TestIsbn::mappingPerSource()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(QString, isbn);
    QFETCH(QStringList, expected);
    // read() parses the recorded bytes directly, with no network, and the ISBN asked for is the
    // one the file describes.
    const SourceAnswer answer = source(kind)->read(LoopbackServer::answer(file), isbn);
    QCOMPARE(answer.kind, SourceAnswer::Kind::Found);
    // fitted() without a charset is expected to give the Windows-1251 rows of the table, cut to
    // the column widths.
    QCOMPARE(fields(RecordMapping::fitted(answer.record)), expected);
    // A Unicode library keeps the letters Windows-1251 lacks; the widths are the same.
    const QStringList unicode =
        fields(RecordMapping::fitted(answer.record, ConnectionCharset::fromLcCtype(QStringLiteral("UTF8"))));
    // Only the Google row lost a letter in Windows-1251, so only its author is compared in the
    // Unicode fitting; the others must match the table unchanged.
    if (kind == QLatin1String("google"))
        QCOMPARE(unicode.value(1), QStringLiteral("Fëdor Dostoevskij"));
    else
        QCOMPARE(unicode, expected);
}

void TestIsbn::answersThatAreNotTheBook_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<SourceAnswer::Kind>("expected");
    using K = SourceAnswer::Kind;
    QTest::newRow("Open Library: nothing") << "openlibrary" << "openlibrary_empty.json" << K::NotFound;
    QTest::newRow("Open Library: another book") << "openlibrary" << "openlibrary_9780140449136.json" << K::OtherIsbn;
    QTest::newRow("Open Library: garbage") << "openlibrary" << "garbage.html" << K::Garbage;
    QTest::newRow("Google: nothing") << "google" << "google_none.json" << K::NotFound;
    QTest::newRow("Google: another ISBN") << "google" << "google_other.json" << K::OtherIsbn;
    QTest::newRow("Google: garbage") << "google" << "garbage.html" << K::Garbage;
    QTest::newRow("SRU: no records") << "sru" << "sru_zero.xml" << K::NotFound;
    QTest::newRow("SRU: another ISBN") << "sru" << "sru_other.xml" << K::OtherIsbn;
    QTest::newRow("SRU: garbage") << "sru" << "garbage.html" << K::Garbage;
    QTest::newRow("SRU: JSON instead") << "sru" << "google_none.json" << K::Garbage;
    QTest::newRow("Z39.50: no records") << "z3950" << "z3950_zero.xml" << K::NotFound;
}

void TestIsbn::answersThatAreNotTheBook()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(SourceAnswer::Kind, expected);
    // Asked for a book none of the files describe, except where the answer is empty.
    QCOMPARE(source(kind)->read(LoopbackServer::answer(file), QStringLiteral("9785170906307")).kind, expected);
}

void TestIsbn::sourceListFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(SourceList::fileName());
    // A file that does not exist reads as the default list.
    QCOMPARE(SourceList::read(path), SourceList::defaults());
    SourceList list;
    list.sources = {{SourceSetting::Kind::Sru, true, QStringLiteral("http://каталог.ua:210/db;x")},
                    {SourceSetting::Kind::OpenLibrary, false, QStringLiteral("https://openlibrary.org")}};
    list.googleKey = QStringLiteral("k-1");
    list.timeoutMs = 800;
    // Writing then reading must give back an equal list, including a disabled source, a non-ASCII
    // host and the key and time-out.
    QVERIFY(list.write(path));
    QCOMPARE(SourceList::read(path), list);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is compared byte for byte: one source per line as kind, 1 or 0, address, separated
    // by semicolons, then googlekey= and timeout= lines, all ending in CRLF.
    QCOMPARE(file.readAll(), QByteArray("sru;1;http://\xEA\xE0\xF2\xE0\xEB\xEE\xE3.ua:210/db;x\r\n"
                                        "openlibrary;0;https://openlibrary.org\r\ngooglekey=k-1\r\ntimeout=800\r\n"));
    // Text the code page cannot hold is refused, not written changed.
    list.googleKey = QStringLiteral("ключ\u4e2d");
    // A failed write must leave the file as it was, which the following read checks through the
    // old key.
    QVERIFY(!list.write(path));
    QCOMPARE(SourceList::read(path).googleKey, QStringLiteral("k-1"));
}

void TestIsbn::lookupGoesOnToTheNextSource_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("file"); // empty: the first catalogue never answers
    QTest::addColumn<IsbnLookup::SourceResult>("firstResult");
    using R = IsbnLookup::SourceResult;
    QTest::newRow("time-out") << 200 << "" << R::TimedOut;
    QTest::newRow("garbage") << 200 << "garbage.html" << R::Garbage;
    QTest::newRow("another ISBN") << 200 << "google_other.json" << R::OtherIsbn;
    QTest::newRow("not found") << 200 << "google_none.json" << R::NotFound;
    QTest::newRow("server error") << 500 << "garbage.html" << R::HttpError;
}

void TestIsbn::lookupGoesOnToTheNextSource()
{
    QFETCH(int, status);
    QFETCH(QString, file);
    QFETCH(IsbnLookup::SourceResult, firstResult);
    LoopbackServer server;
    if (file.isEmpty())
        server.setRoute(QStringLiteral("/gb"), [](const QString &) { return LoopbackServer::Reply{200, {}, true}; });
    else
        server.serveFile(QStringLiteral("/gb"), file, status);
    server.serveFile(QStringLiteral("/sru"), QStringLiteral("sru_marc21_9785170906307.xml"));
    IsbnLookup lookup;
    // A 300 ms time-out keeps the hanging row short; the 10 s wait leaves room for both
    // catalogues.
    lookup.setSources(loopbackList(server, {QStringLiteral("/gb"), QStringLiteral("/sru")}, 300));
    QSignalSpy answered(&lookup, &IsbnLookup::sourceAnswered);
    QSignalSpy found(&lookup, &IsbnLookup::found);
    lookup.start(QStringLiteral("9785170906307"));
    QVERIFY(found.wait(10000));
    // The first sourceAnswered signal belongs to the /gb catalogue, and its second argument must
    // be the row's result.
    QCOMPARE(answered.first().at(1).value<IsbnLookup::SourceResult>(), firstResult);
    QCOMPARE(found.first().at(0).value<BookRecord>().author, QStringLiteral("Булгаков, Михаил Афанасьевич"));
    QCOMPARE(found.first().at(1).toString(), QStringLiteral("SRU 127.0.0.1"));
    // The third argument of found is expected to be 1 here, where the second catalogue of the list
    // gave the record.
    QCOMPARE(found.first().at(2).toInt(), 1);
    // The SRU query may reach the server with its equals sign percent-encoded or not.
    QVERIFY(server.requests().last().contains(QLatin1String("bath.isbn%3D9785170906307")) ||
            server.requests().last().contains(QLatin1String("bath.isbn=9785170906307")));
}

void TestIsbn::lookupOfflineAndStop()
{
    LoopbackServer server;
    // The port is read before closing, so connections to it are refused at once and both sources
    // fail, which the lookup reports as Offline.
    const quint16 closedPort = server.serverPort();
    server.close(); // nothing listens there any more: the catalogues cannot be reached
    SourceList list;
    list.sources = {{SourceSetting::Kind::OpenLibrary, true, QStringLiteral("http://127.0.0.1:%1").arg(closedPort)},
                    {SourceSetting::Kind::Sru, true, QStringLiteral("http://127.0.0.1:%1/sru").arg(closedPort)}};
    IsbnLookup lookup;
    lookup.setSources(list);
    QSignalSpy without(&lookup, &IsbnLookup::finishedWithout);
    lookup.start(QStringLiteral("9780140449136"));
    QVERIFY(without.wait(10000));
    QCOMPARE(without.first().at(0).value<IsbnLookup::Outcome>(), IsbnLookup::Outcome::Offline);

    // Stop drops the request under way and says so once.
    LoopbackServer hanging;
    hanging.setRoute(QStringLiteral("/ol"), [](const QString &) { return LoopbackServer::Reply{200, {}, true}; });
    lookup.setSources(loopbackList(hanging, {QStringLiteral("/ol")}));
    without.clear();
    lookup.start(QStringLiteral("9780140449136"));
    // Waiting until the server has the request makes stop() cancel a request in flight rather than
    // one not yet sent.
    QTRY_COMPARE(hanging.requests().size(), 1);
    lookup.stop();
    // finishedWithout must already have been emitted, exactly once, when stop() returns.
    QCOMPARE(without.size(), 1);
    QCOMPARE(without.first().at(0).value<IsbnLookup::Outcome>(), IsbnLookup::Outcome::Stopped);
    QVERIFY(!lookup.running());
}

void TestIsbn::hugeAnswerIsCutOff_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("endless"); // otherwise it states a length of 1.5 GB
    // Three sources times two ways of being huge give six rows.
    for (const bool endless : {true, false}) {
        const char *how = endless ? "endless body" : "states 1.5 GB";
        QTest::addRow("Open Library, %s", how) << "/ol" << "Open Library" << endless;
        QTest::addRow("Google Books, %s", how) << "/gb" << "Google Books" << endless;
        QTest::addRow("SRU, %s", how) << "/sru" << "SRU 127.0.0.1" << endless;
    }
}

// A catalogue whose answer never ends, or says it is huge, is cut off at the size limit: the
// lookup's memory stays bounded, the connection is closed, and the next catalogue is asked.
void TestIsbn::hugeAnswerIsCutOff()
{
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    QFETCH(bool, endless);
    LoopbackServer server;
    server.setRoute(prefix, [endless](const QString &) {
        // The body starts a JSON object that never closes: endless replies follow it with blanks,
        // the other kind keeps the connection open after it.
        LoopbackServer::Reply reply{200, "{\"ISBN:9785170906307\": {\"title\": \""};
        reply.endless = endless;
        // The stated 1.5 GB is never sent; only the header's promise can make the lookup stop
        // before the time-out.
        reply.statedLength = endless ? -1 : 1500000000;
        return reply;
    });
    server.serveFile(QStringLiteral("/good"), QStringLiteral("sru_marc21_9785170906307.xml"));
    IsbnLookup lookup;
    // A generous time-out: the size limit, not the clock, ends the answer.
    lookup.setSources(loopbackList(server, {prefix, QStringLiteral("/good")}, 600000));
    QSignalSpy answered(&lookup, &IsbnLookup::sourceAnswered);
    QSignalSpy found(&lookup, &IsbnLookup::found);
    // The peak memory is counted from here (writing 5 resets it).
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // The peak is checked only if this write succeeded.
    const bool peakReset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();
    const qint64 before = memoryKb("VmRSS");
    lookup.start(QStringLiteral("9785170906307"));
    QVERIFY(found.wait(60000));
    QCOMPARE(answered.first().at(0).toString(), name);
    QCOMPARE(answered.first().at(1).value<IsbnLookup::SourceResult>(), IsbnLookup::SourceResult::TooLarge);
    QCOMPARE(IsbnTexts::sourceLine(QStringLiteral("9785170906307"), name, IsbnLookup::SourceResult::TooLarge),
             QStringLiteral("ISBN 9785170906307, %1: an answer larger than 2 MB, cut off and ignored").arg(name));
    // The lookup must close its end; the server's count falls to 0 only once its sockets are
    // destroyed.
    QTRY_COMPARE(server.openConnections(), 0);
    // What was sent is the limit and what the system's socket buffers took, not a stream to the end.
    QVERIFY2(server.sentBytes() < LimitedReply::kMaxBytes + 32 * 1024 * 1024, qPrintable(QString::number(server.sentBytes())));
    if (peakReset)
        QVERIFY2(memoryKb("VmHWM") - before < 64 * 1024,
                 qPrintable(QStringLiteral("grew by %1 kB").arg(memoryKb("VmHWM") - before)));
}

void TestIsbn::coverAddressIsChecked_data()
{
    QTest::addColumn<QString>("catalogue"); // the catalogue's host
    QTest::addColumn<QString>("first");     // where the cover is asked for
    QTest::addColumn<bool>("fetched");
    // "near": the catalogue's own loopback server; "far": a server on another loopback address.
    QTest::newRow("on the catalogue's host") << "127.0.0.1" << "near/cover.png" << true;
    QTest::newRow("redirected within the catalogue's host") << "127.0.0.1" << "near/to-near" << true;
    QTest::newRow("another loopback address") << "127.0.0.1" << "far/cover.png" << false;
    QTest::newRow("redirected to another loopback address") << "127.0.0.1" << "near/to-far" << false;
    // The catalogue host here is not loopback, so even this machine's own server must not be
    // asked.
    QTest::newRow("catalogue elsewhere, cover on this machine") << "203.0.113.7" << "near/cover.png" << false;
    QTest::newRow("named localhost, catalogue elsewhere") << "203.0.113.7" << "localhost/cover.png" << false;
    QTest::newRow("not http") << "127.0.0.1" << "file:///etc/passwd" << false;
}

// A catalogue's answer cannot make the program ask this machine or the local network for a
// "cover", neither at once nor through a redirect, unless the catalogue itself is there.
void TestIsbn::coverAddressIsChecked()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, first);
    QFETCH(bool, fetched);
    LoopbackServer near;
    // A second loopback address gives a server that is local but not the catalogue's host; if it
    // cannot listen the test fails rather than skips.
    LoopbackServer far(nullptr, QHostAddress(QStringLiteral("127.0.0.2")));
    QVERIFY2(far.isListening(), "no loopback address 127.0.0.2 here");
    const QByteArray png = pngPicture();
    for (LoopbackServer *server : {&near, &far})
        server->setRoute(QStringLiteral("/cover.png"), [png](const QString &) { return LoopbackServer::Reply{200, png}; });
    // Builds a route that answers 302 with the given address as Location.
    const auto redirect = [](const QString &to) {
        return [to](const QString &) {
            LoopbackServer::Reply reply{302, {}};
            reply.location = to.toLatin1();
            return reply;
        };
    };
    near.setRoute(QStringLiteral("/to-near"), redirect(near.base(QStringLiteral("/cover.png"))));
    near.setRoute(QStringLiteral("/to-far"), redirect(far.base(QStringLiteral("/cover.png"))));
    QString url = first;
    url.replace(QLatin1String("near/"), near.base(QStringLiteral("/")))
        .replace(QLatin1String("far/"), far.base(QStringLiteral("/")))
        .replace(QLatin1String("localhost/"), QStringLiteral("http://localhost:%1/").arg(near.serverPort()));
    CoverFetch fetch;
    QSignalSpy got(&fetch, &CoverFetch::fetched);
    QSignalSpy failed(&fetch, &CoverFetch::failed);
    // The second argument is the host of the catalogue whose answer named the cover.
    fetch.fetch(url, catalogue);
    // Exactly one of the two signals must come.
    QTRY_VERIFY_WITH_TIMEOUT(got.size() + failed.size() == 1, 20000);
    QCOMPARE(got.size(), fetched ? 1 : 0);
    QVERIFY(!fetch.running());
    if (fetched)
        QCOMPARE(got.first().at(0).toByteArray(), png);
    // The far server must never have been asked for the cover, directly or through the redirect.
    QVERIFY(!far.requests().contains(QStringLiteral("/cover.png")));
    // With a catalogue elsewhere, near must see no request at all, not even one refused
    // afterwards.
    if (catalogue != QLatin1String("127.0.0.1"))
        QVERIFY(near.requests().isEmpty());
}

// A picture sent a byte at a time keeps no connection open past the time limit.
void TestIsbn::coverTimeLimitIsOnTheWholeTransfer()
{
    LoopbackServer server;
    // About 2100 bytes at one per 100 ms would take over three and a half minutes, far past the
    // fetch's limit.
    const QByteArray png = pngPicture() + QByteArray(2000, '\0'); // at a byte in 0.1 s: 20 s and more
    server.setRoute(QStringLiteral("/cover.png"), [png](const QString &) {
        LoopbackServer::Reply reply{200, png};
        reply.trickleMs = 100;
        return reply;
    });
    CoverFetch fetch;
    QSignalSpy failed(&fetch, &CoverFetch::failed);
    fetch.fetch(server.base(QStringLiteral("/cover.png")), QStringLiteral("127.0.0.1"));
    // Twice the limit plus 10 s leaves time for the failure to arrive.
    QVERIFY(failed.wait(2 * CoverFetch::kTimeoutMs + 10000));
    QVERIFY(!fetch.running());
    QTRY_COMPARE(server.openConnections(), 0);
    // Fewer bytes than the picture proves the transfer was cut, not finished slowly.
    QVERIFY(server.sentBytes() < png.size());
}

void TestIsbn::localAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("local");
    // Loopback, unspecified, private, link-local, shared, unique local, multicast, broadcast and
    // IPv4-mapped local addresses all count as local.
    for (const char *a : {"127.0.0.1", "127.3.2.1", "::1", "0.0.0.0", "::", "10.1.2.3", "172.16.0.1", "172.31.255.254",
                          "192.168.1.1", "169.254.169.254", "100.64.0.1", "fe80::1", "fd12:3456::1", "::ffff:127.0.0.1",
                          "::ffff:192.168.0.1", "224.0.0.1", "255.255.255.255"})
        QTest::newRow(a) << a << true;
    for (const char *a : {"93.184.216.34", "172.32.0.1", "8.8.8.8", "2a00:1450:4001:80b::200e", "::ffff:8.8.8.8"})
        QTest::newRow(a) << a << false;
}

void TestIsbn::localAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, local);
    QCOMPARE(CoverFetch::isLocal(QHostAddress(address)), local);
}

void TestIsbn::controlCharactersLeaveTheRecord_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept");
    QTest::newRow("ESC sequence, BEL, NUL, BS, DEL")
        << QStringLiteral("Crime\x1b[31m and\a Pun%1ish\bment\x7f").arg(QChar(0)) << QStringLiteral("Crime[31m and Punishment");
    QTest::newRow("C1 controls") << QStringLiteral("Dead\u0090 Souls\u009b") << QStringLiteral("Dead Souls");
    QTest::newRow("tab and line ends become blanks") << QStringLiteral("War\tand\r\nPeace") << QStringLiteral("War and Peace");
    QTest::newRow("right-to-left override") << QStringLiteral("\u202Eevil\u202C title") << QStringLiteral("evil title");
    QTest::newRow("direction marks and isolates")
        << QStringLiteral("\u2067a\u2069 \u200Fb\u200E \u061Cc \u202Ad\u202B") << QStringLiteral("a b c d");
    // Removing the two BELs leaves two blanks side by side, which must become one.
    QTest::newRow("a blank left between two removed") << QStringLiteral("a \a\a b") << QStringLiteral("a b");
}

// Control and direction characters a catalogue sends never reach the add window.
void TestIsbn::controlCharactersLeaveTheRecord()
{
    QFETCH(QString, given);
    QFETCH(QString, kept);
    BookRecord record;
    record.title = given;
    record.description = given;
    // Both connection charsets must give the same cleaned text in title and description.
    for (const char *lcCtype : {"WIN1251", "UTF8"}) {
        const BookRecord fitted = RecordMapping::fitted(record, ConnectionCharset::fromLcCtype(QLatin1String(lcCtype)));
        QCOMPARE(fitted.title, kept);
        QCOMPARE(fitted.description, kept);
    }
}

// A Z39.50 server program started on a free loopback port, which it answers on when this returns.
quint16 startZ3950Server(QProcess &server, const QString &program)
{
    // The probe takes a free port and releases it when its scope ends, so the program can bind it.
    quint16 port = 0;
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return 0;
        port = probe.serverPort();
    }
    server.start(program, {QStringLiteral("tcp:127.0.0.1:%1").arg(port)});
    if (!server.waitForStarted())
        return 0;
    QDeadlineTimer deadline(10000);
    // Connects repeatedly, waiting up to 200 ms each time plus a 20 ms pause, until the program
    // answers or 10 s pass; 0 means failure.
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200))
            return port;
        QThread::msleep(20);
    }
    return 0;
}

void TestIsbn::z3950AgainstYazTestServer()
{
    const QString ztest = QStandardPaths::findExecutable(QStringLiteral("yaz-ztest"));
    // Skipped rather than failed where the test program is not installed.
    if (ztest.isEmpty())
        QSKIP("yaz-ztest (Debian package yaz, from scripts/install-deps) is not installed");
    QProcess server;
    const quint16 port = startZ3950Server(server, ztest);
    QVERIFY(port != 0);
    // The test server answers every search with its sample MARC 21 record, which carries no ISBN.
    const Z3950Source source(QStringLiteral("127.0.0.1:%1/Default").arg(port));
    QCOMPARE(source.name(), QStringLiteral("Z39.50 127.0.0.1"));
    // fetch() blocks for up to 5000 ms and returns the raw records, which read() then parses.
    const QByteArray records = source.fetch(QStringLiteral("9780140449136"), 5000);
    const SourceAnswer answer = source.read(records, QStringLiteral("9780140449136"));
    QCOMPARE(answer.kind, SourceAnswer::Kind::Found);
    const BookRecord book = RecordMapping::fitted(answer.record);
    QCOMPARE(book.title, QStringLiteral("How to program a computer"));
    QCOMPARE(book.author, QStringLiteral("Jack Collins"));

    // Through a lookup: the blocking search runs in a worker, the window's thread only waits for signals.
    SourceList list;
    list.sources = {{SourceSetting::Kind::Z3950, true, QStringLiteral("127.0.0.1:%1/Default").arg(port)}};
    list.timeoutMs = 3000;
    IsbnLookup lookup;
    lookup.setSources(list);
    QSignalSpy found(&lookup, &IsbnLookup::found);
    QSignalSpy without(&lookup, &IsbnLookup::finishedWithout);
    lookup.start(QStringLiteral("9780140449136"));
    // start() returns at once while the search runs elsewhere, so running() is already true.
    QVERIFY(lookup.running());
    QVERIFY(found.wait(10000));
    QCOMPARE(found.first().at(1).toString(), QStringLiteral("Z39.50 127.0.0.1"));

    server.kill();
    server.waitForFinished();
    // Nobody there any more.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, source.fetch(QStringLiteral("9780140449136"), 2000));
    // The same lookup is started again after its earlier search finished, now reaching nobody.
    lookup.start(QStringLiteral("9780140449136"));
    QVERIFY(without.wait(10000));
    QCOMPARE(without.first().at(0).value<IsbnLookup::Outcome>(), IsbnLookup::Outcome::Offline);
}

void TestIsbn::ean13FromGeneratedPictures_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QString>("digits");
    const QString book = QStringLiteral("9780140449136");
    QTest::newRow("clean") << drawEan13(book, 3) << book;
    QTest::newRow("photo, turned 4 degrees") << photographed(drawEan13(QStringLiteral("9785170906307"), 4), 4)
                                             << QStringLiteral("9785170906307");
    QImage upsideDown = drawEan13(QStringLiteral("9789660354128"), 3).transformed(QTransform().rotate(180));
    QTest::newRow("upside down") << upsideDown << QStringLiteral("9789660354128");
    QImage blank(300, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // A blank picture and a null picture both must give an empty string.
    QTest::newRow("no barcode") << blank << QString();
    QTest::newRow("not a picture") << QImage() << QString();
}

void TestIsbn::ean13FromGeneratedPictures()
{
    QFETCH(QImage, picture);
    QFETCH(QString, digits);
    // Through a real file, as a photo is opened.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    // A null picture is not saved, so the reader gets a path to a file that does not exist; others
    // go through lossy JPEG at quality 90.
    if (!picture.isNull())
        QVERIFY(picture.save(path, "JPG", 90));
    QCOMPARE(BarcodeImage::readEan13(path), digits);
}

void TestIsbn::z3950UnimarcInItsOwnCharacterSet_data()
{
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<QString>("charset"); // as field 100 names it
    QTest::addColumn<QStringList>("fields"); // title, author, place, publisher, year, class
    QTest::newRow("UTF-8, Ukrainian") << "9789660354128" << "utf-8"
                                      << QStringList{"Кобзар", "Шевченко, Тарас", "Київ", "Дніпро", "2012", "821.161.2-1"};
    QTest::newRow("Windows-1251, Russian")
        << "9785170906307" << "windows-1251"
        << QStringList{"Мастер и Маргарита", "Булгаков, Михаил", "Москва", "АСТ", "2015", "821.161.1-31"};
    QTest::newRow("ISO 5426, Polish") << "9788373271005" << "iso5426"
                                      << QStringList{"Pan Tadeusz", "Mickiewicz, Adam", "Gdańsk",
                                                     "Wydawnictwo Morskie", "2010", "821.162.1-1"};
}

// UNIMARC records as ISO 2709 over Z39.50, each decoded from the character set it names.
void TestIsbn::z3950UnimarcInItsOwnCharacterSet()
{
    QFETCH(QString, isbn);
    QFETCH(QString, charset);
    QFETCH(QStringList, fields);
    const QByteArray recorded = LoopbackServer::answer(QStringLiteral("z3950_unimarc_%1.mrc").arg(isbn));
    // The charset named in the recording is read before any network use, compared as Latin-1 text.
    QCOMPARE(QString::fromLatin1(Z3950Source::unimarcCharset(recorded)), charset);

    QProcess server;
    // UNIMARC_ZTEST names the server program from the build; the port is 0 if it did not start.
    const quint16 port = startZ3950Server(server, QStringLiteral(UNIMARC_ZTEST));
    QVERIFY(port != 0);
    const Z3950Source source(QStringLiteral("127.0.0.1:%1/Default").arg(port), Z3950Source::Syntax::Unimarc);
    QCOMPARE(source.name(), QStringLiteral("Z39.50 UNIMARC 127.0.0.1"));
    const SourceAnswer answer = source.read(source.fetch(isbn, 5000), isbn);
    QCOMPARE(answer.kind, SourceAnswer::Kind::Found);
    // UTF-8 fitting keeps letters such as the Polish ń that a Windows-1251 fitting could not hold.
    const BookRecord book = RecordMapping::fitted(answer.record, ConnectionCharset::fromLcCtype(QStringLiteral("UTF8")));
    QCOMPARE((QStringList{book.title, book.author, book.place, book.publisher, book.year, book.clas}), fields);
    QVERIFY(book.isbns.contains(isbn));
    // A book the catalogue does not have.
    QCOMPARE(source.read(source.fetch(QStringLiteral("9780140449136"), 5000), QStringLiteral("9780140449136")).kind,
             SourceAnswer::Kind::NotFound);

    // Chosen in the list of catalogues, as the settings window keeps it.
    SourceList list;
    // The list goes through a file and back so that the UNIMARC kind must survive the file format
    // before the lookup uses it.
    list.sources = {{SourceSetting::Kind::Z3950Unimarc, true, QStringLiteral("127.0.0.1:%1/Default").arg(port)}};
    QTemporaryDir dir;
    const QString file = dir.filePath(SourceList::fileName());
    QVERIFY(list.write(file));
    IsbnLookup lookup;
    lookup.setSources(SourceList::read(file));
    // Without this the lookup would fit records to its default charset.
    lookup.setLibraryCharset(ConnectionCharset::fromLcCtype(QStringLiteral("UTF8")));
    QSignalSpy found(&lookup, &IsbnLookup::found);
    lookup.start(isbn);
    QVERIFY(found.wait(10000));
    QCOMPARE(found.first().at(0).value<BookRecord>().title, fields.first());
    // The server process is killed explicitly so it does not outlive the test.
    server.kill();
    server.waitForFinished();
}

QTEST_MAIN(TestIsbn)
#include "tst_isbn.moc"
