/*
 * Turns one decoded file row into the values of a book, or into a reason to turn it away, and
 * words the counts and reasons for the report. check reads each mapped field, normalises the year,
 * fills or lists empty obligatory fields, cuts values to width and tests whether they can be
 * encoded, then appends the ISBN. The Tally passed in gathers blank rows, rejections and cut
 * counts across calls. plan runs check over a whole list, and insertStatement and parameters turn
 * accepted values into one parameterised insert.
 */
#include "BookImport.h"

#include "Isbn.h"
#include "LangStr.h"

namespace
{

using namespace BookColumns;

// Reached only for obligatory fields (title, author, year, publisher, genre), and only when
// fillEmpty is set.
QString substitute(int field, const BookImport::Options &options)
{
    switch (field) {
    case Title:
        return options.unknownWord;
    case Year:
        return QStringLiteral("0000");
    default:
        return options.noneWord;
    }
}

QString labels(const QStringList &keys)
{
    QStringList texts;
    for (const QString &key : keys)
        texts << LangStr(key);
    return texts.join(QLatin1String(", "));
}

} // namespace

void BookImport::Tally::reject(const Rejected &r)
{
    // The count goes on past kListed so that report can say how many rows were left unlisted.
    if (rejected.size() < kListed)
        rejected << r;
    ++rejectedCount;
}

std::optional<QStringList> BookImport::check(const Csv::Record &row, const QList<int> &mapping,
                                             const Options &options, const TextCheck &encodable, Tally &tally)
{
    QStringList values, missing, unencodable;
    bool badYear = false, blank = true;
    int cut = 0;
    const auto valueOf = [&](int field) {
        // A field mapped to -1, or missing from a short mapping, gives an empty value. A column
        // past the end of the row hands an empty string to fromSpreadsheetSafe.
        const int source = mapping.value(field, -1);
        return source >= 0 ? Csv::fromSpreadsheetSafe(row.fields.value(source)).trimmed() : QString();
    };
    for (int field = 0; field < kBookFieldCount; ++field) {
        QString value = valueOf(field);
        blank = blank && value.isEmpty();
        if (field == Year && !value.isEmpty()) {
            bool isNumber = false;
            // A year that does not parse sets badYear and leaves the value "0". One that parses is
            // rewritten, so "0042" becomes "42".
            const int year = value.toInt(&isNumber);
            badYear = !isNumber;
            value = QString::number(year);
        }
        if (value.isEmpty() && column(field).obligatory) {
            if (options.fillEmpty)
                value = substitute(field, options);
            else
                missing << QString::fromLatin1(column(field).labelKey);
        }
        // Year has width 4, so "12345" is kept as "1234". Cuts reach the tally only once the whole
        // row is accepted.
        if (value.size() > column(field).width) {
            value.truncate(column(field).width);
            ++cut;
        }
        // Tested after the cut, so only characters that would actually be stored count.
        if (!encodable(value))
            unencodable << QString::fromLatin1(column(field).labelKey);
        values << value;
    }
    // The ISBN as the add window reads it: hyphens and blanks aside, an ISBN-10 kept as ISBN-13.
    const QString typedIsbn = valueOf(BookColumns::Isbn);
    const ::Isbn::Checked isbn = ::Isbn::check(typedIsbn);
    blank = blank && typedIsbn.isEmpty();
    // Appended after the nine book fields, at index Isbn. An empty typed ISBN is let through below
    // by the Empty case.
    values << isbn.isbn13;
    // Only the first problem is recorded, in this order: blank row, missing fields, bad year, bad
    // ISBN, unencodable text.
    if (blank)
        ++tally.blankRows;
    else if (!missing.isEmpty())
        tally.reject({row.line, Problem::MissingFields, missing});
    else if (badYear)
        tally.reject({row.line, Problem::BadYear, {QStringLiteral("lyear")}});
    else if (!isbn.ok() && isbn.problem != ::Isbn::Problem::Empty)
        tally.reject({row.line, Problem::BadIsbn, {::Isbn::problemKey(isbn.problem)}});
    else if (!unencodable.isEmpty())
        tally.reject({row.line, Problem::Unencodable, unencodable});
    else {
        tally.cutValues += cut;
        return values;
    }
    return std::nullopt;
}

BookImport::Plan BookImport::plan(const QList<Csv::Record> &rows, const QList<int> &mapping, const Options &options,
                                  const TextCheck &encodable)
{
    Plan result;
    for (const Csv::Record &row : rows) {
        // Plan derives from Tally, so the result itself collects the counts and rejections.
        if (const auto values = check(row, mapping, options, encodable, result)) {
            result.rows << *values;
            result.lines << row.line;
        }
    }
    return result;
}

QString BookImport::insertStatement()
{
    QStringList columns, marks;
    for (int field = 0; field < kBookFieldCount; ++field) {
        columns << QString::fromLatin1(column(field).name).toLower();
        marks << QStringLiteral("?");
    }
    // Nine placeholders, from title through clas; the ISBN has no column in BOOK.
    return QStringLiteral("INSERT INTO book (%1) VALUES (%2)")
        .arg(columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

QList<QString> BookImport::parameters(const QStringList &values)
{
    QList<QString> out;
    for (int field = 0; field < kBookFieldCount; ++field) {
        const QString value = values.value(field);
        // An empty optional value becomes a null QString, while an empty obligatory one stays an
        // empty string. Index Isbn is never read.
        out << (value.isEmpty() && !column(field).obligatory ? QString() : value);
    }
    return out;
}

QString BookImport::problemText(const Rejected &rejected)
{
    switch (rejected.problem) {
    case Problem::MissingFields:
        return LangStr(QStringLiteral("cimpempty")) + QLatin1Char(' ') + labels(rejected.labelKeys);
    case Problem::BadYear:
        return LangStr(QStringLiteral("cimpyear"));
    case Problem::BadIsbn:
        // For BadIsbn, the only label key is the fault key returned by the ISBN check.
        return LangStr(QStringLiteral("lisbn")) + QLatin1String(": ") + LangStr(rejected.labelKeys.value(0));
    case Problem::Unencodable:
        return LangStr(QStringLiteral("cimpchars")) + QLatin1Char(' ') + labels(rejected.labelKeys);
    case Problem::WrongEncoding:
        return LangStr(QStringLiteral("cimpmixenc"));
    case Problem::ControlCharacter:
        return LangStr(QStringLiteral("cimpcontrol"));
    }
    return {};
}

QStringList BookImport::report(const Tally &tally, int stored)
{
    QStringList lines;
    lines << LangStr(QStringLiteral("cimpadded")) + QLatin1Char(' ') + QString::number(stored);
    lines << LangStr(QStringLiteral("cimpcut")) + QLatin1Char(' ') + QString::number(tally.cutValues);
    lines << LangStr(QStringLiteral("cimprejected")) + QLatin1Char(' ') + QString::number(tally.rejectedCount);
    for (const Rejected &r : tally.rejected)
        lines << LangStr(QStringLiteral("cimpline")) + QLatin1Char(' ') + QString::number(r.line) +
                     QLatin1String(": ") + problemText(r);
    // With 1500 rejected rows, the report lists the first 1000 and adds one line for the other
    // 500.
    if (tally.rejectedCount > tally.rejected.size())
        lines << LangStr(QStringLiteral("cimpmore")) + QLatin1Char(' ') +
                     QString::number(tally.rejectedCount - tally.rejected.size());
    return lines;
}
