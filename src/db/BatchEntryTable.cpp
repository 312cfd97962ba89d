/*
 * Adds the batch entry table to an open library that lacks it, taking its CREATE TABLE statement
 * from the library's creation script so that both ways of making the table give the same columns.
 */
#include "BatchEntryTable.h"

#include "FbDatabase.h"
#include "LibraryCatalog.h"
#include "LibrarySchema.h"
#include "OwnTransaction.h"

bool BatchEntryTable::lacking(const LibraryCatalog &catalog)
{
    return !catalog.hasRelation(QLatin1String(kTable));
}

bool BatchEntryTable::ensure(FbDatabase &db)
{
    if (!db.connected())
        db.open();
    if (!lacking(db.catalog()))
        return false;
    // The trailing space keeps a statement for a table whose name only begins with BATCH_ENTRY
    // from matching.
    const QString create = QStringLiteral("CREATE TABLE ") + QLatin1String(kTable) + QLatin1Char(' ');
    for (const QString &statement : LibrarySchema::statements()) {
        if (!statement.startsWith(create))
            continue;
        OwnTransaction tr(db);
        tr.execute(statement);
        tr.commit();
        return true;
    }
    return false;
}
