/*
 * Builds and runs the SQL on the book_isbn table. Text values enter the statements as quoted
 * literals through literal, and ids enter through toInt. Most functions therefore return plain
 * statement strings that run executes or that the query functions open. The two statements on the
 * newest book select it by MAX(id) from book, so they depend on the book's insert coming first.
 * owner falls back to a query without the loans join when the first one fails, and isbnsOf answers
 * in the caller's id order.
 */
#include "IsbnStore.h"

#include "BookIsbnTable.h"
#include "EventConsole.h"
#include "FbError.h"
#include "FbDatabase.h"
#include "FbPrepared.h"
#include "FbQuery.h"
#include "FbTransaction.h"

#include <QHash>

QString IsbnStore::literal(const QString &text)
{
    QString doubled = text;
    // Doubling keeps a quote inside the value from ending the literal: O'Brien becomes 'O''Brien'.
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString IsbnStore::ownerSql(const QString &isbn13, bool withLoans)
{
    // This form has two columns only; owner reads columns 2 and 3 only when withLoans held.
    if (!withLoans)
        return QStringLiteral("SELECT b.id, b.title FROM book_isbn i JOIN book b ON b.id = i.book_id "
                              "WHERE i.isbn = %1 ORDER BY b.id")
            .arg(literal(isbn13));
    // The LEFT JOIN keeps books that are not lent, with null given columns. ORDER BY b.id puts the
    // lowest id first when several books share the ISBN.
    return QStringLiteral("SELECT b.id, b.title, g.given_id, g.given_to FROM book_isbn i JOIN book b ON b.id = "
                          "i.book_id LEFT JOIN given g ON g.given_id = b.id WHERE i.isbn = %1 ORDER BY b.id")
        .arg(literal(isbn13));
}

QString IsbnStore::isbnOfSql(const QString &bookId)
{
    // toInt gives 0 for a non-numeric id, so the statement stays valid; isbnOf and storedOf reject
    // such ids before getting here.
    return QStringLiteral("SELECT isbn FROM book_isbn WHERE book_id = %1").arg(bookId.toInt());
}

const char *const IsbnStore::kStoreNewestSql =
    "INSERT INTO book_isbn (book_id, isbn, source) SELECT MAX(id), ?, ? FROM book";

QString IsbnStore::storeNewestSql(const QString &isbn13, const QString &source)
{
    QString sql = QLatin1String(kStoreNewestSql);
    // Each replace fills the first remaining '?', so the ISBN takes the first placeholder and the
    // source the second.
    sql.replace(sql.indexOf(QLatin1Char('?')), 1, literal(isbn13));
    // The source is cut before quoting, so the length limit counts stored characters and not
    // doubled quotes.
    sql.replace(sql.indexOf(QLatin1Char('?')), 1, literal(source.left(BookIsbnTable::kSourceLength)));
    return sql;
}

QString IsbnStore::setIsbnSql(const QString &bookId, const QString &isbn13)
{
    // An empty ISBN deletes the book's row instead of storing an empty value.
    if (isbn13.isEmpty())
        return QStringLiteral("DELETE FROM book_isbn WHERE book_id = %1").arg(bookId.toInt());
    // MATCHING (book_id) updates the book's existing row or inserts one.
    return QStringLiteral("UPDATE OR INSERT INTO book_isbn (book_id, isbn) VALUES (%1, %2) MATCHING (book_id)")
        .arg(bookId.toInt())
        .arg(literal(isbn13));
}

std::optional<IsbnStore::Owner> IsbnStore::owner(FbDatabase *db, const QString &isbn13)
{
    FbQuery query(db);
    bool withLoans = true;
    // A library without the given table makes the joined query throw FbError, and the plain query
    // is tried next. If that one also fails, the error reaches the caller.
    try {
        query.setSqlText(ownerSql(isbn13, true));
        query.open();
    } catch (const FbError &) {
        withLoans = false;
        query.setSqlText(ownerSql(isbn13, false));
        query.open();
    }
    // Only the first row is read, which is the owner with the lowest id.
    if (query.isEmpty())
        return std::nullopt;
    Owner o;
    o.id = query.value(0, 0).toString();
    o.title = query.value(0, 1).toString();
    if (withLoans) {
        // A book counts as lent when a given row matched, meaning its given_id is not null.
        o.lent = !query.value(0, 2).isNull();
        o.lentTo = query.value(0, 3).toString();
    }
    return o;
}

QString IsbnStore::isbnOf(FbDatabase *db, const QString &bookId)
{
    bool number = false;
    // A non-numeric id returns an empty ISBN without touching the database.
    bookId.toInt(&number);
    if (!number)
        return QString();
    FbQuery query(db);
    query.setSqlText(isbnOfSql(bookId));
    query.open();
    return query.isEmpty() ? QString() : query.value(0, 0).toString();
}

QString IsbnStore::isbnsOfSql(const QList<int> &bookIds)
{
    QStringList ids;
    for (const int id : bookIds)
        ids << QString::number(id);
    return QStringLiteral("SELECT book_id, isbn FROM book_isbn WHERE book_id IN (%1)").arg(ids.join(QLatin1String(", ")));
}

QStringList IsbnStore::isbnsOf(FbDatabase *db, const QList<int> &bookIds)
{
    // An empty list returns early, since IN () would not be valid SQL.
    if (bookIds.isEmpty())
        return {};
    FbQuery query(db);
    query.setSqlText(isbnsOfSql(bookIds));
    query.open();
    query.fetchAll();
    QHash<int, QString> byId;
    // When a book has several rows, the one fetched last wins in the hash.
    for (int row = 0; row < query.fetchedCount(); ++row)
        byId.insert(query.value(row, 0).toInt(), query.value(row, 1).toString());
    QStringList isbns;
    // value() gives an empty string for an id without a row, so the result has one entry per
    // requested id, repeated ids included. For example, ids [5, 3] with only book 3 stored give
    // ["", isbn of 3].
    for (const int id : bookIds)
        isbns << byId.value(id);
    return isbns;
}

QString IsbnStore::storedOfSql(const QString &bookId)
{
    return QStringLiteral("SELECT isbn, cover FROM book_isbn WHERE book_id = %1").arg(bookId.toInt());
}

IsbnStore::Stored IsbnStore::storedOf(FbDatabase *db, const QString &bookId)
{
    bool number = false;
    bookId.toInt(&number);
    if (!number)
        return {};
    FbQuery query(db);
    query.setSqlText(storedOfSql(bookId));
    query.open();
    // A non-numeric id or a missing row both give an empty ISBN and an empty cover.
    if (query.isEmpty())
        return {};
    return {query.value(0, 0).toString(), query.value(0, 1).toByteArray()};
}

const char *const IsbnStore::kStoreNewestCoverSql =
    "UPDATE book_isbn SET cover = ? WHERE book_id = (SELECT MAX(id) FROM book)";

void IsbnStore::storeNewestCover(FbDatabase *db, const QByteArray &picture)
{
    const QString sql = QLatin1String(kStoreNewestCoverSql);
    // The logged text keeps the '?', because the picture goes in as a blob parameter, not as SQL
    // text.
    LogSql(sql);
    // The prepare, the execution and the commit all run inside runAttached. commitRetaining in
    // that same call makes the cover durable before the function returns.
    db->runAttached([&] {
        FbPrepared statement(db, sql);
        statement.executeWithBlob(picture);
        db->defaultTransaction()->commitRetaining();
    });
}

void IsbnStore::run(FbDatabase *db, const QString &sql)
{
    // Logged before it runs, so a statement that throws is still in the log.
    LogSql(sql);
    FbQuery query(db);
    query.setSqlText(sql);
    query.execSQL();
}
