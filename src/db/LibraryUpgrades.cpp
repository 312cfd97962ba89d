/*
 * Holds an ordered table of upgrades, each pairing its console keys with a test of whether a
 * library lacks it and a routine that adds it. steps, missing and run all index the same array, so
 * a position from missing names the same step in steps and run.
 */
#include "LibraryUpgrades.h"

#include "BatchEntryTable.h"
#include "BookIsbnTable.h"
#include "BookSearchCopy.h"
#include "FbDatabase.h"
#include "LibrarySchema.h"
#include "LoanSchema.h"

namespace {

using StopRequested = std::function<bool()>;

// Each run gets the stop callback, but only the index build consults it.
struct Upgrade {
    LibraryUpgrades::Step step;
    bool (*lacking)(const LibraryCatalog &);
    void (*run)(FbDatabase &, const StopRequested &);
};

// The quick steps first, so that what they add is there at once; the long builds (a pass over
// every book each) after them.
const Upgrade kUpgrades[] = {
    {{"cloanupg", "cloanupgerr"},
     [](const LibraryCatalog &catalog) { return LoanSchema::lacking(catalog); },
     [](FbDatabase &db, const StopRequested &) { LoanSchema::addMissing(db); }},
    {{"cisbntable", "cisbntabler"},
     [](const LibraryCatalog &catalog) { return !catalog.hasRelation(QLatin1String(BookIsbnTable::kTable)); },
     [](FbDatabase &db, const StopRequested &) { BookIsbnTable::ensure(db); }},
    {{"cbatchtable", "cbatchtabler"},
     [](const LibraryCatalog &catalog) { return BatchEntryTable::lacking(catalog); },
     [](FbDatabase &db, const StopRequested &) { BatchEntryTable::ensure(db); }},
    {{"cfsprep", "cfsprepe"},
     [](const LibraryCatalog &catalog) { return BookSearchCopy::missing(catalog) != BookSearchCopy::Missing::Nothing; },
     [](FbDatabase &db, const StopRequested &) { BookSearchCopy::addIfMissing(db); }},
    {{"cdbidx1", "cdbidx5"},
     [](const LibraryCatalog &catalog) { return !LibrarySchema::missingIndexes(catalog).isEmpty(); },
     [](FbDatabase &db, const StopRequested &stopRequested) {
         // Each index is made durable on its own: a stop keeps those already built.
         LibrarySchema::buildMissingIndexes(
             db, [&stopRequested](int, int, const QString &) { return !stopRequested || !stopRequested(); });
     }},
};

} // namespace

namespace LibraryUpgrades {

QList<Step> steps()
{
    QList<Step> result;
    for (const Upgrade &upgrade : kUpgrades)
        result << upgrade.step;
    return result;
}

// Positions come in ascending order, the order the steps must run.
QList<int> missing(const LibraryCatalog &catalog)
{
    QList<int> result;
    for (int i = 0; i < int(std::size(kUpgrades)); ++i)
        if (kUpgrades[i].lacking(catalog))
            result << i;
    return result;
}

QList<int> missing(FbDatabase &db)
{
    if (!db.connected())
        db.open();
    return missing(db.catalog());
}

// A position outside the table does nothing.
void run(int step, FbDatabase &db, const std::function<bool()> &stopRequested)
{
    if (step < 0 || step >= int(std::size(kUpgrades)))
        return;
    if (!db.connected())
        db.open();
    kUpgrades[step].run(db, stopRequested);
}

// The missing list is computed once, before any step runs. No stop callback is passed, so the
// index build runs to the end.
void runAll(FbDatabase &db)
{
    for (int step : missing(db))
        run(step, db);
}

} // namespace LibraryUpgrades
