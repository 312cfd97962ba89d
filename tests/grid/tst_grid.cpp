/*
 * Checks the data-aware grid, navigator and field widgets against the test library's database.
 * Each test opens a query through openQuery, wraps it in a DataSource through sourceOf, binds
 * stack widgets to that source, then drives keys, clicks or query moves and checks that the
 * query's current row, the grid's current index and the fetched row count agree. initTestCase must
 * run first, because it creates the database and transaction and inserts the six kBooks rows that
 * the small-result tests count. The 100 000-row result covers lazy fetching, incremental search,
 * the find dialog and cancelled searches. The last tests compare painting and role data with a
 * plain QTableView and QStyledItemDelegate.
 */
#include "DBFieldWidgets.h"
#include "DBGridEh.h"
#include "DBNavigator.h"
#include "DataSource.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "GridCellDelegate.h"
#include "GridFindDialog.h"
#include "GridSearchProgress.h"
#include "QueryModel.h"
#include "TestLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Equals the size of the five-digit cross join in kBigResult (10^5 values, 0..99999). Tests use it
// for the full fetched count, for the last row, and as kBigRows / 4, the bound on rows kept after
// a search that reads in vain.
constexpr int kBigRows = 100000;

// 100 000 rows N = 0..99999 with the title "Book " and N in six digits, in order of N.
const QString kBigResult =
    u"WITH RECURSIVE d (n) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT n + 1 FROM d WHERE n < 9), "
    "nums (n) AS (SELECT a.n + 10 * b.n + 100 * c.n + 1000 * e.n + 10000 * f.n "
    "FROM d a CROSS JOIN d b CROSS JOIN d c CROSS JOIN d e CROSS JOIN d f) "
    "SELECT n AS N, 'Book ' || LPAD(CAST(n AS VARCHAR(6)), 6, '0') AS TITLE FROM nums ORDER BY n"_s;

// The small library, in the order of "ORDER BY title".
struct Book {
    // Title text; each row and find-dialog case below relies on the title order of this table.
    const char *title;
    const char *author;
    // nullptr stands for a missing description, which sqlText turns into SQL NULL; the "Gogol" row
    // has one, so its description cell and memo read empty.
    const char *description;
};
// Row numbers used across the tests come from this order: row 2 is the "Gogol" title, row 5 the
// last one.
constexpr Book kBooks[] = {
    {"Anna Karenina", "Tolstoy", "Novel"},
    {"Dead Souls", "Gogol", "Poem in prose"},
    {"Gogol", "Nabokov", nullptr},
    {"Master and Margarita", "Bulgakov", "Novel"},
    {"The Nose", "Gogol", "Story"},
    {"War and Peace", "Tolstoy", "Novel"},
};
// The row count expected from every unfiltered query over book in these tests.
constexpr int kBookCount = int(std::size(kBooks));

// Builds an SQL literal from a C string for the INSERT in initTestCase.
QString sqlText(const char *text)
{
    // The text is placed between single quotes as it stands, so a value must contain no quote
    // character. For example, "Novel" becomes 'Novel', and nullptr becomes the bare word NULL.
    return text ? u"'%1'"_s.arg(QString::fromLatin1(text)) : u"NULL"_s;
}

} // namespace

// QtTest runs each private slot as one test; a slot ending in _data fills the rows that the slot
// of the same name reads with QFETCH.
class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before every other slot, and sets up the shared database and the book rows.
    void initTestCase();

    void currentRowMovesWithQueryBothWays();
    void largeResultFetchesOnlyWhatIsShown();
    void rerunInShownGridFetchesOneScreen();
    void incrementalSearch_data();
    void incrementalSearch();
    void searchTextResets();
    void findDialog_data();
    void findDialog();
    void findDialogOpensOnCtrlF();
    void longSearchCanBeStopped_data();
    void longSearchCanBeStopped();
    void navigatorMovesAndEnables();
    void navigatorActsOnSourceBoundBeforeAction();
    void fieldWidgetsFollowCurrentRow();
    void fieldsOfHiddenWindowCatchUpWhenShown();
    void columnDefinitions();
    void columnsFollowResultWithoutDefinitions();
    void fetchErrorIsReportedOnce();
    void cellsDrawnAsTheStyleDrawsThem();
    void drawnAsAPlainTableViewDrawsIt();
    void cellRolesAskedTogetherOrAlone();

private:
    // An open query over the library; it and its data source live until the test ends.
    FbQuery *openQuery(const QString &sql);
    // Wraps a query in a new DataSource that m_owned keeps, so the source outlives the stack
    // widgets of the test that bind to it.
    DataSource *sourceOf(FbQuery *query);
    // Runs a statement that returns no rows on a short-lived query.
    void exec(const QString &sql);

    // Must report valid before anything else runs; configure then fills in m_db.
    TestLibrary m_lib;
    std::unique_ptr<FbDatabase> m_db;
    // Declared after m_db, so it is destroyed before the database.
    std::unique_ptr<FbTransaction> m_tr;
    // Owns every query and source made by openQuery and sourceOf. It is declared last, so its
    // objects are destroyed before the transaction and the database they use, and only when the
    // test object itself goes.
    std::vector<std::unique_ptr<QObject>> m_owned;
};

void TestGrid::initTestCase()
{
    // A library that failed to set up ends the whole run here, before any database object is made.
    QVERIFY(m_lib.isValid());
    m_db = std::make_unique<FbDatabase>();
    // The transaction is built on m_db before configure is called on that database.
    m_tr = std::make_unique<FbTransaction>(m_db.get());
    m_lib.configure(*m_db);
    // Inserts the six books, with the same year, publisher and genre for each; the shared genre
    // 'Classic' is what makes the GROUP BY in columnsFollowResultWithoutDefinitions give one row
    // with a count of kBookCount.
    for (const Book &book : kBooks)
        exec(u"INSERT INTO book (title, author, iyear, publisher, genre, description) "
             "VALUES (%1, %2, '1900', 'Publisher', 'Classic', %3)"_s.arg(sqlText(book.title), sqlText(book.author),
                                                                         sqlText(book.description)));
}

void TestGrid::exec(const QString &sql)
{
    // The query lives on the stack, so it is gone when exec returns and nothing from the statement
    // is kept.
    FbQuery query(m_db.get());
    query.setSqlText(sql);
    query.execSQL();
}

FbQuery *TestGrid::openQuery(const QString &sql)
{
    // The query goes into m_owned before it is opened, so it is owned even if opening does not
    // succeed.
    auto *query = new FbQuery(m_db.get());
    m_owned.emplace_back(query);
    query->setSqlText(sql);
    query->open();
    return query;
}

DataSource *TestGrid::sourceOf(FbQuery *query)
{
    auto *source = new DataSource;
    m_owned.emplace_back(source);
    source->setDataSet(query);
    return source;
}

// Checks that the grid and the query move their current row in step, in both directions, and that
// one move is not echoed back as a second move.
void TestGrid::currentRowMovesWithQueryBothWays()
{
    FbQuery *query = openQuery(u"SELECT title, author FROM book ORDER BY title"_s);
    DataSource *source = sourceOf(query);
    DBGridEh grid;
    grid.resize(600, 300);
    grid.setDataSource(source);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // QTRY because the rows may reach the model only after the window is shown.
    QTRY_COMPARE(grid.model()->rowCount(), kBookCount);
    QCOMPARE(grid.currentIndex().row(), 0);

    // The spy starts after the initial positioning, so only the moves below are counted.
    QSignalSpy moves(source, &DataSource::currentRowChanged);

    // Query to grid.
    query->setCurrentRow(3);
    // The grid follows setCurrentRow at once, with no event loop run in between.
    QCOMPARE(grid.currentIndex().row(), 3);
    QCOMPARE(grid.selectedRows(), QList<int>{3});

    // Grid to query, by key and by mouse; each move reaches the query once.
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(query->currentRow(), 4);
    // Centre of the cell in column 1 of a row, in viewport coordinates, for mouse clicks.
    const auto cellCentre = [&](int row) { return grid.visualRect(grid.model()->index(row, 1)).center(); };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(1));
    QCOMPARE(query->currentRow(), 1);
    // Three moves so far: setCurrentRow(3), Down to 4, and the click to 1. A count of 3 shows that
    // no move came back from the grid as an extra signal.
    QCOMPARE(moves.count(), 3);

    // Several rows at once; the current one is the last clicked.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(3));
    // Shift-click from row 1 to row 3 selects rows 1, 2 and 3, and the query follows the row
    // clicked last.
    QCOMPARE(grid.selectedRows(), (QList<int>{1, 2, 3}));
    QCOMPARE(query->currentRow(), 3);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(5));
    // Ctrl-click adds row 5 to the selection without dropping rows 1 to 3.
    QCOMPARE(grid.selectedRows(), (QList<int>{1, 2, 3, 5}));
    QCOMPARE(query->currentRow(), 5);

    // Never edits.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2));
    QTest::keyClick(&grid, Qt::Key_F2);
    // Neither a double click nor F2 opens an editor in the viewport.
    QVERIFY(grid.viewport()->findChildren<QLineEdit *>().isEmpty());
    QVERIFY(!(grid.model()->flags(grid.model()->index(2, 0)) & Qt::ItemIsEditable));

    // A re-run starts both at the first row again.
    query->close();
    // Closing the query empties the model at once.
    QCOMPARE(grid.model()->rowCount(), 0);
    query->open();
    QTRY_COMPARE(grid.model()->rowCount(), kBookCount);
    QCOMPARE(query->currentRow(), 0);
    QCOMPARE(grid.currentIndex().row(), 0);
}

// Checks that the grid fetches the 100 000-row result in batches, as the view needs them, and that
// only jumps to the end read everything.
void TestGrid::largeResultFetchesOnlyWhatIsShown()
{
    FbQuery *query = openQuery(kBigResult);
    DBGridEh grid;
    grid.resize(800, 600);
    grid.setDataSource(sourceOf(query));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The view asks for more until its screen is full, and no further.
    QTRY_VERIFY(grid.model()->rowCount() > grid.viewport()->height() / grid.rowHeight(0));
    // Gives any further fetch requests time to run, so the bound below is checked after they have
    // settled.
    QTest::qWait(100);
    // At most 500 of the 100 000 rows are read to fill one screen; the message shows the actual
    // count on failure.
    QVERIFY2(query->fetchedCount() <= 500, qPrintable(QString::number(query->fetchedCount())));
    // The model holds exactly the rows the query has fetched, no placeholders.
    QCOMPARE(grid.model()->rowCount(), query->fetchedCount());

    // Scrolling to the bottom of what is there brings one more batch, not the rest.
    const int before = query->fetchedCount();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QTRY_VERIFY(query->fetchedCount() > before);
    // One scroll to the bottom adds at most one batch of 500.
    QVERIFY(query->fetchedCount() <= before + 500);

    // A jump of the query far ahead fetches up to there; the grid follows and shows the row.
    query->setCurrentRow(5000);
    // Moving the query to row 5000 makes the grid fetch up to it and select it.
    QCOMPARE(grid.currentIndex().row(), 5000);
    QVERIFY(grid.viewport()->rect().intersects(grid.visualRect(grid.currentIndex())));
    // The jump reads up to row 5000, not the whole result.
    QVERIFY(query->fetchedCount() < 10000);

    // Ctrl+End goes to the end of the result, not of the rows fetched so far.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End reads the whole result before it moves.
    QVERIFY(query->allFetched());
    QCOMPARE(query->currentRow(), kBigRows - 1);
    QCOMPARE(grid.currentIndex().row(), kBigRows - 1);
    // Row 99999 carries the title "Book 099999", which proves the last row really came from the
    // query.
    QCOMPARE(grid.model()->data(grid.currentIndex().siblingAtColumn(1)).toString(), u"Book 099999"_s);
    // Ctrl+Home returns to row 0 without a new fetch.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(query->currentRow(), 0);
}

// Checks that re-opening a query under a visible grid reads exactly one screen plus one row, and
// that moving on fetches as needed.
void TestGrid::rerunInShownGridFetchesOneScreen()
{
    FbQuery *query = openQuery(kBigResult);
    DBGridEh grid;
    grid.resize(800, 600);
    // Fixed columns, as the book list has: the titles keep their place while the list is closed.
    grid.setColumns({{u"N"_s, u"N"_s, 6}, {u"TITLE"_s, u"Title"_s, 20}});
    grid.setDataSource(sourceOf(query));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Waits for the first fetch, so the re-open below happens in a grid that has already shown
    // rows.
    QTRY_VERIFY(query->fetchedCount() > 1);
    grid.setFocus();

    // The screen's rows and the one below them, which keeps the view from asking for more.
    query->close();
    query->open();
    // Number of rows the viewport can show, counting a partly visible one, by rounding up. For
    // example, a 570-pixel viewport with 30-pixel rows gives (570 + 29) / 30 = 19, so 20 rows are
    // expected.
    const int screen = (grid.viewport()->height() + grid.rowHeight(0) - 1) / grid.rowHeight(0);
    // The count is checked right after open, before any event is processed.
    QCOMPARE(query->fetchedCount(), screen + 1);
    // Two rounds of events let any deferred fetch requests of the view run; the count must not
    // change.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(query->fetchedCount(), screen + 1);
    QCOMPARE(grid.model()->rowCount(), screen + 1);

    // Down and Page Down go on past them, fetching as they go.
    for (int i = 0; i < screen + 5; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(query->currentRow(), screen + 5);
    QCOMPARE(grid.currentIndex().row(), screen + 5);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    // Page Down moves at least one more screen from row screen + 5.
    QVERIFY(query->currentRow() >= 2 * screen);
    // The query has read past the new current row.
    QVERIFY(query->fetchedCount() > query->currentRow());
}

// Each row gives the column searched, the keys typed, the row expected, the search text expected
// afterwards, and whether a key read the result to its end without a match.
void TestGrid::incrementalSearch_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("readInVain");

    // Every search starts on row 7 of the 100 000 rows; column 0 is N, column 1 the title.
    QTest::newRow("far down, fetched on the way") << 1 << u"book 005"_s << 5000 << u"book 005"_s << false;
    // "BOOK 00012" matches "Book 000120", at row 120, in spite of the case.
    QTest::newRow("any letter case") << 1 << u"BOOK 00012"_s << 120 << u"BOOK 00012"_s << false;
    // "Book 000003" is at row 3, above the starting row 7, so the search must look there as well.
    QTest::newRow("from the top, above the current row") << 1 << u"book 000003"_s << 3 << u"book 000003"_s << false;
    // In the N column the first value from row 7 on that starts with "77" is 77 itself, at row 77.
    QTest::newRow("in the current column only") << 0 << u"77"_s << 77 << u"77"_s << false;
    // No value in the N column starts with "book", so the row stays at 7 and the search text ends
    // empty.
    QTest::newRow("title text in the number column") << 0 << u"book"_s << 7 << QString() << true;
    // The final "z" matches nothing and is dropped; the text stays "book 00012" and the row stays
    // 120.
    QTest::newRow("key matching nothing is dropped") << 1 << u"book 00012z"_s << 120 << u"book 00012"_s << true;
    QTest::newRow("nothing matches") << 1 << u"x"_s << 7 << QString() << true;
}

// Types the keys into a grid that is never shown and checks where the current row ends up and how
// much of the result stays fetched.
void TestGrid::incrementalSearch()
{
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(bool, readInVain);

    FbQuery *query = openQuery(kBigResult);
    DBGridEh grid;
    grid.resize(800, 600);
    grid.setDataSource(sourceOf(query));
    // The query and the grid both start on row 7, in the column under test, before any key is
    // typed.
    query->setCurrentRow(7);
    grid.setCurrentIndex(grid.model()->index(7, column));

    QTest::keyClicks(&grid, keys);
    QCOMPARE(query->currentRow(), row);
    QCOMPARE(grid.currentIndex().row(), row);
    QCOMPARE(grid.currentIndex().column(), column);
    QCOMPARE(grid.searchText(), typed);
    // A match stops the fetching; a key that matches nothing reads the whole result in vain
    // and gives those rows back: only what was fetched before that key stays.
    QVERIFY(!query->allFetched());
    if (readInVain)
        QVERIFY2(query->fetchedCount() < kBigRows / 4, qPrintable(QString::number(query->fetchedCount())));
    QCOMPARE(grid.model()->rowCount(), query->fetchedCount());
    // The grid shows the title of the same row the query reports.
    QCOMPARE(grid.model()->data(grid.currentIndex().siblingAtColumn(1)).toString(),
             query->value(row, 1).toString());
    // The rows after the kept ones come again from the re-run statement.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(query->fetchedCount(), kBigRows);
    QCOMPARE(grid.model()->data(grid.currentIndex().siblingAtColumn(1)).toString(), u"Book 099999"_s);
}

// Checks that Backspace, Escape, a move and a pause each clear the incremental search text.
void TestGrid::searchTextResets()
{
    FbQuery *query = openQuery(kBigResult);
    DBGridEh grid;
    grid.setDataSource(sourceOf(query));
    // Column 1 is the title column, so typed text is matched against titles.
    grid.setCurrentIndex(grid.model()->index(0, 1));

    QTest::keyClicks(&grid, u"book 001"_s);
    // "book 001" first matches "Book 001000", at row 1000.
    QCOMPARE(query->currentRow(), 1000);
    // Without the reset the text would read "book 001book 002" and find nothing.
    QTest::keyClick(&grid, Qt::Key_Backspace);
    QTest::keyClicks(&grid, u"book 002"_s);
    QCOMPARE(query->currentRow(), 2000);
    // Escape clears the text just as Backspace did.
    QTest::keyClick(&grid, Qt::Key_Escape);
    QTest::keyClicks(&grid, u"book 003"_s);
    QCOMPARE(query->currentRow(), 3000);
    // A move of the current row also clears the text, so "book 004" then finds row 4000.
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(query->currentRow(), 3001);
    QTest::keyClicks(&grid, u"book 004"_s);
    QCOMPARE(query->currentRow(), 4000);

    // A pause ends the word.
    QTRY_VERIFY_WITH_TIMEOUT(grid.searchText().isEmpty(), 3 * DBGridEh::kSearchResetMs);
    QTest::keyClicks(&grid, u"book 005"_s);
    QCOMPARE(query->currentRow(), 5000);
}

// Each row gives the starting row, the text, the column (-1 for all columns), match case, whole
// value, direction, the row found (-1 when nothing is found) and the text the status label must
// contain.
void TestGrid::findDialog_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("status");

    // Rows: 0 Anna Karenina/Tolstoy, 1 Dead Souls/Gogol, 2 Gogol/Nabokov, 3 Master and Margarita/Bulgakov,
    // 4 The Nose/Gogol, 5 War and Peace/Tolstoy. Column -1 is "all columns".
    // clang-format off
    QTest::newRow("all columns, down") << 0 << u"gogol"_s << -1 << false << false << false << 1 << QString();
    QTest::newRow("next after a match") << 1 << u"gogol"_s << -1 << false << false << false << 2 << QString();
    // From row 2, in the title column only, rows 3, 4, 5, 0 and 1 do not match. The search wraps
    // round to row 2 itself, so the status reads "continued".
    QTest::newRow("title column only") << 2 << u"gogol"_s << 0 << false << false << false << 2 << u"continued"_s;
    QTest::newRow("author column only") << 0 << u"nabokov"_s << 1 << false << false << false << 2 << QString();
    // "arg" is part of "Master and Margarita", at row 3.
    QTest::newRow("part of a value") << 0 << u"arg"_s << -1 << false << false << false << 3 << QString();
    // With whole value set, only the title "Gogol" at row 2 matches, not a longer value.
    QTest::newRow("whole value") << 0 << u"Gogol"_s << 0 << false << true << false << 2 << QString();
    // "Gogo" equals no whole value, so the row stays at 0 and the status names the text.
    QTest::newRow("whole value, part given") << 0 << u"Gogo"_s << -1 << false << true << false << -1 << u"not found"_s;
    QTest::newRow("case ignored") << 0 << u"GOGOL"_s << -1 << false << false << false << 1 << QString();
    // With case matched, "GOGOL" equals nothing.
    QTest::newRow("case matched") << 0 << u"GOGOL"_s << -1 << true << false << false << -1 << u"not found"_s;
    // From the last row the search wraps to the top and finds row 0.
    QTest::newRow("wraps at the bottom") << 5 << u"anna"_s << -1 << false << false << false << 0 << u"continued"_s;
    // Row 3 is the only match, so the search goes all the way round back to it.
    QTest::newRow("only the current row") << 3 << u"margarita"_s << -1 << false << false << false << 3
                                          << u"continued"_s;
    // Upward from row 3, the next row up, row 2, matches on its title.
    QTest::newRow("up") << 3 << u"gogol"_s << -1 << false << false << true << 2 << QString();
    // Upward from row 1, row 0 does not match. The search wraps to row 5 and then finds row 4,
    // whose author is "Gogol".
    QTest::newRow("up wraps at the top") << 1 << u"gogol"_s << -1 << false << false << true << 4 << u"continued"_s;
    QTest::newRow("not found") << 2 << u"Pushkin"_s << -1 << false << false << false << -1 << u"not found"_s;
    // clang-format on
}

// Fills in the find dialog's named child widgets for one case, presses Find Next and checks the
// row and the status text.
void TestGrid::findDialog()
{
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(bool, matchCase);
    QFETCH(bool, whole);
    QFETCH(bool, up);
    QFETCH(int, found);
    QFETCH(QString, status);

    FbQuery *query = openQuery(u"SELECT title, author FROM book ORDER BY title"_s);
    DBGridEh grid;
    grid.setDataSource(sourceOf(query));
    query->setCurrentRow(start);

    GridFindDialog *dialog = grid.findDialog();
    dialog->findChild<QLineEdit *>(u"FindText"_s)->setText(text);
    auto *columns = dialog->findChild<QComboBox *>(u"FindColumn"_s);
    // The combo box has "all columns" first, then one entry for each result column, TITLE and
    // AUTHOR.
    QCOMPARE(columns->count(), 3);
    QCOMPARE(columns->itemText(1), u"TITLE"_s);
    // Adding 1 maps column -1 to the "all columns" entry 0.
    columns->setCurrentIndex(column + 1);
    dialog->findChild<QCheckBox *>(u"MatchCase"_s)->setChecked(matchCase);
    dialog->findChild<QCheckBox *>(u"WholeValue"_s)->setChecked(whole);
    dialog->findChild<QRadioButton *>(up ? u"DirectionUp"_s : u"DirectionDown"_s)->setChecked(true);
    dialog->findChild<QPushButton *>(u"FindNext"_s)->click();

    // When nothing is found, the current row must stay where it started.
    const int expected = found >= 0 ? found : start;
    QCOMPARE(query->currentRow(), expected);
    QCOMPARE(grid.currentIndex().row(), expected);
    const QString shown = dialog->findChild<QLabel *>(u"Status"_s)->text();
    if (status.isEmpty())
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
    else
        QVERIFY2(shown.contains(status), qPrintable(shown));
    // A "not found" status quotes the text that was searched for.
    if (found < 0)
        QVERIFY2(shown.contains(text), qPrintable(shown));
}

// Runs the same stopped search once by typing and once through the find dialog.
void TestGrid::longSearchCanBeStopped_data()
{
    QTest::addColumn<bool>("findDialog");
    QTest::newRow("typing") << false;
    QTest::newRow("find dialog") << true;
}

// Checks that a search for text that is nowhere shows a progress window, that cancelling it leaves
// the row and the fetched rows as before, and that the set cancel text is used.
void TestGrid::longSearchCanBeStopped()
{
    QFETCH(bool, findDialog);
    FbQuery *query = openQuery(kBigResult);
    DBGridEh grid;
    grid.resize(800, 600);
    grid.setDataSource(sourceOf(query));
    grid.show();
    query->setCurrentRow(7);
    grid.setCurrentIndex(grid.model()->index(7, 1));

    // The search for text that is nowhere shows its progress window at once; the user stops it.
    GridSearchProgress::setShowAfterMs(0);
    // A non-ASCII cancel text, checked below to be the one the progress window shows.
    GridSearchProgress::setCancelText(u"Скасувати"_s);
    int progressShown = 0;
    QString cancelText;
    // The zero-interval timer fires whenever the search lets the event loop run. It cancels any
    // visible progress dialog and records how many there were and what their cancel button read.
    QTimer stopper;
    connect(&stopper, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<QProgressDialog *>(w); progress && progress->isVisible()) {
                ++progressShown;
                cancelText = progress->findChild<QPushButton *>()->text();
                progress->cancel();
            }
    });
    stopper.start(0);
    bool found = true;
    if (findDialog) {
        grid.findDialog()->setText(u"nowhere"_s);
        found = grid.findDialog()->findNext();
        // A cancelled search leaves the status empty rather than reporting "not found".
        QCOMPARE(grid.findDialog()->statusText(), QString());
    } else {
        QTest::keyClicks(&grid, u"q"_s);
        // By typing, a stopped search counts as found only if "q" is kept as the search text.
        found = grid.searchText() == u"q"_s;
    }
    // The shared settings go back to their usual values before the checks, because a failing
    // QVERIFY returns at once and would otherwise leave them changed for later tests.
    GridSearchProgress::setShowAfterMs(400);
    GridSearchProgress::setCancelText(u"Cancel"_s);
    QVERIFY(!found);
    // Exactly one progress window is shown and cancelled.
    QCOMPARE(progressShown, 1);
    QCOMPARE(cancelText, u"Скасувати"_s);
    QCOMPARE(query->currentRow(), 7);
    // Cancelling stops the read before the end of the result.
    QVERIFY(!query->allFetched());
}

// Checks that Ctrl+F opens the grid's find dialog as a child of the grid and that Enter runs the
// search.
void TestGrid::findDialogOpensOnCtrlF()
{
    FbQuery *query = openQuery(kBigResult);
    DBGridEh grid;
    grid.setDataSource(sourceOf(query));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    GridFindDialog *dialog = grid.findChild<GridFindDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());

    // Typed into the dialog and run by Enter, the default button; rows are fetched on the way.
    auto *text = dialog->findChild<QLineEdit *>(u"FindText"_s);
    QTest::keyClicks(text, u"Book 050000"_s);
    // Return presses the default button, Find Next.
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(query->currentRow(), 50000);
    QCOMPARE(grid.currentIndex().row(), 50000);
    // The search stops reading at the match, well before the end of the result.
    QVERIFY(query->fetchedCount() < kBigRows);

    dialog->findChild<QPushButton *>(u"Close"_s)->click();
    QVERIFY(!dialog->isVisible());
}

// Checks that the navigator's buttons move the shared source and are enabled to match the current
// row, whoever moved it.
void TestGrid::navigatorMovesAndEnables()
{
    // ROWS 3 limits the result to three rows, so row 2 is the last one.
    FbQuery *query = openQuery(u"SELECT title FROM book ORDER BY title ROWS 3"_s);
    DataSource *source = sourceOf(query);
    DBNavigator navigator;
    navigator.setDataSource(source);
    DBGridEh grid;
    grid.setDataSource(source);

    const auto button = [&](const QString &name) { return navigator.findChild<QToolButton *>(name); };
    // Builds a four-character string of the First, Prior, Next and Last buttons, 1 for enabled.
    // For example, "0011" on the first row.
    const auto enabled = [&] {
        QString flags;
        for (const QString &name : {u"First"_s, u"Prior"_s, u"Next"_s, u"Last"_s})
            flags += button(name)->isEnabled() ? u'1' : u'0';
        return flags;
    };

    QCOMPARE(enabled(), u"0011"_s);
    button(u"Next"_s)->click();
    QCOMPARE(query->currentRow(), 1);
    QCOMPARE(grid.currentIndex().row(), 1);
    QCOMPARE(enabled(), u"1111"_s);
    button(u"Last"_s)->click();
    QCOMPARE(query->currentRow(), 2);
    QCOMPARE(grid.currentIndex().row(), 2);
    QCOMPARE(enabled(), u"1100"_s);
    button(u"Prior"_s)->click();
    QCOMPARE(query->currentRow(), 1);
    button(u"First"_s)->click();
    QCOMPARE(query->currentRow(), 0);
    QCOMPARE(enabled(), u"0011"_s);

    // Moves made elsewhere update the buttons too.
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(query->currentRow(), 2);
    QCOMPARE(enabled(), u"1100"_s);

    query->close();
    // A closed query disables all four buttons.
    QCOMPARE(enabled(), u"0000"_s);
    query->setSqlText(u"SELECT title FROM book WHERE title = 'none'"_s);
    query->open();
    // An empty result also disables all four buttons.
    QCOMPARE(enabled(), u"0000"_s);
}

// Checks that a handler of beforeAction can rebind the navigator and that the button then acts on
// the new source.
void TestGrid::navigatorActsOnSourceBoundBeforeAction()
{
    FbQuery *books = openQuery(u"SELECT title FROM book ORDER BY title"_s);
    FbQuery *loans = openQuery(u"SELECT title FROM book ORDER BY title DESC"_s);
    DataSource *booksSource = sourceOf(books);
    DataSource *loansSource = sourceOf(loans);
    DBNavigator navigator;
    navigator.setDataSource(booksSource);
    QSignalSpy before(&navigator, &DBNavigator::beforeAction);
    // The handler switches the navigator to loansSource inside the click, before the move is made.
    connect(&navigator, &DBNavigator::beforeAction, &navigator, [&] { navigator.setDataSource(loansSource); });

    navigator.findChild<QToolButton *>(u"Next"_s)->click();
    QCOMPARE(before.count(), 1);
    // The signal's first argument tells which button was pressed.
    QCOMPARE(before.at(0).at(0).value<DBNavigator::Button>(), DBNavigator::Next);
    // Next moved the loans query, bound in the handler, from row 0 to 1, and the books query
    // stayed on row 0.
    QCOMPARE(loans->currentRow(), 1);
    QCOMPARE(books->currentRow(), 0);
    QCOMPARE(navigator.dataSource(), loansSource);
}

// Checks that field widgets show the current row's value, never write back, clear when the query
// closes and follow a source that is switched to another query.
void TestGrid::fieldWidgetsFollowCurrentRow()
{
    FbQuery *query = openQuery(u"SELECT * FROM book ORDER BY title"_s);
    DataSource *source = sourceOf(query);
    DBText title;
    DBEdit author;
    DBMemo description;
    DBEdit missing;
    title.setDataSource(source);
    // Field names are given in upper, lower and mixed case, and each still finds its column.
    title.setDataField(u"TITLE"_s);
    author.setDataSource(source);
    author.setDataField(u"author"_s);
    // The field is set before the source here, the other order from the fields above, and the memo
    // still fills in.
    description.setDataField(u"Description"_s);
    description.setDataSource(source);
    missing.setDataSource(source);
    missing.setDataField(u"NOSUCH"_s);

    QCOMPARE(title.text(), u"Anna Karenina"_s);
    QCOMPARE(author.text(), u"Tolstoy"_s);
    QCOMPARE(description.toPlainText(), u"Novel"_s);
    // A field missing from the result shows empty text.
    QCOMPARE(missing.text(), QString());

    // The user may type, but the next move replaces the text and nothing reaches the database.
    author.clear();
    QTest::keyClicks(&author, u"Typed"_s);
    QCOMPARE(author.text(), u"Typed"_s);
    query->next();
    QCOMPARE(title.text(), u"Dead Souls"_s);
    QCOMPARE(author.text(), u"Gogol"_s);
    query->next();
    QCOMPARE(title.text(), u"Gogol"_s);
    QCOMPARE(description.toPlainText(), QString());
    // No book has the author "Typed", so the typed text never reached the table.
    QCOMPARE(openQuery(u"SELECT count(*) FROM book WHERE author = 'Typed'"_s)->value(0, 0).toInt(), 0);

    query->close();
    QCOMPARE(title.text(), QString());
    QCOMPARE(author.text(), QString());
    QCOMPARE(description.toPlainText(), QString());
    query->open();
    QCOMPARE(title.text(), u"Anna Karenina"_s);

    // The source switched to another query.
    source->setDataSet(openQuery(u"SELECT title FROM book ORDER BY title DESC"_s));
    QCOMPARE(title.text(), u"War and Peace"_s);
    // AUTHOR is not in the new result, so its field empties.
    QCOMPARE(author.text(), QString());
}

namespace {
// A window that reads its fields as it is shown, as the book and loan windows do.
class ReadsFieldsOnShow : public QWidget
{
public:
    // Child fields, bound to a source by the test before the window is shown.
    DBText *title = new DBText(this);
    DBEdit *author = new DBEdit(this);
    DBText *hiddenTitle = new DBText(this);
    // What the three fields held at the moment the window was shown.
    QStringList readOnShow;

protected:
    // Records the field texts after the base show handling, to check whether the fields were
    // current by then.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        readOnShow = {title->text(), author->text(), hiddenTitle->text()};
    }
};
} // namespace

// Checks that fields updated while their window was hidden show the current row by the time the
// window's show event runs, including a field that stays hidden on its own.
void TestGrid::fieldsOfHiddenWindowCatchUpWhenShown()
{
    FbQuery *query = openQuery(u"SELECT * FROM book ORDER BY title"_s);
    DataSource *source = sourceOf(query);
    ReadsFieldsOnShow window;
    // This field stays hidden when the window is shown; the test reads its text through code only.
    window.hiddenTitle->hide();
    for (DBText *field : {window.title, window.hiddenTitle}) {
        field->setDataField(u"TITLE"_s);
        field->setDataSource(source);
    }
    window.author->setDataField(u"AUTHOR"_s);
    window.author->setDataSource(source);

    // Moves while the window is hidden; it shows the book that is current when it opens.
    query->next();
    query->next();
    window.show();
    // Two moves from row 0 lead to row 2, the title "Gogol" with the author "Nabokov", and all
    // three fields hold it at show time.
    QCOMPARE(window.readOnShow, QStringList({u"Gogol"_s, u"Nabokov"_s, u"Gogol"_s}));
    // Shown, every field (one hidden on its own, read by code) follows each move at once.
    query->prior();
    QCOMPARE(window.title->text(), u"Dead Souls"_s);
    QCOMPARE(window.hiddenTitle->text(), u"Dead Souls"_s);
    QCOMPARE(window.author->text(), u"Gogol"_s);

    window.hide();
    // While the window is hidden, the query goes first, closes, re-opens and goes to the last row
    // (row 5); only that last state must show.
    query->first();
    query->close();
    query->open();
    query->last();
    window.show();
    QCOMPARE(window.readOnShow, QStringList({u"War and Peace"_s, u"Tolstoy"_s, u"War and Peace"_s}));
}

// Checks the column definitions: titles, values, missing fields, header style and colour, widths,
// and what survives a reload, a rename or a closed query.
void TestGrid::columnDefinitions()
{
    FbQuery *query = openQuery(u"SELECT * FROM book ORDER BY title"_s);
    DBGridEh grid;
    grid.resize(800, 400);
    // "Id" matches the ID field despite its case, and NOSUCH matches no field and gives an empty
    // column. The widths are 65, 4, 10 and 255 characters.
    grid.setColumns({{u"TITLE"_s, u"Title"_s, 65},
                     {u"Id"_s, u"Id"_s, 4},
                     {u"NOSUCH"_s, u"Missing"_s, 10},
                     {u"DESCRIPTION"_s, u"Description"_s, 255}});
    grid.setDataSource(sourceOf(query));
    QAbstractItemModel *model = grid.model();
    QTRY_COMPARE(model->rowCount(), kBookCount);

    QCOMPARE(model->columnCount(), 4);
    QStringList titles;
    for (int column = 0; column < 4; ++column)
        titles << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{u"Title"_s, u"Id"_s, u"Missing"_s, u"Description"_s}));
    QCOMPARE(model->index(0, 0).data().toString(), u"Anna Karenina"_s);
    // The Id column holds the number of the first book, which is greater than 0.
    QVERIFY(model->index(0, 1).data().toInt() > 0);
    for (int row = 0; row < kBookCount; ++row)
        QCOMPARE(model->index(row, 2).data().toString(), QString());

    // Green bold titles, no row indicator, no sorting by title.
    QCOMPARE(qvariant_cast<QBrush>(model->headerData(0, Qt::Horizontal, Qt::ForegroundRole)).color(),
             QColor(0, 0x80, 0));
    QVERIFY(qvariant_cast<QFont>(model->headerData(0, Qt::Horizontal, Qt::FontRole)).bold());
    // The titles are drawn in that colour, and in the one the owner sets later.
    const auto titlePixels = [&grid](const QColor &colour) {
        const QImage drawn = grid.horizontalHeader()->grab().toImage();
        int count = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                count += drawn.pixelColor(x, y) == colour;
        return count;
    };
    QVERIFY(titlePixels(QColor(0, 0x80, 0)) > 0);
    grid.setTitleColor(Qt::red);
    QVERIFY(titlePixels(Qt::red) > 0);
    // After the change no pixel keeps the former green.
    QCOMPARE(titlePixels(QColor(0, 0x80, 0)), 0);
    QVERIFY(grid.verticalHeader()->isHidden());
    QVERIFY(!grid.isSortingEnabled());
    QCOMPARE(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    // Widths follow the characters, but a 255-character field does not take the whole grid.
    QVERIFY(grid.columnWidth(1) < grid.columnWidth(2));
    QVERIFY(grid.columnWidth(2) < grid.columnWidth(0));
    // The 255-character column is kept narrower than half the grid.
    QVERIFY(grid.columnWidth(3) < grid.width() / 2);
    // A width the user set survives a reload.
    grid.setColumnWidth(0, 123);
    query->close();
    query->open();
    // Width 123 set by the user is kept through close and open.
    QCOMPARE(grid.columnWidth(0), 123);

    // A new language renames a column.
    grid.setColumnTitle(0, u"Название"_s);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"Название"_s);

    // The title row stays when the list closes.
    query->close();
    QCOMPARE(model->rowCount(), 0);
    // Closing drops the rows but keeps all four defined columns.
    QCOMPARE(model->columnCount(), 4);
}

// Checks that, without column definitions, the grid's columns are the result's fields, named as
// the query names them, and change when the query does.
void TestGrid::columnsFollowResultWithoutDefinitions()
{
    FbQuery *query = openQuery(u"SELECT id, title, author FROM book ORDER BY title"_s);
    DBGridEh grid;
    grid.setDataSource(sourceOf(query));
    QAbstractItemModel *model = grid.model();
    const auto titles = [&] {
        QStringList names;
        for (int column = 0; column < model->columnCount(); ++column)
            names << model->headerData(column, Qt::Horizontal).toString();
        return names;
    };
    QCOMPARE(titles(), (QStringList{u"ID"_s, u"TITLE"_s, u"AUTHOR"_s}));
    QCOMPARE(model->index(0, 2).data().toString(), u"Tolstoy"_s);

    query->setSqlText(u"SELECT genre, count(*) AS books FROM book GROUP BY genre"_s);
    // Once new SQL text is set, and before it is opened, the model has no columns.
    QCOMPARE(model->columnCount(), 0);
    query->open();
    QCOMPARE(titles(), (QStringList{u"GENRE"_s, u"BOOKS"_s}));
    // All books share one genre, so the single group row counts kBookCount books.
    QCOMPARE(model->index(0, 1).data().toInt(), kBookCount);
}

// Checks that a fetch that fails part way is reported by one fetchFailed signal and that no
// further fetch is offered afterwards.
void TestGrid::fetchErrorIsReportedOnce()
{
    // Row 150 divides by zero while it is fetched.
    FbQuery *query = openQuery(u"WITH RECURSIVE r (n) AS (SELECT 0 FROM RDB$DATABASE UNION ALL "
                               "SELECT n + 1 FROM r WHERE n < 299) SELECT n, 1 / (n - 150) AS x FROM r"_s);
    DBGridEh grid;
    QSignalSpy failed(&grid, &DBGridEh::fetchFailed);
    grid.setDataSource(sourceOf(query));
    QAbstractItemModel *model = grid.model();
    // At most ten fetch rounds, stopped early once the model offers no more rows; the bound keeps
    // the loop finite.
    for (int i = 0; i < 10 && model->canFetchMore({}); ++i)
        model->fetchMore({});
    QCOMPARE(failed.count(), 1);
    // The message carries the database's division error text, matched without regard to case.
    QVERIFY2(failed.at(0).at(0).toString().contains(u"divide"_s, Qt::CaseInsensitive),
             qPrintable(failed.at(0).at(0).toString()));
    // After the failure the model offers no more rows to fetch.
    QVERIFY(!model->canFetchMore({}));
    // The rows before the failing one are shown.
    QCOMPARE(model->rowCount(), query->fetchedCount());
    // Rows 0 to 149 can be read; at least 100 of them are shown, depending on where the batches
    // ended.
    QVERIFY(model->rowCount() >= 100 && model->rowCount() <= 150);

    // The view retrying on its own would report again.
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Scrolling to the bottom of a shown grid is where a view would ask for more rows.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QTest::qWait(50);
    QCOMPARE(failed.count(), 1);
}

namespace {

// Where a cell's text lies: the box of the pixels that differ from the cell's own background.
QRect inkOf(const QImage &drawn, QRect cell)
{
    // The last column and row of pixels belong to the grid line and are left out.
    cell.adjust(0, 0, -1, -1); // the grid line
    // The background is read one pixel inside the top-left corner of the cell.
    const QRgb background = drawn.pixel(cell.topLeft() + QPoint(1, 1));
    QRect ink;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (drawn.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

// The grid's own cell drawing keeps the laid-out texts of earlier paints. What it draws, first
// time or again, lies where the style's item delegate puts it, elided alike; glyphs may differ
// by their subpixel placement only.
void TestGrid::cellsDrawnAsTheStyleDrawsThem()
{
    // Three columns: the text, its length right-aligned, and the text again in bold.
    QStandardItemModel model(0, 3);
    const QStringList texts{u"Anna Karenina"_s, u"O'Brien"_s, u"Кобзар і Ґанок"_s,
                            u"A title long enough that the column shows only its beginning and an ellipsis"_s,
                            u"two\nlines"_s, QString(), u"<b>not bold</b>"_s};
    for (const QString &text : texts) {
        auto *number = new QStandardItem;
        number->setData(int(text.size()), Qt::DisplayRole);
        number->setData(QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        // The same text again, in a bold font of its own.
        auto *bold = new QStandardItem(text);
        QFont font = bold->font();
        font.setBold(true);
        bold->setFont(font);
        model.appendRow({new QStandardItem(text), number, bold});
    }
    QTableView view;
    view.setModel(&model);
    view.setWordWrap(false);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.resize(700, 300);
    view.setColumnWidth(2, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // With row selection this selects row 2, so a selected row is compared too.
    view.setCurrentIndex(model.index(2, 0));
    QStyledItemDelegate styles;
    GridCellDelegate grids;
    // Switches the view to the given delegate and returns a grab of its viewport.
    const auto drawnBy = [&view](QAbstractItemDelegate *delegate) {
        view.setItemDelegate(delegate);
        return view.viewport()->grab().toImage();
    };

    // A narrower first column elides its texts anew; a wider one shows them whole again.
    for (const int width : {150, 90, 400}) {
        view.setColumnWidth(0, width);
        const QImage expected = drawnBy(&styles);
        const QImage mine = drawnBy(&grids);
        // A second grab, still with the grid delegate, must equal its first one pixel for pixel;
        // it is drawn from the kept texts.
        QCOMPARE(view.viewport()->grab().toImage(), mine); // again, from the kept texts
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                const QRect cell = view.visualRect(model.index(row, column));
                const QRect want = inkOf(expected, cell);
                const QRect got = inkOf(mine, cell);
                const QString where = u"width %1, row %2, column %3: %4 against %5"_s.arg(width).arg(row).arg(column).arg(
                    QDebug::toString(got), QDebug::toString(want));
                // Both delegates draw ink in the cell, or neither does, as for the empty text.
                QVERIFY2(want.isNull() == got.isNull(), qPrintable(where));
                // How far each edge of the grid delegate's ink box lies from the style delegate's
                // box; each edge may be off by at most one pixel.
                const QMargins apart(got.left() - want.left(), got.top() - want.top(), got.right() - want.right(),
                                     got.bottom() - want.bottom());
                QVERIFY2(qAbs(apart.left()) <= 1 && qAbs(apart.top()) <= 1 && qAbs(apart.right()) <= 1
                             && qAbs(apart.bottom()) <= 1,
                         qPrintable(where));
            }
        }
    }
}

// The grid fills its lines itself; they are the view's own lines, pixel for pixel: scrolled,
// with a column narrowed or hidden, and below the last row.
void TestGrid::drawnAsAPlainTableViewDrawsIt()
{
    FbQuery *query = openQuery(u"SELECT title, author, iyear, description FROM book ORDER BY title"_s);
    DBGridEh grid;
    grid.resize(420, 400);
    grid.setDataSource(sourceOf(query));
    QTRY_COMPARE(grid.model()->rowCount(), kBookCount);
    // The twin shares the grid's model, selection model and delegate, so only how the lines and
    // panels are drawn can differ.
    QTableView twin;
    twin.setModel(grid.model());
    twin.setSelectionModel(grid.selectionModel());
    twin.setItemDelegate(grid.itemDelegate());
    twin.setWordWrap(false);
    // Per-pixel scrolling, so the scroll value copied from the grid is taken as pixels.
    twin.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    twin.verticalHeader()->hide();
    twin.verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    twin.resize(grid.size());
    // Copies the grid's column widths, hidden columns and horizontal scroll value to the twin,
    // then compares the two viewports pixel for pixel.
    const auto sameLook = [&] {
        for (int column = 0; column < grid.model()->columnCount(); ++column) {
            twin.setColumnWidth(column, grid.columnWidth(column));
            twin.setColumnHidden(column, grid.isColumnHidden(column));
        }
        twin.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->value());
        return twin.viewport()->grab().toImage() == grid.viewport()->grab().toImage();
    };
    QVERIFY(sameLook());
    // The grid's style leaves out only the cell panels that draw nothing: a cell's own
    // background, alternate rows and a selection of several rows still show.
    grid.queryModel()->setCellHook([](int row, int column, int role) {
        return role == Qt::BackgroundRole && column == 0 && row % 3 == 1 ? QVariant(QBrush(Qt::yellow)) : QVariant();
    });
    grid.setAlternatingRowColors(true);
    twin.setAlternatingRowColors(true);
    // Row 4 is selected on top of its yellow cell.
    grid.selectionModel()->select(grid.model()->index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(sameLook());
    // A 37-pixel column narrows the text and its cell.
    grid.setColumnWidth(1, 37);
    QVERIFY(sameLook());
    grid.setColumnHidden(2, true);
    QVERIFY(sameLook());
    // A 900-pixel column makes the grid wide enough to scroll, and it is scrolled by 150.
    grid.setColumnWidth(3, 900);
    grid.horizontalScrollBar()->setValue(150);
    QVERIFY(sameLook());
}

// Checks that roles fetched all at once through multiData match those fetched one by one, for
// every cell.
void TestGrid::cellRolesAskedTogetherOrAlone()
{
    FbQuery *query = openQuery(u"SELECT title, id, description FROM book ORDER BY title"_s);
    DBGridEh grid;
    grid.setDataSource(sourceOf(query));
    QTRY_COMPARE(grid.model()->rowCount(), kBookCount);
    // Only cell (1, 0) gets a background of its own.
    grid.queryModel()->setCellHook([](int row, int column, int role) {
        return role == Qt::BackgroundRole && row == 1 && column == 0 ? QVariant(QBrush(Qt::yellow)) : QVariant();
    });
    // Seven roles are asked for, display and background among them.
    const QList<int> roles{Qt::FontRole,  Qt::TextAlignmentRole, Qt::ForegroundRole, Qt::CheckStateRole,
                           Qt::DecorationRole, Qt::DisplayRole,   Qt::BackgroundRole};
    for (int row = 0; row < kBookCount; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QModelIndex index = grid.model()->index(row, column);
            QList<QModelRoleData> together;
            for (int role : roles)
                together << QModelRoleData(role);
            // Fills all seven roles in one call; each must then equal the answer of a separate
            // data call.
            index.multiData(together);
            for (const QModelRoleData &asked : std::as_const(together))
                QCOMPARE(asked.data(), index.data(asked.role()));
        }
    }
    const QAbstractItemModel *model = grid.model();
    QCOMPARE(model->index(2, 0).data().toString(), u"Gogol"_s);
    QCOMPARE(model->index(2, 2).data().toString(), QString());
    QCOMPARE(model->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    // The id column is right-aligned and vertically centred.
    QCOMPARE(model->index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    // The title column gives no alignment of its own.
    QVERIFY(!model->index(1, 0).data(Qt::TextAlignmentRole).isValid());
}

// Creates the application object QtTest needs and runs the slots of TestGrid in order.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
