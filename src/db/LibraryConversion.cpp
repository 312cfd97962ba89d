/*
 * Copies a library's tables from an older database into a target database, pulling the rows
 * through the target engine's EXECUTE STATEMENT ON EXTERNAL rather than through the program.
 * convert first runs the upgrades on the target so that every listed table exists there. It then
 * reads the source in one transaction and copies each listed table that the source has, in its own
 * committed target transaction. Each table's copy is checked against the source row count. For
 * BOOK it also restarts the id sequence past every id the source has used.
 */
#include "LibraryConversion.h"

#include "BatchEntryTable.h"
#include "BookIsbnTable.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbTransaction.h"
#include "LibraryUpgrades.h"
#include "OwnTransaction.h"

namespace {

// Makes an SQL string literal by doubling each single quote, e.g. O'Neil becomes 'O''Neil'.
QString literal(QString text)
{
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Matches the name exactly as RDB$RELATIONS stores it, so the upper-case names used here must
// match the catalogue's case.
bool hasTable(OwnTransaction &tr, const QString &table)
{
    return !tr.column(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ") +
                      literal(table))
                .isEmpty();
}

// Stored (not computed) columns, in their order.
QStringList storedColumns(OwnTransaction &tr, const QString &table)
{
    return tr.column(QStringLiteral("SELECT rf.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                                    "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = ") +
                     literal(table) +
                     QStringLiteral(" AND f.RDB$COMPUTED_BLR IS NULL ORDER BY rf.RDB$FIELD_POSITION"));
}

// An empty result reads as an empty string, which gives 0.
qint64 rowCount(OwnTransaction &tr, const QString &table)
{
    return tr.column(QStringLiteral("SELECT count(*) FROM ") + table).value(0).toLongLong();
}

// Rows read from the old library through the new one's engine and inserted as they come.
QString copyStatement(const QString &table, const QStringList &columns, const QString &sourceName,
                      const QStringList &sourceParams)
{
    // Column i gets a local V<i> of the target column's own type. The list ":V0, :V1, …" serves as
    // both the INTO list and the VALUES list, e.g. two BOOK columns give "DECLARE V0 TYPE OF
    // COLUMN BOOK.ID; DECLARE V1 …" and ":V0, :V1".
    QString declare, into, values;
    for (int i = 0; i < columns.size(); ++i) {
        declare += QStringLiteral("DECLARE V%1 TYPE OF COLUMN %2.%3; ").arg(i).arg(table, columns[i]);
        into += (i ? QStringLiteral(", :V") : QStringLiteral(":V")) + QString::number(i);
    }
    // Only when the source parameters name a user does the external statement log in with AS USER
    // and PASSWORD. Otherwise it connects without them.
    QString credentials;
    const QString user = FbDatabase::paramIn(sourceParams, QStringLiteral("user_name")).trimmed();
    if (!user.isEmpty())
        credentials = QStringLiteral(" AS USER ") + literal(user) + QStringLiteral(" PASSWORD ") +
                      literal(FbDatabase::paramIn(sourceParams, QStringLiteral("password")));
    // This SELECT is itself embedded through literal, so its quotes are doubled once more inside
    // the EXECUTE STATEMENT text.
    const QString select = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
    // The block returns a single row whose N counts the rows inserted; convert reads that as
    // copied.
    return QStringLiteral("EXECUTE BLOCK RETURNS (N BIGINT) AS ") + declare +
           QStringLiteral("BEGIN N = 0; FOR EXECUTE STATEMENT ") + literal(select) + QStringLiteral(" ON EXTERNAL ") +
           literal(sourceName) + credentials + QStringLiteral(" INTO ") + into + QStringLiteral(" DO BEGIN INSERT INTO ") +
           table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + into +
           QStringLiteral("); N = N + 1; END SUSPEND; END");
}

// The highest book id the old library has given out, deleted books included, so that a new book
// never takes the id of one the loan history remembers.
qint64 lastBookId(OwnTransaction &source)
{
    // The current value of the identity's generator is included because deleted books no longer
    // show in max(ID).
    qint64 last = source.column(QStringLiteral("SELECT coalesce(max(ID), 0) FROM BOOK")).value(0).toLongLong();
    const QString generator = source.column(QStringLiteral(
        "SELECT RDB$GENERATOR_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'BOOK' AND RDB$FIELD_NAME = 'ID'"))
                                  .value(0);
    if (!generator.isEmpty())
        last = qMax(last, source.column(QStringLiteral("SELECT GEN_ID(\"%1\", 0) FROM RDB$DATABASE").arg(generator))
                              .value(0)
                              .toLongLong());
    // Only libraries that already have loan history contribute its book ids.
    if (hasTable(source, QStringLiteral("LOAN_HISTORY")))
        last = qMax(last, source.column(QStringLiteral("SELECT coalesce(max(BOOK_ID), 0) FROM LOAN_HISTORY"))
                              .value(0)
                              .toLongLong());
    return last;
}

} // namespace

namespace LibraryConversion {

// The tables in the order convert copies them.
QStringList tables()
{
    return {QStringLiteral("BOOK"), QStringLiteral("GIVEN"), QStringLiteral("LOAN_HISTORY"), QStringLiteral("BORROWER"),
            QString::fromLatin1(BookIsbnTable::kTable), QString::fromLatin1(BatchEntryTable::kTable)};
}

QList<Count> convert(FbDatabase &target, const QString &sourceName, const QStringList &sourceParams,
                     const std::function<bool(int done, int total, const QString &table)> &step)
{
    // What the program adds on connect, so that every table of the old library has its place.
    LibraryUpgrades::runAll(target);

    // A single source transaction serves every table, so all counts and rows come from one
    // snapshot.
    FbDatabase source;
    source.setDatabaseName(sourceName);
    source.setParams(sourceParams);
    source.open();
    OwnTransaction from(source);
    QList<Count> counts;
    const QStringList all = tables();
    for (int i = 0; i < all.size(); ++i) {
        const QString &table = all[i];
        // A table the source lacks is skipped and gets no entry in the returned counts.
        if (!hasTable(from, table))
            continue;
        // Stopping throws. Tables already committed stay in the target.
        if (step && !step(i, all.size(), table))
            throw FbError(QStringLiteral("The conversion was stopped"));
        // A transaction per table: a failure rolls back only this table, when its destructor runs.
        OwnTransaction to(target);
        QStringList columns = storedColumns(from, table);
        const QStringList targetColumns = storedColumns(to, table);
        // Only columns both sides store are copied. Target-only columns get their defaults.
        columns.removeIf([&targetColumns](const QString &c) { return !targetColumns.contains(c); });
        Count count{table, rowCount(from, table), 0};
        // An empty source table skips the copy, and copied stays 0.
        if (count.source > 0)
            count.copied = to.column(copyStatement(table, columns, sourceName, sourceParams)).value(0).toLongLong();
        // Rows already in the target count too: a source of 120 rows into a target holding 5 gives
        // 125, which throws and rolls this table back.
        if (rowCount(to, table) != count.source || count.copied != count.source)
            throw FbError(QStringLiteral("%1: %2 rows in the library, %3 copied").arg(table).arg(count.source).arg(count.copied));
        // lastBookId reads through the source transaction, so it sees the same snapshot as the
        // copy.
        if (table == QLatin1String("BOOK"))
            to.execute(QStringLiteral("ALTER TABLE BOOK ALTER COLUMN ID RESTART WITH %1").arg(lastBookId(from)));
        to.commit();
        counts << count;
    }
    // The final call reports done equal to total with no table name; its return value is ignored.
    if (step)
        step(all.size(), all.size(), QString());
    return counts;
}

} // namespace LibraryConversion
