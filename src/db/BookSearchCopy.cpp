/*
 * Builds and keeps BOOK_SEARCH, a folded copy of BOOK's searchable columns, and writes the SQL
 * that searches it. The fold exists twice: fold() in C++ for the typed word and foldExpression()
 * as nested UPPER and REPLACE calls for the engine. Both walk kPairs in the same order, and a
 * typed word only matches a stored one while they agree. Setting up runs in a fixed order:
 * missing() reads the catalog, createTable() adds the table and its triggers, and fillAndIndex()
 * copies the existing books and then builds one index per column. After that the triggers keep the
 * copy current, and condition(), selectSql() and countSql() only read it.
 */
#include "BookSearchCopy.h"

#include "FbDatabase.h"
#include "FbError.h"
#include "LikePattern.h"
#include "OwnTransaction.h"
#include "TextCodec.h"

namespace
{
// name is the BOOK column and length the VARCHAR size of its copy column; a column's position in
// kColumns is the field number that condition() takes.
struct CopiedColumn {
    const char *name;
    int length;
};
// In the order of "Search by".
constexpr CopiedColumn kColumns[] = {{"TITLE", 65},  {"AUTHOR", 35}, {"PUBLISHER", 35},
                                     {"SERIA", 35},  {"GENRE", 25},  {"IYEAR", 4},
                                     {"DESCRIPTION", 255}, {"PLACE", 50}, {"CLAS", 45}};

// Letters taken as one, applied in this order after upper case (Ї becomes І, then И).
struct Pair {
    char16_t from;
    char16_t to;
};
// Each character is compared with every pair in turn, so a pair sees what earlier pairs produced
// but never what later ones produce; a new pair whose target is the source of an earlier pair is
// not followed any further.
constexpr Pair kPairs[] = {
    {u'Ё', u'Е'}, {u'Є', u'Е'}, {u'Ї', u'І'}, {u'І', u'И'}, {u'Ґ', u'Г'},
    {u'À', u'A'}, {u'Á', u'A'}, {u'Â', u'A'}, {u'Ã', u'A'}, {u'Ä', u'A'}, {u'Å', u'A'}, {u'Ā', u'A'}, {u'Ă', u'A'},
    {u'Ą', u'A'}, {u'Ç', u'C'}, {u'Ć', u'C'}, {u'Ĉ', u'C'}, {u'Ċ', u'C'}, {u'Č', u'C'}, {u'Ď', u'D'}, {u'Đ', u'D'},
    {u'È', u'E'}, {u'É', u'E'}, {u'Ê', u'E'}, {u'Ë', u'E'}, {u'Ē', u'E'}, {u'Ĕ', u'E'}, {u'Ė', u'E'}, {u'Ę', u'E'},
    {u'Ě', u'E'}, {u'Ĝ', u'G'}, {u'Ğ', u'G'}, {u'Ġ', u'G'}, {u'Ģ', u'G'}, {u'Ĥ', u'H'}, {u'Ħ', u'H'}, {u'Ì', u'I'},
    {u'Í', u'I'}, {u'Î', u'I'}, {u'Ï', u'I'}, {u'Ĩ', u'I'}, {u'Ī', u'I'}, {u'Ĭ', u'I'}, {u'Į', u'I'}, {u'İ', u'I'},
    {u'Ĵ', u'J'}, {u'Ķ', u'K'}, {u'Ĺ', u'L'}, {u'Ļ', u'L'}, {u'Ľ', u'L'}, {u'Ŀ', u'L'}, {u'Ł', u'L'}, {u'Ñ', u'N'},
    {u'Ń', u'N'}, {u'Ņ', u'N'}, {u'Ň', u'N'}, {u'Ò', u'O'}, {u'Ó', u'O'}, {u'Ô', u'O'}, {u'Õ', u'O'}, {u'Ö', u'O'},
    {u'Ø', u'O'}, {u'Ō', u'O'}, {u'Ŏ', u'O'}, {u'Ő', u'O'}, {u'Ŕ', u'R'}, {u'Ŗ', u'R'}, {u'Ř', u'R'}, {u'Ś', u'S'},
    {u'Ŝ', u'S'}, {u'Ş', u'S'}, {u'Š', u'S'}, {u'Ţ', u'T'}, {u'Ť', u'T'}, {u'Ŧ', u'T'}, {u'Ù', u'U'}, {u'Ú', u'U'},
    {u'Û', u'U'}, {u'Ü', u'U'}, {u'Ũ', u'U'}, {u'Ū', u'U'}, {u'Ŭ', u'U'}, {u'Ů', u'U'}, {u'Ű', u'U'}, {u'Ų', u'U'},
    {u'Ŵ', u'W'}, {u'Ý', u'Y'}, {u'Ÿ', u'Y'}, {u'Ŷ', u'Y'}, {u'Ź', u'Z'}, {u'Ż', u'Z'}, {u'Ž', u'Z'},
};

// Small letters of Windows-1251 that the engine's UPPER leaves as they are in such a library.
constexpr Pair kWin1251Upper[] = {{u'ђ', u'Ђ'}, {u'ѓ', u'Ѓ'}, {u'љ', u'Љ'}, {u'њ', u'Њ'}, {u'ќ', u'Ќ'},
                                  {u'ћ', u'Ћ'}, {u'џ', u'Џ'}, {u'ј', u'Ј'}, {u'ѕ', u'Ѕ'}, {u'ў', u'Ў'}};

QString tableName()
{
    return QString::fromLatin1(BookSearchCopy::kTable);
}

// The copy's columns compare byte for byte: starts-with then uses their indexes in any library.
QString binaryCollation(const ConnectionCharset &charset)
{
    // Every kind other than Utf8 is given WIN1251.
    return charset.kind() == ConnectionCharset::Kind::Utf8 ? QStringLiteral("UTF8") : QStringLiteral("WIN1251");
}

QString indexName(const CopiedColumn &c)
{
    // "TITLE" gives BOOK_SEARCH_TITLE; missingIn() and fillAndIndex() look indexes up by exactly
    // these names.
    return QStringLiteral("BOOK_SEARCH_") + QLatin1String(c.name);
}

// The library's own character set decides what the copy can hold, whatever the connection's.
ConnectionCharset libraryCharset(const LibraryCatalog &catalog)
{
    return ConnectionCharset::fromLcCtype(catalog.charset());
}

QString createTableSql(const ConnectionCharset &charset)
{
    // %3 appears twice and one arg() fills both, so each column reads for example "S_TITLE
    // VARCHAR(65) CHARACTER SET UTF8 COLLATE UTF8".
    QString sql = QStringLiteral("CREATE TABLE %1 (BOOK_ID INTEGER NOT NULL").arg(tableName());
    for (const CopiedColumn &c : kColumns)
        sql += QStringLiteral(", %1 VARCHAR(%2) CHARACTER SET %3 COLLATE %3")
                   .arg(BookSearchCopy::copyColumn(QLatin1String(c.name)))
                   .arg(c.length)
                   .arg(binaryCollation(charset));
    return sql + QStringLiteral(", CONSTRAINT PK_BOOK_SEARCH PRIMARY KEY (BOOK_ID))");
}

QString copiedValues(const QString &prefix, const ConnectionCharset &charset)
{
    QStringList values;
    // The values follow kColumns' order, which is the order copyColumnList() gives after BOOK_ID,
    // so each value lands in its own copy column.
    for (const CopiedColumn &c : kColumns)
        values << BookSearchCopy::foldExpression(prefix + QLatin1String(c.name), charset);
    return values.join(QStringLiteral(", "));
}

QString copyColumnList()
{
    QStringList names{QStringLiteral("BOOK_ID")};
    for (const CopiedColumn &c : kColumns)
        names << BookSearchCopy::copyColumn(QLatin1String(c.name));
    return names.join(QStringLiteral(", "));
}

QStringList triggerSqls(const ConnectionCharset &charset)
{
    const QString table = tableName();
    // UPDATE OR INSERT ... MATCHING (BOOK_ID) lets one trigger serve both inserts and updates.
    // When a book's ID changes, the row under the old ID is deleted first, because matching on the
    // new ID would leave it behind.
    return {
        QStringLiteral("CREATE TRIGGER BOOK_SEARCH_KEEP FOR BOOK ACTIVE AFTER INSERT OR UPDATE POSITION 30 AS\n"
                       "BEGIN\n"
                       "  IF (UPDATING AND NEW.ID <> OLD.ID) THEN DELETE FROM %1 WHERE BOOK_ID = OLD.ID;\n"
                       "  UPDATE OR INSERT INTO %1 (%2) VALUES (NEW.ID, %3) MATCHING (BOOK_ID);\n"
                       "END")
            .arg(table, copyColumnList(), copiedValues(QStringLiteral("NEW."), charset)),
        QStringLiteral("CREATE TRIGGER BOOK_SEARCH_DROP FOR BOOK ACTIVE AFTER DELETE POSITION 30 AS\n"
                       "BEGIN\n"
                       "  DELETE FROM %1 WHERE BOOK_ID = OLD.ID;\n"
                       "END")
            .arg(table),
        // The triggers keep the copy with rights of their own, so that every account allowed to
        // change BOOK on a server library still can; every account may search the copy.
        QStringLiteral("GRANT ALL ON %1 TO TRIGGER BOOK_SEARCH_KEEP").arg(table),
        QStringLiteral("GRANT ALL ON %1 TO TRIGGER BOOK_SEARCH_DROP").arg(table),
        QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(table),
    };
}

// Books added by another attachment between the creation and the filling are already there.
QString fillSql(const ConnectionCharset &charset)
{
    // NOT EXISTS also means that a second run adds no rows for books already copied, as happens
    // when addIfMissing() finds only the indexes missing.
    return QStringLiteral("INSERT INTO %1 (%2) SELECT b.ID, %3 FROM BOOK b "
                          "WHERE NOT EXISTS (SELECT 1 FROM %1 s WHERE s.BOOK_ID = b.ID)")
        .arg(tableName(), copyColumnList(), copiedValues(QStringLiteral("b."), charset));
}

BookSearchCopy::Missing missingIn(const LibraryCatalog &catalog)
{
    // Only the table and its indexes are checked: a table whose indexes are all present counts as
    // Nothing, whatever its triggers are.
    if (!catalog.hasRelation(tableName()))
        return BookSearchCopy::Missing::All;
    const QStringList present = catalog.indexesOf(tableName());
    for (const CopiedColumn &c : kColumns)
        if (!present.contains(indexName(c)))
            return BookSearchCopy::Missing::Indexes;
    return BookSearchCopy::Missing::Nothing;
}

} // namespace

QString BookSearchCopy::copyColumn(const QString &bookColumn)
{
    // "title" gives "S_TITLE".
    return QStringLiteral("S_") + bookColumn.toUpper();
}

QStringList BookSearchCopy::bookColumns()
{
    QStringList names;
    for (const CopiedColumn &c : kColumns)
        names << QLatin1String(c.name);
    return names;
}

QString BookSearchCopy::fold(const QString &text)
{
    QString result = text;
    // Each character is folded on its own, one character in and one out, so the text keeps its
    // length, as it does under the engine's per-letter REPLACE calls.
    for (QChar &c : result) {
        c = c.toUpper();
        for (const Pair &p : kPairs)
            if (c.unicode() == p.from)
                c = QChar(p.to);
    }
    return result;
}

QString BookSearchCopy::foldExpression(const QString &expression, const ConnectionCharset &charset)
{
    // Each pair wraps the expression built so far, so the innermost REPLACE runs first and the
    // order is that of kPairs, as in fold(). For "b.TITLE" the expression grows from
    // UPPER(b.TITLE) to REPLACE(UPPER(b.TITLE), 'Ё', 'Е') and so on. In a Windows-1251 library the
    // ten small-letter uppercasings sit right around UPPER, before any pair.
    QString result = QStringLiteral("UPPER(") + expression + QLatin1Char(')');
    if (charset.kind() == ConnectionCharset::Kind::Win1251)
        for (const Pair &p : kWin1251Upper)
            result = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(result, QChar(p.from), QChar(p.to));
    for (const Pair &p : kPairs) {
        const QChar from(p.from);
        // A non-negative result means the library's character set cannot hold this letter, so its
        // pair is left out and no such literal is sent to the engine.
        if (charset.firstUnencodable(QStringView(&from, 1)) >= 0)
            continue;
        result = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(result, from, QChar(p.to));
    }
    return result;
}

BookSearchCopy::Missing BookSearchCopy::missing(FbDatabase &db)
{
    // The connection is opened when needed so that its catalog can be read.
    if (!db.connected())
        db.open();
    return missingIn(db.catalog());
}

BookSearchCopy::Missing BookSearchCopy::missing(const LibraryCatalog &catalog)
{
    return missingIn(catalog);
}

void BookSearchCopy::createTable(FbDatabase &db)
{
    if (!db.connected())
        db.open();
    OwnTransaction tr(db);
    // The catalog is read in the same transaction that creates the table, and the function returns
    // when the table is already there. A table with missing indexes is left to fillAndIndex().
    const LibraryCatalog catalog = LibraryCatalog::read(db, tr.handle());
    if (missingIn(catalog) != Missing::All)
        return;
    // The columns get the library's character set, whatever the connection's is.
    const ConnectionCharset charset = libraryCharset(catalog);
    tr.execute(createTableSql(charset));
    for (const QString &trigger : triggerSqls(charset))
        tr.execute(trigger);
    // The table and all its triggers and grants become durable together in this single commit.
    tr.commit();
}

void BookSearchCopy::fillAndIndex(FbDatabase &db)
{
    if (!db.connected())
        db.open();
    const ConnectionCharset charset = libraryCharset(db.catalog());
    OwnTransaction fill(db);
    fill.execute(fillSql(charset));
    // The rows are committed before any index is built, so a failure while indexing leaves a
    // filled copy that missing() reports as Indexes.
    fill.commit();
    // Built once the rows are in: one pass over the table per index.
    OwnTransaction build(db);
    // The index list is read again in the build transaction, so an index that exists by now is not
    // created a second time.
    const QStringList present = LibraryCatalog::read(db, build.handle()).indexesOf(tableName());
    for (const CopiedColumn &c : kColumns)
        if (!present.contains(indexName(c)))
            build.execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                              .arg(indexName(c), tableName(), copyColumn(QLatin1String(c.name))));
    build.commit();
}

bool BookSearchCopy::addIfMissing(FbDatabase &db, const std::function<void()> &beforeFilling)
{
    // For Missing::Indexes, createTable() returns at once because the table exists, and the fill
    // adds no rows, so only the indexes are built.
    if (missing(db) == Missing::Nothing)
        return false;
    if (beforeFilling)
        beforeFilling();
    createTable(db);
    fillAndIndex(db);
    return true;
}

QString BookSearchCopy::condition(int field, const QString &text, Match match)
{
    // kColumns holds nine entries, so fields 0 to 8 are valid; any other value, such as the Id
    // entry, gives an empty condition.
    if (field < 0 || field >= int(std::size(kColumns)))
        return QString();
    const QString folded = fold(text);
    const QString column = copyColumn(QLatin1String(kColumns[field].name));
    // For field 0, "ёлка's" and StartsWith: fold() gives "ЕЛКА'S", the quote is doubled, and the
    // result is S_TITLE STARTING WITH 'ЕЛКА''S'.
    if (match == Match::StartsWith)
        return column + QStringLiteral(" STARTING WITH '") + QString(folded).replace(QLatin1Char('\''), QLatin1String("''")) +
               QLatin1Char('\'');
    // The folded text goes to likeContains() with the copy column, so the search compares folded
    // text on both sides.
    return likeContains(column, folded);
}

QString BookSearchCopy::selectSql(const QString &condition)
{
    // "+ 0" keeps the engine from reading BOOK first: the copy is scanned, BOOK read by key.
    return QStringLiteral("SELECT book.* FROM %1 JOIN book ON book.id = %1.book_id + 0 WHERE ").arg(tableName()) +
           condition;
}

QString BookSearchCopy::countSql(const QString &condition)
{
    // The copy is counted on its own with no join; its primary key holds one row per BOOK_ID.
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(tableName()) + condition;
}
