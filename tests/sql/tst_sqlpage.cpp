/*
 * Drives the SQL page and the saved-queries window of one running program through their named
 * widgets, then checks the statement field, the result grid, the console log, user prompts and the
 * sql.txt file. initTestCase starts the program once through AppFixture, inserts three books and
 * opens the SQL page. init resets the page before every test. Helpers find controls by object
 * name, run a statement and wait for the page's worker to go idle, and read back logged SQL, a
 * grid column or the file's raw bytes. Tests that load or edit the saved list trigger action N3 at
 * their end, which empties the list and the file for the next test.
 */
#include "AppFixture.h"
#include "AppState.h"
#include "DbWorker.h"
#include "DBGridEh.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "MainWindow.h"
#include "SavedQueriesWindow.h"
#include "SqlPage.h"
#include "TerminationSignals.h"
#include "TestLibrary.h"
#include "UserPrompts.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The SQL page and the saved-queries window of one running program with the books "First",
// "Second", "Third"; each test starts from an empty statement run as "Query".
class TestSqlPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void startCreatesAnEmptyList();
    void builderButtonAppends_data();
    void builderButtonAppends();
    void fieldListAndClear();
    void builtSelectListsTheBooks();
    void parameterFollowsTheBookList();
    void writingStatementChangesTheLibrary();
    void readingStatementRunsOnceOffTheLists();
    void longStatementRunsWhole();
    void changeOfSeveralRowsKeptOnlyWhenConfirmed_data();
    void changeOfSeveralRowsKeptOnlyWhenConfirmed();
    void longStatementCanBeStopped_data();
    void longStatementCanBeStopped();
    void failingRunLogsOnceAndShowsWhy_data();
    void failingRunLogsOnceAndShowsWhy();

    void savingAppendsToTheListAndTheFile();
    void editedListIsWrittenWithTheSavedStatement();
    void emptyLastLineSurvivesLoadAndSave();
    void statementTheFileCannotHoldIsRefused();
    void clearEmptiesTheFileAtOnce();
    void unreadableFileIsKeptBeforeItIsReplaced();
    void loadShowsTheListModalAndEnterOrEscCloses_data();
    void loadShowsTheListModalAndEnterOrEscCloses();

private:
    // Searches the SQL page first and then sqlF, so one name lookup serves both windows. It
    // returns null when neither has a child of type T by that name, and callers dereference the
    // result directly.
    template <typename T> static T *control(const char *name)
    {
        T *found = MainF->sqlPage()->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            found = sqlF->findChild<T *>(QString::fromLatin1(name));
        return found;
    }
    static QLineEdit *edSQL() { return MainF->sqlPage()->edSQL(); }
    static void run(const QString &statement, bool reading = true);
    static void waitForStatement();
    static QStringList sqlLines();
    static QStringList gridColumn(int column);
    static QByteArray savedBytes();
    static void writeSaved(const QByteArray &bytes);
    static QPlainTextEdit *memo() { return control<QPlainTextEdit>("Memo1"); }

    std::unique_ptr<AppFixture> m_app;
};

// Checks rbRead for a reading statement or rbWrite for a writing one, types the text and clicks
// SqlOkBtn. It then blocks until the worker is idle, so the caller sees the grid, log and prompts
// of this run only.
void TestSqlPage::run(const QString &statement, bool reading)
{
    (reading ? control<QRadioButton>("rbRead") : control<QRadioButton>("rbWrite"))->setChecked(true);
    edSQL()->setText(statement);
    control<QPushButton>("SqlOkBtn")->click();
    waitForStatement();
}

void TestSqlPage::waitForStatement()
{
    // Polls with the event loop turning until the worker reports it is no longer running, and
    // fails after 30 seconds. The run goes on while the window keeps working, so checks made
    // straight after the click would see the previous state.
    QTRY_VERIFY_WITH_TIMEOUT(!MainF->sqlPage()->worker()->running(), 30000);
}

// Keeps only console lines that contain the marker ": {SQL} " and returns the text after it; 8 is
// the marker's length. For example, "x: {SQL} select 1" yields "select 1".
QStringList TestSqlPage::sqlLines()
{
    QStringList sql;
    for (const QString &line : EventConsole::lines()) {
        const qsizetype at = line.indexOf(u": {SQL} "_s);
        if (at >= 0)
            sql << line.mid(at + 8);
    }
    return sql;
}

// Reads one column of the page's grid model as text, one entry per model row, so an empty model
// gives an empty list.
QStringList TestSqlPage::gridColumn(int column)
{
    QueryModel *model = MainF->sqlPage()->DBGridEh3()->queryModel();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->cellText(row, column);
    return texts;
}

// Returns the saved file's exact bytes, or the marker "<missing>" when it cannot be opened, so a
// missing file never compares equal to an empty one.
QByteArray TestSqlPage::savedBytes()
{
    QFile file(AppState::baseDirectory() + u"sql.txt"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Overwrites the file with exactly these bytes, with no line-end conversion, so tests can set up
// CR, LF or binary content before reloading with N1.
void TestSqlPage::writeSaved(const QByteArray &bytes)
{
    QFile file(AppState::baseDirectory() + u"sql.txt"_s);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TestSqlPage::initTestCase()
{
    m_app = std::make_unique<AppFixture>();
    m_app->start();
    // The books go in straight through the main connection. Later tests rely on there being three
    // of them, on author A, and on the titles sorting as First, Second, Third.
    for (const char *title : {"First", "Second", "Third"}) {
        FbQuery insert(MainF->IBDatabase1());
        insert.setSqlText(
            u"INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('%1', 'A', '2001', 'P', 'G')"_s.arg(
                QString::fromLatin1(title)));
        insert.execSQL();
    }
    // The book list must hold the new rows before the page runs anything, because :ID parameters
    // take their value from its current row.
    MainF->RefreshBooks();
    MainF->LeftSqlLnkClick();
}

void TestSqlPage::cleanupTestCase()
{
    m_app.reset();
}

void TestSqlPage::init()
{
    // Every test starts from a known state: an empty statement and Query chosen, an emptied page
    // query, the book list on its first row (First) and no recorded prompts. That state fixes the
    // prompt counts and the value a :ID parameter gets.
    edSQL()->clear();
    control<QRadioButton>("rbRead")->setChecked(true);
    MainF->IBQuery2()->clearSql();
    MainF->IBQuery1()->first();
    UserPrompts::clearShownMessages();
}

void TestSqlPage::startCreatesAnEmptyList()
{
    // Starting the program has already created an empty sql.txt, and the saved list shows no
    // lines.
    QVERIFY(QFile::exists(m_app->path(u"sql.txt"_s)));
    QCOMPARE(savedBytes(), QByteArray());
    QCOMPARE(sqlF->lines(), QStringList());
}

// Each row lists the builder buttons in click order and the text they must leave behind. The
// expected strings show which buttons add a trailing blank: "SELECT" does, while Button10 followed
// by Button13 gives "VALUES(" with no blank.
void TestSqlPage::builderButtonAppends_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("statement");
    QTest::newRow("SELECT * FROM book") << QStringList{u"Button1"_s, u"Button17"_s, u"Button4"_s, u"Button5"_s}
                                        << u"SELECT * FROM book "_s;
    QTest::newRow("VALUES takes no blank") << QStringList{u"Button10"_s, u"Button13"_s} << u"VALUES("_s;
    QTest::newRow("INSERT INTO book") << QStringList{u"Button2"_s, u"Button9"_s, u"Button5"_s}
                                      << u"INSERT INTO book "_s;
    QTest::newRow("UPDATE SET WHERE =") << QStringList{u"Button3"_s, u"Button12"_s, u"Button7"_s, u"Button6"_s}
                                        << u"UPDATE SET WHERE  = "_s;
    QTest::newRow("DELETE and the bar") << QStringList{u"Button8"_s, u"Button11"_s} << u"DELETE  "_s;
    QTest::newRow("quote, comma, brackets")
        << QStringList{u"Button13"_s, u"Button16"_s, u"Button15"_s, u"Button16"_s, u"Button14"_s} << u"(',')"_s;
}

void TestSqlPage::builderButtonAppends()
{
    QFETCH(QStringList, buttons);
    QFETCH(QString, statement);
    for (const QString &name : buttons)
        control<QPushButton>(name.toLatin1().constData())->click();
    QCOMPARE(edSQL()->text(), statement);
    // After the last click, focus is back in the statement field, so typing can go on without a
    // click into it.
    QCOMPARE(MainF->sqlPage()->focusWidget(), edSQL());
}

void TestSqlPage::fieldListAndClear()
{
    auto *fields = control<QListWidget>("SQLFields");
    // The field list has 10 entries. Row 9 is id, and double-clicking it appends the bare name
    // with no blank: "select " becomes "select id".
    QCOMPARE(fields->count(), 10);
    edSQL()->setText(u"select "_s);
    fields->setCurrentRow(9);
    // The signal is emitted directly instead of simulating the mouse, so only the page's handler
    // for that signal is exercised.
    emit fields->itemDoubleClicked(fields->currentItem());
    QCOMPARE(edSQL()->text(), u"select id"_s);

    // Button18 empties the statement field and gives it focus.
    control<QPushButton>("Button18")->click();
    QCOMPARE(edSQL()->text(), QString());
    QCOMPARE(MainF->sqlPage()->focusWidget(), edSQL());
}

void TestSqlPage::builtSelectListsTheBooks()
{
    for (const char *name : {"Button1", "Button17", "Button4", "Button5"})
        control<QPushButton>(name)->click();
    // Enter in the statement field runs it.
    QTest::keyClick(edSQL(), Qt::Key_Return);
    waitForStatement();
    QCOMPARE(UserPrompts::shownMessages(), QStringList());
    // The log holds the text exactly as the buttons built it, trailing blank included.
    QCOMPARE(sqlLines().last(), u"SELECT * FROM book "_s);
    // The TITLE position is looked up on the page's query by name, because SELECT * fixes no
    // column order the test can assume.
    const int title = MainF->IBQuery2()->fieldIndex(u"TITLE"_s);
    QVERIFY(title >= 0);
    QCOMPARE(gridColumn(title), (QStringList{u"First"_s, u"Second"_s, u"Third"_s}));
}

void TestSqlPage::parameterFollowsTheBookList()
{
    // init leaves the book list on First, so :ID takes First's id.
    run(u"select title from book where id = :ID"_s);
    QCOMPARE(gridColumn(0), QStringList{u"First"_s});
    const int logged = sqlLines().size();
    // Moving the book list re-runs the page's statement with the new row's ID before next()
    // returns, so the grid shows Second with no wait.
    MainF->IBQuery1()->next();
    QCOMPARE(gridColumn(0), QStringList{u"Second"_s});
    QCOMPARE(sqlLines().size(), logged); // a re-run is no run of the user's
}

// The engine runs a reading statement once (a sequence it steps shows how often), on an
// attachment of its own: the book list's work goes on meanwhile.
void TestSqlPage::readingStatementRunsOnceOffTheLists()
{
    run(u"create sequence sql_page_runs"_s, false);
    // The grid shows 1, and a read with increment 0 on the main connection also shows 1. Together
    // these prove the page executed the statement exactly once.
    run(u"select gen_id(sql_page_runs, 1) from rdb$database"_s);
    QCOMPARE(gridColumn(0), QStringList{u"1"_s});
    QCOMPARE(TestLibrary::rows(*MainF->IBDatabase1(), u"select gen_id(sql_page_runs, 0) from rdb$database"_s),
             QStringList{u"1"_s});
    // The page's query uses a database object of its own, not the book list's.
    QVERIFY(MainF->IBQuery2()->database() != MainF->IBDatabase1());
    // It follows the library the main connection opens, and closes with it.
    MainF->IBDatabase1()->close();
    QVERIFY(!MainF->IBQuery2()->database()->connected());
    // After the reconnect, the page's attachment must open the same library; a count of 3 proves
    // it reads the books.
    MainF->ConnectDatabase();
    run(u"select count(*) from book"_s);
    QCOMPARE(MainF->IBQuery2()->database()->databaseName(), MainF->IBDatabase1()->databaseName());
    QCOMPARE(gridColumn(0), QStringList{u"3"_s});
    // The sequence is dropped so the next run of the test can create it again.
    run(u"drop sequence sql_page_runs"_s, false);
}

void TestSqlPage::writingStatementChangesTheLibrary()
{
    run(u"update book set author = 'Changed' where title = 'Third'"_s, false);
    QCOMPARE(UserPrompts::shownMessages(), QStringList());
    // A writing run leaves the page's query inactive, so the change is read back through a
    // separate query on the main connection.
    QCOMPARE(MainF->IBQuery2()->active(), false);
    FbQuery check(MainF->IBDatabase1());
    check.setSqlText(u"select author from book where title = 'Third'"_s);
    check.open();
    QCOMPARE(check.fieldText(u"AUTHOR"_s), u"Changed"_s);
}

// A change of more than one row expects a Yes/No question, and the chosen answer is queued for it.
// Answer 0 queues nothing, so any question would show up in shownMessages and fail the comparison.
// Only the No rows leave a status under the empty grid.
void TestSqlPage::changeOfSeveralRowsKeptOnlyWhenConfirmed_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("answer"); // 0: no question expected
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("authors");
    QTest::addColumn<QString>("status"); // under the page's empty result
    const QStringList before{u"A"_s, u"A"_s, u"A"_s};
    const QString notKept = u"The change was not kept; the library is as it was"_s;
    QTest::newRow("three rows, no") << u"update book set author = 'X'"_s << int(QMessageBox::No)
                                    << u"3 rows will be changed. Keep the change?"_s << before << notKept;
    QTest::newRow("three rows, yes") << u"update book set author = 'X'"_s << int(QMessageBox::Yes)
                                     << u"3 rows will be changed. Keep the change?"_s
                                     << QStringList{u"X"_s, u"X"_s, u"X"_s} << QString();
    QTest::newRow("two rows deleted, no") << u"delete from book where title <> 'First'"_s << int(QMessageBox::No)
                                          << u"2 rows will be changed. Keep the change?"_s << before << notKept;
    QTest::newRow("one row, no question") << u"update book set author = 'Y' where title = 'Second'"_s << 0 << QString()
                                          << QStringList{u"A"_s, u"Y"_s, u"A"_s} << QString();
    QTest::newRow("no row, no question") << u"update book set author = 'Y' where title = 'None'"_s << 0 << QString()
                                         << before << QString();
}

void TestSqlPage::changeOfSeveralRowsKeptOnlyWhenConfirmed()
{
    QFETCH(QString, statement);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, authors);
    QFETCH(QString, status);
    // Ordered by title, the list reads First, Second, Third, so the one-row case expects Y in the
    // middle.
    const auto authorsNow = [] {
        return TestLibrary::rows(*MainF->IBDatabase1(), u"select author from book order by title"_s);
    };
    // A library of three books by A; each row starts from it.
    const auto reset = [] {
        FbQuery q(MainF->IBDatabase1());
        q.setSqlText(u"delete from book"_s);
        q.execSQL();
        for (const char *title : {"First", "Second", "Third"}) {
            q.setSqlText(u"INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('%1', 'A', '2001', 'P', "
                         "'G')"_s.arg(QString::fromLatin1(title)));
            q.execSQL();
        }
    };
    reset();
    // Only rows that expect a question queue an answer for it.
    if (answer)
        UserPrompts::setNextAnswer(QMessageBox::StandardButton(answer));
    control<QRadioButton>("rbWrite")->setChecked(true);
    edSQL()->setText(statement);
    // The console is captured just before the run, so the comparison isolates exactly the lines
    // this run adds.
    const QStringList consoleBefore = AppFixture::consoleMessages();
    QTest::keyClick(edSQL(), Qt::Key_Return);
    waitForStatement();
    QCOMPARE(UserPrompts::shownMessages(), question.isEmpty() ? QStringList() : QStringList{question});
    // One console line for the run, whatever the answer: the statement.
    QCOMPARE(AppFixture::consoleMessages(), QStringList(consoleBefore) << u"{SQL} "_s + statement);
    QCOMPARE(MainF->sqlPage()->DBGridEh3()->statusText(), status);
    // Durable as the console says: a new connection sees the same.
    MainF->ConnectDatabase();
    QCOMPARE(authorsNow(), authors);
    // The library is restored and the book list refreshed, so later tests again see three books by
    // A with the list on a valid row.
    reset();
    MainF->RefreshBooks();
}

void TestSqlPage::longStatementCanBeStopped_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QString>("how"); // the Stop button, the routine a signal runs, or a real SIGTERM
    // Billions of rows: it would run for hours.
    const QString huge = u"(select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d)"_s;
    QTest::newRow("reading, Stop") << u"select %1 from rdb$database"_s.arg(huge) << true << u"Stop"_s;
    QTest::newRow("writing, Stop") << u"update book set author = 'Gone' where %1 > 0"_s.arg(huge) << false
                                   << u"Stop"_s;
    QTest::newRow("reading, stop all") << u"select %1 from rdb$database"_s.arg(huge) << true << u"stopAll"_s;
    // Only a writing statement is stopped by a real signal; its update must leave every author
    // unchanged.
    QTest::newRow("writing, SIGTERM") << u"update book set author = 'Gone' where %1 > 0"_s.arg(huge) << false
                                      << u"SIGTERM"_s;
}

void TestSqlPage::longStatementCanBeStopped()
{
    QFETCH(QString, statement);
    QFETCH(bool, reading);
    QFETCH(QString, how);
    // Authors are recorded by id before the run, to prove afterwards that a stopped update changed
    // nothing.
    const QStringList authors = TestLibrary::rows(*MainF->IBDatabase1(), u"select author from book order by id"_s);
    (reading ? control<QRadioButton>("rbRead") : control<QRadioButton>("rbWrite"))->setChecked(true);
    edSQL()->setText(statement);
    QTest::keyClick(edSQL(), Qt::Key_Return);
    auto *stop = control<QPushButton>("SqlStopBtn");
    // There is no wait after Enter: the run must still be going and the Stop button must be
    // showing.
    QVERIFY(MainF->sqlPage()->worker()->running());
    QVERIFY(stop->isVisible());
    // The window goes on: a timer of its thread fires while the engine works.
    QTimer tick;
    QSignalSpy ticks(&tick, &QTimer::timeout);
    tick.start(20);
    QTRY_VERIFY(ticks.count() >= 3);
    // The worker is checked again after the ticks, so the ticks are known to have come during the
    // run and not after it.
    QVERIFY(MainF->sqlPage()->worker()->running());
    if (how == u"SIGTERM"_s) {
        // The signal may reach any thread, the engine's own handler included, while the engine
        // works; the program's routine (here: only the stopping part of it) runs on this thread.
        bool routineRan = false;
        TerminationSignals::install([&routineRan] {
            routineRan = true;
            DbWorker::stopAll();
        });
        QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        // QTRY keeps the event loop turning so the routine can run on this thread. Installing an
        // empty routine afterwards removes it for the remaining rows.
        QTRY_VERIFY(routineRan);
        TerminationSignals::install({});
    } else if (how == u"stopAll"_s) {
        DbWorker::stopAll();
    } else {
        QTest::mouseClick(stop, Qt::LeftButton);
    }
    // Every way of stopping must end the same: no prompt, a "stopped" status, the statement as the
    // last console line, an inactive page query and unchanged authors.
    waitForStatement();
    QVERIFY(!stop->isVisible());
    QCOMPARE(UserPrompts::shownMessages(), QStringList());
    QCOMPARE(MainF->sqlPage()->DBGridEh3()->statusText(), u"The statement was stopped"_s);
    QCOMPARE(AppFixture::consoleMessages().last(), u"{SQL} "_s + statement);
    QVERIFY(!MainF->IBQuery2()->active());
    QCOMPARE(TestLibrary::rows(*MainF->IBDatabase1(), u"select author from book order by id"_s), authors);
}

void TestSqlPage::longStatementRunsWhole()
{
    QString statement = u"select title from book where title <> '"_s;
    // The literal is padded with x's to exactly 10000 characters: the prefix, then 10000 minus the
    // prefix minus 1 x's, then the closing quote. No title equals it, so all three books come back
    // and the log keeps the full text.
    statement += QString(10000 - statement.size() - 1, u'x') + u"'"_s;
    QCOMPARE(statement.size(), 10000);
    run(statement);
    QCOMPARE(UserPrompts::shownMessages(), QStringList());
    QCOMPARE(sqlLines().last(), statement);
    QCOMPARE(gridColumn(0).size(), 3);
}

void TestSqlPage::failingRunLogsOnceAndShowsWhy_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("reading");
    // message is a fragment the single prompt must contain. For the engine's refusal only the
    // table name is checked, and for the empty statement only "SQL".
    QTest::addColumn<QString>("message");
    QTest::newRow("engine refuses") << u"select * from nosuchtable"_s << true << u"NOSUCHTABLE"_s;
    QTest::newRow("empty statement") << u""_s << true << u"SQL"_s;
    QTest::newRow("reading run as Edit") << u"select * from book"_s << false
                                         << u"The statement returns rows: run it as \"Query\"."_s;
    QTest::newRow("writing run as Query")
        << u"delete from book"_s << true << u"The statement returns no rows: run it as \"Edit\"."_s;
    QTest::newRow("parameter no column of the book list")
        << u"select * from book where id = :NOPE"_s << true << u"The parameter :NOPE is no column of the book list."_s;
    // A character the statement cannot be encoded in is named, in quotes, in the prompt.
    QTest::newRow("unencodable character") << u"select * from book where title = '日'"_s << true << u"\"日\""_s;
}

void TestSqlPage::failingRunLogsOnceAndShowsWhy()
{
    QFETCH(QString, statement);
    QFETCH(bool, reading);
    QFETCH(QString, message);
    // A successful read first fills the grid with three rows, so the zero row count afterwards
    // shows that a failed run empties it.
    run(u"select title from book"_s);
    QCOMPARE(gridColumn(0).size(), 3);
    const QStringList before = sqlLines();

    run(statement, reading);
    // The failed statement is logged exactly once, after the lines logged before it.
    QCOMPARE(sqlLines(), QStringList(before) << statement);
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY2(UserPrompts::shownMessages().first().contains(message), qPrintable(UserPrompts::shownMessages().first()));
    QCOMPARE(MainF->sqlPage()->DBGridEh3()->queryModel()->rowCount(), 0);
    // Nothing was run the wrong way: the books are all there.
    FbQuery count(MainF->IBDatabase1());
    count.setSqlText(u"select count(*) from book"_s);
    count.open();
    QCOMPARE(count.value(0, 0).toInt(), 3);
}

void TestSqlPage::savingAppendsToTheListAndTheFile()
{
    auto *save = control<QPushButton>("SQLSave");
    save->click(); // an empty statement is not saved
    QCOMPARE(savedBytes(), QByteArray());
    edSQL()->setText(u"select * from book where author = 'Гоголь'"_s);
    save->click();
    // Saving twice stores two identical lines, because no step removes duplicates.
    save->click();
    // Each saved line ends with CR LF, and the author's name is compared as the exact bytes the
    // file must contain.
    const QByteArray line = "select * from book where author = '\xc3\xee\xe3\xee\xeb\xfc'\r\n";
    QCOMPARE(savedBytes(), line + line);
    QCOMPARE(sqlF->lines(), QStringList(2, edSQL()->text()));
    // N3 empties the list and the file so the next test starts from an empty file.
    sqlF->findChild<QAction *>(u"N3"_s)->trigger();
}

void TestSqlPage::editedListIsWrittenWithTheSavedStatement()
{
    // Text typed into the list's editor is kept. Saving writes the editor's lines followed by the
    // statement, turning LF into CR LF, and the editor gains the statement as its last line.
    memo()->setPlainText(u"typed in the list\nsecond line\n"_s);
    edSQL()->setText(u"select 1 from rdb$database"_s);
    control<QPushButton>("SQLSave")->click();
    QCOMPARE(savedBytes(), QByteArray("typed in the list\r\nsecond line\r\nselect 1 from rdb$database\r\n"));
    QCOMPARE(memo()->toPlainText(), u"typed in the list\nsecond line\nselect 1 from rdb$database\n"_s);
    sqlF->findChild<QAction *>(u"N3"_s)->trigger();
}

void TestSqlPage::statementTheFileCannotHoldIsRefused()
{
    writeSaved("kept\r\n");
    // N1 reloads the list from the file, here the single line "kept".
    sqlF->findChild<QAction *>(u"N1"_s)->trigger();
    edSQL()->setText(u"select '日本' from rdb$database"_s);
    control<QPushButton>("SQLSave")->click();
    // A character the file cannot hold gives one prompt naming it, and the list, the file and the
    // statement field all stay as they were.
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY(UserPrompts::shownMessages().first().contains(u"\"日\""_s));
    QCOMPARE(sqlF->lines(), QStringList{u"kept"_s});
    QCOMPARE(savedBytes(), QByteArray("kept\r\n"));
    QCOMPARE(edSQL()->text(), u"select '日本' from rdb$database"_s);
    sqlF->findChild<QAction *>(u"N3"_s)->trigger();
}

void TestSqlPage::emptyLastLineSurvivesLoadAndSave()
{
    writeSaved("one\r\n\r\n");
    // A trailing empty line loads as an empty entry, and N2 writes the list back byte for byte.
    sqlF->findChild<QAction *>(u"N1"_s)->trigger();
    QCOMPARE(sqlF->lines(), (QStringList{u"one"_s, u""_s}));
    sqlF->findChild<QAction *>(u"N2"_s)->trigger();
    QCOMPARE(savedBytes(), QByteArray("one\r\n\r\n"));
    sqlF->findChild<QAction *>(u"N3"_s)->trigger();
}

void TestSqlPage::clearEmptiesTheFileAtOnce()
{
    // A lone CR and a lone LF each end a line on load.
    writeSaved("one\rtwo\n");
    sqlF->findChild<QAction *>(u"N1"_s)->trigger();
    QCOMPARE(sqlF->lines(), (QStringList{u"one"_s, u"two"_s}));
    // N3 writes the empty file at once, with no separate save.
    sqlF->findChild<QAction *>(u"N3"_s)->trigger();
    QCOMPARE(savedBytes(), QByteArray());
    QCOMPARE(memo()->toPlainText(), QString());
}

void TestSqlPage::unreadableFileIsKeptBeforeItIsReplaced()
{
    writeSaved("in the list\r\n");
    sqlF->findChild<QAction *>(u"N1"_s)->trigger();
    // The size is passed explicitly, so exactly these 13 bytes, control bytes included, become the
    // file.
    const QByteArray binary("\x01\x02 not text\r\n", 13);
    writeSaved(binary);
    // Loading content that is not text gives one prompt and leaves the list as it was last loaded.
    sqlF->findChild<QAction *>(u"N1"_s)->trigger();
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY(UserPrompts::shownMessages().first().contains(u"not text"_s));
    QCOMPARE(sqlF->lines(), QStringList{u"in the list"_s}); // the list as it was

    edSQL()->setText(u"select 2 from rdb$database"_s);
    // The next save copies the unreadable file to sql.txt.bak before writing the list plus the
    // statement, and the console's last line names that copy.
    control<QPushButton>("SQLSave")->click();
    QCOMPARE(savedBytes(), QByteArray("in the list\r\nselect 2 from rdb$database\r\n"));
    QFile kept(m_app->path(u"sql.txt.bak"_s));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), binary);
    QVERIFY(AppFixture::consoleMessages().last().endsWith(u"sql.txt.bak\""_s));
    sqlF->findChild<QAction *>(u"N3"_s)->trigger();
}

void TestSqlPage::loadShowsTheListModalAndEnterOrEscCloses_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestSqlPage::loadShowsTheListModalAndEnterOrEscCloses()
{
    QFETCH(int, key);
    bool shownModal = false;
    // This zero-delay timer fires inside the modal loop that the Load click enters. From there it
    // checks that the window is shown modal and presses the key on the widget that has focus.
    QTimer::singleShot(0, this, [&] {
        shownModal = sqlF->isVisible() && sqlF->isModal();
        QWidget *focus = sqlF->focusWidget() ? sqlF->focusWidget() : sqlF;
        QTest::keyClick(focus, Qt::Key(key));
    });
    QTimer::singleShot(3000, sqlF, &QWidget::hide); // a key that failed must not hang the test
    control<QPushButton>("SQLLoad")->click();
    // click() returns only once the window has closed, so both checks see the state after the key
    // press.
    QVERIFY(shownModal);
    QVERIFY(!sqlF->isVisible());
}

QTEST_MAIN(TestSqlPage)
#include "tst_sqlpage.moc"
