/*
 * Qt Test suite that runs the Firebird client classes (FbDatabase, FbTransaction, FbQuery) against
 * throwaway libraries made by TestLibrary. Most tests build a Connection, which pairs a database
 * with its transaction under a chosen connection character set, then run SQL through exec, scalar
 * or their own FbQuery and compare what comes back. The database opens lazily: a query run on an
 * unconnected database connects it first. Some tests start helper executables, found through
 * environment overrides, to check that changes survive a killed process, that two engines are kept
 * off one file, and how library files are made. The last tests cover LockDirectory's trust and
 * choice rules and FbDatabase::isServerPath.
 */
#include "DataSource.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "LibraryCatalog.h"
#include "LibrarySchema.h"
#include "LibraryUpgrades.h"
#include "LoanSchema.h"
#include "OwnTransaction.h"
#include "LockDirectory.h"
#include "TestLibrary.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <ibase.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the variable's value when it is set and non-empty, else the path built into the test, so
// a run can point at other helper binaries without rebuilding.
QString toolPath(const char *envName, const char *builtIn)
{
    // qgetenv gives an empty array both when the variable is unset and when it is empty, so both
    // cases fall back to the built-in path.
    const QByteArray env = qgetenv(envName);
    return env.isEmpty() ? QString::fromLocal8Bit(builtIn) : QString::fromLocal8Bit(env);
}

// Builds the INSERT text for one book with a fixed year, publisher and genre. Title and author are
// pasted in as they are, so a quote must already be doubled, as the apostrophe row of
// textRoundTrip_data does with O''Brien. The two-argument arg fills %1 and %2 in one pass, so a
// title that itself contains "%2" is not filled a second time.
QString insertBook(const QString &title, const QString &author = QStringLiteral("Author"))
{
    return QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre)  VALUES ('%1', '%2', '2001', "
                          "'Publisher', 'Genre')")
        .arg(title, author);
}

// A connection with its transaction, as the main window holds them.
struct Connection {
    // db must be declared before tr, because tr is built from &db and members are initialised in
    // declaration order.
    FbDatabase db;
    FbTransaction tr{&db};
    explicit Connection(const TestLibrary &lib, const QString &lcCtype = QStringLiteral("WIN1251"))
    {
        // The test library sets up db first. The parameter list is then taken from the defaults,
        // and its last entry is replaced, which assumes that entry is the character set setting.
        lib.configure(db);
        QStringList params = TestLibrary::defaultParams();
        // For example, lcCtype "UTF8" makes the last entry "lc_ctype=UTF8". The default of WIN1251
        // is the set the library's own text is read back through.
        params.last() = QStringLiteral("lc_ctype=") + lcCtype;
        db.setParams(params);
    }
    // Runs a statement that gives no rows through a short-lived query. A failing statement throws
    // FbError to the caller, as several tests rely on.
    void exec(const QString &sql)
    {
        FbQuery q(&db);
        q.setSqlText(sql);
        q.execSQL();
    }
    // Opens a select and returns the first column of its first row. Tests use it for counts and
    // single values.
    QVariant scalar(const QString &sql)
    {
        FbQuery q(&db);
        q.setSqlText(sql);
        q.open();
        return q.value(0, 0);
    }
};

// Books "Книга 0" … titled by their number, each description the prefix and the number.
void addNumberedBooks(Connection &c, int count, const QString &descriptionPrefix)
{
    // The loop runs inside the engine as one statement, so thousands of rows cost a single round
    // trip. The prefix is pasted into a string literal and must not contain a quote. For example,
    // count 3 and prefix "D " give descriptions "D 0", "D 1" and "D 2".
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE i INT = 0; BEGIN WHILE (i < %1) DO BEGIN "
                          "INSERT INTO book (title, author, iyear, publisher, genre, description) VALUES "
                          "('Книга ' || :i, 'Автор', '2001', 'P', 'G', '%2' || :i); i = i + 1; END END")
               .arg(count)
               .arg(descriptionPrefix));
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the test of the same
// name, which reads them with QFETCH.
class TestFbDatabase : public QObject
{
    Q_OBJECT
private slots:
    void insertGetsNewUniqueId();
    void rowsAffectedCountsTheRowsTouched();
    void deletingLentBookFailsWithEngineMessage();
    void statementForms_data();
    void statementForms();
    void textRoundTrip_data();
    void textRoundTrip();
    void unencodableTextIsRefusedBeforeSending();
    void closingCommitsAndClosesQueries();
    void changeSurvivesKilledProcess();
    void openListStaysOpenAfterChange();
    void openingWhileDisconnectedConnects();
    void loginPrompt();
    void badStatementCarriesEngineText();
    void masterParameterAndRerun();
    void reRunStatementFollowsItsText();
    void lazyFetching();
    void fetchedCellsKeepTypesAndNulls();
    void rerunFreesOldRows();
    void longResultKeepsEveryRow();
    void orderingUsesItsIndex_data();
    void orderingUsesItsIndex();
    void missingIndexesAddedOnce();
    void firstVersionUpgradedToWhatANewLibraryHolds();
    void catalogueNamesWhatTheLibraryHas_data();
    void catalogueNamesWhatTheLibraryHas();
    void catalogueKeptOnlyWhileConnecting();
    void catalogueTooLongForOneTextIsReadByRows();
    void singleValueSelect();
    void failedIndexUpgradeLeavesLibraryAsItWas();
    void indexesBuiltOneByOneKeepWhatIsDone();
    void movesAndCurrentRow();
    void secondEngineIsRefused();
    void lostConnectionIsDroppedAndMadeAnew();
    void mklibraryRefusesExistingFile();
    void mklibrarySample();
    void lockDirectoryIsUsable();
    void lockDirectoryTrust_data();
    void lockDirectoryTrust();
    void hostileLockDirectoryIsRefused_data();
    void hostileLockDirectoryIsRefused();
    void hostilePrivateBaseGivesNewDirectory();
    void serverPaths_data();
    void serverPaths();
};

// After "Two" is deleted, "Three" is inserted. The two rows left, ordered by id, must both have
// positive ids, and "Three", the later insert, must have the larger one.
void TestFbDatabase::insertGetsNewUniqueId()
{
    TestLibrary lib;
    Connection c(lib);
    c.exec(insertBook(QStringLiteral("One")));
    c.exec(insertBook(QStringLiteral("Two")));
    c.exec(QStringLiteral("DELETE FROM book WHERE title = 'Two'"));
    c.exec(insertBook(QStringLiteral("Three")));
    FbQuery q(&c.db);
    q.setSqlText(QStringLiteral("SELECT id FROM book ORDER BY id"));
    q.open();
    q.fetchAll();
    QCOMPARE(q.fetchedCount(), 2);
    QVERIFY(q.value(0, 0).toInt() > 0);
    QVERIFY(q.value(1, 0).toInt() > q.value(0, 0).toInt());
}

void TestFbDatabase::rowsAffectedCountsTheRowsTouched()
{
    TestLibrary lib;
    Connection c(lib);
    FbQuery q(&c.db);
    // One query is reused for every statement, and the lambda returns its count of rows touched.
    // The UPDATE has no WHERE, so it touches both books and gives 2. A DELETE that matches nothing
    // gives 0, not an error, and a closing semicolon is accepted.
    const auto run = [&q](const QString &sql) {
        q.setSqlText(sql);
        q.execSQL();
        return q.rowsAffected();
    };
    QCOMPARE(run(insertBook(QStringLiteral("One"))), 1);
    QCOMPARE(run(insertBook(QStringLiteral("Two"))), 1);
    QCOMPARE(run(QStringLiteral("UPDATE book SET genre = 'G'")), 2);
    QCOMPARE(run(QStringLiteral("DELETE FROM book WHERE id = 987654;")), 0);
    QCOMPARE(run(QStringLiteral("DELETE FROM book WHERE title = 'One'")), 1);
    QVERIFY_THROWS_EXCEPTION(FbError, run(QStringLiteral("DELETE FROM nosuchtable")));
    QCOMPARE(q.rowsAffected(), -1); // a failed statement says nothing
}

// The loan row points at the book. The engine must refuse the delete with a foreign key message,
// and the final count of 1 shows the book is still there.
void TestFbDatabase::deletingLentBookFailsWithEngineMessage()
{
    TestLibrary lib;
    Connection c(lib);
    c.exec(insertBook(QStringLiteral("Lent")));
    const int id = c.scalar(QStringLiteral("SELECT id FROM book")).toInt();
    // given_id holds the book's id. This is what ties the loan to the book.
    c.exec(QStringLiteral("INSERT INTO given (given_id, given_to, given_date) VALUES (%1, 'Ann', '2026-12-01')").arg(id));
    try {
        c.exec(QStringLiteral("DELETE FROM book WHERE id = %1").arg(id));
        QFAIL("the lent book was deleted");
    } catch (const FbError &e) {
        QVERIFY2(e.message().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive), qPrintable(e.message()));
    }
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM book")).toInt(), 1);
}

// Each row is the lines handed to setSql and the title expected in the first row. An empty title
// skips that check, as for the select from GIVEN, which has no title column. The unordered select
// expects "b", the first book inserted.
void TestFbDatabase::statementForms_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("firstTitle");
    QTest::newRow("closing semicolon") << QStringList{QStringLiteral("SELECT * FROM GIVEN;")} << QString();
    QTest::newRow("semicolon and blanks") << QStringList{QStringLiteral("SELECT title FROM book ;  ")}
                                          << QStringLiteral("b");
    QTest::newRow("order by on second line")
        << QStringList{QStringLiteral("SELECT * from book"), QStringLiteral("ORDER BY title DESC")}
        << QStringLiteral("c");
    QTest::newRow("three lines, semicolon at end")
        << QStringList{QStringLiteral("SELECT *"), QStringLiteral("from book"), QStringLiteral("ORDER BY title;")}
        << QStringLiteral("a");
}

// The text is the lines joined with CRLF, with one more CRLF at the end. For example, {"SELECT *",
// "from book"} gives "SELECT *\r\nfrom book\r\n". Feeding that text back through setSqlText must
// give the same lines, so the closing CRLF must not add an empty line.
void TestFbDatabase::statementForms()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, firstTitle);
    TestLibrary lib;
    Connection c(lib);
    // The books are inserted in the order b, c, a, so an ordering by title can be told apart from
    // insertion order.
    for (const char *t : {"b", "c", "a"})
        c.exec(insertBook(QString::fromLatin1(t)));
    FbQuery q(&c.db);
    q.setSql(lines);
    QCOMPARE(q.text(), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    FbQuery copy(&c.db);
    copy.setSqlText(q.text()); // a full text goes back in as the same lines
    QCOMPARE(copy.sql(), lines);
    q.open();
    QVERIFY(q.active());
    if (!firstTitle.isEmpty())
        QCOMPARE(q.fieldText(QStringLiteral("title")), firstTitle);
}

// Each row gives the connection character set used for writing and the title, which is written as
// SQL text. The apostrophe row therefore holds a doubled quote.
void TestFbDatabase::textRoundTrip_data()
{
    QTest::addColumn<QString>("lcCtype");
    QTest::addColumn<QString>("title");
    QTest::newRow("Russian, WIN1251") << QStringLiteral("WIN1251") << QStringLiteral("Война и мир «Ёлка» №5");
    QTest::newRow("Ukrainian, WIN1251") << QStringLiteral("WIN1251") << QStringLiteral("Ґанок, Їжак і Єва");
    QTest::newRow("apostrophe") << QStringLiteral("WIN1251") << QStringLiteral("O''Brien");
    QTest::newRow("Ukrainian, UNICODE_FSS") << QStringLiteral("UNICODE_FSS") << QStringLiteral("Ґанок і Ї");
    QTest::newRow("Russian, UTF8") << QStringLiteral("UTF8") << QStringLiteral("Щука съела ёжика");
}

// The title is written through the row's character set, then read back through WIN1251. The
// expected text has '' turned into one quote, since that is what the engine stores. char_length
// checks that the count of characters matches too: "O''Brien" becomes "O'Brien", so 7.
void TestFbDatabase::textRoundTrip()
{
    QFETCH(QString, lcCtype);
    QFETCH(QString, title);
    TestLibrary lib;
    {
        // The scope ends the writing Connection before the reading one is made. The author "Автор"
        // picks out the row written here.
        Connection c(lib, lcCtype);
        c.exec(insertBook(title, QStringLiteral("Автор")));
    }
    // Read back through a WIN1251 connection: the bytes in the file are the library's own.
    Connection c(lib);
    FbQuery q(&c.db);
    q.setSqlText(QStringLiteral("SELECT title, author FROM book WHERE author = 'Автор'"));
    q.open();
    QCOMPARE(q.fieldText(QStringLiteral("TITLE")), QString(title).replace(QLatin1String("''"), QLatin1String("'")));
    QCOMPARE(c.scalar(QStringLiteral("SELECT char_length(title) FROM book")).toInt(),
             QString(title).replace(QLatin1String("''"), QLatin1String("'")).size());
}

// The Chinese title has no WIN1251 form. The error must name both the character set and the first
// character that failed, and a count of 0 shows that nothing reached the table.
void TestFbDatabase::unencodableTextIsRefusedBeforeSending()
{
    TestLibrary lib;
    Connection c(lib);
    try {
        c.exec(insertBook(QStringLiteral("三国演义")));
        QFAIL("text outside the character set was sent");
    } catch (const FbError &e) {
        QVERIFY2(e.message().contains(QLatin1String("WIN1251")) && e.message().contains(QStringLiteral("三")),
                 qPrintable(e.message()));
    }
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM book")).toInt(), 0);
}

// Closing the database must commit the pending insert, close every open query with one closed
// signal each, and set their current row to -1. A fresh connection then finds "Kept".
void TestFbDatabase::closingCommitsAndClosesQueries()
{
    TestLibrary lib;
    {
        Connection c(lib);
        FbQuery list(&c.db);
        list.setSqlText(QStringLiteral("select * from BOOK"));
        list.open();
        // The spy is made after the list opens, so it counts only what the close causes.
        QSignalSpy closed(&list, &FbQuery::closed);
        c.exec(insertBook(QStringLiteral("Kept")));
        c.db.close();
        QVERIFY(!c.db.connected());
        QVERIFY(!list.active());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(list.currentRow(), -1);
    }
    Connection fresh(lib);
    QCOMPARE(fresh.scalar(QStringLiteral("SELECT count(*) FROM book WHERE title = 'Kept'")).toInt(), 1);
}

// The child inserts a row and prints "done", then is killed. A new connection still counts the
// row, so the change must have been committed before the child reported.
void TestFbDatabase::changeSurvivesKilledProcess()
{
    TestLibrary lib;
    QProcess child;
    child.start(toolPath("BIBLIORA_CHILD_PROCESS", CHILD_PROCESS),
                {QStringLiteral("insert"), lib.path(), QStringLiteral("Survivor")});
    QVERIFY(child.waitForStarted());
    // The wait allows up to 20 seconds for the child's first output line.
    QVERIFY(child.waitForReadyRead(20000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("done"));
    child.kill(); // SIGKILL: no clean detach, no commit at close
    QVERIFY(child.waitForFinished());
    Connection c(lib);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM book WHERE title = 'Survivor'")).toInt(), 1);
}

void TestFbDatabase::openListStaysOpenAfterChange()
{
    TestLibrary lib;
    Connection c(lib);
    // Fifty rows are enough that opening the list does not fetch them all. The next check relies
    // on this.
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE i INT = 0; BEGIN WHILE (i < 50) DO BEGIN "
                          "INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('t' || :i, 'a', '1', "
                          "'p', 'g'); i = i + 1; END END"));
    FbQuery list(&c.db);
    list.setSqlText(QStringLiteral("SELECT * FROM book"));
    list.open();
    QVERIFY(!list.allFetched());
    // An insert on the same connection while the list is only partly fetched must neither close
    // the list nor stop its fetching. The test accepts 50 or more rows, since it does not fix
    // whether the new row is seen.
    c.exec(insertBook(QStringLiteral("New")));
    list.fetchAll();
    QVERIFY(list.active());
    QVERIFY(list.fetchedCount() >= 50);
}

// Opening a query connects the database. COUNT is the engine's name for the count(*) column of an
// empty table, and the connection uses dialect 3.
void TestFbDatabase::openingWhileDisconnectedConnects()
{
    TestLibrary lib;
    Connection c(lib);
    QVERIFY(!c.db.connected());
    FbQuery q(&c.db);
    q.setSqlText(QStringLiteral("SELECT count(*) FROM book "));
    q.open();
    QVERIFY(c.db.connected());
    QCOMPARE(q.fieldText(QStringLiteral("COUNT")), QStringLiteral("0"));
    QCOMPARE(c.db.sqlDialect(), 3);
}

// The login handler is set on the class, not on c.db. It receives the database path and the user
// and may change the user. Returning false refuses the login: open throws and the database stays
// disconnected. The second handler sets READER and accepts, and CURRENT_USER then reports READER.
void TestFbDatabase::loginPrompt()
{
    TestLibrary lib;
    Connection c(lib);
    c.db.setLoginPrompt(true);
    QString askedFor;
    FbDatabase::setLoginHandler([&](const QString &db, QString &user, QString &) {
        askedFor = db + QLatin1Char('|') + user;
        return false;
    });
    QVERIFY_THROWS_EXCEPTION(FbError, c.db.open());
    QVERIFY(!c.db.connected());
    QCOMPARE(askedFor, lib.path() + QStringLiteral("|SYSDBA"));
    FbDatabase::setLoginHandler([](const QString &, QString &user, QString &) {
        user = QStringLiteral("READER");
        return true;
    });
    QCOMPARE(c.scalar(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")).toString(), QStringLiteral("READER"));
    // The handler is cleared so no later test is prompted through it.
    FbDatabase::setLoginHandler({});
}

// The engine's message names the unknown table in upper case. The failed open leaves the query
// inactive, yet the same query then runs a new text on the same connection.
void TestFbDatabase::badStatementCarriesEngineText()
{
    TestLibrary lib;
    Connection c(lib);
    FbQuery q(&c.db);
    q.setSqlText(QStringLiteral("SELECT * FROM nosuchtable"));
    try {
        q.open();
        QFAIL("a bad statement ran");
    } catch (const FbError &e) {
        QVERIFY2(e.message().contains(QLatin1String("NOSUCHTABLE")), qPrintable(e.message()));
    }
    QVERIFY(!q.active());
    q.setSqlText(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    q.open(); // the connection and transaction still work
    QCOMPARE(q.value(0, 0).toInt(), 1);
}

// books is the master through booksSource. loans takes :ID from the master's current row, and
// count has no parameter but is a detail too. Each master move reruns an open detail once, while a
// closed detail stays closed. At the end count is open, so moving books back to its first row
// reruns it, and it sees the third book inserted just before.
void TestFbDatabase::masterParameterAndRerun()
{
    TestLibrary lib;
    Connection c(lib);
    c.exec(insertBook(QStringLiteral("First")));
    c.exec(insertBook(QStringLiteral("Second")));
    // Each book gets one loan row, keyed by the book's id, with given_to set to "to " and its
    // title.
    c.exec(QStringLiteral("INSERT INTO given (given_id, given_to) SELECT id, 'to ' || title FROM book"));
    FbQuery books(&c.db);
    books.setSqlText(QStringLiteral("SELECT * FROM book ORDER BY title"));
    DataSource booksSource;
    booksSource.setDataSet(&books);
    FbQuery loans(&c.db);
    loans.setSqlText(QStringLiteral("SELECT given_to FROM given WHERE given_id = :ID"));
    loans.setMasterSource(&booksSource);
    FbQuery count(&c.db);
    count.setSqlText(QStringLiteral("SELECT count(*) FROM book "));
    count.setMasterSource(&booksSource);

    books.open();
    loans.open();
    QCOMPARE(loans.fieldText(QStringLiteral("GIVEN_TO")), QStringLiteral("to First"));
    // The spy is made after both opens, so it counts only the reruns caused by master moves.
    QSignalSpy reopened(&loans, &FbQuery::opened);
    books.next();
    QCOMPARE(reopened.count(), 1);
    QCOMPARE(loans.fieldText(QStringLiteral("GIVEN_TO")), QStringLiteral("to Second"));
    QVERIFY(!count.active()); // a closed detail stays closed when the master moves
    // Held, the detail stays as it was through the moves; released, it runs once for the row
    // the master is on then.
    loans.holdMasterMoves(true);
    books.first();
    books.next();
    books.first();
    QCOMPARE(reopened.count(), 1);
    QCOMPARE(loans.fieldText(QStringLiteral("GIVEN_TO")), QStringLiteral("to Second"));
    loans.holdMasterMoves(false);
    QCOMPARE(reopened.count(), 2);
    QCOMPARE(loans.fieldText(QStringLiteral("GIVEN_TO")), QStringLiteral("to First"));
    loans.holdMasterMoves(false);
    QCOMPARE(reopened.count(), 2);
    books.next();
    QCOMPARE(reopened.count(), 3);
    count.open();
    c.exec(insertBook(QStringLiteral("Third")));
    books.first();
    QCOMPARE(count.fieldText(QStringLiteral("COUNT")), QStringLiteral("3"));
}

void TestFbDatabase::reRunStatementFollowsItsText()
{
    TestLibrary lib;
    Connection c(lib);
    c.exec(QStringLiteral("CREATE TABLE scratch (n INTEGER)"));
    c.exec(QStringLiteral("INSERT INTO scratch VALUES (1)"));
    FbQuery q(&c.db);
    q.setSqlText(QStringLiteral("SELECT n FROM scratch"));
    // The query is opened and closed before the drop, so it keeps only its text when the table
    // goes.
    q.open();
    q.close();
    // The closed query's table can go, and running it again names the missing table.
    FbQuery ddl(&c.db);
    ddl.setSqlText(QStringLiteral("DROP TABLE scratch"));
    ddl.execSQL();
    // The throw shows that reopening goes back to the engine with the text. It does not serve the
    // rows read before.
    QVERIFY_THROWS_EXCEPTION(FbError, q.open());
    // A new text runs as itself, not as the statement before it.
    q.setSqlText(QStringLiteral("SELECT 2 FROM RDB$DATABASE"));
    q.open();
    QCOMPARE(q.value(0, 0).toInt(), 2);
    // Asked first whether it gives rows, a change is still made once.
    q.setSqlText(insertBook(QStringLiteral("Once")));
    QVERIFY(!q.returnsRows());
    q.execSQL();
    QCOMPARE(q.rowsAffected(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM book")).toInt(), 1);
}

// The columns are read by position. 0 is title, 1 is the null seria, 2 is CHAR(5) 'ab' with its
// padding trimmed, 3 is id, 4 is 12.34 as a double, 5 is a BIGINT, 6 is a date, 7 is a text blob
// read as a string, 8 is a typed null, and 9 is author after that null.
void TestFbDatabase::fetchedCellsKeepTypesAndNulls()
{
    TestLibrary lib;
    Connection c(lib);
    c.exec(insertBook(QStringLiteral("Кобзар")));
    FbQuery q(&c.db);
    // A null between values, padded CHAR, numbers, a date and a text blob in one row.
    q.setSqlText(QStringLiteral("SELECT title, seria, CAST('ab' AS CHAR(5)), id, CAST(12.34 AS NUMERIC(9,2)), "
                                "CAST(1234567890123 AS BIGINT), DATE '2026-12-01', CAST('Опис' AS BLOB SUB_TYPE TEXT), "
                                "CAST(NULL AS INTEGER), author FROM book"));
    q.open();
    QCOMPARE(q.value(0, 0).toString(), QStringLiteral("Кобзар"));
    QVERIFY(q.value(0, 1).isNull());
    QCOMPARE(q.value(0, 2).toString(), QStringLiteral("ab"));
    QVERIFY(q.value(0, 3).toInt() > 0);
    QCOMPARE(q.value(0, 4).toDouble(), 12.34);
    QCOMPARE(q.value(0, 5).toLongLong(), 1234567890123LL);
    QCOMPARE(q.value(0, 6).toDate(), QDate(2026, 12, 1));
    QCOMPARE(q.value(0, 7).toString(), QStringLiteral("Опис"));
    QVERIFY(q.value(0, 8).isNull());
    QCOMPARE(q.value(0, 9).toString(), QStringLiteral("Author"));
    // A row or column beyond the result gives a null QVariant instead of throwing. Row 1 and
    // column 10 both check this.
    QVERIFY(q.value(1, 0).isNull());
    QVERIFY(q.value(0, 10).isNull());
}

// heldRowBytes reports the memory kept for fetched rows. Five thousand rows must stay under 120
// bytes each, so 600 000 in all. Rerunning with one row must drop below a tenth of that, and close
// must release everything. Column 8 of SELECT * is description here, as the compared text shows.
void TestFbDatabase::rerunFreesOldRows()
{
    TestLibrary lib;
    Connection c(lib);
    addNumberedBooks(c, 5000, QStringLiteral("Опис книги "));
    FbQuery q(&c.db);
    q.setSqlText(QStringLiteral("SELECT * FROM book"));
    q.open();
    q.fetchAll();
    QCOMPARE(q.fetchedCount(), 5000);
    QCOMPARE(q.value(4999, 8).toString(), QStringLiteral("Опис книги 4999"));
    const qint64 full = q.heldRowBytes();
    // A row holds about its data (some 40 bytes here), not a QVariant per cell.
    QVERIFY2(full < 5000 * 120, qPrintable(QString::number(full)));
    q.setSqlText(QStringLiteral("SELECT * FROM book WHERE id = 1"));
    q.open();
    QCOMPARE(q.fetchedCount(), 1);
    QVERIFY2(q.heldRowBytes() < full / 10, qPrintable(QString::number(q.heldRowBytes())));
    q.close();
    QCOMPARE(q.heldRowBytes(), 0);
}

void TestFbDatabase::longResultKeepsEveryRow()
{
    // Some 8 MB of rows: the blocks grow to their largest, several of them.
    TestLibrary lib;
    Connection c(lib);
    // With ORDER BY id, row n was inserted at loop step n. So row n has title "Книга n" in column
    // 1 and its numbered description in column 8.
    addNumberedBooks(c, 60000, QStringLiteral("Опис книги, досить довгий, номер "));
    FbQuery q(&c.db);
    q.setSqlText(QStringLiteral("SELECT * FROM book ORDER BY id"));
    q.open();
    q.fetchAll();
    QCOMPARE(q.fetchedCount(), 60000);
    QVERIFY2(q.heldRowBytes() > 4 * 1024 * 1024, qPrintable(QString::number(q.heldRowBytes())));
    // Spot checks at the start, middle and end show that no row is lost or mixed up once the data
    // spans several blocks.
    for (const int row : {0, 1, 29999, 45000, 59999}) {
        QCOMPARE(q.value(row, 1).toString(), QStringLiteral("Книга %1").arg(row));
        QCOMPARE(q.value(row, 8).toString(), QStringLiteral("Опис книги, досить довгий, номер %1").arg(row));
    }
}

// Each row gives a statement and the index its plan must name. Ascending id uses the primary key
// PK_BOOK. For every other column, ascending order uses BOOK_<COLUMN>_ASC and descending order,
// under a LIKE search, uses BOOK_<COLUMN>_DESC. For example, "title" gives BOOK_TITLE_ASC and
// BOOK_TITLE_DESC.
void TestFbDatabase::orderingUsesItsIndex_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("index");
    const QString base = QStringLiteral("select * from BOOK\r\n");
    const QString search = QStringLiteral("SELECT * FROM book WHERE author like '%a%'\r\n");
    QTest::newRow("id up") << base + QStringLiteral(" ORDER BY id ASC;") << QStringLiteral("PK_BOOK");
    QTest::newRow("id down") << base + QStringLiteral(" ORDER BY id DESC;") << QStringLiteral("BOOK_ID_DESC");
    for (const char *column : {"title", "author", "publisher", "seria", "genre", "iyear", "description", "place", "clas"}) {
        const QString name = QString::fromLatin1(column);
        const QString index = QStringLiteral("BOOK_") + name.toUpper();
        QTest::newRow(qPrintable(name + QStringLiteral(" up")))
            << base + QStringLiteral(" ORDER BY ") + name + QStringLiteral(" ASC;") << index + QStringLiteral("_ASC");
        QTest::newRow(qPrintable(name + QStringLiteral(" down, searched")))
            << search + QStringLiteral(" ORDER BY ") + name + QStringLiteral(" DESC;") << index + QStringLiteral("_DESC");
    }
}

// The plan is asked for without running the statement. The static library is made once and shared
// by every row. For example, the index BOOK_TITLE_ASC must appear as "ORDER BOOK_TITLE_ASC)".
void TestFbDatabase::orderingUsesItsIndex()
{
    QFETCH(QString, statement);
    QFETCH(QString, index);
    // A static TestLibrary lives until the program ends, so each data row reuses the same file.
    static TestLibrary lib;
    Connection c(lib);
    FbQuery q(&c.db);
    q.setSqlText(statement);
    const QString plan = q.plan();
    QVERIFY2(plan.contains(QStringLiteral("ORDER ") + index + QLatin1Char(')')), qPrintable(plan));
}

// With the ordering indexes dropped, every index is reported missing. Adding builds them all, and
// a second add builds none. The book count and a plan that uses BOOK_TITLE_DESC show that the
// library and the connection still work.
void TestFbDatabase::missingIndexesAddedOnce()
{
    TestLibrary lib;
    TestLibrary::dropOrderingIndexes(lib.path());
    Connection c(lib);
    c.exec(insertBook(QStringLiteral("B")));
    // Closing commits the insert before the schema calls use the database.
    c.db.close();
    QCOMPARE(LibrarySchema::missingIndexes(c.db), LibrarySchema::indexNames());
    QCOMPARE(LibrarySchema::addMissingIndexes(c.db), LibrarySchema::indexNames());
    QVERIFY(LibrarySchema::missingIndexes(c.db).isEmpty());
    QVERIFY(LibrarySchema::addMissingIndexes(c.db).isEmpty());
    // The books and the connection's own work are untouched.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM book")).toInt(), 1);
    FbQuery q(&c.db);
    q.setSqlText(QStringLiteral("SELECT * FROM book ORDER BY title DESC"));
    QVERIFY(q.plan().contains(QStringLiteral("BOOK_TITLE_DESC")));
}

// A library made today needs no upgrade step. A first-version library needs every step. After
// runAll its structure equals a new library's. Running each step again leaves that structure
// unchanged. The old book and loan survive, and the book's title appears upper-cased in the search
// copy.
void TestFbDatabase::firstVersionUpgradedToWhatANewLibraryHolds()
{
    TestLibrary made;
    {
        // What the program makes today has nothing left to add.
        Connection c(made);
        QCOMPARE(LibraryUpgrades::missing(c.db), QList<int>());
    }
    TestLibrary old;
    TestLibrary::makeFirstVersion(old.path());
    const QStringList before = TestLibrary::structure(old.path());
    Connection c(old);
    c.exec(insertBook(QStringLiteral("Кобзар")));
    c.exec(QStringLiteral("INSERT INTO given (given_id, given_to, given_date) VALUES (1, 'Олег', '2024-03-01')"));
    // Closing commits the book and the loan before the upgrade is checked and run.
    c.db.close();
    QCOMPARE(LibraryUpgrades::missing(c.db).size(), LibraryUpgrades::steps().size());
    c.db.close();

    LibraryUpgrades::runAll(c.db);
    // Ending the connection before the structure is read from the file means that no work of this
    // connection is still pending.
    c.db.close();
    const QStringList upgraded = TestLibrary::structure(old.path());
    QVERIFY(upgraded != before);
    QCOMPARE(upgraded, TestLibrary::structure(made.path()));
    // Every step run once more changes nothing.
    for (int step = 0; step < LibraryUpgrades::steps().size(); ++step)
        LibraryUpgrades::run(step, c.db);
    c.db.close();
    QCOMPARE(TestLibrary::structure(old.path()), upgraded);
    // The first version's book and loan are kept, and the book is in the search copy.
    QCOMPARE(TestLibrary::rows(c.db, QStringLiteral("SELECT b.title, g.given_to FROM book b JOIN given g ON g.given_id = b.id")),
             QStringList{QStringLiteral("Кобзар|Олег")});
    QCOMPARE(TestLibrary::rows(c.db, QStringLiteral("SELECT s_title FROM book_search")), QStringList{QStringLiteral("КОБЗАР")});
}

// Each row gives the kind of library and the character set its catalogue must report.
void TestFbDatabase::catalogueNamesWhatTheLibraryHas_data()
{
    QTest::addColumn<bool>("unicode");
    QTest::addColumn<QString>("charset");
    QTest::newRow("Windows-1251 library") << false << QStringLiteral("WIN1251");
    QTest::newRow("Unicode library") << true << QStringLiteral("UTF8");
}

// A table named in Chinese letters is first made over a UTF8 connection, in a transaction of its
// own. The catalogue is then read over a plain connection, after LoanSchema::addMissing. The
// checks show the loan tables, field, trigger, generator and indexes it adds. Engine tables such
// as RDB$RELATIONS are not listed, and each index is listed under its own table only.
void TestFbDatabase::catalogueNamesWhatTheLibraryHas()
{
    QFETCH(bool, unicode);
    QFETCH(QString, charset);
    TestLibrary lib(true, unicode);
    {
        // A table named in letters Windows-1251 has not, made by another program: the reading
        // over a Windows-1251 connection still succeeds.
        FbDatabase utf8;
        lib.configure(utf8);
        QStringList params = TestLibrary::defaultParams();
        params.last() = QStringLiteral("lc_ctype=UTF8");
        utf8.setParams(params);
        utf8.open();
        OwnTransaction tr(utf8);
        tr.execute(QStringLiteral("CREATE TABLE \"书架\" (N INTEGER)"));
        tr.commit();
    }
    FbDatabase db;
    lib.configure(db);
    db.open();
    LoanSchema::addMissing(db);
    const LibraryCatalog catalog = db.catalog();
    QCOMPARE(catalog.charset(), charset);
    for (const char *table : {"BOOK", "GIVEN", "LOAN_HISTORY", "BORROWER", "BOOK_SEARCH"})
        QVERIFY2(catalog.hasRelation(QString::fromLatin1(table)), table);
    QVERIFY(!catalog.hasRelation(QStringLiteral("RDB$RELATIONS")));
    QVERIFY(catalog.hasField(QStringLiteral("GIVEN"), QStringLiteral("DUE_DATE")));
    QVERIFY(!catalog.hasField(QStringLiteral("GIVEN"), QStringLiteral("TITLE")));
    QVERIFY(catalog.hasTrigger(QStringLiteral("GIVEN_CHANGED")));
    QVERIFY(catalog.hasGenerator(QStringLiteral("GIVEN_CHANGES")));
    // Each table's indexes, and no other table's.
    const QStringList onBook = catalog.indexesOf(QStringLiteral("BOOK"));
    for (const QString &name : LibrarySchema::indexNames())
        QVERIFY2(onBook.contains(name), qPrintable(name));
    QVERIFY(!onBook.contains(QStringLiteral("GIVEN_DUE_ASC")));
    QVERIFY(catalog.indexesOf(QStringLiteral("GIVEN")).contains(QStringLiteral("GIVEN_DUE_ASC")));
    QVERIFY(catalog.hasIndex(QStringLiteral("LOAN_HISTORY_BOOK")));
    QVERIFY(!catalog.hasIndex(QStringLiteral("BOOK_DUE_ASC")));
    QVERIFY(LibrarySchema::missingIndexes(db).isEmpty());
    QVERIFY(LoanSchema::missingStatements(db).isEmpty());
}

// While the connectedChanged(true) handler runs, the catalogue may be kept. Even so, a table this
// connection makes there must show at the next check. After connecting, each call reads afresh, so
// a table made through the other database object is seen at once.
void TestFbDatabase::catalogueKeptOnlyWhileConnecting()
{
    TestLibrary lib;
    FbDatabase db;
    lib.configure(db);
    FbDatabase other;
    lib.configure(other);
    other.open();
    const auto makeTable = [](FbDatabase &on, const QString &name) {
        OwnTransaction tr(on);
        tr.execute(QStringLiteral("CREATE TABLE %1 (N INTEGER)").arg(name));
        tr.commit();
    };
    bool checked = false;
    // QVERIFY inside the lambda returns from the lambda only, so the checked flag is what shows
    // that the handler reached its end.
    connect(&db, &FbDatabase::connectedChanged, this, [&](bool connected) {
        if (!connected)
            return;
        QVERIFY(!db.catalog().hasRelation(QStringLiteral("SHELF")));
        // What this connection changes while connecting is read again at the next check.
        makeTable(db, QStringLiteral("SHELF"));
        QVERIFY(db.catalog().hasRelation(QStringLiteral("SHELF")));
        checked = true;
    });
    db.open();
    QVERIFY(checked);
    // Once connected, every check reads afresh: another program's change is seen at once.
    QVERIFY(!db.catalog().hasRelation(QStringLiteral("CASE_SHELF")));
    makeTable(other, QStringLiteral("CASE_SHELF"));
    QVERIFY(db.catalog().hasRelation(QStringLiteral("CASE_SHELF")));
}

void TestFbDatabase::catalogueTooLongForOneTextIsReadByRows()
{
    TestLibrary lib;
    FbDatabase db;
    lib.configure(db);
    db.open();
    // About 34 000 bytes of names: more than the catalogue's one text holds.
    constexpr int kSequences = 800;
    // Each name is padded to four digits, for example 7 gives SEQUENCE_WITH_A_LONG_NAME_0007. That
    // is 30 characters, so 800 of them come to 24 000 bytes from the sequences alone.
    const auto name = [](int i) {
        return QStringLiteral("SEQUENCE_WITH_A_LONG_NAME_%1").arg(i, 4, 10, QLatin1Char('0'));
    };
    {
        OwnTransaction tr(db);
        for (int i = 0; i < kSequences; ++i)
            tr.execute(QStringLiteral("CREATE SEQUENCE ") + name(i));
        tr.commit();
    }
    const LibraryCatalog catalog = db.catalog();
    QCOMPARE(catalog.charset(), QStringLiteral("WIN1251"));
    QVERIFY(catalog.hasRelation(QStringLiteral("BOOK")));
    QVERIFY(catalog.hasField(QStringLiteral("GIVEN"), QStringLiteral("GIVEN_TO")));
    QVERIFY(catalog.hasIndex(QStringLiteral("BOOK_TITLE_ASC")));
    for (int i = 0; i < kSequences; ++i)
        QVERIFY2(catalog.hasGenerator(name(i)), qPrintable(name(i)));
}

// selectValue runs a one-value select with a given room in bytes and returns the raw bytes. The
// SQL 'O''Brien' comes back as the 7 bytes O'Brien, which fit in 16. A null gives an empty array.
// A value of 17 characters with room for 8 throws with isc_string_truncation rather than being
// cut, and a syntax error throws too.
void TestFbDatabase::singleValueSelect()
{
    TestLibrary lib;
    FbDatabase db;
    lib.configure(db);
    db.open();
    OwnTransaction tr(db);
    QCOMPARE(selectValue(db, tr.handle(), QStringLiteral("SELECT 'O''Brien' FROM RDB$DATABASE"), 16),
             QByteArray("O'Brien"));
    QVERIFY(selectValue(db, tr.handle(), QStringLiteral("SELECT CAST(NULL AS VARCHAR(8)) FROM RDB$DATABASE"), 16)
                .isEmpty());
    try {
        selectValue(db, tr.handle(), QStringLiteral("SELECT 'longer than eight' FROM RDB$DATABASE"), 8);
        QFAIL("a value longer than its room was cut");
    } catch (const FbError &e) {
        QVERIFY(e.codes().contains(isc_string_truncation));
    }
    QVERIFY_THROWS_EXCEPTION(FbError, selectValue(db, tr.handle(), QStringLiteral("SELECT nothing FROM"), 8));
}

// The search trigger reads CLAS, so it is dropped before the column. Without CLAS, the CLAS index
// cannot be built, and the whole add must fail while every index is still reported missing. The
// table still accepts inserts afterwards.
void TestFbDatabase::failedIndexUpgradeLeavesLibraryAsItWas()
{
    TestLibrary lib;
    TestLibrary::dropOrderingIndexes(lib.path());
    Connection c(lib);
    // A library of an older kind without CLAS: its index cannot be made, so none is. Such a
    // library has no folded copy either, whose trigger would keep CLAS.
    c.exec(QStringLiteral("DROP TRIGGER BOOK_SEARCH_KEEP"));
    // Closing commits the trigger drop before the ALTER runs, and the next exec connects anew.
    c.db.close();
    c.exec(QStringLiteral("ALTER TABLE book DROP clas"));
    c.db.close();
    QVERIFY_THROWS_EXCEPTION(FbError, LibrarySchema::addMissingIndexes(c.db));
    QCOMPARE(LibrarySchema::missingIndexes(c.db), LibrarySchema::indexNames());
    c.exec(insertBook(QStringLiteral("Still works")));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM book")).toInt(), 1);
}

// The progress callback is called before each index and once more at the stop. Returning false
// stops the build, and the indexes built so far are kept. A later call builds only the rest. On a
// library without CLAS the build throws, and only the two CLAS indexes remain missing.
void TestFbDatabase::indexesBuiltOneByOneKeepWhatIsDone()
{
    TestLibrary lib;
    TestLibrary::dropOrderingIndexes(lib.path());
    Connection c(lib);
    c.exec(insertBook(QStringLiteral("B")));
    c.db.close();
    const QStringList all = LibrarySchema::indexNames();
    // Cut short after three: those three stay, the next call builds only the rest.
    QList<int> seen;
    const QStringList first = LibrarySchema::buildMissingIndexes(c.db, [&](int done, int total, const QString &) {
        seen << done;
        // For example, done values of 0, 1 and 2 return true and three indexes are built. At done
        // 3 it returns false, so the fourth is never started, and seen holds four values.
        return total == all.size() && done < 3;
    });
    QCOMPARE(first, all.mid(0, 3));
    QCOMPARE(seen, QList<int>({0, 1, 2, 3}));
    QCOMPARE(LibrarySchema::missingIndexes(c.db), all.mid(3));
    const QStringList rest = LibrarySchema::buildMissingIndexes(c.db, [](int, int, const QString &) { return true; });
    QCOMPARE(rest, all.mid(3));
    QVERIFY(LibrarySchema::missingIndexes(c.db).isEmpty());

    // One that cannot be built (an older library without CLAS) stops there; the ones before it stay.
    TestLibrary older;
    TestLibrary::dropOrderingIndexes(older.path());
    Connection o(older);
    // The folded search copy's trigger reads CLAS; an older library had neither.
    o.exec(QStringLiteral("DROP TRIGGER BOOK_SEARCH_KEEP"));
    o.exec(QStringLiteral("ALTER TABLE book DROP clas"));
    o.db.close();
    QVERIFY_THROWS_EXCEPTION(FbError, LibrarySchema::buildMissingIndexes(o.db, [](int, int, const QString &) { return true; }));
    QCOMPARE(LibrarySchema::missingIndexes(o.db), QStringList({QStringLiteral("BOOK_CLAS_ASC"), QStringLiteral("BOOK_CLAS_DESC")}));
    QCOMPARE(o.scalar(QStringLiteral("SELECT count(*) FROM book")).toInt(), 0);
}

// The recursive query yields 100 000 rows, counting from 1. Opening fetches at most one row, and
// fetchMore(100) brings exactly 100 more. Moving to row 499 fetches only as far as needed, so
// fewer than 1000 rows, and that row holds 500 because the count starts at 1.
void TestFbDatabase::lazyFetching()
{
    TestLibrary lib;
    Connection c(lib);
    FbQuery q(&c.db);
    q.setSqlText(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 FROM RDB$DATABASE UNION ALL "
                                "SELECT i + 1 FROM n WHERE i < 100000) SELECT i FROM n"));
    q.open();
    QVERIFY(q.fetchedCount() <= 1);
    QCOMPARE(q.fetchMore(100), 100);
    QCOMPARE(q.totalFetched(), qint64(q.fetchedCount()));
    q.setCurrentRow(499);
    QCOMPARE(q.currentRow(), 499);
    QVERIFY(q.fetchedCount() < 1000);
    QCOMPARE(q.fieldText(QStringLiteral("I")), QStringLiteral("500"));
}

// Opening puts the current row at 0. prior at the first row and next at the last row stay where
// they are and emit nothing, so only the open, last and prior moves signal. Field names match in
// any case, as "title" and "TITLE" both work.
void TestFbDatabase::movesAndCurrentRow()
{
    TestLibrary lib;
    Connection c(lib);
    for (const char *t : {"a", "b", "c"})
        c.exec(insertBook(QString::fromLatin1(t)));
    FbQuery q(&c.db);
    q.setSqlText(QStringLiteral("SELECT title FROM book ORDER BY title"));
    QSignalSpy moved(&q, &FbQuery::currentRowChanged);
    q.open();
    QCOMPARE(q.currentRow(), 0);
    q.prior();
    QCOMPARE(q.currentRow(), 0);
    q.last();
    QCOMPARE(q.fieldText(QStringLiteral("title")), QStringLiteral("c"));
    QVERIFY(q.isLast());
    q.next();
    QCOMPARE(q.currentRow(), 2);
    q.prior();
    QCOMPARE(q.fieldText(QStringLiteral("TITLE")), QStringLiteral("b"));
    QCOMPARE(moved.count(), 3); // open, last, prior: moves that change nothing say nothing
    // Setting new lines closes the query. An empty result then has current row -1 and null field
    // values.
    q.setSql({QStringLiteral("SELECT title FROM book WHERE 1 = 0")});
    QVERIFY(!q.active());
    q.open();
    QCOMPARE(q.currentRow(), -1);
    QVERIFY(q.fieldValue(QStringLiteral("title")).isNull());
}

// The holder child runs with a lock directory of its own, so the two engines share no lock tables.
// The open must still fail with a lock message and libraryInUse set. Once the holder is killed,
// the open succeeds.
void TestFbDatabase::secondEngineIsRefused()
{
    TestLibrary lib;
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Another engine with a lock directory of its own must still be kept out of the file.
    const QString otherLocks = lib.dir() + QStringLiteral("/other-locks");
    QDir().mkpath(otherLocks);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), otherLocks);
    holder.setProcessEnvironment(env);
    holder.start(toolPath("BIBLIORA_CHILD_PROCESS", CHILD_PROCESS), {QStringLiteral("hold"), lib.path()});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
    Connection c(lib);
    try {
        c.db.open();
        QFAIL("two engines opened the same file");
    } catch (const FbError &e) {
        QVERIFY2(e.message().contains(QLatin1String("lock"), Qt::CaseInsensitive), qPrintable(e.message()));
        QVERIFY(e.libraryInUse());
    }
    holder.kill();
    holder.waitForFinished();
    c.db.open();
    QVERIFY(c.db.connected());
}

// An admin connection ends every other user attachment. The next exec on c throws with
// connectionLost set, and the database reports one connectedChanged(false). The exec after that
// connects anew. The final list holds "before" and "after" but not "lost", so "before" had been
// committed before the attachment ended.
void TestFbDatabase::lostConnectionIsDroppedAndMadeAnew()
{
    TestLibrary lib;
    Connection c(lib);
    c.exec(insertBook(QStringLiteral("before")));
    QSignalSpy changes(&c.db, &FbDatabase::connectedChanged);
    // Another attachment of the same engine ends this one, as a database shutdown or a dead
    // network would.
    {
        // The admin connection is scoped so it is gone before c runs again. current_connection
        // keeps it from ending itself, and mon$system_flag = 0 leaves the engine's own attachments
        // alone.
        Connection admin(lib);
        admin.exec(QStringLiteral("DELETE FROM mon$attachments WHERE mon$attachment_id <> current_connection "
                                  "AND mon$system_flag = 0"));
    }
    try {
        c.exec(insertBook(QStringLiteral("lost")));
        QFAIL("a statement ran on an ended attachment");
    } catch (const FbError &e) {
        QVERIFY2(e.connectionLost(), qPrintable(e.message()));
    }
    QVERIFY(!c.db.connected());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), false);
    // The next statement connects anew and works.
    c.exec(insertBook(QStringLiteral("after")));
    QVERIFY(c.db.connected());
    QCOMPARE(c.scalar(QStringLiteral("SELECT list(title, ',') FROM (SELECT title FROM book ORDER BY id)")).toString(),
             QStringLiteral("before,after"));
}

// A first run of the tool on a new path exits with 0. A second run on the same path exits with 1
// and "already exists" on standard error. The new file is then opened without configure: the
// insert gets id 1, the update finds it, field names match in any case, and no upgrade step is
// missing.
void TestFbDatabase::mklibraryRefusesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LIBRARY.GDB"));
    const QString tool = toolPath("BIBLIORA_MKLIBRARY", MKLIBRARY);
    QCOMPARE(QProcess::execute(tool, {path}), 0);
    QProcess again;
    again.start(tool, {path});
    QVERIFY(again.waitForFinished());
    QCOMPARE(again.exitCode(), 1);
    QVERIFY(again.readAllStandardError().contains("already exists"));
    // The statements of the book windows run on it as written.
    FbDatabase db;
    FbTransaction tr(&db);
    db.setDatabaseName(path);
    db.setParams(TestLibrary::defaultParams());
    FbQuery q(&db);
    q.setSqlText(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre, seria, place, description, "
                                "clas)  VALUES ('T', 'A', '0000', 'P', 'G', 'S', 'Pl', 'D', 'C')"));
    q.execSQL();
    q.setSqlText(QStringLiteral("UPDATE book SET title = 'T2' WHERE id = 1"));
    q.execSQL();
    q.setSqlText(QStringLiteral("SELECT * from book WHERE title LIKE '%T2%'"));
    q.open();
    QCOMPARE(q.fieldNames().mid(0, 3), (QStringList{"ID", "TITLE", "AUTHOR"}));
    QCOMPARE(q.fieldText(QStringLiteral("Id")), QStringLiteral("1"));
    // It holds all a later version added: its first start adds nothing.
    QCOMPARE(LibraryUpgrades::missing(db), QList<int>());
}

// --sample with a count that is not a number, or is negative, exits with 2 and makes no file. A
// count of 40 makes the missing folders and 40 books, including a given title and author, and 3 to
// 5 loans. Each loan is of a different book that is on the shelf.
void TestFbDatabase::mklibrarySample()
{
    QTemporaryDir dir;
    // A folder that does not exist yet is made.
    const QString path = dir.filePath(QStringLiteral("Sample/shelf/LIBRARY.GDB"));
    const QString tool = toolPath("BIBLIORA_MKLIBRARY", MKLIBRARY);
    for (const QString &bad : {QStringLiteral("x"), QStringLiteral("-1")})
        QCOMPARE(QProcess::execute(tool, {QStringLiteral("--sample"), bad, path}), 2);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QProcess::execute(tool, {QStringLiteral("--sample"), QStringLiteral("40"), path}), 0);

    FbDatabase db;
    FbTransaction tr(&db);
    db.setDatabaseName(path);
    db.setParams(TestLibrary::defaultParams());
    FbQuery q(&db);
    // The query is closed before each new text, so every count runs on a fresh statement.
    const auto count = [&q](const char *sql) {
        q.close();
        q.setSqlText(QString::fromUtf8(sql));
        q.open();
        return q.fieldText(QStringLiteral("COUNT")).toInt();
    };
    QCOMPARE(count("SELECT count(*) FROM book"), 40);
    QVERIFY(count("SELECT count(*) FROM book WHERE title LIKE '%Кобзар%'") > 0);
    QVERIFY(count("SELECT count(*) FROM book WHERE author = 'Jane Austen'") > 0);
    // A few loans, each of a book on the shelf, none of one book twice.
    const int loans = count("SELECT count(*) FROM given");
    QVERIFY(loans >= 3 && loans <= 5);
    QCOMPARE(count("SELECT count(DISTINCT given_id) FROM given g JOIN book b ON b.id = g.given_id"), loans);
}

// prepare returns a directory, puts it into this process's FIREBIRD_LOCK encoded as a file name,
// and the directory accepts a new file.
void TestFbDatabase::lockDirectoryIsUsable()
{
    const QString dir = LockDirectory::prepare();
    QVERIFY(!dir.isEmpty());
    QCOMPARE(qgetenv("FIREBIRD_LOCK"), QFile::encodeName(dir));
    QFile probe(dir + QStringLiteral("/.probe"));
    QVERIFY(probe.open(QIODevice::WriteOnly));
    probe.remove();
}

// Each row gives an entry's directory flag, owner uid and mode, and whether it is trusted for uid
// 1000, the value named me. In these rows the trusted entries belong to root or to me and no one
// else may write to them. Write access for the group or for everybody is refused even with the
// sticky bit, and so is another user's directory or a link.
void TestFbDatabase::lockDirectoryTrust_data()
{
    QTest::addColumn<bool>("directory");
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("trusted");
    const uint me = 1000;
    const uint other = 1001;
    QTest::newRow("root's, 0755") << true << 0u << 0755u << true;
    QTest::newRow("mine, 0700") << true << me << 0700u << true;
    QTest::newRow("mine, group may write") << true << me << 0770u << false;
    QTest::newRow("root's, everybody may write, sticky") << true << 0u << 01777u << false;
    QTest::newRow("another user's, 0755") << true << other << 0755u << false;
    QTest::newRow("server package's firebird:firebird 0770") << true << other << 0770u << false;
    QTest::newRow("symbolic link") << false << me << 0777u << false;
}

// Each row becomes an Entry and is judged for uid 1000, the same value the data rows use for me.
void TestFbDatabase::lockDirectoryTrust()
{
    QFETCH(bool, directory);
    QFETCH(uint, owner);
    QFETCH(uint, mode);
    QFETCH(bool, trusted);
    const LockDirectory::Entry entry{true, directory, owner, mode};
    QCOMPARE(LockDirectory::trusted(entry, 1000), trusted);
}

void TestFbDatabase::hostileLockDirectoryIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("everybody may write") << QStringLiteral("world-writable");
    QTest::newRow("symbolic link to a good directory") << QStringLiteral("link");
    QTest::newRow("symbolic link above a good directory") << QStringLiteral("link above");
    QTest::newRow("another user's") << QStringLiteral("foreign");
    QTest::newRow("server package's, user outside its group") << QStringLiteral("server-group");
}

// A hostile candidate is built for each kind: a link to a good directory, a good 0700 directory
// reached through a linked parent, a world-writable directory, or a group-writable directory given
// to another account. choose must refuse it and make base/firebird, owned by the current user with
// mode 0700. A child engine that uses that directory then leaves its files in it.
void TestFbDatabase::hostileLockDirectoryIsRefused()
{
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    QString hostile = tmp.filePath(QStringLiteral("locks"));
    const QByteArray hostileName = QFile::encodeName(hostile);
    if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkdir(tmp.filePath(QStringLiteral("good"))));
        QVERIFY(QFile::link(tmp.filePath(QStringLiteral("good")), hostile));
    } else if (kind == QLatin1String("link above")) {
        // Another account's link could be re-pointed once the directory below it was checked.
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("good/locks"))));
        QCOMPARE(chmod(QFile::encodeName(tmp.filePath(QStringLiteral("good/locks"))).constData(), 0700), 0);
        QVERIFY(QFile::link(tmp.filePath(QStringLiteral("good")), tmp.filePath(QStringLiteral("alink"))));
        // Here the final directory is a real 0700 one, but the path to it passes through the alink
        // link.
        hostile = tmp.filePath(QStringLiteral("alink/locks"));
    } else {
        QVERIFY(QDir().mkdir(hostile));
        QCOMPARE(chmod(hostileName.constData(), kind == QLatin1String("world-writable") ? 0777 : 0770), 0);
        // Giving the directory to another account needs root. Without it the row is skipped, not
        // failed.
        if (kind != QLatin1String("world-writable") && chown(hostileName.constData(), 65534, 65534) != 0)
            QSKIP("giving a directory away needs root");
    }
    const QString base = tmp.filePath(QStringLiteral("runtime"));
    const QString chosen = LockDirectory::choose(hostile, hostile, base);
    QCOMPARE(chosen, base + QStringLiteral("/firebird"));
    const LockDirectory::Entry entry = LockDirectory::inspect(chosen);
    QVERIFY(entry.directory);
    QCOMPARE(entry.owner, getuid());
    QCOMPARE(entry.mode, mode_t(0700));

    // The engine works with the private directory.
    TestLibrary lib;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), chosen);
    child.setProcessEnvironment(env);
    child.start(toolPath("BIBLIORA_CHILD_PROCESS", CHILD_PROCESS), {QStringLiteral("hold"), lib.path()});
    QVERIFY(child.waitForReadyRead(20000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
    child.kill();
    child.waitForFinished();
    // A non-empty listing, hidden files included, shows that the engine wrote into the chosen
    // directory.
    QVERIFY(!QDir(chosen).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Here the private base already exists and anyone may write to it. choose must use neither it nor
// the hostile path, and must still return a new 0700 directory owned by the current user. That
// directory is removed here because it does not lie under base.
void TestFbDatabase::hostilePrivateBaseGivesNewDirectory()
{
    QTemporaryDir tmp;
    const QString hostile = tmp.filePath(QStringLiteral("locks"));
    QVERIFY(QDir().mkdir(hostile));
    QCOMPARE(chmod(QFile::encodeName(hostile).constData(), 0777), 0);
    // Someone else made the user's private place first, open to all.
    const QString base = tmp.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkdir(base));
    QCOMPARE(chmod(QFile::encodeName(base).constData(), 0777), 0);
    const QString chosen = LockDirectory::choose(hostile, hostile, base);
    QVERIFY(!chosen.isEmpty());
    QVERIFY2(!chosen.startsWith(base) && chosen != hostile, qPrintable(chosen));
    const LockDirectory::Entry entry = LockDirectory::inspect(chosen);
    QVERIFY(entry.directory);
    QCOMPARE(entry.owner, getuid());
    QCOMPARE(entry.mode, mode_t(0700));
    QDir(chosen).removeRecursively();
}

void TestFbDatabase::serverPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("server");
    QTest::newRow("plain file") << QStringLiteral("LIBRARY.GDB") << false;
    QTest::newRow("absolute path") << QStringLiteral("/home/ann/LIBRARY.GDB") << false;
    QTest::newRow("windows drive") << QStringLiteral("C:\\Lib\\LIBRARY.GDB") << false;
    QTest::newRow("host:path") << QStringLiteral("books.local:/srv/LIBRARY.GDB") << true;
    QTest::newRow("host/port:path") << QStringLiteral("10.0.0.5/3051:/srv/LIBRARY.GDB") << true;
    QTest::newRow("inet url") << QStringLiteral("inet://books/srv/LIBRARY.GDB") << true;
    QTest::newRow("unc") << QStringLiteral("\\\\books\\LIBRARY.GDB") << true;
}

// isServerPath is static, so the check needs no connection.
void TestFbDatabase::serverPaths()
{
    QFETCH(QString, name);
    QFETCH(bool, server);
    QCOMPARE(FbDatabase::isServerPath(name), server);
}

// Runs every slot under a QCoreApplication, without a GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestFbDatabase)
#include "tst_fbdatabase.moc"
