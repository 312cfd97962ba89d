#pragma once

class FbDatabase;
class LibraryCatalog;

// The rows of the batch entry window that are not stored yet (scans still to be looked up or
// finished by hand), kept in the library so that they outlive the program and belong to their
// library. The creation script holds the table; ensure() adds it to a library made before it.
namespace BatchEntryTable {
constexpr const char *kTable = "BATCH_ENTRY";

bool lacking(const LibraryCatalog &catalog);
// Creates the table, as the creation script has it, in a transaction of its own when the
// connected library lacks it; true when it was created. Throws FbError.
bool ensure(FbDatabase &db);
} // namespace BatchEntryTable
