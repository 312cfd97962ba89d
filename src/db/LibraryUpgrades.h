#pragma once

#include <QList>

#include <functional>

class FbDatabase;
class LibraryCatalog;

// Everything the program has added to a library since its first version (BOOK and GIVEN), as one
// ordered list. A library that lacks a step gets it once the program has connected to it; a
// library the program makes holds every step from the start. Each step looks at the library
// first, so a step run twice, or cut short and run again, adds only what is still missing.
namespace LibraryUpgrades {
struct Step {
    // Catalogue keys of the console line that announces the step, and of the line that says it
    // failed (the engine's text follows it).
    const char *announcement;
    const char *failure;
};

// The steps, in the order they run.
QList<Step> steps();
// The positions in steps() of those the library lacks.
QList<int> missing(const LibraryCatalog &catalog);
QList<int> missing(FbDatabase &db);
// Runs the step at that position in transactions of its own. Long work asks stopRequested
// between its pieces and keeps the pieces finished. Throws FbError.
void run(int step, FbDatabase &db, const std::function<bool()> &stopRequested = {});
// Every missing step, in order: a library being made or converted. Throws FbError.
void runAll(FbDatabase &db);
} // namespace LibraryUpgrades
