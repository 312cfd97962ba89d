/*
 * Qt Test suite that drives the library program's main window end to end against a real database
 * prepared by AppFixture. Each slot builds its own AppFixture and starts it. It then seeds rows
 * through the helpers in the anonymous namespace, which run SQL on the window's own connection.
 * Next it calls window slots, fires timers and clicks widgets, and checks the grids, labels,
 * console lines, prompts and files that result. Counting, index building and SQL-page statements
 * run on DbWorker objects beside the GUI thread, so many checks poll with QTRY_ macros or wait for
 * a worker's running() to fall.
 */
#include "AddBookWindow.h"
#include "AppFixture.h"
#include "AppState.h"
#include "DBGridEh.h"
#include "DbWorker.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "LangStr.h"
#include "LibrarySchema.h"
#include "Language.h"
#include "MainWindow.h"
#include "Settings.h"
#include "SettingsList.h"
#include "SqlPage.h"
#include "TestLibrary.h"
#include "UserPrompts.h"
#include "ViewBookWindow.h"
#include "ui_MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Runs one statement on the window's own database (IBDatabase1) through a fresh FbQuery, so the
// rows are seen by that connection. Nothing here reopens the window's lists, so tests call
// RefreshBooks or a page switch themselves before checking a grid.
void execute(const QString &sql)
{
    FbQuery q(MainF->IBDatabase1());
    q.setSqlText(sql);
    q.execSQL();
}

// The loan is inserted with INSERT ... SELECT over every book, so it lends each book present.
// Callers use it on an empty table to get exactly one book and one loan to 'Ann'.
void addBookAndLoan()
{
    execute(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre)  VALUES ('T', 'A', '2001', 'P', "
                           "'G')"));
    execute(QStringLiteral("INSERT INTO given (given_id, given_to, given_date) SELECT id, 'Ann', '2026-12-01' FROM book"));
}

} // namespace

// Each slot named with _data is run by Qt Test before its partner of the same name, supplying the
// rows that the partner reads with QFETCH.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void opensOnBookPageWithBooks();
    void windowKeepsItsSizeInEveryLanguage_data();
    void windowKeepsItsSizeInEveryLanguage();
    void longBookListCanBeStopped_data();
    void longBookListCanBeStopped();
    void rerunGoesStraightToTheNewRows();
    void loanListShownAfterStart();
    void closingSequence_data();
    void closingSequence();
    void countersEmptyUntilFirstTick();
    void bookCountRunsOnlyAtTickAfterChange();
    void connectionIndicators();
    void lostConnectionShownAndMadeAnew();
    void libraryOpenInAnotherProgram();
    void libraryWithoutIndexesGetsThemOnce();
    void closeDuringIndexBuildLosesNothing();
    void shortcutsFromFocusedEditField_data();
    void shortcutsFromFocusedEditField();
    void pageLinksAndColours();
    void leftFrameCollapseFollowsSettings();
    void collapsedStripExpandsOnClick();
    void navigatorFollowsPageOnShow();
    void sqlLabelDoubleClickKeepsLinkColours();
    void consoleSlidesInToFortyEight();
    void everyWindowSwitchesLanguage();
    void profilePathAcceptance_data();
    void profilePathAcceptance();
};

// Checks that the first show lands on page 0 with the book list open. It also checks that the
// list's statement is echoed to the console and that the grid's columns are laid out as expected.
void TestMainWindow::opensOnBookPageWithBooks()
{
    AppFixture app;
    app.start(false);
    MainF->setActivePage(2); // a start page chosen in the settings does not survive the first show
    execute(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre)  VALUES ('Кобзар', 'Шевченко', "
                           "'1840', 'Дніпро', 'Поезія')"));
    MainF->show();
    Ui::TMainF *ui = MainF->form();
    QCOMPARE(ui->PageControl1->currentIndex(), 0);
    QVERIFY(MainF->IBQuery1()->active());
    QCOMPARE(ui->DBGridEh1->model()->data(ui->DBGridEh1->model()->index(0, 0)).toString(), QStringLiteral("Кобзар"));
    // The console line carries the statement without the CRLF that ends the stored base SQL on the
    // next line.
    QCOMPARE(AppFixture::consoleMessages().last(), QStringLiteral("{SQL} select * from BOOK"));
    QCOMPARE(MainF->BookBaseSql(), QStringLiteral("select * from BOOK\r\n"));
    QCOMPARE(ui->DBGridEh1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Id"));
    // Data column 0 holds the title while header 1 reads "Id", so the grid's column order differs
    // from the table's.
    QCOMPARE(ui->DBGridEh1->model()->columnCount(), 10);
}

// The loan list (IBQuery5) is opened lazily. It stays closed through start and book moves, and it
// opens the first time its page is shown.
void TestMainWindow::loanListShownAfterStart()
{
    AppFixture app;
    app.start(false);
    addBookAndLoan();
    MainF->show();
    // Not read until the page is first seen: starting and book moves do not wait for it.
    QVERIFY(MainF->IBQuery1()->active());
    QVERIFY(!MainF->IBQuery5()->active());
    MainF->LeftGivenBooksLnkClick();
    Ui::TMainF *ui = MainF->form();
    QVERIFY(MainF->IBQuery5()->active());
    QCOMPARE(ui->DBGridEh2->model()->rowCount(), 1);
    QCOMPARE(ui->DBGridEh2->model()->data(ui->DBGridEh2->model()->index(0, 2)).toString(), QStringLiteral("Ann"));
    // Opened as a refresh opens it: orderings apply to it, and the book list was loaded first.
    QVERIFY(MainF->GivenBaseSql().startsWith(QStringLiteral("SELECT given.given_id")));
    QVERIFY(MainF->IBQuery1()->active());

    // Back on the book page, moves leave the loans alone until their page is shown again.
    execute(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('Second', 'A', '2002', "
                           "'P', 'G')"));
    execute(QStringLiteral("INSERT INTO given (given_id, given_to) SELECT id, 'Bob' FROM book WHERE title = 'Second'"));
    MainF->LeftBooksLnkClick();
    // The spy is attached only after this refresh, so the counts below measure only the book moves
    // and page switches that follow it.
    MainF->LeftRefreshAllLbClick();
    QSignalSpy reopened(MainF->IBQuery5(), &FbQuery::opened);
    MainF->IBQuery1()->next();
    MainF->IBQuery1()->first();
    // Two moves on the book list while the loan page is hidden reopen nothing, and the grid still
    // shows the single old loan.
    QCOMPARE(reopened.count(), 0);
    QCOMPARE(ui->DBGridEh2->model()->rowCount(), 1);
    MainF->LeftGivenBooksLnkClick();
    // Showing the loan page reopens the list once and picks up Bob's new loan: 1 reopen, 2 rows.
    QCOMPARE(reopened.count(), 1);
    QCOMPARE(ui->DBGridEh2->model()->rowCount(), 2);
    MainF->IBQuery1()->next();
    // With the loan page now shown, each book move reopens the loans, so the count goes from 1 to
    // 2.
    QCOMPARE(reopened.count(), 2);
}

// Two rows cover both the close-after-adding option and the Autolog setting, each on together with
// the other or off together with it.
void TestMainWindow::closingSequence_data()
{
    QTest::addColumn<bool>("closeAfterAdding");
    QTest::addColumn<QString>("autolog");
    QTest::newRow("option on, autolog on") << true << QStringLiteral("1");
    QTest::newRow("option off, autolog off") << false << QStringLiteral("0");
}

// Closing must save the add window's option in the .add marker, always write .dbconnection, and
// either rewrite the log or leave it byte for byte.
void TestMainWindow::closingSequence()
{
    QFETCH(bool, closeAfterAdding);
    QFETCH(QString, autolog);
    AppFixture app;
    // A log from an earlier run is planted, so the Autolog-off row can prove the file is left
    // untouched.
    QFile oldLog(app.path(QStringLiteral("logfile.txt")));
    QVERIFY(oldLog.open(QIODevice::WriteOnly));
    oldLog.write("old\r\n");
    oldLog.close();
    // An empty .add file is created before start; its presence alone turns the add window's
    // CheckBox1 on, as the next check asserts.
    QFile marker(app.path(QStringLiteral(".add")));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    app.start();
    QVERIFY(add->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isChecked()); // read from .add
    add->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(closeAfterAdding);
    settingsList().setValue(QStringLiteral("Autolog"), autolog);
    app.closeMainWindow();

    // With the option on the marker survives closing and is empty; with it off the file is gone.
    QCOMPARE(QFile::exists(app.path(QStringLiteral(".add"))), closeAfterAdding);
    if (closeAfterAdding)
        QCOMPARE(QFileInfo(app.path(QStringLiteral(".add"))).size(), 0);
    QVERIFY(QFile::exists(app.path(QStringLiteral(".dbconnection"))));
    QFile log(app.path(QStringLiteral("logfile.txt")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    if (autolog == QLatin1String("1")) {
        QVERIFY(bytes.endsWith(": Work ending;\r\n"));
        // With Autolog on, the file holds exactly one CRLF-ended line per console line, so the old
        // "old" line does not remain as an extra line.
        QCOMPARE(bytes.count("\r\n"), EventConsole::lines().size());
    } else {
        QCOMPARE(bytes, QByteArray("old\r\n"));
    }
}

// The count labels stay empty, and Label8 stays hidden, until Timer2Timer ticks. The tick's work
// finishes asynchronously, hence QTRY_COMPARE.
void TestMainWindow::countersEmptyUntilFirstTick()
{
    AppFixture app;
    app.start();
    addBookAndLoan();
    Ui::TMainF *ui = MainF->form();
    QVERIFY(ui->lbBookCount->text().isEmpty());
    QVERIFY(ui->lbGivenBookCount->text().isEmpty());
    QVERIFY(ui->Label8->isHidden());
    MainF->Timer2Timer();
    QTRY_COMPARE(ui->lbBookCount->text(), QStringLiteral("1"));
    QCOMPARE(ui->lbGivenBookCount->text(), QStringLiteral("1"));
    QVERIFY(!ui->Label8->isHidden());
    // The total follows the book list once open; the loan count only after it was closed.
    execute(QStringLiteral("DELETE FROM given"));
    execute(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre)  VALUES ('U', 'A', '2001', "
                           "'P', 'G')"));
    // Trace: the loans are deleted and a second book is added, then the book list is refreshed.
    // The next tick shows 2 books but still 1 loan, because the loan list was not reopened.
    MainF->RefreshBooks();
    MainF->Timer2Timer();
    QTRY_COMPARE(ui->lbBookCount->text(), QStringLiteral("2"));
    QCOMPARE(ui->lbGivenBookCount->text(), QStringLiteral("1"));
    // Reconnecting drops the loan list's stale state. The next tick reads 0 loans, and a zero loan
    // count hides both the label and its caption Label8.
    MainF->ConnectDatabase();
    MainF->Timer2Timer();
    QTRY_COMPARE(ui->lbGivenBookCount->text(), QStringLiteral("0"));
    QVERIFY(ui->Label8->isHidden());
    QVERIFY(ui->lbGivenBookCount->isHidden());
}

// Checks that the book count runs on the CounterWorker only at a tick that follows a change. Its
// finished() signal counts each run.
void TestMainWindow::bookCountRunsOnlyAtTickAfterChange()
{
    AppFixture app;
    app.start();
    for (const char *title : {"A", "B", "C"})
        execute(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('%1', 'A', '2001', "
                               "'P', 'G')")
                    .arg(QLatin1String(title)));
    MainF->RefreshBooks();
    Ui::TMainF *ui = MainF->form();
    auto *counter = MainF->findChild<DbWorker *>(QStringLiteral("CounterWorker"));
    QVERIFY(counter);
    QSignalSpy counts(counter, &DbWorker::finished);
    MainF->Timer2Timer();
    QTRY_COMPARE(ui->lbBookCount->text(), QStringLiteral("3"));
    QCOMPARE(counts.count(), 1);

    // Moves count nothing; the tick after them counts once, an idle tick not at all.
    MainF->IBQuery1()->next();
    MainF->IBQuery1()->next();
    QVERIFY(!counter->running());
    MainF->Timer2Timer();
    QTRY_COMPARE(counts.count(), 2);
    MainF->Timer2Timer();
    QVERIFY(!counter->running());
    QCOMPARE(counts.count(), 2);

    // A change made on the SQL page, without a reload, shows at the next tick.
    MainF->sqlPage()->findChild<QRadioButton *>(QStringLiteral("rbWrite"))->setChecked(true);
    MainF->sqlPage()->edSQL()->setText(
        QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('D', 'A', '2001', 'P', 'G')"));
    QTest::mouseClick(MainF->sqlPage()->findChild<QPushButton *>(QStringLiteral("SqlOkBtn")), Qt::LeftButton);
    QCOMPARE(ui->lbBookCount->text(), QStringLiteral("3"));
    // Only after that worker stops does the next tick see the fourth book.
    QTRY_VERIFY(!MainF->sqlPage()->worker()->running());
    MainF->Timer2Timer();
    QTRY_COMPARE(ui->lbBookCount->text(), QStringLiteral("4"));

    // Deleting one of the four books and refreshing brings the count back to 3 at the next tick.
    execute(QStringLiteral("DELETE FROM book WHERE title = 'A'"));
    MainF->RefreshBooks();
    MainF->Timer2Timer();
    QTRY_COMPARE(ui->lbBookCount->text(), QStringLiteral("3"));
    // Every count ran beside the window, none on its own attachment.
    QCOMPARE(MainF->IBQuery3()->totalFetched(), 0);
}

// Checks the connected and disconnected pictures, and that a click on each one toggles the
// connection. The pictures change after a delay, so each is polled for up to 1500 ms; lbSQL hides
// within 700 ms.
void TestMainWindow::connectionIndicators()
{
    AppFixture app;
    app.start();
    Ui::TMainF *ui = MainF->form();
    QVERIFY(MainF->IBDatabase1()->connected());
    QTRY_VERIFY_WITH_TIMEOUT(ui->ConnectedImg->isVisibleTo(MainF), 1500);
    QVERIFY(ui->lbSQL->isVisibleTo(MainF));
    MainF->ConnectedImgClick();
    QVERIFY(!MainF->IBDatabase1()->connected());
    QVERIFY(!MainF->IBQuery1()->active()); // closing the connection closes every list
    QVERIFY(ui->lbBookCount->text().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!ui->lbSQL->isVisibleTo(MainF), 700);
    QTRY_VERIFY_WITH_TIMEOUT(ui->DisconnectedImg->isVisibleTo(MainF), 1500);
    QVERIFY(!ui->ConnectedImg->isVisibleTo(MainF));
    // Reconnecting fills the book count at once, without a tick; this fixture's book table is
    // empty, so it reads "0".
    MainF->DisconnectedImgClick();
    QVERIFY(MainF->IBDatabase1()->connected());
    QCOMPARE(ui->lbBookCount->text(), QStringLiteral("0"));
    // The title ends with the connected database's name, so it follows whatever file the fixture
    // opened.
    QCOMPARE(MainF->windowTitle(), QStringLiteral("::: Bibliora  v2.3 ::: BETA_04 Application preview - ") +
                                       MainF->IBDatabase1()->databaseName());
}

// One row stops the list with Cancel, the other with a termination signal; both must end the same
// way.
void TestMainWindow::longBookListCanBeStopped_data()
{
    QTest::addColumn<bool>("bySignal"); // as a termination signal stops every worker
    QTest::newRow("Cancel") << false;
    QTest::newRow("signal") << true;
}

// A list whose first row would take hours: the window's timers go on, Cancel (or a termination
// signal) stops it in the engine, and the next reload works.
void TestMainWindow::longBookListCanBeStopped()
{
    QFETCH(bool, bySignal);
    AppFixture app;
    app.start();
    addBookAndLoan();
    MainF->RefreshBooks();
    QCOMPARE(MainF->form()->DBGridEh1->model()->rowCount(), 1);
    // The normal statement is saved so it can be restored once the slow one has been stopped.
    const QString everyBook = MainF->CurrentBookSql();
    // The subquery counts a four-way cross join of a system table, so the first row takes long
    // enough for the stop to happen while the engine is still working.
    MainF->setCurrentBookSql(QStringLiteral("select book.* from rdb$database left join book on 1 = 1 where (select "
                                            "count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d) > 0"));
    UserPrompts::clearShownMessages();
    // While the window waits, the list shows no rows of the statement before.
    int rowsWhileWaiting = -1;
    QTimer look;
    // Samples the grid's row count every 10 ms, but only while a QProgressDialog child exists,
    // that is, while the window waits.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (MainF->findChild<QProgressDialog *>())
            rowsWhileWaiting = MainF->form()->DBGridEh1->model()->rowCount();
    });
    look.start(10);
    {
        // ProgressStopper is given the row's bySignal and 3; after the refresh returns, it must
        // report at least three ticks.
        const ProgressStopper stopper(bySignal, 3);
        MainF->RefreshBooks();
        QVERIFY(stopper.ticks() >= 3);
    }
    QCOMPARE(rowsWhileWaiting, 0);
    // A stopped read is logged to the console only, so no prompt is shown, and it leaves the book
    // list closed.
    QCOMPARE(AppFixture::consoleMessages().last(), QStringLiteral("Reading the book list was stopped"));
    QCOMPARE(UserPrompts::shownMessages(), QStringList());
    QVERIFY(!MainF->IBQuery1()->active());

    // After the stop the saved statement reloads normally, and no progress dialog is left behind.
    MainF->setCurrentBookSql(everyBook);
    MainF->RefreshBooks();
    QVERIFY(MainF->IBQuery1()->active());
    QVERIFY(!MainF->findChild<QProgressDialog *>());
}

// A reload, a search or an ordering that answers at once takes the grid from the old rows to
// the new: no empty list, no one-row list, no scroll bar that goes and comes back between.
void TestMainWindow::rerunGoesStraightToTheNewRows()
{
    AppFixture app;
    app.start();
    // The titles are zero-padded to three digits (T000..T149), so text order matches number order
    // and a descending sort puts T149 first.
    for (int i = 0; i < 150; ++i)
        execute(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('T%1', 'A', '2001', "
                               "'P', 'G')")
                    .arg(i, 3, 10, QLatin1Char('0')));
    DBGridEh *grid = MainF->form()->DBGridEh1;
    MainF->RefreshBooks();
    // A non-zero scroll maximum means the grid holds more rows than fit, which is what the
    // no-flicker checks below need.
    QTRY_VERIFY(grid->verticalScrollBar()->maximum() > 0);
    const int shown = grid->model()->rowCount();
    QVector<int> rowsAtReset;
    // Records the row count at every model reset, so an intermediate empty or one-row reset would
    // appear in the vector.
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid,
                     [&] { rowsAtReset << grid->model()->rowCount(); });
    QVector<int> scrollMaximum;
    QObject::connect(grid->verticalScrollBar(), &QScrollBar::rangeChanged, grid,
                     [&](int, int maximum) { scrollMaximum << maximum; });
    MainF->RefreshBooks();
    MainF->setCurrentBookSql(QStringLiteral("SELECT * FROM book ORDER BY title DESC"));
    MainF->RefreshBooks();
    // Two refreshes give exactly two resets, each already holding the full fetched count, and no
    // scroll range ever collapses to 0.
    QCOMPARE(rowsAtReset, QVector<int>({shown, shown}));
    QVERIFY2(!scrollMaximum.contains(0), qPrintable(QString::number(scrollMaximum.size())));
    QCOMPARE(MainF->IBQuery1()->fieldText(QStringLiteral("TITLE")), QStringLiteral("T149"));

    // A statement the engine refuses leaves the list closed and empty.
    UserPrompts::clearShownMessages();
    MainF->setCurrentBookSql(QStringLiteral("SELECT * FROM no_such_table"));
    // Emitting the refresh picture's clicked signal takes the same path as a user click.
    emit MainF->form()->GeneralRefreshImg->clicked();
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY(!MainF->IBQuery1()->active());
    // A refused statement gives one prompt and leaves the list closed with zero rows.
    QCOMPARE(grid->model()->rowCount(), 0);
}

void TestMainWindow::lostConnectionShownAndMadeAnew()
{
    AppFixture app;
    app.start();
    Ui::TMainF *ui = MainF->form();
    QVERIFY(MainF->IBDatabase1()->connected());
    // The attachment is ended from outside, as a stopped server or a shut-down database ends it.
    {
        // A separate attachment deletes every other non-system attachment from the monitoring
        // table, which ends the window's connection. current_connection excludes the admin
        // attachment itself.
        FbDatabase admin;
        FbTransaction tr(&admin);
        admin.setDatabaseName(MainF->IBDatabase1()->databaseName());
        admin.setParams(TestLibrary::defaultParams());
        FbQuery kill(&admin);
        kill.setSqlText(QStringLiteral("DELETE FROM mon$attachments WHERE mon$attachment_id <> current_connection "
                                       "AND mon$system_flag = 0"));
        kill.execSQL();
    }
    UserPrompts::clearShownMessages();
    emit ui->GeneralRefreshImg->clicked();
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    // The prompt is split on '\r' into the program's sentence and, after it, the engine's own
    // message.
    const QStringList said = UserPrompts::shownMessages().first().split(QLatin1Char('\r'));
    QCOMPARE(said.first(), QStringLiteral("The connection to the library has been lost. It will be made anew with "
                                          "the next action."));
    QVERIFY(said.size() > 1 && !said.at(1).isEmpty()); // the engine's own text below
    QVERIFY(!MainF->IBDatabase1()->connected());
    QTRY_VERIFY_WITH_TIMEOUT(ui->DisconnectedImg->isVisibleTo(MainF), 1500);

    // The second refresh reconnects and reopens the list. The prompt list was not cleared, so a
    // size still of 1 means no new prompt was shown.
    emit ui->GeneralRefreshImg->clicked();
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY(MainF->IBDatabase1()->connected());
    QVERIFY(MainF->IBQuery1()->active());
    QTRY_VERIFY_WITH_TIMEOUT(ui->ConnectedImg->isVisibleTo(MainF), 1500);
}

// Checks that a library held open by another program gives a specific prompt at start and leaves
// the window unconnected.
void TestMainWindow::libraryOpenInAnotherProgram()
{
    AppFixture app;
    QProcess other;
    // The helper program named by CHILD_PROCESS gets "hold" and the library path. Start waits
    // until it prints "ready" (at most 20 s), so the library is held while app.start() tries to
    // attach.
    other.start(QStringLiteral(CHILD_PROCESS), {QStringLiteral("hold"), app.path(QStringLiteral("LIBRARY.GDB"))});
    QVERIFY(other.waitForReadyRead(20000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));
    app.start();
    other.kill();
    other.waitForFinished();

    QVERIFY(!UserPrompts::shownMessages().isEmpty());
    const QStringList said = UserPrompts::shownMessages().first().split(QLatin1Char('\r'));
    QCOMPARE(said.first(), QStringLiteral("The library is open in another program. Close it there and try again."));
    // The second part is the engine's text; on failure QVERIFY2 prints it.
    QVERIFY2(said.value(1).contains(QLatin1String("already opened")), qPrintable(said.value(1)));
    QVERIFY(!MainF->IBDatabase1()->connected());
}

void TestMainWindow::libraryWithoutIndexesGetsThemOnce()
{
    AppFixture::Files files;
    // profile is set in the fixture's files, which this test and the next need before the missing
    // indexes are built.
    files.profile = true;
    AppFixture app(files);
    // The ordering indexes are dropped before start, so the program finds them missing and
    // launches the UpgradeWorker.
    TestLibrary::dropOrderingIndexes(app.path(QStringLiteral("LIBRARY.GDB")));
    app.start();
    // The window is up with its list while the indexes are built beside it.
    QVERIFY(MainF->IBQuery1()->active());
    auto *upgrader = MainF->findChild<DbWorker *>(QStringLiteral("UpgradeWorker"));
    // Pending posted events are delivered before running() is checked.
    QCoreApplication::sendPostedEvents();
    QVERIFY(upgrader->running());
    // A reconnect meanwhile lets the build go on and does not announce it again.
    MainF->ConnectDatabase();
    // The build may take up to 60 s. Afterwards no index is missing, although a reconnect happened
    // midway.
    QTRY_VERIFY_WITH_TIMEOUT(!upgrader->running(), 60000);
    QCoreApplication::sendPostedEvents();
    QVERIFY(LibrarySchema::missingIndexes(*MainF->IBDatabase1()).isEmpty());
    const QStringList log = AppFixture::consoleMessages();
    QCOMPARE(log.count(QStringLiteral("Adding indexes for arranging the book list ...")), 1);
    // filter() is case-sensitive here. Exactly one console line contains "index", so apart from
    // the announcement no further line about indexes was written.
    QCOMPARE(log.filter(QStringLiteral("index")).size(), 1);
}

void TestMainWindow::closeDuringIndexBuildLosesNothing()
{
    AppFixture::Files files;
    files.profile = true;
    // The copy goes to the temp directory under a name holding the process id, so parallel runs do
    // not share it. A stale copy is removed first.
    const QString keep = QDir(QDir::tempPath()).filePath(QStringLiteral("bibliora-index-close-%1.gdb")
                                                             .arg(QCoreApplication::applicationPid()));
    QFile::remove(keep);
    // 60000 books make the index build long enough to still be running when the window closes.
    const int books = 60000;
    {
        AppFixture app(files);
        const QString library = app.path(QStringLiteral("LIBRARY.GDB"));
        {
            FbDatabase db;
            FbTransaction tr(&db);
            db.setDatabaseName(library);
            db.setParams(TestLibrary::defaultParams());
            FbQuery fill(&db);
            // EXECUTE BLOCK inserts all the rows in one statement, with titles "Title 0" up to
            // "Title 59999".
            fill.setSqlText(QStringLiteral("EXECUTE BLOCK AS DECLARE i INT = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                           "INSERT INTO book (title, author, iyear, publisher, genre, description) "
                                           "VALUES ('Title ' || :i, 'Author ' || MOD(:i * 7, 1000), '2001', 'P', "
                                           "'G', 'A description of book ' || :i); i = i + 1; END END")
                                .arg(books));
            fill.execSQL();
            db.close();
        }
        TestLibrary::dropOrderingIndexes(library);
        app.start();
        auto *indexer = MainF->findChild<DbWorker *>(QStringLiteral("UpgradeWorker"));
        QCoreApplication::sendPostedEvents();
        // Closed as soon as the build has begun: the closing waits for the worker to give up.
        QVERIFY(indexer->running());
        // Closing waits until the worker has stopped, so running() is already false on the next
        // line, and the console reports the partial build.
        app.closeMainWindow();
        QVERIFY(!indexer->running());
        const QStringList log = AppFixture::consoleMessages();
        QVERIFY2(!log.filter(QStringLiteral("Not all indexes for arranging the book list were added")).isEmpty(),
                 qPrintable(log.join(QLatin1Char('\n'))));
        // The connection is closed before the file is copied, and the copy is made while the
        // fixture still exists.
        MainF->IBDatabase1()->close();
        QVERIFY(QFile::copy(library, keep));
    }
    FbDatabase db;
    FbTransaction tr(&db);
    db.setDatabaseName(keep);
    db.setParams(TestLibrary::defaultParams());
    // Reopened after the interrupted build, the library still lacks indexes, yet every one of the
    // 60000 books is there.
    QVERIFY(!LibrarySchema::missingIndexes(db).isEmpty());
    QCOMPARE(TestLibrary::rows(db, QStringLiteral("SELECT count(*) FROM book")), QStringList{QString::number(books)});
    db.close();

    // The next start builds what is missing and nothing else.
    AppFixture again(files);
    // A fresh fixture gets the kept library in place of its own, and the rename also leaves no
    // copy in the temp directory.
    QVERIFY(QFile::remove(again.path(QStringLiteral("LIBRARY.GDB"))));
    QVERIFY(QFile::rename(keep, again.path(QStringLiteral("LIBRARY.GDB"))));
    again.start();
    QCoreApplication::sendPostedEvents();
    auto *upgrader = MainF->findChild<DbWorker *>(QStringLiteral("UpgradeWorker"));
    QVERIFY(upgrader->running());
    // On this start the worker builds the remaining indexes within 120 s, and afterwards none is
    // missing.
    QTRY_VERIFY_WITH_TIMEOUT(!upgrader->running(), 120000);
    QVERIFY(LibrarySchema::missingIndexes(*MainF->IBDatabase1()).isEmpty());
}

// The language codes are written into .settings as they stand.
void TestMainWindow::windowKeepsItsSizeInEveryLanguage_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("English") << QByteArray("en");
    QTest::newRow("Russian") << QByteArray("ru");
    QTest::newRow("Ukrainian") << QByteArray("ua");
}

void TestMainWindow::windowKeepsItsSizeInEveryLanguage()
{
    QFETCH(QByteArray, language);
    AppFixture app;
    const QString settings = app.path(QStringLiteral(".settings"));
    // The replace only works if the fixture's .settings holds the exact text "Language=en".
    // Otherwise every row would run in English.
    TestLibrary::writeFile(settings, TestLibrary::fileBytes(settings).replace("Language=en", "Language=" + language));
    app.start();
    QVERIFY(QTest::qWaitForWindowExposed(MainF));
    // The window must stay 800 by 550 in every language. The check is repeated after each search
    // label appears and the layouts have processed their requests.
    const QSize documents(800, 550);
    QCOMPARE(MainF->size(), documents);
    auto *toggle = MainF->findChild<QCheckBox *>(QStringLiteral("IgnoreCaseChk"));
    // A checkbox narrower than its size hint would clip its text in a longer language.
    QVERIFY(toggle->width() >= toggle->sizeHint().width()); // its text whole

    // A search that finds nothing but offers what it finds ignoring case; then one without a field.
    FbQuery add(MainF->IBDatabase1());
    add.setSqlText(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre) "
                                  "VALUES ('Война и мир', 'Лев Толстой', '1869', 'P', 'G')"));
    add.execSQL();
    auto *field = MainF->findChild<QComboBox *>(QStringLiteral("SelList2"));
    auto *text = MainF->findChild<QLineEdit *>(QStringLiteral("edSel2"));
    auto *search = MainF->findChild<QLabel *>(QStringLiteral("SearchImg"));
    field->setCurrentIndex(1);
    // The lower-case search text finds nothing against the stored mixed-case name, so the
    // case-ignoring offer appears.
    text->setText(QStringLiteral("толстой"));
    QTest::mouseClick(search, Qt::LeftButton);
    QVERIFY(MainF->IBQuery1()->isEmpty());
    auto *offer = MainF->findChild<QLabel *>(QStringLiteral("ForgivingOffer"));
    QTRY_VERIFY(offer->isVisible());
    QCoreApplication::sendPostedEvents(); // the layouts' requests
    QCOMPARE(MainF->size(), documents);
    QVERIFY(offer->width() >= offer->sizeHint().width());
    // Index -1 leaves no field chosen, and the search then shows SearchHintLb instead.
    field->setCurrentIndex(-1);
    QTest::mouseClick(search, Qt::LeftButton);
    QTRY_VERIFY(MainF->findChild<QLabel *>(QStringLiteral("SearchHintLb"))->isVisible());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(MainF->size(), documents);
}

// Each row names the top-level window, by object name, that the key must open.
void TestMainWindow::shortcutsFromFocusedEditField_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("inTextBox"); // else in the book list
    QTest::addColumn<QString>("window"); // empty: the text box takes the key
    QTest::newRow("Ctrl+A in a text box selects its text") << QKeySequence(QStringLiteral("Ctrl+A")) << true << QString();
    QTest::newRow("Ctrl+A in the list adds a book") << QKeySequence(QStringLiteral("Ctrl+A")) << false
                                                    << QStringLiteral("add");
    QTest::newRow("Ctrl+E edit book") << QKeySequence(QStringLiteral("Ctrl+E")) << true << QStringLiteral("cng");
    QTest::newRow("Ctrl+D delete book") << QKeySequence(QStringLiteral("Ctrl+D")) << true << QStringLiteral("del");
    QTest::newRow("Ctrl+S settings") << QKeySequence(QStringLiteral("Ctrl+S")) << true << QStringLiteral("Settings");
    QTest::newRow("Ctrl+B view book") << QKeySequence(QStringLiteral("Ctrl+B")) << true << QStringLiteral("ViewF");
}

// Focus is put either on edSQL on the SQL page or on the book grid, the key sequence is sent
// there, and the named window is then looked up among the top-level widgets.
void TestMainWindow::shortcutsFromFocusedEditField()
{
    QFETCH(QKeySequence, keys);
    QFETCH(bool, inTextBox);
    QFETCH(QString, window);
    AppFixture app;
    app.start();
    MainF->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MainF));
    QLineEdit *edSQL = MainF->sqlPage()->edSQL();
    QWidget *focus = MainF->form()->DBGridEh1;
    if (inTextBox) {
        MainF->LeftSqlLnkClick();
        edSQL->setText(QStringLiteral("select 1 from rdb$database"));
        focus = edSQL;
    }
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
    QTest::keySequence(focus, keys);
    QWidget *shown = nullptr;
    // For a row with an empty window name, the "add" window is looked up, so the check can prove
    // it stayed hidden. With several matches, the last one wins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == (window.isEmpty() ? QStringLiteral("add") : window))
            shown = w;
    QVERIFY(shown);
    QCOMPARE(shown->isVisible(), !window.isEmpty());
    // The edit field took the key exactly when no window opened.
    QCOMPARE(edSQL->hasSelectedText(), window.isEmpty());
}

// The current page's link is blue and the others are gray. Hovering turns a link red, and leaving
// restores the colour of its page state.
void TestMainWindow::pageLinksAndColours()
{
    AppFixture app;
    app.start();
    Ui::TMainF *ui = MainF->form();
    const QColor blue(0, 0, 255);
    const QColor gray(128, 128, 128);
    MainF->LeftInfoLnkClick();
    QCOMPARE(ui->PageControl1->currentIndex(), 2);
    QCOMPARE(ui->LeftInfoLnk->textColor(), blue);
    QCOMPARE(ui->LeftBooksLnk->textColor(), gray);
    // Changing the page through the tab widget recolours the links just as the link click did.
    ui->PageControl1->setCurrentIndex(1); // a tab header click colours the same way
    QCOMPARE(ui->LeftGivenBooksLnk->textColor(), blue);
    QCOMPARE(ui->LeftInfoLnk->textColor(), gray);
    emit ui->LeftGivenBooksLnk->mouseEntered();
    QCOMPARE(ui->LeftGivenBooksLnk->textColor(), QColor(255, 0, 0));
    emit ui->LeftGivenBooksLnk->mouseLeft();
    QCOMPARE(ui->LeftGivenBooksLnk->textColor(), blue);
    // Refresh does nothing on the information page.
    MainF->LeftInfoLnkClick();
    // The console line count is used to prove the refresh did nothing.
    const int lines = EventConsole::lines().size();
    MainF->GeneralRefreshImgClick();
    QCOMPARE(EventConsole::lines().size(), lines);
}

// Collapsing and expanding the left frame flips the settings window's SettingsHideLeftFrame
// checkbox to match.
void TestMainWindow::leftFrameCollapseFollowsSettings()
{
    AppFixture app;
    app.start();
    Ui::TMainF *ui = MainF->form();
    // A click on the pictures themselves: the release that collapses must not expand again.
    QTest::mouseClick(ui->LeftHideImg, Qt::LeftButton, {}, ui->LeftHideImg->rect().center());
    // Collapsed, the frame is a 10-pixel strip and its panel is disabled; expanded, it is 185
    // pixels wide.
    QCOMPARE(ui->MainLeftFrame->width(), 10);
    QVERIFY(!ui->Panel12->isEnabled());
    QVERIFY(ui->LeftUnhideImg->isVisibleTo(MainF));
    QVERIFY(Settings->findChild<QCheckBox *>(QStringLiteral("SettingsHideLeftFrame"))->isChecked());
    // Pending events are processed between the two clicks, so the second one reaches the shown
    // expand picture.
    QApplication::processEvents();
    QTest::mouseClick(ui->LeftUnhideImg, Qt::LeftButton, {}, ui->LeftUnhideImg->rect().center());
    QCOMPARE(ui->MainLeftFrame->width(), 185);
    QVERIFY(ui->Panel13->isEnabled());
    QVERIFY(!Settings->findChild<QCheckBox *>(QStringLiteral("SettingsHideLeftFrame"))->isChecked());
}

void TestMainWindow::collapsedStripExpandsOnClick()
{
    AppFixture app;
    app.start();
    Ui::TMainF *ui = MainF->form();
    // The slot is called directly, so no mouse release follows the collapse.
    MainF->LeftHideImgClick();
    QApplication::processEvents();
    // The expand picture fills the strip's width instead of peeping out of its margins.
    QCOMPARE(ui->LeftUnhideImg->mapTo(ui->MainLeftFrame, QPoint(0, 0)).x(), 0);
    QCOMPARE(ui->LeftUnhideImg->width(), 10);
    // Anywhere on the strip, far from the picture, a click brings the frame back.
    QTest::mouseClick(ui->MainLeftFrame, Qt::LeftButton, {}, QPoint(5, 40));
    QCOMPARE(ui->MainLeftFrame->width(), 185);
    QVERIFY(ui->Panel12->isEnabled() && ui->Panel12->isVisibleTo(MainF));
    QVERIFY(!Settings->findChild<QCheckBox *>(QStringLiteral("SettingsHideLeftFrame"))->isChecked());
    // Expanded, a click on the frame's background does nothing.
    QTest::mouseClick(ui->MainLeftFrame, Qt::LeftButton, {}, QPoint(5, ui->MainLeftFrame->height() - 40));
    QCOMPARE(ui->MainLeftFrame->width(), 185);
}

void TestMainWindow::navigatorFollowsPageOnShow()
{
    AppFixture app;
    app.start();
    Ui::TMainF *ui = MainF->form();
    // The loan list is closed first, so the navigator's binding is shown not to depend on the list
    // being open.
    MainF->IBQuery5()->close();
    MainF->LeftGivenBooksLnkClick();
    // Trace of bindings: loan page gives DataSource4, book page gives DataSource1, tab index 1
    // gives DataSource4 again, and the information page leaves DataSource4 in place.
    MainF->DBNavigator1BeforeAction(); // a navigator click binds it to the (closed) loan list
    QCOMPARE(ui->DBNavigator1->dataSource(), MainF->DataSource4());
    MainF->LeftBooksLnkClick();
    QCOMPARE(ui->DBNavigator1->dataSource(), MainF->DataSource1());
    ui->PageControl1->setCurrentIndex(1); // by a tab header too
    QCOMPARE(ui->DBNavigator1->dataSource(), MainF->DataSource4());
    MainF->LeftInfoLnkClick(); // other pages keep the binding
    QCOMPARE(ui->DBNavigator1->dataSource(), MainF->DataSource4());
}

// Double-clicking lbSQL opens page 3, the SQL page, yet the links keep their colours: Books stays
// blue and SQL stays gray.
void TestMainWindow::sqlLabelDoubleClickKeepsLinkColours()
{
    AppFixture app;
    app.start();
    Ui::TMainF *ui = MainF->form();
    QTRY_VERIFY(ui->lbSQL->isVisible());
    QTest::mouseDClick(ui->lbSQL, Qt::LeftButton);
    QCOMPARE(ui->PageControl1->currentIndex(), 3);
    QCOMPARE(ui->LeftBooksLnk->textColor(), QColor(0, 0, 255));
    QCOMPARE(ui->LeftSqlLnk->textColor(), QColor(128, 128, 128));
}

void TestMainWindow::consoleSlidesInToFortyEight()
{
    AppFixture app;
    app.start();
    Ui::TMainF *ui = MainF->form();
    // Hidden, the bottom frame has height 0. Shown, its maximum height grows to 48.
    MainF->setConsoleShown(false);
    QCOMPARE(ui->MainBottomFrame->height(), 0);
    MainF->setConsoleShown(true);
    QTRY_COMPARE(ui->MainBottomFrame->maximumHeight(), 48);
    // The extra 50 ms wait shows the height settles at 48 and does not keep growing.
    QTest::qWait(50);
    QCOMPARE(ui->MainBottomFrame->maximumHeight(), 48);
}

void TestMainWindow::everyWindowSwitchesLanguage()
{
    AppFixture app;
    app.start();
    Ui::TMainF *ui = MainF->form();
    // English comes last, so the window ends in English and the final check can compare the
    // literal English text.
    for (const char *language : {"ru", "ua", "en"}) {
        settingsList().setValue(QStringLiteral("Language"), QString::fromLatin1(language));
        ApplyLanguage();
        QCOMPARE(ui->LeftAddLnk->text(), LangStr(QStringLiteral("laddb")));
        // The caption is expected to carry a two-space prefix before the translated text, and the
        // menu text has its '&' accelerator removed before comparing.
        QCOMPARE(ui->LeftCaption1->text(), QStringLiteral("  ") + LangStr(QStringLiteral("lbkoprs")));
        QCOMPARE(ui->N5->text().remove(QLatin1Char('&')), LangStr(QStringLiteral("lsettings")));
        QCOMPARE(ui->DBGridEh1->model()->headerData(0, Qt::Horizontal).toString(), LangStr(QStringLiteral("ltitle")));
        QCOMPARE(Settings->findChild<QPushButton *>(QStringLiteral("Button1"))->text(), LangStr(QStringLiteral("wapply")));
    }
    QCOMPARE(ui->LeftAddLnk->text(), QStringLiteral("Add book"));
}

// file names a file to create in an empty directory (an empty file means none), path is the text
// given to the check, and accepted is the expected answer.
void TestMainWindow::profilePathAcceptance_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("mixed-case extension") << QStringLiteral("Other.GDb") << QStringLiteral("Other.GDb") << true;
    QTest::newRow("other extension") << QStringLiteral("Other.fdb") << QStringLiteral("Other.fdb") << false;
    QTest::newRow("missing file") << QString() << QStringLiteral("Missing.gdb") << false;
    // A host:path name is accepted although no such file exists locally.
    QTest::newRow("on a server") << QString() << QStringLiteral("books.local:/srv/LIBRARY.GDB") << true;
}

void TestMainWindow::profilePathAcceptance()
{
    QFETCH(QString, file);
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    // The temporary directory becomes the current one, so relative names resolve inside it and the
    // directory is removed at the end of the slot.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    if (!file.isEmpty()) {
        // Opening for writing creates an empty file, which is closed when f goes out of scope
        // before the check runs.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // acceptedLibraryPath is static: the first row shows the .gdb extension is matched whatever
    // its case, the second rejects another extension even for an existing file, and the third
    // rejects a missing local file.
    QCOMPARE(TMainF::acceptedLibraryPath(path), accepted);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
