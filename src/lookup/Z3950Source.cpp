/*
 * Runs one blocking Z39.50 search through YAZ's ZOOM API and returns up to five records as
 * MARCXML, set one after another under a single zoomRecords root; read() hands this to
 * MarcRecord::findIn with the same root name. fetch() holds its ZOOM objects in Zoom, whose
 * destructor frees them on return or on a throw. It checks the connection for errors after
 * connecting, after searching and after reading the records, and throws std::runtime_error with
 * YAZ's message. For UNIMARC, the raw ISO 2709 record is read first so that unimarcCharset() can
 * name the character set YAZ converts from.
 */
#include "Z3950Source.h"

#include "MarcRecord.h"

#include <yaz/zoom.h>

#include <stdexcept>

namespace
{

constexpr int kRecordsRead = 5;
const char *const kRoot = "zoomRecords";

// The ZOOM objects of one search, destroyed whatever happens.
struct Zoom {
    ZOOM_options options = ZOOM_options_create();
    ZOOM_connection connection = nullptr;
    ZOOM_resultset results = nullptr;
    // Freed in reverse order of creation: the result set, then the connection, then the options.
    ~Zoom()
    {
        ZOOM_resultset_destroy(results);
        ZOOM_connection_destroy(connection);
        ZOOM_options_destroy(options);
    }
    void check() const
    {
        const char *message = nullptr;
        const char *info = nullptr;
        // The message and any detail are joined as "message: info"; a null message gives an empty
        // text.
        if (ZOOM_connection_error(connection, &message, &info))
            throw std::runtime_error(std::string(message ? message : "") + (info && *info ? std::string(": ") + info : ""));
    }
};

} // namespace

Z3950Source::Z3950Source(const QString &address, Syntax syntax) : m_syntax(syntax)
{
    // Split at the first '/': "z3950.loc.gov:7090/Voyager" gives host "z3950.loc.gov:7090" and
    // database "Voyager"; without a slash, the database is "Default".
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    m_host = slash < 0 ? address : address.left(slash);
    m_database = slash < 0 ? QStringLiteral("Default") : address.mid(slash + 1);
}

QString Z3950Source::name() const
{
    // host() drops the port, so the name shows only the machine.
    return (m_syntax == Syntax::Unimarc ? QStringLiteral("Z39.50 UNIMARC ") : QStringLiteral("Z39.50 ")) + host();
}

QNetworkRequest Z3950Source::request(const QString &) const
{
    // Never sent: blocking() is true, so IsbnLookup calls fetch() instead, and host() is
    // overridden, so the default that reads request() is not used.
    return QNetworkRequest();
}

QByteArray Z3950Source::fetch(const QString &isbn13, int timeoutMs) const
{
    Zoom zoom;
    // Milliseconds are rounded up to whole seconds, with a minimum of 1: 5000 gives 5, 5001 gives
    // 6 and 0 gives 1.
    const QByteArray timeout = QByteArray::number(qMax(1, (timeoutMs + 999) / 1000));
    const QByteArray database = m_database.toUtf8();
    ZOOM_options_set(zoom.options, "timeout", timeout.constData());
    ZOOM_options_set(zoom.options, "preferredRecordSyntax", m_syntax == Syntax::Unimarc ? "unimarc" : "usmarc");
    ZOOM_options_set(zoom.options, "databaseName", database.constData());
    zoom.connection = ZOOM_connection_create(zoom.options);
    // The port travels in the host string, so none is passed on its own.
    ZOOM_connection_connect(zoom.connection, m_host.toUtf8().constData(), 0);
    zoom.check();
    // The ISBN is digits only, so the query needs no quoting.
    const QByteArray query = "@attr 1=7 " + isbn13.toLatin1();
    zoom.results = ZOOM_connection_search_pqf(zoom.connection, query.constData());
    zoom.check();
    QByteArray document = QByteArray("<") + kRoot + ">";
    const size_t count = qMin<size_t>(ZOOM_resultset_size(zoom.results), kRecordsRead);
    for (size_t i = 0; i < count; ++i) {
        ZOOM_record record = ZOOM_resultset_record(zoom.results, i);
        int length = 0;
        if (!record)
            continue;
        // MARC 21 records are decoded from MARC-8; a UNIMARC record's character set is read from
        // its own field 100.
        const char *charset = "marc8";
        if (m_syntax == Syntax::Unimarc) {
            const char *raw = ZOOM_record_get(record, "raw", &length);
            charset = unimarcCharset(raw ? QByteArray(raw, qMax(length, 0)) : QByteArray());
        }
        // Asks YAZ for MARCXML converted from that character set to UTF-8.
        const QByteArray type = QByteArray("xml; charset=") + charset + ",utf-8";
        const char *xml = ZOOM_record_get(record, type.constData(), &length);
        if (xml && length > 0) {
            QByteArray one(xml, length);
            // Each record's XML declaration is cut so that the records can sit one after another
            // inside the single root.
            if (one.startsWith("<?xml"))
                one = one.mid(one.indexOf("?>") + 2);
            document += one;
        }
    }
    // Catches an error raised while the records were retrieved.
    zoom.check();
    return document + "</" + kRoot + ">";
}

const char *Z3950Source::unimarcCharset(const QByteArray &iso2709)
{
    constexpr char kFieldEnd = '\x1e';
    constexpr int kEntry = 12;
    // The leader's bytes 12-16 give the base address of the data; the 12-byte directory entries
    // start at 24 and end at the field terminator. An entry "100004100123" has tag 100, length 41
    // and start 123, so field 100 is read from base + 123.
    const int base = iso2709.mid(12, 5).toInt();
    QByteArray general;
    for (int at = 24; at + kEntry <= iso2709.size() && iso2709.at(at) != kFieldEnd; at += kEntry) {
        if (iso2709.mid(at, 3) == "100") {
            const int length = iso2709.mid(at + 3, 4).toInt();
            const int start = iso2709.mid(at + 7, 5).toInt();
            general = iso2709.mid(base + start, length);
            break;
        }
    }
    // Two indicators, then "\x1f" "a" and the coded data.
    const QByteArray code = general.mid(4 + 26, 2);
    if (code == "50")
        return "utf-8";
    if (code == "89")
        return "windows-1251";
    if (code == "79")
        return "cp866";
    if (code == "01")
        return "iso-8859-1";
    // Any other code, or none when field 100 is missing or short, gives ISO 5426.
    return "iso5426";
}

SourceAnswer Z3950Source::read(const QByteArray &body, const QString &isbn13) const
{
    return MarcRecord::findIn(body, isbn13, QLatin1String(kRoot));
}
