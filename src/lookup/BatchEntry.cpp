/*
 * Keeps the list of scans for a batch entry. Each scan becomes an Item with a key, the typed text,
 * its ISBN-13 and a Result, and lookups report back by list index through found and notFound.
 * nextWaiting hands out the items still Waiting; toStore, checked and statements turn stored items
 * into an INSERT and an ISBN statement each. The list persists in table batch_entry keyed by pos,
 * which is Item::key: kSaveSql with saveParameters writes items, removeSql deletes them, and
 * kLoadSql with restore reads them back.
 */
#include "BatchEntry.h"

#include "BookColumns.h"
#include "BookIsbnTable.h"
#include "Isbn.h"
#include "IsbnStore.h"
#include "LangStr.h"

#include <algorithm>

namespace
{

// The book's fields in the order of BookColumns::Field, as an import row.
QStringList fieldsOf(const BookRecord &b)
{
    return {b.title, b.author, b.year, b.seria, b.publisher, b.place, b.genre, b.description, b.clas};
}

// The pointers follow the same order as fieldsOf, so field must be below the nine entries.
QString &fieldOf(BookRecord &b, int field)
{
    QString *fields[] = {&b.title, &b.author, &b.year,        &b.seria, &b.publisher,
                         &b.place, &b.genre,  &b.description, &b.clas};
    return *fields[field];
}

const char *const kNotFoundKey = "cisbnnone";
const char *const kOfflineKey = "cisbnoffline";
constexpr int kTypedLength = 17; // as the scan box takes it

// Why a scan is no ISBN.
QString refusal(Isbn::Problem problem)
{
    // An empty scan is reported as a wrong character rather than as an empty field.
    return LangStr(problem == Isbn::Problem::Empty ? QStringLiteral("cisbnchar") : Isbn::problemKey(problem));
}

} // namespace

BatchEntry::BatchEntry(OwnerOf ownerOf) : m_ownerOf(std::move(ownerOf)) {}

bool BatchEntry::markOwned(Item &item) const
{
    // An earlier item with the same ISBN that was not refused wins. The note gives its position
    // counted from 1, so a repeat of the third scan shows 3, and the library is not asked.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].isbn13 == item.isbn13 && m_items[i].result != Result::Refused) {
            item.result = Result::Owned;
            item.note = LangStr(QStringLiteral("cbatchtwice")).arg(i + 1);
            return true;
        }
    // With no ownerOf function or an empty answer the item counts as not owned, and its result is
    // left unchanged.
    const QString owner = m_ownerOf ? m_ownerOf(item.isbn13) : QString();
    if (owner.isEmpty())
        return false;
    item.result = Result::Owned;
    item.note = owner;
    return true;
}

int BatchEntry::scan(const QString &typed)
{
    Item item;
    item.typed = typed.trimmed();
    // The key is at least one above every key in the list, e.g. keys 0, 1 and 5 give at least 6,
    // so pos values of removed rows are not taken by new scans.
    for (const Item &other : m_items)
        item.key = qMax(item.key, other.key + 1);
    const Isbn::Checked checked = Isbn::check(typed);
    if (!checked.ok()) {
        item.result = Result::Refused;
        item.note = refusal(checked.problem);
    } else {
        item.isbn13 = checked.isbn13;
        markOwned(item);
    }
    m_items.append(item);
    // The returned index is the one a lookup passes back to found or notFound.
    return static_cast<int>(m_items.size() - 1);
}

void BatchEntry::found(int index, const BookRecord &book, const QString &source)
{
    Item &item = m_items[index];
    item.result = Result::Found;
    BookRecord merged = book;
    // Fields the item already holds (from restore) win over the found book's, so only empty fields
    // are filled from the lookup.
    for (int field = 0; field < BookColumns::kBookFieldCount; ++field)
        if (!fieldOf(item.book, field).isEmpty())
            fieldOf(merged, field) = fieldOf(item.book, field);
    item.book = merged;
    item.note = source;
    // A found book is marked for storing, and its source name is kept as the note.
    item.store = true;
}

void BatchEntry::notFound(int index, const QString &why, bool offline)
{
    Item &item = m_items[index];
    item.result = offline ? Result::Offline : Result::NotFound;
    item.note = why;
}

QList<int> BatchEntry::lookUpAgain()
{
    QList<int> again;
    // NotFound and Offline items go back to Waiting with their notes cleared; their indexes are
    // returned for a new lookup.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].result == Result::NotFound || m_items[i].result == Result::Offline) {
            m_items[i].result = Result::Waiting;
            m_items[i].note.clear();
            again << static_cast<int>(i);
        }
    return again;
}

void BatchEntry::remove(const QList<int> &indexes)
{
    // Items are removed from the back, so earlier indexes still name the same items; this needs
    // indexes in ascending order without repeats.
    for (qsizetype i = indexes.size() - 1; i >= 0; --i)
        m_items.removeAt(indexes.at(i));
}

int BatchEntry::nextWaiting() const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].result == Result::Waiting)
            return static_cast<int>(i);
    return -1;
}

QList<int> BatchEntry::toStore() const
{
    QList<int> result;
    // The store flag alone is not enough: refused items and items still waiting are never stored.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].store && m_items[i].result != Result::Refused && m_items[i].result != Result::Waiting)
            result << static_cast<int>(i);
    return result;
}

std::optional<QStringList> BatchEntry::checked(int index, const BookImport::Options &options,
                                               const ConnectionCharset &charset, BookImport::Rejected *rejected) const
{
    const Item &item = m_items.at(index);
    // The row is numbered index + 1, its fields are fitted to the charset, and the ISBN-13 is
    // appended as the last column; inOrder maps each column to itself.
    const Csv::Record row{index + 1, fieldsOf(RecordMapping::fitted(item.book, charset)) << item.isbn13};
    QList<int> inOrder;
    for (int field = 0; field < BookColumns::FieldCount; ++field)
        inOrder << field;
    BookImport::Tally tally;
    const std::optional<QStringList> values = BookImport::check(
        row, inOrder, options, [&charset](QStringView text) { return charset.firstUnencodable(text) < 0; }, tally);
    // The rejection reported is the tally's first, or MissingFields for the row when the tally
    // holds none.
    if (!values && rejected)
        *rejected = tally.rejected.value(0, {row.line, BookImport::Problem::MissingFields, {}});
    return values;
}

QString BatchEntry::insertSql(const BookRecord &b)
{
    using IsbnStore::literal;
    // Five columns are always written. The four optional ones are added only when not empty, so a
    // book with only a place gives six columns and six values.
    QString columns = QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre");
    QString values = QStringLiteral(" VALUES (%1, %2, %3, %4, %5")
                         .arg(literal(b.title), literal(b.author), literal(b.year), literal(b.publisher),
                              literal(b.genre));
    const std::pair<const char *, QString> optional[] = {
        {"seria", b.seria}, {"place", b.place}, {"description", b.description}, {"clas", b.clas}};
    for (const auto &[column, value] : optional) {
        if (value.isEmpty())
            continue;
        columns += QStringLiteral(", ") + QLatin1String(column);
        values += QStringLiteral(", ") + literal(value);
    }
    return columns + QLatin1Char(')') + values + QLatin1Char(')');
}

QStringList BatchEntry::statements(int index, const QStringList &values) const
{
    const Item &item = m_items.at(index);
    BookRecord book;
    for (int field = 0; field < BookColumns::kBookFieldCount; ++field)
        fieldOf(book, field) = values.value(field);
    // The values come in field order as checked returned them, and a missing value becomes empty.
    // The source goes with the ISBN only for Found items.
    return {insertSql(book),
            IsbnStore::storeNewestSql(item.isbn13, item.result == Result::Found ? item.note : QString())};
}

const char *const BatchEntry::kLoadSql =
    "SELECT pos, typed, isbn, result, source, to_store, title, author, iyear, seria, publisher, place, genre, "
    "description, clas FROM batch_entry ORDER BY pos";
const char *const BatchEntry::kSaveSql =
    "UPDATE OR INSERT INTO batch_entry (pos, typed, isbn, result, source, to_store, title, author, iyear, seria, "
    "publisher, place, genre, description, clas) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) MATCHING (pos)";

QStringList BatchEntry::removeSql(const QList<int> &indexes) const
{
    // Keys are deleted in chunks: 1200 indexes give three DELETE statements, of 500, 500 and 200
    // keys.
    constexpr int kPerStatement = 500; // well below the engine's limit on an IN list
    QStringList statements;
    for (qsizetype first = 0; first < indexes.size(); first += kPerStatement) {
        QStringList keys;
        for (const int i : indexes.mid(first, kPerStatement))
            keys << QString::number(m_items.at(i).key);
        statements << QStringLiteral("DELETE FROM batch_entry WHERE pos IN (%1)").arg(keys.join(QStringLiteral(", ")));
    }
    return statements;
}

QList<QString> BatchEntry::saveParameters(const Item &item)
{
    const BookRecord fitted = RecordMapping::fitted(item.book);
    // The order matches kSaveSql's parameters: pos, typed text cut to 17 characters, ISBN, result
    // as a number, source only for Found, to_store as 1 or 0, then the nine book fields.
    QList<QString> values{QString::number(item.key),
                          item.typed.left(kTypedLength),
                          item.isbn13,
                          QString::number(static_cast<int>(item.result)),
                          item.result == Result::Found ? item.note.left(BookIsbnTable::kSourceLength) : QString(),
                          item.store ? QStringLiteral("1") : QStringLiteral("0")};
    for (const QString &field : fieldsOf(fitted))
        values << field;
    return values;
}

void BatchEntry::restore(const QList<QVariant> &row)
{
    Item item;
    item.key = row.value(0).toInt();
    item.typed = row.value(1).toString();
    item.isbn13 = row.value(2).toString();
    // A stored number outside the range from 0 to Offline's value is clamped into it before the
    // cast.
    item.result = static_cast<Result>(std::clamp(row.value(3).toInt(), 0, static_cast<int>(Result::Offline)));
    item.store = row.value(5).toInt() != 0;
    for (int field = 0; field < BookColumns::kBookFieldCount; ++field)
        fieldOf(item.book, field) = row.value(6 + field).toString();
    switch (item.result) {
    case Result::Found:
        item.note = row.value(4).toString();
        break;
    case Result::NotFound:
    case Result::Offline:
        // Notes are not stored for these results; they are written anew in the current interface
        // language.
        item.note = LangStr(QLatin1String(item.result == Result::Offline ? kOfflineKey : kNotFoundKey));
        break;
    case Result::Refused:
        // The refusal is worked out again from the typed text.
        item.note = refusal(Isbn::check(item.typed).problem);
        break;
    case Result::Owned:
    case Result::Waiting:
        // Whoever held the ISBN may be gone: asked again.
        item.result = Result::Waiting;
        // Items are checked for ownership again, against the list restored so far and against the
        // library.
        markOwned(item);
        break;
    }
    m_items.append(item);
}
