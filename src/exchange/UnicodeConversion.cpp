/*
 * Converts the open library into a new UTF8 library file and can offer to register the result.
 * convertLibrary checks the open library, asks for a new file name and runs runConversion into a
 * private folder. runConversion builds a fresh schema there on a worker and copies the tables from
 * the library into it. Only a finished conversion is moved to the chosen name. Each step's outcome
 * goes to the event log and to a prompt.
 */
#include "UnicodeConversion.h"

#include "AppState.h"
#include "BackupFile.h"
#include "DbWorker.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "LangStr.h"
#include "NewFilePath.h"
#include "LibraryCharset.h"
#include "LibraryConversion.h"
#include "LibrarySchema.h"
#include "UserPrompts.h"
#include "WorkerProgress.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Keeps the folder and everything before the last suffix: "/lib/books.gdb" gives
// "/lib/books-unicode.gdb", and "a.b.gdb" gives "a.b-unicode.gdb".
QString suggestedName(const QString &library)
{
    const QFileInfo info(library);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("-unicode.gdb"));
}

// Runs the copy on a worker whose attachment is the new library; Cancel stops the statement in
// the engine.
WorkerProgress::Outcome runConversion(QWidget *parent, const QString &newFile, FbDatabase &library)
{
    // The target takes the library's session parameters with lc_ctype passed to withParam as UTF8,
    // so the worker attaches to the new file in the new character set.
    FbDatabase target;
    target.setDatabaseName(newFile);
    target.setParams(FbDatabase::withParam(library.sessionParams(), QStringLiteral("lc_ctype"), QStringLiteral("UTF8")));
    DbWorker worker(&target);
    // The worker lambda gets copies of the source's name and parameters rather than the FbDatabase
    // reference.
    const QString sourceName = library.databaseName();
    const QStringList sourceParams = library.sessionParams();
    // The progress range is the number of tables. The callback reports each table and answers
    // false once a stop is requested.
    return WorkerProgress::run(parent, worker, LangStr(QStringLiteral("cconvwork")),
                               int(LibraryConversion::tables().size()),
                               [newFile, sourceName, sourceParams](DbWorker::Control &control) -> QVariant {
        // Made before the worker's attachment opens on it.
        LibrarySchema::create(newFile, true, true);
        QStringList lines;
        const auto counts = LibraryConversion::convert(
            control.database(), sourceName, sourceParams, [&control](int done, int total, const QString &table) {
                control.progress(done, total, table);
                return !control.stopRequested();
            });
        // Each table's copied count becomes one log line, which is handed back as the worker's
        // result.
        for (const LibraryConversion::Count &c : counts)
            lines << LangCount(QStringLiteral("cconvtable"), c.copied).arg(c.table);
        return lines;
    });
}

} // namespace

namespace UnicodeConversion {

void convertLibrary(QWidget *parent, const std::function<void(const QString &path)> &registerLibrary)
{
    // Without a connected library the command does nothing.
    FbDatabase *library = mainApi()->IBDatabase1();
    if (!library->connected())
        return;
    // A library already in UTF8 only gets a notice.
    if (LibraryCharset::of(*library) == QLatin1String("UTF8")) {
        UserPrompts::message(UserPrompts::Kind::Information, LangStr(QStringLiteral("cconvalready")));
        return;
    }
    QString target = UserPrompts::saveFileName(parent, QLatin1String(NewFilePath::kLibraryFilter), LangStr(QStringLiteral("lconvnewf")),
                                               suggestedName(library->databaseName()));
    // An empty name ends the command without a message.
    if (target.isEmpty())
        return;
    target = NewFilePath::complete(target, "gdb");
    // A new file only: never over the open library or any other file.
    if (NewFilePath::taken(target)) {
        UserPrompts::message(UserPrompts::Kind::Warning, LangStr(QStringLiteral("cconvexists")));
        return;
    }
    // Made in a private folder and moved to its name only once complete and checked.
    PrivateFolder folder(target);
    LogEvent(LangStr(QStringLiteral("cconvwork")));
    // The copy is written to the private folder's path, not to target.
    const WorkerProgress::Outcome outcome = runConversion(parent, folder.filePath(), *library);
    // A stop shows as information and a failure as a warning with the worker's message appended;
    // either way nothing is moved into place.
    if (!outcome.ok) {
        const QString text = outcome.stopped ? LangStr(QStringLiteral("cconvstopped"))
                                             : LangStr(QStringLiteral("cconvfail")) + QLatin1Char(' ') + outcome.message;
        LogEvent(text);
        UserPrompts::message(outcome.stopped ? UserPrompts::Kind::Information : UserPrompts::Kind::Warning, text);
        return;
    }
    // The new file is moved to target only after a successful run.
    folder.moveIntoPlace(false);
    for (const QString &line : outcome.result.toStringList())
        LogEvent(line);
    LogEvent(LangStr(QStringLiteral("cconvdone")) + QLatin1Char(' ') + target);
    // registerLibrary may be empty; it is called only when the user answers Yes.
    const auto answer = UserPrompts::message(UserPrompts::Kind::Question, LangStr(QStringLiteral("cconvask")),
                                             QString(), QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes && registerLibrary)
        registerLibrary(target);
}

} // namespace UnicodeConversion
