/*
 * Drives the library's book exchange features end to end through the main window's menus and
 * windows: CSV export and import, ISBNs carried across, the prompt about rows like books already
 * held, all-or-nothing storing, stopping, backup and restore, and conversion to a Unicode library.
 * Each test makes its own AppFixture and starts it, seeds the library with raw SQL on the main
 * window's connection, and queues file names and answers in UserPrompts before it triggers a menu
 * item. It then checks file bytes, report lines, console messages and the book table. The helpers
 * below all reach the library through the global MainF, so they work only after the fixture's
 * start().
 */
#include "AppFixture.h"
#include "BookImportBatch.h"
#include "CsvExport.h"
#include "CsvFormat.h"
#include "DbWorker.h"
#include "EventConsole.h"
#include "ExchangeActions.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "ImportBooksWindow.h"
#include "Language.h"
#include "LibrarySchema.h"
#include "MainWindow.h"
#include "SettingsList.h"
#include "TestLibrary.h"
#include "TextCodec.h"
#include "UserPrompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace
{

// Runs a statement that returns no rows on the library the main window has open; the tests use it
// to seed books, empty tables and change the schema.
void execute(const QString &sql)
{
    FbQuery q(MainF->IBDatabase1());
    q.setSqlText(sql);
    q.execSQL();
}

// Inserts one book from six strings in the order title, author, year, publisher, genre,
// description, so v needs at least six entries. Title and description have each single quote
// doubled, which lets "O'Brien, a life" and the SQL-looking description in kTricky be stored as
// text; the other four values go into the statement as given.
void addBook(const QStringList &v) // title, author, year, publisher, genre, description
{
    execute(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre, description) VALUES ('%1', "
                           "'%2', '%3', '%4', '%5', '%6')")
                .arg(QString(v[0]).replace("'", "''"), v[1], v[2], v[3], v[4], QString(v[5]).replace("'", "''")));
}

// Every book without its id, in title order: what a round trip must give back.
QStringList books(FbDatabase *db = nullptr)
{
    // Each row comes back as one string with its nine columns joined by '|', empty where a column
    // is empty, e.g. "Кобзар|Шевченко|1840||Київ||Поезія||" with no seria, place, description or
    // class. Leaving the id out lets a library rebuilt by import compare equal to the one
    // exported, and ordering by id after title keeps books with the same title in the order they
    // were added.
    return TestLibrary::rows(
        *(db ? db : MainF->IBDatabase1()),
        QStringLiteral("SELECT title, author, iyear, seria, publisher, place, genre, description, clas FROM "
                       "book ORDER BY title, id"));
}

// Finds the action by object name anywhere under the main window. qFatal ends the whole test run
// rather than failing one test, so a renamed menu item stops everything at once.
QAction *menuItem(const char *name)
{
    auto *action = MainF->findChild<QAction *>(QLatin1String(name));
    if (!action)
        qFatal("no menu item %s", name);
    return action;
}

const auto fileBytes = TestLibrary::fileBytes;
const auto writeFile = TestLibrary::writeFile;

// Reads a file the way the import does: encoding detected from its bytes, text decoded, then
// parsed with ',' as separator. Each record's fields are joined with '|', so record 0 is the
// header, e.g. "ID|TITLE|AUTHOR|…", and section(1, 1) of a data record is its title.
QStringList csvRecords(const QString &path)
{
    const QByteArray bytes = fileBytes(path);
    QStringList out;
    for (const Csv::Record &r : Csv::parse(Csv::decode(bytes, Csv::detectEncoding(bytes)), QLatin1Char(',')).records)
        out << r.fields.join(QLatin1Char('|'));
    return out;
}

// The import window on a file, as the menu item opens it.
ImportBooksWindow *openImport(const QString &path)
{
    // The menu item asks for a file at once, so the name has to be queued before the trigger; the
    // window it opens is then fetched from ExchangeActions, since trigger() returns nothing.
    UserPrompts::setNextFileName(path);
    menuItem("ImportBooks1")->trigger();
    return ExchangeActions::importWindow(MainF);
}

// Import as a click on the window's button does it, until the worker has reported.
void clickImport(ImportBooksWindow *window)
{
    // The real button is clicked so the window's own slot starts the worker. The wait needs both
    // the worker stopped and a report present, so neither order of those two events lets the
    // helper return too early; 30 s bounds it.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("ImportBtn")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->worker()->running() && !window->reportLines().isEmpty(), 30000);
}

// The report as the window shows it, lines separated by '\n', as the check "Books imported: 4\n"
// relies on.
QString memo(ImportBooksWindow *window)
{
    return window->findChild<QPlainTextEdit *>(QStringLiteral("ReportMemo"))->toPlainText();
}

// Three books in addBook order. The first mixes Cyrillic with a comma, doubled quotes and a CRLF
// inside its description; the second has an apostrophe and a comma in its title and an empty
// description; the third has a description that reads like SQL. All must survive CSV quoting and
// the SQL in addBook.
const QStringList kTricky[] = {
    {"Война и мир", "Толстой", "1869", "Русский вестник", "Роман", "Том 1, \"Часть\" 1\r\nвторая строка"},
    {"O'Brien, a life", "Smith", "2001", "P", "G", ""},
    {"Dune", "Herbert", "1965", "Chilton", "SF", "'; DROP TABLE book; --"},
};

// Cells a spreadsheet would run as formulas.
const QStringList kFormulas = {"=HYPERLINK(\"http://x\",\"y\")", "-Anon", "1999", "@P", "+G", "'=already quoted"};

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows its namesake runs
// once each.
class TestExchange : public QObject
{
    Q_OBJECT
private slots:
    void menuItemsAtTheEndInEveryLanguage();
    void exportThenImportGivesBackTheSameBooks();
    void isbnsSurviveExportAndImport();
    void progressWindowGoesWhenTheImportEnds_data();
    void progressWindowGoesWhenTheImportEnds();
    void rowsLikeBooksAlreadyThereAreAskedAbout_data();
    void rowsLikeBooksAlreadyThereAreAskedAbout();
    void exportFollowsTheListAsItStands();
    void cancelledExportWritesNothing();
    void importReportsRejectedRowsAndStoresTheRest();
    void importIsAllOrNothing();
    void importRejectsRowsOfAnotherEncodingOrWithNul();
    void binaryFileIsNotImported();
    void stoppedImportStoresNothing();
    void stopEndsTheImportWaitingInTheEngine();
    void backupAndRestoreFromTheMenus();
    void restoreNeverOverALibrary();
    void backupAndRestoreCanBeStopped_data();
    void backupAndRestoreCanBeStopped();
    void convertToUnicodeFromTheMenu();
    void unicodeLibraryRoundTrips();
    void exportToAFullDiskSaysSo();
};

void TestExchange::menuItemsAtTheEndInEveryLanguage()
{
    AppFixture app;
    app.start();
    // Returns the object names of the last count actions of the named menu, in menu order.
    const auto lastItems = [](const char *menu, int count) {
        QStringList names;
        const QList<QAction *> actions = MainF->findChild<QMenu *>(QLatin1String(menu))->actions();
        for (qsizetype i = actions.size() - count; i < actions.size(); ++i)
            names << actions.at(i)->objectName();
        return names;
    };
    // Export and import follow the Library menu's own items; later features add theirs after them.
    QStringList library;
    for (QAction *action : MainF->findChild<QMenu *>(QStringLiteral("Library1"))->actions())
        library << action->objectName();
    const QStringList exchange{"ExportBooks1", "ExportAllBooks1", "ExportGiven1", "ExportHistory1", "ImportBooks1"};
    // first > 0 proves the exchange items do not open the menu; the next comparison proves they
    // form one unbroken block in this order.
    const qsizetype first = library.indexOf(exchange.first());
    QVERIFY(first > 0);
    QCOMPARE(library.mid(first, exchange.size()), exchange);
    // The Base menu must end with exactly these three items in this order.
    QCOMPARE(lastItems("Base1", 3), QStringList({"Backup1", "Restore1", "ConvertUnicode1"}));
    // Mnemonic ampersands are removed before comparing, because their position in the text may
    // differ from one language to another.
    QCOMPARE(menuItem("Backup1")->text().remove(u'&'), QStringLiteral("Backup ..."));
    // The setting alone changes nothing visible; ApplyLanguage() retranslates the menus that are
    // already built.
    settingsList().setValue(QStringLiteral("Language"), QStringLiteral("ua"));
    ApplyLanguage();
    QCOMPARE(menuItem("ImportBooks1")->text().remove(u'&'), QStringLiteral("Імпорт книжок ..."));
    settingsList().setValue(QStringLiteral("Language"), QStringLiteral("ru"));
    ApplyLanguage();
    QCOMPARE(menuItem("Restore1")->text().remove(u'&'), QStringLiteral("Восстановить ..."));
    // Only the stored setting is set back to English; ApplyLanguage() is not called again, so the
    // menus stay in Russian for the rest of this test.
    settingsList().setValue(QStringLiteral("Language"), QStringLiteral("en"));
}

void TestExchange::exportThenImportGivesBackTheSameBooks()
{
    AppFixture app;
    app.start();
    for (const QStringList &book : kTricky)
        addBook(book);
    addBook(kFormulas);
    // Taken after all four books are in, so it is the exact list the round trip has to give back.
    const QStringList before = books();
    const QString file = app.path(QStringLiteral("all.csv"));
    UserPrompts::setNextFileName(file);
    menuItem("ExportAllBooks1")->trigger();

    const QByteArray bytes = fileBytes(file);
    // The export starts with a byte order mark, and that is how the import later names the
    // encoding "UTF-8 (BOM)".
    QVERIFY(bytes.startsWith(Csv::byteOrderMark()));
    // The header lists every book column, ID first and ISBN last, and lines end in CRLF.
    QVERIFY(bytes.contains("ID,TITLE,AUTHOR,IYEAR,SERIA,PUBLISHER,PLACE,GENRE,DESCRIPTION,CLAS,ISBN\r\n"));
    QVERIFY(AppFixture::consoleMessages().contains(QStringLiteral("List exported to the file %1: 4").arg(file)));
    // A spreadsheet shows these cells as text instead of running them.
    QVERIFY(bytes.contains(",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",'-Anon,1999,,'@P,,'+G,''=already quoted,,\r\n"));

    execute(QStringLiteral("DELETE FROM book"));
    QVERIFY(books().isEmpty());
    ImportBooksWindow *window = openImport(file);
    QVERIFY(window->isVisible());
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("EncodingNameLb"))->text(), QStringLiteral("UTF-8 (BOM)"));
    // One entry per book field in the order of books() plus ISBN, each holding a file column:
    // fields map to columns 1 to 10, and column 0, the ID, is left out, so imported books get new
    // ids.
    QCOMPARE(window->mapping(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})); // every column but ID
    clickImport(window);
    QCOMPARE(books(), before);
    QVERIFY(memo(window).startsWith(QStringLiteral("Books imported: 4\n")));
    // After a finished import the button stays disabled, so the same file cannot be stored twice
    // from this window.
    QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("ImportBtn"))->isEnabled());
    QVERIFY(AppFixture::consoleMessages().contains(QStringLiteral("Books imported from the file %1: 4").arg(file)));
    // Four fetched rows in the main list show that it was reopened after the import.
    QCOMPARE(MainF->IBQuery1()->fetchedCount(), 4); // the list was reloaded
}

// Books with ISBNs and covers out to a file and into a new library: every ISBN comes back with
// its book, as the add window stores it; the list's own export carries them too.
void TestExchange::isbnsSurviveExportAndImport()
{
    AppFixture app;
    app.start();
    for (const QStringList &book : kTricky)
        addBook(book);
    // Dune gets an ISBN with a source and a cover, War and Peace one with a source only; the third
    // book has none.
    execute(QStringLiteral("INSERT INTO book_isbn (book_id, isbn, source, cover) SELECT id, '9780140449136', "
                           "'Open Library', 'picture bytes' FROM book WHERE title = 'Dune'"));
    execute(QStringLiteral("INSERT INTO book_isbn (book_id, isbn, source) SELECT id, '9785170906307', 'SRU' "
                           "FROM book WHERE title = 'Война и мир'"));
    // The LEFT JOIN keeps books without an ISBN, so each appears with empty ISBN and source
    // fields.
    const QString withIsbn = QStringLiteral("SELECT b.title, i.isbn, i.source FROM book b LEFT JOIN book_isbn i "
                                            "ON i.book_id = b.id ORDER BY b.title");
    const QString file = app.path(QStringLiteral("all.csv"));
    UserPrompts::setNextFileName(file);
    menuItem("ExportAllBooks1")->trigger();
    QVERIFY(fileBytes(file).contains(",ISBN\r\n"));
    const QString list = app.path(QStringLiteral("list.csv"));
    UserPrompts::setNextFileName(list);
    menuItem("ExportBooks1")->trigger();
    // The list's own export carries the ISBN too: exactly one record holds Dune's.
    QCOMPARE(csvRecords(list).filter(QStringLiteral("|9780140449136")).size(), 1);

    // A new library; ISBNs the way other catalogues write them.
    execute(QStringLiteral("DELETE FROM book"));
    QVERIFY(TestLibrary::rows(*MainF->IBDatabase1(), withIsbn).isEmpty());
    ImportBooksWindow *window = openImport(file);
    // Combo entries number the file's columns from 1, so the eleventh column, ISBN, is chosen
    // without the user's help.
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("MapIsbn"))->currentText(), QStringLiteral("11: ISBN"));
    clickImport(window);
    // The ISBNs come back with their books, but the source is empty: the import stores no source,
    // as the add window does. Titles sort with Latin before Cyrillic.
    QCOMPARE(TestLibrary::rows(*MainF->IBDatabase1(), withIsbn),
             QStringList({"Dune|9780140449136|", "O'Brien, a life||", "Война и мир|9785170906307|"}));
    window->close();

    const QString other = app.path(QStringLiteral("goodreads.csv"));
    // A file laid out by another catalogue: an ISBN13 column, a hyphenated ISBN-10 ending in a
    // lowercase x, and a "Year Published" header the window must map by itself.
    writeFile(other, "Title,Author,ISBN13,Publisher,Year Published,Genre\n"
                     "Crime and Punishment,Dostoevsky,0-8044-2957-x,Penguin,2003,Novel\n"
                     "Mistyped,A,978-0-14-044913-7,P,2001,G\n");
    window = openImport(other);
    clickImport(window);
    QVERIFY(window->reportLines().contains(QStringLiteral("Line 3: ISBN: Wrong check digit: the ISBN is mistyped.")));
    // The hyphenated ISBN-10 is stored as 13 digits; first() is this book because it sorts before
    // Dune.
    QCOMPARE(TestLibrary::rows(*MainF->IBDatabase1(), withIsbn).first(),
             QStringLiteral("Crime and Punishment|9780804429573|"));
}

void TestExchange::progressWindowGoesWhenTheImportEnds_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reported");
    QTest::newRow("stored") << QByteArray("Title,Author,Year,Publisher,Genre\nOne,A,2001,P,G\n")
                            << "Books imported: 1";
    // The test makes titles unique and stores Dune first, so this row is refused by the library,
    // not by the file checks.
    QTest::newRow("refused by the library") << QByteArray("Title,Author,Year,Publisher,Genre\nDune,A,2001,P,G\n")
                                            << "The library refused a row; nothing has been imported";
    // Rows of empty fields store nothing and are not reported as rejected; the count is simply
    // zero.
    QTest::newRow("nothing to store") << QByteArray("Title,Author,Year,Publisher,Genre\n,,,,\n,,,,\n")
                                      << "Books imported: 0";
}

// Whatever the import ends in, its progress window goes with it: the report is all that stays.
void TestExchange::progressWindowGoesWhenTheImportEnds()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reported);
    AppFixture app;
    app.start();
    addBook(kTricky[2]);
    // The unique index makes the library refuse a second Dune, a refusal no check of the file can
    // foresee.
    execute(QStringLiteral("CREATE UNIQUE INDEX book_title_once ON book (title)"));
    const QString file = app.path(QStringLiteral("import.csv"));
    writeFile(file, content);
    ImportBooksWindow *window = openImport(file);
    auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("ImportProgress"));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("ImportBtn")), Qt::LeftButton);
    // The progress window is already up when the click returns, before any event loop turn.
    QVERIFY(progress->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window->worker()->running() && !window->reportLines().isEmpty(), 30000);
    QCOMPARE(window->reportLines().first(), reported);
    // On every outcome in the data the progress window is hidden once the report is written.
    QVERIFY(!progress->isVisible());
}

void TestExchange::rowsLikeBooksAlreadyThereAreAskedAbout_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("titles"); // of the library afterwards, oldest first
    QTest::addColumn<QString>("heading");    // of the report's lines on the rows like books there
    QTest::addColumn<bool>("searchCopy");    // the forgiving search's copy compares, else the library's own columns
    QTest::addColumn<QList<int>>("like");    // the file's lines like books there
    const QStringList before{"Dune", "Кобзар"};
    QTest::newRow("left out") << int(QMessageBox::Yes) << before + QStringList{"New", "New"}
                              << "Rows like books already in the library, left out: 3" << true << QList<int>{2, 3, 4};
    // No stores every row, the three like existing books included.
    QTest::newRow("added all the same")
        << int(QMessageBox::No) << before + QStringList{"DUNE", "Other", "КОБЗАР", "New", "New"}
        << "Rows like books already in the library, added all the same: 3" << true << QList<int>{2, 3, 4};
    // Cancel stores nothing and the heading carries no decision.
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << before << "Rows like books already in the library: 3"
                               << true << QList<int>{2, 3, 4};
    // Without the copy the fields are compared as they are: other letter case is another book.
    QTest::newRow("no search copy") << int(QMessageBox::Yes) << before + QStringList{"DUNE", "КОБЗАР", "New", "New"}
                                    << "Rows like books already in the library, left out: 1" << false << QList<int>{3};
}

// Before anything is stored the user hears how many rows look like books the library holds (the
// same ISBN, or the same title, author and year whatever their letter case), and decides; the
// report names them. Rows that repeat each other in the file are no such rows.
void TestExchange::rowsLikeBooksAlreadyThereAreAskedAbout()
{
    QFETCH(int, answer);
    QFETCH(QStringList, titles);
    QFETCH(QString, heading);
    QFETCH(bool, searchCopy);
    QFETCH(QList<int>, like);
    AppFixture app;
    app.start();
    // The triggers go first, because they refer to the table.
    if (!searchCopy)
        for (const char *sql : {"DROP TRIGGER book_search_keep", "DROP TRIGGER book_search_drop", "DROP TABLE book_search"})
            execute(QLatin1String(sql));
    addBook({"Dune", "Herbert", "1965", "Chilton", "SF", ""});
    addBook({"Кобзар", "Шевченко", "1840", "Київ", "Поезія", ""});
    execute(QStringLiteral("INSERT INTO book_isbn (book_id, isbn, source) SELECT id, '9780140449136', '' FROM book "
                           "WHERE title = 'Dune'"));
    // The ids are read back because the report names books by id and the ids are not known
    // beforehand.
    const QString dune =
        TestLibrary::rows(*MainF->IBDatabase1(), QStringLiteral("SELECT id FROM book WHERE title = 'Dune'")).value(0);
    const QString kobzar =
        TestLibrary::rows(*MainF->IBDatabase1(), QStringLiteral("SELECT id FROM book WHERE author = 'Шевченко'")).value(0);
    const QString file = app.path(QStringLiteral("again.csv"));
    writeFile(file, QStringLiteral("Title,Author,Year,Publisher,Genre,ISBN\n"
                                   "DUNE,herbert,1965,Ace,SF,\n"
                                   "Other,X,2000,P,G,0-14-044913-2\n"
                                   "КОБЗАР,ШЕВЧЕНКО,1840,Київ,Поезія,\n"
                                   "New,A,2001,P,G,\n"
                                   "New,A,2001,P,G,\n")
                        .toUtf8());
    ImportBooksWindow *window = openImport(file);
    // Cleared so that first() below is the duplicate prompt and the count at the end covers this
    // import only.
    UserPrompts::clearShownMessages();
    // The answer has to be queued before the click, since the prompt comes up while the import
    // runs.
    UserPrompts::setNextAnswer(QMessageBox::StandardButton(answer));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("ImportBtn")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!UserPrompts::shownMessages().isEmpty(), 30000);
    QVERIFY2(UserPrompts::shownMessages().first().startsWith(
                 QStringLiteral("Rows that look like books the library holds already (the same ISBN, or the same "
                                "title, author and year): %1.")
                     .arg(like.size())),
             qPrintable(UserPrompts::shownMessages().first()));
    QTRY_VERIFY_WITH_TIMEOUT(!window->worker()->running() && window->reportLines().contains(heading), 30000);
    const QStringList named{QStringLiteral("Line 2: \"DUNE\" looks like book № %1 \"Dune\"").arg(dune),
                            QStringLiteral("Line 3: \"Other\" looks like book № %1 \"Dune\"").arg(dune),
                            QStringLiteral("Line 4: \"КОБЗАР\" looks like book № %1 \"Кобзар\"").arg(kobzar)};
    QStringList expected;
    for (const int line : like)
        expected << named.at(line - 2);
    const QStringList report = window->reportLines();
    // The named rows follow the heading directly, in file order.
    QCOMPARE(report.mid(report.indexOf(heading) + 1, like.size()), expected);
    QCOMPARE(TestLibrary::rows(*MainF->IBDatabase1(), QStringLiteral("SELECT title FROM book ORDER BY id")), titles);
    // One message only: the prompt, with no error after it.
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
}

void TestExchange::exportFollowsTheListAsItStands()
{
    AppFixture app;
    app.start();
    for (const QStringList &book : kTricky)
        addBook(book);
    execute(QStringLiteral("INSERT INTO given (given_id, given_to, given_date) SELECT id, 'Ann', '2026-12-01' FROM "
                           "book WHERE title = 'Dune'"));
    FbQuery *list = MainF->IBQuery1();
    // The main list is given its own filter and order; the export must follow it instead of
    // rereading the table. The year compares as text, so 1869 falls out and the two later books
    // come in descending title order.
    list->setSqlText(QStringLiteral("SELECT * FROM book WHERE iyear > '1900' ORDER BY title DESC"));
    list->open();
    const QString file = app.path(QStringLiteral("list.csv"));
    UserPrompts::setNextFileName(file);
    menuItem("ExportBooks1")->trigger();
    QStringList titles;
    // The header is skipped; field 1 is the title, since field 0 is the ID.
    for (const QString &record : csvRecords(file).mid(1))
        titles << record.section(QLatin1Char('|'), 1, 1);
    QCOMPARE(titles, QStringList({"O'Brien, a life", "Dune"}));

    const QString loans = app.path(QStringLiteral("loans"));
    // The name is given without a suffix, and the file is looked for with ".csv" added.
    UserPrompts::setNextFileName(loans); // no suffix: the file gets ".csv"
    menuItem("ExportGiven1")->trigger();
    const QStringList records = csvRecords(loans + QStringLiteral(".csv"));
    // The header and the single given book.
    QCOMPARE(records.size(), 2);
    // The first field is left out; the rest are the title, the borrower and the date from the
    // given row.
    QCOMPARE(records.at(1).section(QLatin1Char('|'), 1), QStringLiteral("Dune|Ann|2026-12-01"));
}

void TestExchange::cancelledExportWritesNothing()
{
    AppFixture app;
    app.start();
    addBook(kTricky[2]);
    const QString file = app.path(QStringLiteral("kept.csv"));
    writeFile(file, "old content");
    FbQuery query(MainF->IBDatabase1());
    query.setSqlText(QStringLiteral("SELECT * FROM book"));
    // A progress callback that returns false stops the export; writeQuery then returns -1 instead
    // of a row count.
    QCOMPARE(CsvExport::writeQuery(query, file, [](int) { return false; }), -1);
    // The old file is still there byte for byte, so a stopped export leaves the target as it was.
    QCOMPARE(fileBytes(file), QByteArray("old content"));
}

void TestExchange::importReportsRejectedRowsAndStoresTheRest()
{
    AppFixture app;
    app.start();
    // A spreadsheet saved in Windows-1251 with semicolons, as a Russian Excel writes it.
    const QString file = app.path(QStringLiteral("ru.csv"));
    writeFile(file, Win1251::encode(QStringLiteral("Название;Автор;Год издания;Издательство;Жанр;Номер\r\n"
                                                   "Мастер и Маргарита;Булгаков;1967;Москва;Роман;1\r\n"
                                                   "Без автора;;1990;П;Ж;2\r\n"
                                                   "Плохой год;А;около 1900;П;Ж;3\r\n"
                                                   "\r\n"
                                                   "\"Длинное, очень длинное название книги, которое не помещается в "
                                                   "столбец\";Автор;2001;П;Ж;4\r\n")));
    ImportBooksWindow *window = openImport(file);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("EncodingNameLb"))->text(), QStringLiteral("Windows-1251"));
    // The year column is found by its Russian header, the third column.
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("MapYear"))->currentText(),
             QStringLiteral("3: Год издания"));
    clickImport(window);
    QCOMPARE(books().size(), 2);
    QCOMPARE(window->reportLines(),
             QStringList({"Books imported: 2", "Values cut to the column width: 1", "Rows rejected: 2",
                          "Line 3: empty obligatory fields: Author", "Line 4: the year is not a number"}));

    const QString report = app.path(QStringLiteral("report.txt"));
    UserPrompts::setNextFileName(report);
    window->findChild<QPushButton *>(QStringLiteral("SaveReportBtn"))->click();
    // The saved report is a byte order mark followed by the report's lines, each ending in CRLF.
    QCOMPARE(fileBytes(report),
             Csv::byteOrderMark() + window->reportLines().join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

void TestExchange::importIsAllOrNothing()
{
    AppFixture app;
    app.start();
    addBook(kTricky[2]);
    // The library refuses the third row, which every check of the file lets through.
    execute(QStringLiteral("CREATE UNIQUE INDEX book_title_once ON book (title)"));
    const QString file = app.path(QStringLiteral("dup.csv"));
    writeFile(file,
              "Title,Author,Year,Publisher,Genre\nOne,A,2001,P,G\nTwo,A,2001,P,G\nDune,A,2001,P,G\nFour,A,2001,P,G\n");
    ImportBooksWindow *window = openImport(file);
    clickImport(window);
    QCOMPARE(books().size(), 1);
    const QStringList report = window->reportLines();
    QCOMPARE(report.at(0), QStringLiteral("The library refused a row; nothing has been imported"));
    QVERIFY2(report.at(1).startsWith(QStringLiteral("Line 4: ")), qPrintable(report.at(1)));
    QVERIFY(report.contains(QStringLiteral("Books imported: 0")));
    QVERIFY(AppFixture::consoleMessages().contains(QStringLiteral("Books imported from the file %1: 0").arg(file)));
    // Nothing is left pending either: after a reconnection the library still holds one book.
    MainF->ConnectDatabase();
    QCOMPARE(books().size(), 1);
}

void TestExchange::importRejectsRowsOfAnotherEncodingOrWithNul()
{
    AppFixture app;
    app.start();
    const QString file = app.path(QStringLiteral("mixed.csv"));
    writeFile(file, QStringLiteral("Title,Author,Year,Publisher,Genre\r\n"
                                   "Кобзар,Шевченко,1840,Київ,Поезія\r\n")
                            .toUtf8() +
                        Win1251::encode(QStringLiteral("Енеида,Котляревский,1798,СПб,Поэма\r\n")) +
                        QByteArray("Bad\0row,A,2001,P,G\r\n", 20) +
                        QStringLiteral("\"Енеїда\",Котляревський,1798,Полтава,Поема\r\n").toUtf8());
    ImportBooksWindow *window = openImport(file);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("EncodingNameLb"))->text(), QStringLiteral("UTF-8"));
    clickImport(window);
    // Only the two UTF-8 rows are stored; Енеїда sorts before Кобзар.
    QCOMPARE(books(), QStringList({"Енеїда|Котляревський|1798||Полтава||Поема||",
                                   "Кобзар|Шевченко|1840||Київ||Поезія||"}));
    QCOMPARE(window->reportLines(),
             QStringList({"Books imported: 2", "Values cut to the column width: 0", "Rows rejected: 2",
                          "Line 3: the text is not in the encoding of the rest of the file",
                          "Line 4: the row holds a NUL byte or another control character"}));
}

void TestExchange::binaryFileIsNotImported()
{
    AppFixture app;
    app.start();
    const QString file = app.path(QStringLiteral("picture.csv"));
    // The length is given so the embedded NUL bytes are kept in the file.
    writeFile(file, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\n\x08\x06\0\0\0\x1f\xf3\xff" "a", 34));
    ImportBooksWindow *window = openImport(file);
    // The file is refused as soon as the window opens, with no click on Import.
    QCOMPARE(memo(window), QStringLiteral("The file is not a CSV file; nothing has been imported"));
    QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("ImportBtn"))->isEnabled());
}

void TestExchange::stoppedImportStoresNothing()
{
    AppFixture app;
    app.start();
    const QString file = app.path(QStringLiteral("many.csv"));
    QByteArray bytes = "Title,Author,Year,Publisher,Genre\n";
    // 2000 rows, so storing needs enough stop checks for the seventh to come while rows are being
    // stored.
    for (int i = 0; i < 2000; ++i)
        bytes += QByteArray::number(i) + ",A,2001,P,G\n";
    writeFile(file, bytes);
    BookImportBatch::Request request;
    request.path = file;
    // One entry per book field in the order of books(): title, author and year come from file
    // columns 0 to 2, publisher from 3 and genre from 4; -1 leaves seria, place, description and
    // class unmapped.
    request.mapping = {0, 1, 2, -1, 3, -1, 4, -1, -1};
    qint64 lastDone = 0, lastTotal = 0;
    int checks = 0;
    const BookImportBatch::Outcome outcome = BookImportBatch::run(
        MainF->IBDatabase1(), request,
        [&](qint64 done, qint64 total) {
            // Progress never goes backwards.
            QVERIFY(done >= lastDone);
            lastDone = done;
            lastTotal = total;
        },
        [&checks] { return ++checks > 6; }); // a Stop while the rows are being stored
    QVERIFY(outcome.cancelled);
    QCOMPARE(outcome.stored, 0);
    // The total counts the file's bytes twice, once for each reading of it.
    QCOMPARE(lastTotal, 2 * bytes.size());
    // done passed one file length, so the stop came during the second reading, while rows were
    // being stored.
    QVERIFY(lastDone > bytes.size()); // the second reading had begun
    QVERIFY(books().isEmpty());
    MainF->ConnectDatabase();
    // After reconnecting the library is still empty: nothing was left pending.
    QVERIFY(books().isEmpty());
}

void TestExchange::stopEndsTheImportWaitingInTheEngine()
{
    AppFixture app;
    app.start();
    // With titles unique, the import's Dune has to wait on the Dune held below, which is not yet
    // stored.
    execute(QStringLiteral("CREATE UNIQUE INDEX book_title_once ON book (title)"));
    const QString file = app.path(QStringLiteral("waits.csv"));
    writeFile(file, "Title,Author,Year,Publisher,Genre\nOne,A,2001,P,G\nDune,A,2001,P,G\nThree,A,2001,P,G\n");
    ImportBooksWindow *window = openImport(file);
    {
        // The window's own connection holds an unstored "Dune": the import's "Dune" waits for it.
        FbBatch held(MainF->IBDatabase1()->defaultTransaction());
        execute(QStringLiteral("INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('Dune', 'A', "
                               "'2001', 'P', 'G')"));
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("ImportBtn")), Qt::LeftButton);
        auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("ImportProgress"));
        QTRY_VERIFY(progress->isVisible());
        QVERIFY(window->worker()->running());
        // The progress window's only button stops the import.
        QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        // Sooner than the engine's lock wait of 5 s would give up by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!window->worker()->running(), 4000);
    }
    // A stopped import reports one line, and the Import button is enabled again for another try.
    QCOMPARE(window->reportLines(), QStringList{QStringLiteral("Import cancelled; nothing has been imported")});
    QVERIFY(!window->findChild<QProgressDialog *>(QStringLiteral("ImportProgress"))->isVisible());
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("ImportBtn"))->isEnabled());
    MainF->ConnectDatabase();
    // Neither the held Dune nor any imported row is in the library after reconnecting.
    QVERIFY(books().isEmpty());
}

void TestExchange::backupAndRestoreFromTheMenus()
{
    AppFixture app;
    app.start();
    for (const QStringList &book : kTricky)
        addBook(book);
    const QStringList before = books();
    const QString backup = app.path(QStringLiteral("library.fbk"));
    // A file already at the name must be replaced, not appended to.
    writeFile(backup, "an older backup"); // replaced whole
    UserPrompts::setNextFileName(backup);
    menuItem("Backup1")->trigger();
    QVERIFY(MainF->IBDatabase1()->connected());
    QVERIFY(QFileInfo(backup).size() > 0);
    // No ".part" file is left beside the backup once it is done.
    QVERIFY(!QFile::exists(backup + QStringLiteral(".part")));
    QCOMPARE(AppFixture::consoleMessages().last(),
             QStringLiteral("Library backed up to the file %1, books: 3").arg(backup));

    const QString restored = app.path(QStringLiteral("restored.gdb"));
    // Two dialogs follow: first the backup to read, then the new library file to make; the Yes
    // answer takes the restored library into use.
    UserPrompts::setNextFileNames({backup, restored});
    UserPrompts::setNextAnswer(QMessageBox::Yes); // register it
    menuItem("Restore1")->trigger();
    QVERIFY(AppFixture::consoleMessages().contains(QStringLiteral("Library restored to the file %1").arg(restored)));
    QCOMPARE(UserPrompts::shownMessages().last(),
             QStringLiteral("The library has been restored.\rUse it as the library now?"));
    // The main window now has the restored file open.
    QCOMPARE(QFileInfo(MainF->IBDatabase1()->databaseName()).absoluteFilePath(), restored);
    QCOMPARE(books(), before);
    // Each file dialog says what it asks for and suggests a name.
    const QStringList dialogs = UserPrompts::askedFileDialogs();
    // Each dialog is recorded as its title and suggested name; the dialog that asks for the backup
    // suggests no name.
    QCOMPARE(dialogs.mid(dialogs.size() - 3),
             QStringList({QStringLiteral("Backup ... | library.fbk"), QStringLiteral("Restore ... | "), QStringLiteral("Restore to a new library file | restored.gdb")}));
}

void TestExchange::restoreNeverOverALibrary()
{
    AppFixture app;
    app.start();
    addBook(kTricky[2]);
    const QString backup = app.path(QStringLiteral("library.fbk"));
    UserPrompts::setNextFileName(backup);
    menuItem("Backup1")->trigger();
    execute(QStringLiteral("DELETE FROM book"));

    // The library the test already has open at this path, so the restore has to refuse.
    const QString library = app.path(QStringLiteral("LIBRARY.GDB"));
    UserPrompts::clearShownMessages();
    UserPrompts::setNextFileNames({backup, library});
    menuItem("Restore1")->trigger();
    QCOMPARE(UserPrompts::shownMessages(),
             QStringList{"The file exists already.\rA library is restored only into a new file."});
    QVERIFY(books().isEmpty());

    // A file that is no backup: the error is shown and no half-made library is left behind.
    const QString notBackup = app.path(QStringLiteral("notes.fbk"));
    writeFile(notBackup, "not a backup");
    const QString target = app.path(QStringLiteral("new.gdb"));
    UserPrompts::setNextFileNames({notBackup, target});
    menuItem("Restore1")->trigger();
    QCOMPARE(AppFixture::consoleMessages().last(), QStringLiteral("Error! The library has not been restored"));
    // The earlier refusal plus one error message for the bad backup.
    QCOMPARE(UserPrompts::shownMessages().size(), 2);
    // The new library file that was asked for does not exist afterwards.
    QVERIFY(!QFile::exists(target));
}

void TestExchange::backupAndRestoreCanBeStopped_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("bySignal"); // stopped as a termination signal stops every worker
    QTest::addColumn<QString>("said");
    QTest::newRow("backup, Cancel") << "Backup1" << false << "The backup was stopped; no backup file was written.";
    QTest::newRow("backup, signal") << "Backup1" << true << "The backup was stopped; no backup file was written.";
    QTest::newRow("restore, Cancel") << "Restore1" << false << "The restore was stopped; no library was made.";
    QTest::newRow("restore, signal") << "Restore1" << true << "The restore was stopped; no library was made.";
}

// The work runs off the window's thread: the window's own timer stops it midway, and whatever
// was under the name stays as it was.
void TestExchange::backupAndRestoreCanBeStopped()
{
    QFETCH(QString, item);
    QFETCH(bool, bySignal);
    QFETCH(QString, said);
    AppFixture app;
    app.start();
    // Enough books that the work lasts well beyond the first turn of the window's loop.
    execute(QStringLiteral("EXECUTE BLOCK AS DECLARE i INT = 0; BEGIN WHILE (i < 60000) DO BEGIN "
                           "INSERT INTO book (title, author, iyear, publisher, genre) VALUES "
                           "('Title ' || :i, 'Author', '2000', 'P', 'G'); i = i + 1; END END"));
    const QString backup = app.path(QStringLiteral("library.fbk"));
    const QString target = app.path(QStringLiteral("restored.gdb"));
    if (item == QLatin1String("Backup1")) {
        writeFile(backup, "an older backup");
        UserPrompts::setNextFileName(backup);
    } else {
        // The restore case first makes a real backup of all the books, over 1 MB, to restore from.
        UserPrompts::setNextFileName(backup);
        menuItem("Backup1")->trigger();
        QVERIFY(QFileInfo(backup).size() > 1000000);
        UserPrompts::setNextFileNames({backup, target});
    }
    // The backup's bytes and the directory's entries are taken before the stop, to prove nothing
    // changes.
    const QByteArray backupBefore = fileBytes(backup);
    const QStringList filesBefore = QDir(app.path(QString())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    UserPrompts::clearShownMessages();
    {
        const ProgressStopper stopper(bySignal, 1);
        menuItem(item.toLatin1().constData())->trigger();
        // ticks() above zero shows the stopper got a turn while the work was running.
        QVERIFY(stopper.ticks() > 0);
    }
    QCOMPARE(AppFixture::consoleMessages().last(), said);
    // A stopped backup or restore writes to the console only; no dialog is shown.
    QVERIFY(UserPrompts::shownMessages().isEmpty()); // a stop is no error
    QCOMPARE(fileBytes(backup), backupBefore);
    // No file is added or left behind in the directory.
    QCOMPARE(QDir(app.path(QString())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), filesBefore);
    QVERIFY(MainF->IBDatabase1()->connected());
}

// The open Windows-1251 library copied into a new Unicode one, which then takes any script.
void TestExchange::convertToUnicodeFromTheMenu()
{
    AppFixture app;
    app.start();
    for (const QStringList &book : kTricky)
        addBook(book);
    const QStringList before = books();
    const QString oldLibrary = MainF->IBDatabase1()->databaseName();

    // Never over a file.
    const QString taken = app.path(QStringLiteral("taken.gdb"));
    // An existing file at the chosen name has to be refused.
    writeFile(taken, "somebody's file");
    UserPrompts::setNextFileName(taken);
    menuItem("ConvertUnicode1")->trigger();
    QCOMPARE(UserPrompts::shownMessages().last(),
             QStringLiteral("The file exists already.\rThe library is converted only into a new file."));
    QCOMPARE(TestLibrary::fileBytes(taken), QByteArray("somebody's file"));

    const QString converted = app.path(QStringLiteral("unicode.gdb"));
    UserPrompts::setNextFileName(converted);
    UserPrompts::setNextAnswer(QMessageBox::Yes); // use it
    menuItem("ConvertUnicode1")->trigger();
    QVERIFY(AppFixture::consoleMessages().contains(QStringLiteral("Library converted to Unicode: ") + converted));
    // The console reports rows copied per table; three books were added.
    QVERIFY(AppFixture::consoleMessages().contains(QStringLiteral("BOOK: 3 rows copied")));
    QCOMPARE(QFileInfo(MainF->IBDatabase1()->databaseName()).absoluteFilePath(), converted);
    QCOMPARE(MainF->IBDatabase1()->charset().kind(), ConnectionCharset::Kind::Utf8);
    // The same books; the Unicode library orders Cyrillic titles before Latin ones.
    QStringList after = books();
    after.sort();
    QStringList expected = before;
    expected.sort();
    QCOMPARE(after, expected);
    // A title with a letter outside Windows-1251 can be stored now.
    addBook({QStringLiteral("Les Misérables"), QStringLiteral("Hugo"), QStringLiteral("1862"), QStringLiteral("P"),
             QStringLiteral("G"), QString()});
    QCOMPARE(books().size(), before.size() + 1);
    const QStringList dialogs = UserPrompts::askedFileDialogs();
    QVERIFY(dialogs.last().startsWith(QStringLiteral("The new Unicode library file | ")));
    // The suggested file name ends in "-unicode.gdb".
    QVERIFY(dialogs.last().endsWith(QStringLiteral("-unicode.gdb")));
    // The old library file is kept beside the new one.
    QVERIFY(QFile::exists(oldLibrary));

    // A Unicode library is not converted again.
    menuItem("ConvertUnicode1")->trigger();
    QCOMPARE(UserPrompts::shownMessages().last(), QStringLiteral("This library is in Unicode already."));
}

// Titles only Unicode holds survive export and import, and backup and restore.
void TestExchange::unicodeLibraryRoundTrips()
{
    AppFixture app(AppFixture::Files{true, false, false, false});
    // The library file is made before start(), so the application opens it; the later checks
    // expect a UTF-8 connection.
    LibrarySchema::create(app.path(QStringLiteral("LIBRARY.GDB")), true, true);
    app.start();
    // Titles with letters from several scripts, each stored with the same Polish and Cyrillic
    // description.
    for (const char *title : {"Les Misérables", "Gdańsk", "Straße", "Кобзар"})
        addBook({QString::fromUtf8(title), QStringLiteral("Автор"), QStringLiteral("2001"), QStringLiteral("P"),
                 QStringLiteral("G"), QStringLiteral("Łódź, ё")});
    const QStringList before = books();
    QCOMPARE(before.size(), 4);

    const QString file = app.path(QStringLiteral("all.csv"));
    UserPrompts::setNextFileName(file);
    menuItem("ExportAllBooks1")->trigger();
    execute(QStringLiteral("DELETE FROM book"));
    ImportBooksWindow *window = openImport(file);
    clickImport(window);
    // Export and import keep every title and description in the Unicode library.
    QCOMPARE(books(), before);
    window->close();

    const QString backup = app.path(QStringLiteral("unicode.fbk"));
    UserPrompts::setNextFileName(backup);
    menuItem("Backup1")->trigger();
    const QString restored = app.path(QStringLiteral("restored.gdb"));
    UserPrompts::setNextFileNames({backup, restored});
    UserPrompts::setNextAnswer(QMessageBox::Yes);
    menuItem("Restore1")->trigger();
    QCOMPARE(QFileInfo(MainF->IBDatabase1()->databaseName()).absoluteFilePath(), restored);
    // The restored library is Unicode as well.
    QCOMPARE(MainF->IBDatabase1()->charset().kind(), ConnectionCharset::Kind::Utf8);
    QCOMPARE(books(), before);
}

// A disk that fills up during the export: the message says so, the file that was there stays.
void TestExchange::exportToAFullDiskSaysSo()
{
    AppFixture app;
    const QString disk = app.path(QStringLiteral("small-disk"));
    QVERIFY(QDir().mkdir(disk));
    QProcess mount;
    // A 16 KiB tmpfs stands in for a full disk; mounting it needs root.
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=16k"), QStringLiteral("tmpfs"), disk});
    if (!mount.waitForFinished(20000) || mount.exitCode() != 0)
        QSKIP("a small file system cannot be mounted here (needs root)");
    // The scope guard unmounts on every way out of the test, a failed check included.
    auto unmount = qScopeGuard([&disk] { QProcess::execute(QStringLiteral("umount"), {disk}); });
    app.start();
    // 300 books with 200-character descriptions make roughly 300 × 260 bytes, near 78 KB, several
    // times what the disk holds.
    for (int i = 0; i < 300; ++i)
        addBook({QStringLiteral("Book %1 with a long enough title to fill a small disk").arg(i), QStringLiteral("A"),
                 QStringLiteral("2001"), QStringLiteral("P"), QStringLiteral("G"), QString(200, u'x')});
    const QString file = disk + QStringLiteral("/all.csv");
    // The older export must still be there after the failed one.
    writeFile(file, "the older export");
    UserPrompts::clearShownMessages();
    UserPrompts::setNextFileName(file);
    menuItem("ExportAllBooks1")->trigger();
    // Exactly one message, which names the file and says the disk is full.
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY2(UserPrompts::shownMessages().first().startsWith(
                 QStringLiteral("The disk is full: %1 could not be written.").arg(file)),
             qPrintable(UserPrompts::shownMessages().first()));
    QCOMPARE(fileBytes(file), QByteArray("the older export"));
}

// Builds the application object the widgets need and runs every test slot; the moc include follows
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
