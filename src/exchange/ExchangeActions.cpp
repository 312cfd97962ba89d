/*
 * Builds the library and database menu actions for CSV export and import, backup, restore and
 * Unicode conversion, and runs them. The export actions choose an SQL statement, ask for a file
 * and pass an FbQuery to CsvExport::writeQuery under a BusyProgress window; the two book exports
 * also add an ISBN column. Backup and restore run on a DbWorker through WorkerProgress: they pass
 * the library path and login to FbServices and log the outcome through LogEvent. Each action body
 * runs inside runGuarded. One import window is shared by all calls through a static QPointer.
 */
#include "ExchangeActions.h"

#include "AppState.h"
#include "BackupFile.h"
#include "BookColumns.h"
#include "BookIsbnTable.h"
#include "CsvExport.h"
#include "DbWorker.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "FbServices.h"
#include "FbTransaction.h"
#include "FileError.h"
#include "ImportBooksWindow.h"
#include "IsbnStore.h"
#include "LangStr.h"
#include "LoanRecords.h"
#include "NewFilePath.h"
#include "StyleIcon.h"
#include "UnicodeConversion.h"
#include "UserPrompts.h"
#include "WorkerProgress.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QStyle>

namespace
{

// Ordering by id gives repeated exports of the whole catalogue the same row order.
const char *const kAllBooksSql = "SELECT * FROM book ORDER BY id";
// Used only when the loans list is not open; it joins each loan to its book's title, oldest loan
// first.
const char *const kAllLoansSql = "SELECT given.given_id, book.title, given.given_to, given.given_date FROM given, "
                                 "book WHERE given.given_id = book.id ORDER BY given.given_date";
const char *const kBookCountSql = "SELECT count(*) FROM book";
const char *const kCsvFilter = "CSV (*.csv)";
const char *const kBackupFilter = "Firebird backup (*.fbk)";

// A local library by its absolute path, since the services manager does not share our directory.
QString libraryPath(const FbDatabase *database)
{
    const QString name = database->databaseName();
    // Server paths are passed through unchanged; only a local file name is made absolute.
    return FbDatabase::isServerPath(name) ? name : QFileInfo(name).absoluteFilePath();
}

FbServices::Login login(const FbDatabase *database)
{
    // The open library's user and password, reused for the services manager and for opening a
    // restored file.
    return {database->paramValue(QStringLiteral("user_name")), database->paramValue(QStringLiteral("password"))};
}

// A progress window with Cancel for work whose length is not known beforehand.
class BusyProgress
{
public:
    // A range of 0..0 makes QProgressDialog show a busy indicator instead of a percentage. It
    // appears only after 300 ms, so quick exports never flash a window.
    BusyProgress(QWidget *parent, const QString &text)
        : m_dialog(text, LangStr(QStringLiteral("lcancel")), 0, 0, parent)
    {
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(300);
        m_dialog.setValue(0);
        m_text = text;
    }
    // Shows a line of progress; false once the user has cancelled.
    bool step(const QString &detail)
    {
        // The fixed text stays on the first line and the changing detail, such as a row count,
        // goes on the second.
        m_dialog.setLabelText(m_text + QLatin1Char('\n') + detail);
        // The export runs on the GUI thread, so processing events here is the only way a Cancel
        // click is seen and the window is repainted.
        QApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
    QString m_text;
};

// The ISBN of each book, after the columns of BOOK; empty where a list has no book ids.
CsvExport::ExtraColumn isbnColumn(FbDatabase *database)
{
    // Asked once the list is open, and so connected.
    std::optional<bool> held;
    // held is captured by value into a mutable lambda, so the table lookup is done on the first
    // slice and kept for the later slices of the same export.
    return {QLatin1String(BookColumns::column(BookColumns::Isbn).name),
            [database, held](const FbQuery &query, int first, int count) mutable {
                if (!held)
                    held = database->catalog().hasRelation(QLatin1String(BookIsbnTable::kTable));
                // fieldIndex gives -1 when the statement has no ID column.
                const int idColumn = query.fieldIndex(QStringLiteral("ID"));
                QList<int> ids;
                // The loop runs only when the ISBN table exists and the list has an ID column;
                // otherwise isbnsOf receives an empty id list.
                for (int row = first; *held && idColumn >= 0 && row < first + count; ++row)
                    ids << query.value(row, idColumn).toInt();
                return IsbnStore::isbnsOf(database, ids);
            }};
}

void exportStatement(QWidget *parent, const QString &statement, const QString &suggested,
                     const CsvExport::ExtraColumn &extra = {})
{
    // An empty path means the user closed the file dialog, and nothing is exported.
    QString path =
        UserPrompts::saveFileName(parent, QLatin1String(kCsvFilter), LangStr(QStringLiteral("lexpcap")), suggested);
    if (path.isEmpty())
        return;
    path = NewFilePath::complete(path, "csv");
    // The query runs on the main library's connection, so it sees what the open lists see.
    FbQuery query(mainApi()->IBDatabase1());
    query.setSqlText(statement);
    BusyProgress progress(parent, LangStr(QStringLiteral("cexpwork")));
    // FbError and FileError from the export are not caught here; they reach the runGuarded wrapper
    // set up in addAction.
    const int rows = CsvExport::writeQuery(
        query, path, [&progress](int done) { return progress.step(QString::number(done)); }, extra);
    // writeQuery returns -1 only when the progress callback returned false, that is, Cancel was
    // pressed.
    if (rows < 0)
        LogEvent(LangStr(QStringLiteral("cexpcancel")));
    else
        LogEvent(LangStr(QStringLiteral("cexported")) + QLatin1Char(' ') + path + QLatin1String(": ") +
                 QString::number(rows));
}

int bookCount(FbDatabase *database)
{
    FbQuery count(database);
    count.setSqlText(QLatin1String(kBookCountSql));
    count.open();
    // count(*) always returns one row, so row 0, column 0 is the number of books.
    return count.value(0, 0).toInt();
}

// A restored library opens and its books can be read; throws FbError.
void checkRestored(const QString &path, const FbServices::Login &user)
{
    // A separate FbDatabase, so the check uses its own attachment and leaves the main library's
    // connection alone.
    FbDatabase restored;
    FbTransaction transaction(&restored);
    restored.setDatabaseName(path);
    restored.setLoginPrompt(false);
    // An empty stored user name falls back to SYSDBA.
    const QString name = user.userName.isEmpty() ? QStringLiteral("SYSDBA") : user.userName;
    restored.setParams({QStringLiteral("user_name=") + name, QStringLiteral("lc_ctype=WIN1251")});
    // The count itself is discarded: a read that fails throws FbError and the restore is reported
    // as failed.
    bookCount(&restored);
    restored.close();
}

QPointer<ImportBooksWindow> &importWindowInstance()
{
    // The QPointer becomes null when the window is destroyed, so importWindow then builds a new
    // one.
    static QPointer<ImportBooksWindow> window;
    return window;
}

void addAction(QMenu *menu, const char *name, QStyle::StandardPixmap icon, const QString &text,
               const std::function<void()> &body)
{
    // The menu owns the action, so the action is deleted with the menu.
    auto *action = new QAction(lazyStandardIcon(icon), text, menu);
    action->setObjectName(QString::fromLatin1(name));
    // body is copied into the slot; each exception it throws is handled by runGuarded instead of
    // leaving the Qt event loop.
    QObject::connect(action, &QAction::triggered, menu, [body] { runGuarded(body); });
    menu->addAction(action);
}

} // namespace

// Object names such as ExportBooks1 identify the actions; the texts come from LangStr in the
// current language.
void ExchangeActions::install(QMenu *library, QMenu *database, QWidget *parent, const RegisterLibrary &registerLibrary)
{
    library->addSeparator();
    addAction(library, "ExportBooks1", QStyle::SP_DialogSaveButton, LangStr(QStringLiteral("lexpbooks")),
              [parent] { exportBookList(parent); });
    addAction(library, "ExportAllBooks1", QStyle::SP_DialogSaveButton, LangStr(QStringLiteral("lexpall")),
              [parent] { exportAllBooks(parent); });
    addAction(library, "ExportGiven1", QStyle::SP_DialogSaveButton, LangStr(QStringLiteral("lexpgiven")),
              [parent] { exportLoans(parent); });
    addAction(library, "ExportHistory1", QStyle::SP_DialogSaveButton, LangStr(QStringLiteral("lexphist")),
              [parent] { exportLoanHistory(parent); });
    addAction(library, "ImportBooks1", QStyle::SP_DialogOpenButton, LangStr(QStringLiteral("limpbooks")),
              [parent] { importBooks(parent); });
    database->addSeparator();
    addAction(database, "Backup1", QStyle::SP_DriveHDIcon, LangStr(QStringLiteral("lbackup")),
              [parent] { backupLibrary(parent); });
    addAction(database, "Restore1", QStyle::SP_BrowserReload, LangStr(QStringLiteral("lrestore")),
              [parent, registerLibrary] { restoreLibrary(parent, registerLibrary); });
    addAction(database, "ConvertUnicode1", QStyle::SP_FileDialogNewFolder, LangStr(QStringLiteral("lconvuni")),
              [parent, registerLibrary] { UnicodeConversion::convertLibrary(parent, registerLibrary); });
}

void ExchangeActions::exportBookList(QWidget *parent)
{
    // The list's own statement carries its search and ordering; a list that is not open (its last
    // statement failed, or it was never loaded) is exported as it would be reloaded.
    const FbQuery *list = mainApi()->IBQuery1();
    // Both book exports attach the ISBN column after the statement's own columns.
    exportStatement(parent, list->active() ? list->text() : mainApi()->CurrentBookSql(), QStringLiteral("books.csv"),
                    isbnColumn(mainApi()->IBDatabase1()));
}

void ExchangeActions::exportAllBooks(QWidget *parent)
{
    exportStatement(parent, QLatin1String(kAllBooksSql), QStringLiteral("books.csv"), isbnColumn(mainApi()->IBDatabase1()));
}

void ExchangeActions::exportLoans(QWidget *parent)
{
    // The loans list's own statement, when it is open, keeps its current filter and order.
    const FbQuery *list = mainApi()->IBQuery5();
    exportStatement(parent, list->active() ? list->text() : QLatin1String(kAllLoansSql), QStringLiteral("given.csv"));
}

void ExchangeActions::exportLoanHistory(QWidget *parent)
{
    exportStatement(parent, LoanRecords::historyStatement(), QStringLiteral("history.csv"));
}

ImportBooksWindow *ExchangeActions::importWindow(QWidget *parent)
{
    QPointer<ImportBooksWindow> &window = importWindowInstance();
    // The window is created on first use, with the first caller's parent; later parents are
    // ignored while it exists.
    if (!window)
        window = new ImportBooksWindow(parent);
    return window;
}

void ExchangeActions::importBooks(QWidget *parent)
{
    const QString path =
        UserPrompts::openFileName(parent, QStringLiteral("CSV (*.csv *.txt);;*"), LangStr(QStringLiteral("limpcap")));
    if (path.isEmpty())
        return;
    ImportBooksWindow *window = importWindow(parent);
    // loadFile can throw FileError, and the window is then not shown.
    window->loadFile(path);
    window->show();
    window->raise();
}

void ExchangeActions::backupLibrary(QWidget *parent)
{
    QString path = UserPrompts::saveFileName(parent, QLatin1String(kBackupFilter), LangStr(QStringLiteral("lbackup")),
                                             QStringLiteral("library.fbk"));
    if (path.isEmpty())
        return;
    path = NewFilePath::complete(path, "fbk");
    FbDatabase *database = mainApi()->IBDatabase1();
    // The worker is attached to the main library, and the closure reads the book count through
    // control.database().
    DbWorker worker(database);
    const WorkerProgress::Outcome outcome = WorkerProgress::run(
        parent, worker, LangStr(QStringLiteral("cbackupwork")), 0,
        [path, library = libraryPath(database), user = login(database)](DbWorker::Control &control) -> QVariant {
            // The count is taken before the backup starts and is reported in the log line once the
            // backup succeeds.
            const int books = bookCount(&control.database());
            // The engine sends the backup to the program (also from a server, whose disk is not
            // ours), which writes it itself; an old backup under the name is replaced only by a whole one.
            BackupFile file(path);
            FbServices::backupToClient(library, user, [&file, &control](const char *data, int size) {
                // The stop check runs once per chunk of backup data, so Stop takes effect at the
                // next chunk that arrives.
                if (control.stopRequested())
                    WorkerProgress::throwStopped();
                file.write(data, size);
                // A total of 0 keeps the progress window busy; the text shows the bytes received
                // so far in locale units.
                control.progress(file.written(), 0, QLocale().formattedDataSize(file.written()));
            });
            // The backup file is committed only after backupToClient has returned, so an exception
            // before this point skips the commit.
            file.commit();
            return books;
        });
    if (!outcome.ok) {
        // The log line is written before rethrowFailure, so the event is recorded even when the
        // failure is then thrown to runGuarded.
        LogEvent(LangStr(outcome.stopped ? QStringLiteral("cbackupstopped") : QStringLiteral("cbackupfail")));
        WorkerProgress::rethrowFailure(worker, outcome);
        return;
    }
    // The reported count is the one returned by the worker closure, read before the backup began.
    LogEvent(LangStr(QStringLiteral("cbackup")) + QLatin1Char(' ') + path + QLatin1String(", ") +
             LangStr(QStringLiteral("cbackupbooks")) + QLatin1Char(' ') + QString::number(outcome.result.toInt()));
}

void ExchangeActions::restoreLibrary(QWidget *parent, const RegisterLibrary &registerLibrary)
{
    const QString backup = UserPrompts::openFileName(parent, QStringLiteral("Firebird backup (*.fbk);;*"),
                                                     LangStr(QStringLiteral("lrestore")));
    // An empty backup name or target name ends the action before any work starts.
    if (backup.isEmpty())
        return;
    QString target = UserPrompts::saveFileName(parent, QLatin1String(NewFilePath::kLibraryFilter), LangStr(QStringLiteral("lrestnewf")),
                                               QStringLiteral("restored.gdb"));
    if (target.isEmpty())
        return;
    target = NewFilePath::complete(target, "gdb");
    // Never over a library: neither the open one nor any other file.
    if (NewFilePath::taken(target)) {
        UserPrompts::message(UserPrompts::Kind::Warning, LangStr(QStringLiteral("crestexists")));
        return;
    }
    // No database is given, because the restore talks to the services manager and opens its result
    // itself.
    DbWorker worker;
    const WorkerProgress::Outcome outcome = WorkerProgress::run(
        parent, worker, LangStr(QStringLiteral("crestwork")), 0,
        [backup = QFileInfo(backup).absoluteFilePath(), target,
         user = login(mainApi()->IBDatabase1())](DbWorker::Control &control) -> QVariant {
            // Made in a private folder and moved to the name only once it has been restored whole
            // and opens as a library; a failure leaves nothing behind.
            PrivateFolder folder(target);
            FbServices::restore(backup, folder.filePath(), user, [&control](const QString &line) {
                if (control.stopRequested())
                    WorkerProgress::throwStopped();
                // Each line the restore reports becomes the progress text; the counts stay 0, so
                // the window remains a busy indicator.
                control.progress(0, 0, line);
            });
            // The check runs on the file in the private folder, before it is moved under the
            // target name.
            checkRestored(folder.filePath(), user);
            folder.moveIntoPlace(false);
            return {};
        });
    if (!outcome.ok) {
        LogEvent(LangStr(outcome.stopped ? QStringLiteral("creststopped") : QStringLiteral("crestfail")));
        WorkerProgress::rethrowFailure(worker, outcome);
        return;
    }
    LogEvent(LangStr(QStringLiteral("crestored")) + QLatin1Char(' ') + target);
    const auto answer = UserPrompts::message(UserPrompts::Kind::Question, LangStr(QStringLiteral("crestask")),
                                             QString(), QMessageBox::Yes | QMessageBox::No);
    // The restored library is registered only on Yes and only when a registerLibrary callback was
    // given.
    if (answer == QMessageBox::Yes && registerLibrary)
        registerLibrary(target);
}
