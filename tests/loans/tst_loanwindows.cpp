/*
 * Qt Test suite that drives the library program's lend, return and change-borrower windows and the
 * loan search bar against the database that each AppFixture starts. Each test builds and starts
 * its own fixture, inserts books with plain SQL, lends them, then acts through window slots or
 * simulated keys and clicks. It checks three things: the table contents read back by rows(), the
 * statements the event console logged (sqlLines()), and the messages UserPrompts recorded. The
 * book list (IBQuery1) and loan list (IBQuery5) are shared globals reached through mainApi(), so
 * where the book cursor sits decides which book a lend or search acts on.
 */
#include "AppFixture.h"
#include "AppState.h"
#include "DBGridEh.h"
#include "DataSource.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "LangStr.h"
#include "Language.h"
#include "LendWindow.h"
#include "LibrarySchema.h"
#include "LoanChangeWindow.h"
#include "LoanList.h"
#include "LoanSearchBar.h"
#include "MainWindow.h"
#include "RegisterWindow.h"
#include "ReturnWindow.h"
#include "SettingsList.h"
#include "UserPrompts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs a statement that returns no rows on the main window's connection; the query object lives
// only for this call.
void execute(const QString &sql)
{
    FbQuery q(MainF->IBDatabase1());
    q.setSqlText(sql);
    q.execSQL();
}

// Reads the whole result as text, one QStringList per row in field order, so tests can compare
// with literal lists; the loop is bounded by fetchedCount, which is why fetchAll runs first.
QList<QStringList> rows(const QString &sql)
{
    FbQuery q(MainF->IBDatabase1());
    q.setSqlText(sql);
    q.open();
    q.fetchAll();
    QList<QStringList> all;
    for (int r = 0; r < q.fetchedCount(); ++r) {
        QStringList row;
        for (int c = 0; c < q.fieldCount(); ++c)
            row << FbQuery::displayText(q.value(r, c));
        all << row;
    }
    return all;
}

// Books "First", "Second", "Third" (ids in that order), the book list on the first.
void addBooks()
{
    // Only the title differs between the three rows; it is spliced into the SQL text with arg().
    for (const char *title : {"First", "Second", "Third"})
        execute(u"INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('%1', 'A', '2001', 'P', 'G')"_s.arg(
            QString::fromLatin1(title)));
    // Re-running the book list and moving to its first row leaves "First" current, which is the
    // book lend() acts on next.
    mainApi()->RefreshBooks();
    mainApi()->IBQuery1()->first();
}

QString currentBookId()
{
    // The book list's current ID as text, used to predict the given_id values that lending writes.
    return mainApi()->IBQuery1()->fieldText(u"ID"_s);
}

// Shows the lend window, types the borrower and calls the OK handler directly; the book comes from
// the book list's current row, so callers move IBQuery1 before calling.
void lend(const QString &borrower)
{
    GivenF->show();
    GivenF->findChild<QLineEdit *>(u"GivenToEd"_s)->setText(borrower);
    GivenF->Button1Click();
}

// Event console lines carry SQL as "...: {SQL} statement"; only the statement text after that
// marker is kept, in logged order.
QStringList sqlLines()
{
    QStringList sql;
    for (const QString &line : EventConsole::lines()) {
        const qsizetype at = line.indexOf(u": {SQL} "_s);
        if (at >= 0)
            sql << line.mid(at + 8);
    }
    return sql;
}

// Looks a control up by object name and stops the whole run with qFatal when it is absent, so a
// renamed control fails at once instead of through a null pointer.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Runs act while the modal window that open() brings up is on show, then closes it if act did
// not; false when the window never came up.
bool whileModal(QDialog *dialog, const std::function<void()> &open, const std::function<void()> &act)
{
    // The lambda below captures shown and act by reference, so it must not run after this function
    // returns.
    bool shown = false;
    QTimer inside;
    inside.setSingleShot(true);
    // With dialog as the connection's context, the slot is dropped if the dialog is destroyed
    // first.
    QObject::connect(&inside, &QTimer::timeout, dialog, [&] {
        // The timer may fire in an event loop that is not the dialog's; then nothing is done and
        // shown stays false.
        if (!dialog->isVisible())
            return;
        shown = true;
        act();
        // Closing here lets the blocking open() return even when act left the dialog up.
        if (dialog->isVisible())
            dialog->reject();
    });
    // A zero-delay timer fires at the next event loop pass, which is the dialog's own loop once
    // open() blocks inside it.
    inside.start(0);
    open();
    // Cancels a timer that never fired, e.g. when open() returned without running an event loop,
    // so it cannot fire later with dangling captures.
    inside.stop();
    return shown;
}

// "First" lent to firstName, "Second" to secondName, the loans page on show with both; returns
// the two book ids.
QStringList twoLoansOnShow(const QString &firstName, const QString &secondName)
{
    // The first loan goes to "First", then the cursor moves on and the second goes to "Second";
    // the returned ids keep that order.
    addBooks();
    const QString first = currentBookId();
    lend(firstName);
    mainApi()->IBQuery1()->next();
    const QString second = currentBookId();
    lend(secondName);
    // Switching to the loan page and re-running the loan list leaves it holding both loans,
    // positioned on the first.
    MainF->LeftGivenBooksLnkClick();
    mainApi()->RefreshGiven();
    return {first, second};
}

DBGridEh *loanGrid()
{
    // The main window's grid named DBGridEh2, the one whose clicks move the loan list's current
    // row in these tests.
    return MainF->findChild<DBGridEh *>(u"DBGridEh2"_s);
}

QPoint cellCentre(int row)
{
    // Centre of column 1 of the given row, in viewport coordinates, since the clicks are sent to
    // the grid's viewport.
    QueryModel *model = loanGrid()->queryModel();
    return loanGrid()->visualRect(model->index(row, 1)).center();
}

} // namespace

// Qt Test runs the private slots in declaration order; each one builds its own AppFixture, so no
// loan rows carry from one test to the next.
class TestLoanWindows : public QObject
{
    Q_OBJECT
private slots:
    void firstOpenCreatesLoanTable();
    void lendTwiceThenReturnBoth();
    void emptyBorrowerKeepsWindowOpen();
    void changeRenamesEveryLoanOfTheBook();
    void failedActionsTellTheUser();
    void lendWritesTheDayThePickerShows();
    void searchAndOrdering();
    void idSearchNeedsWholeNumber();
    void enterAndTitleClicksOnTheLoanPage();
    void loanListFollowsBookList();
    void barActsOnTheFieldItShowsAfterLanguageSwitch();
    void changeWindowKeepsToItsLoan();
    void doubleClickChangesThatLoan();
    void modelessWindowsWriteTheRowTheyShow();
    void loansBackAfterReconnection();
};

void TestLoanWindows::firstOpenCreatesLoanTable()
{
    // The library file is left out of the fixture's files and made by LibrarySchema::create
    // instead, so the database starts without the loan table.
    AppFixture::Files files;
    files.library = false;
    AppFixture app(files);
    LibrarySchema::create(app.path(u"LIBRARY.GDB"_s), false);
    app.start();
    // No loan table yet: the program starts without a word about the loan list.
    QVERIFY(UserPrompts::shownMessages().isEmpty());
    addBooks();
    UserPrompts::clearShownMessages();
    // Baseline size, so only messages logged from showing the window onward are checked.
    const int before = EventConsole::lines().size();

    GivenF->show();
    // Showing the lend window for the first time produces exactly one prompt, logs the table
    // creation and reconnects.
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY(UserPrompts::shownMessages().first().startsWith(u"Bibliora going to modify database structure\r"_s));
    const QStringList logged = AppFixture::consoleMessages().mid(before);
    QVERIFY(logged.contains(LangStr(u"cdbmod1"_s)));
    QVERIFY(logged.contains(LangStr(u"cdbmod2"_s)));
    QVERIFY(std::any_of(logged.begin(), logged.end(),
                        [](const QString &l) { return l.startsWith(u"{SQL} create table GIVEN"_s); }));
    QVERIFY(logged.contains(LangStr(u"cdbconnd"_s)));
    QVERIFY(MainF->IBDatabase1()->connected());
    QCOMPARE(rows(u"SELECT count(*) FROM given"_s), (QList<QStringList>{{u"0"_s}}));

    // Once there, the table is left alone and the window works.
    GivenF->hide();
    // Second baseline, used to show that the structure-change message is not logged again.
    const int second = EventConsole::lines().size();
    // The reconnection closed the book list: with no current book the window just closes.
    lend(u"Ann"_s);
    QVERIFY(!GivenF->isVisible());
    QCOMPARE(rows(u"SELECT count(*) FROM given"_s), (QList<QStringList>{{u"0"_s}}));
    // Re-running the book list after the reconnection gives lend() a current book again.
    mainApi()->RefreshBooks();
    lend(u"Ann"_s);
    // Still the single prompt from the first showing: with the table already there, nothing more
    // is asked.
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY(!AppFixture::consoleMessages().mid(second).contains(LangStr(u"cdbmod1"_s)));
    QCOMPARE(rows(u"SELECT given_to FROM given"_s), (QList<QStringList>{{u"Ann"_s}}));
}

void TestLoanWindows::lendTwiceThenReturnBoth()
{
    AppFixture app;
    app.start();
    addBooks();
    const QString id = currentBookId();

    lend(u"Ann"_s);
    QVERIFY(!GivenF->isVisible());
    // Lending the same book again adds a second row with the same given_id. The name is stored cut
    // to 35 characters: the 36-character prefix "A borrower whose name is much longer" becomes
    // "...much longe".
    lend(u"A borrower whose name is much longer than thirty-five"_s);
    QCOMPARE(rows(u"SELECT given_id, given_to FROM given ORDER BY given_to"_s),
             (QList<QStringList>{{id, u"A borrower whose name is much longer"_s.left(35)}, {id, u"Ann"_s}}));
    QVERIFY(UserPrompts::shownMessages().isEmpty());
    // After a lend the loan list is re-run and its current row shows the lent book's title.
    QCOMPARE(mainApi()->IBQuery5()->fieldText(u"TITLE"_s), u"First"_s);

    BackF->show();
    // The return window shows the current loan's book id.
    QCOMPARE(child<QLineEdit>(BackF, "DBEdit1")->text(), id);
    BackF->Button1Click();
    QVERIFY(!BackF->isVisible());
    QCOMPARE(rows(u"SELECT count(*) FROM given"_s), (QList<QStringList>{{u"0"_s}}));
    // One DELETE keyed on given_id removes both loans of the book at once.
    QCOMPARE(sqlLines().last(), u"DELETE FROM given WHERE given_id = %1;"_s.arg(id));
    // The loan list is re-run after the return: open, but with no rows left.
    QVERIFY(mainApi()->IBQuery5()->active());
    QVERIFY(mainApi()->IBQuery5()->isEmpty());
}

void TestLoanWindows::emptyBorrowerKeepsWindowOpen()
{
    AppFixture app;
    app.start();
    addBooks();
    UserPrompts::clearShownMessages();
    // An empty borrower is refused with a bilingual message; the window stays up and nothing is
    // inserted.
    lend(QString());
    QCOMPARE(UserPrompts::shownMessages(),
             QStringList{u"Please type \"given to\" information\rПожалуйста введите информацию о том\r"
                         "кому отдается книга"_s});
    QVERIFY(GivenF->isVisible());
    QCOMPARE(rows(u"SELECT count(*) FROM given"_s), (QList<QStringList>{{u"0"_s}}));
}

void TestLoanWindows::changeRenamesEveryLoanOfTheBook()
{
    AppFixture app;
    app.start();
    addBooks();
    const QString first = currentBookId();
    lend(u"Ann"_s);
    // Two loans of "First" to Ann and one of "Second" to Zoe, so a change can be seen to touch
    // every row of one book and no other.
    lend(u"Ann"_s);
    mainApi()->IBQuery1()->next();
    lend(u"Zoe"_s);
    mainApi()->RefreshGiven();
    mainApi()->IBQuery5()->first();
    QCOMPARE(mainApi()->IBQuery5()->fieldText(u"GIVEN_ID"_s), first);

    GivenCngF->show();
    auto *name = child<QLineEdit>(GivenCngF, "ReGivenToEd");
    // The change window starts with the current loan's borrower.
    QCOMPARE(name->text(), u"Ann"_s);
    name->setText(u"O'Brien"_s);
    GivenCngF->Button1Click();
    // Unlike the lend and return windows, the change window stays open after a successful OK and
    // keeps the typed name.
    QVERIFY(GivenCngF->isVisible());
    QCOMPARE(name->text(), u"O'Brien"_s);
    QCOMPARE(rows(u"SELECT given_id, given_to FROM given ORDER BY given_to"_s),
             (QList<QStringList>{{first, u"O'Brien"_s}, {first, u"O'Brien"_s},
                                 {rows(u"SELECT id FROM book WHERE title = 'Second'"_s)[0][0], u"Zoe"_s}}));
    QVERIFY(mainApi()->IBQuery5()->active());
    // The loan list is re-run and goes back to its first row.
    QCOMPARE(mainApi()->IBQuery5()->currentRow(), 0);
    // The apostrophe is doubled in the logged UPDATE, and the UPDATE is keyed only on given_id.
    QCOMPARE(sqlLines().last(), u"UPDATE given SET given_to = 'O''Brien' WHERE given_id = %1;"_s.arg(first));
    GivenCngF->hide();

    // With no current loan the modal window closes itself and the call returns.
    mainApi()->IBQuery5()->close();
    LoanSearchBar bar;
    // If the modal window did not close itself with no current loan, this call would block and the
    // test would hang.
    bar.GivenCngClick();
    QVERIFY(!GivenCngF->isVisible());
}

void TestLoanWindows::failedActionsTellTheUser()
{
    AppFixture app;
    app.start();
    addBooks();
    lend(u"Ann"_s);
    mainApi()->RefreshGiven();
    UserPrompts::clearShownMessages();

    // A book that is not there breaks the foreign key.
    GivenF->show();
    child<QLineEdit>(GivenF, "DBEdit1")->setText(u"999999"_s);
    child<QLineEdit>(GivenF, "GivenToEd")->setText(u"Ann"_s);
    // On a failed insert the lend window stays open.
    GivenF->Button1Click();
    QVERIFY(GivenF->isVisible());
    // Each failure adds exactly one message, so the count goes 1, 2, 3 through this test; the
    // first carries the database's error text.
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY(UserPrompts::shownMessages().first().startsWith(u"The book could not be marked as given\r"_s));
    QVERIFY(UserPrompts::shownMessages().first().contains(u"FOREIGN KEY"_s, Qt::CaseInsensitive));
    // The list is run again, as after a success, so the loans do not look lost.
    QVERIFY(mainApi()->IBQuery5()->active());
    QCOMPARE(mainApi()->IBQuery5()->fieldText(u"GIVEN_TO"_s), u"Ann"_s);
    GivenF->hide();

    BackF->show();
    // The text goes into the DELETE unchanged, as the logged statement shows, and the statement
    // fails.
    child<QLineEdit>(BackF, "DBEdit1")->setText(u"1 +"_s);
    BackF->Button1Click();
    QVERIFY(BackF->isVisible());
    QCOMPARE(UserPrompts::shownMessages().size(), 2);
    QVERIFY(UserPrompts::shownMessages().last().startsWith(u"The book could not be turned back\r"_s));
    QCOMPARE(sqlLines().last(), u"DELETE FROM given WHERE given_id = 1 +;"_s);
    QVERIFY(mainApi()->IBQuery5()->active());
    BackF->hide();

    // A name the library cannot hold: refused before anything is sent.
    GivenCngF->show();
    child<QLineEdit>(GivenCngF, "ReGivenToEd")->setText(u"日本"_s);
    GivenCngF->Button1Click();
    QCOMPARE(UserPrompts::shownMessages().size(), 3);
    QVERIFY(UserPrompts::shownMessages().last().startsWith(u"The borrower could not be changed\r"_s));
    // The stored borrower is untouched after the refused change.
    QCOMPARE(rows(u"SELECT given_to FROM given"_s), (QList<QStringList>{{u"Ann"_s}}));
    QVERIFY(mainApi()->IBQuery5()->active());
    GivenCngF->hide();
}

void TestLoanWindows::lendWritesTheDayThePickerShows()
{
    AppFixture app;
    app.start();
    addBooks();
    // Day and month both below 13: a month-first reading would give another day.
    GivenF->setDateLocale(QLocale(u"en_GB"_s));
    GivenF->show();
    // The picker starts on today's date.
    QCOMPARE(child<QDateEdit>(GivenF, "DateTimePicker1")->date(), QDate::currentDate());
    child<QDateEdit>(GivenF, "DateTimePicker1")->setDate(QDate(2006, 2, 5));
    child<QLineEdit>(GivenF, "GivenToEd")->setText(u"Ann"_s);
    GivenF->Button1Click();
    // The loan's statement, then the one giving it its due date.
    QVERIFY(sqlLines().last().startsWith(u"UPDATE given SET due_date = "_s));
    // The INSERT is the second statement from the end. It writes 5 February 2006 as '05.02.2006',
    // day first; reading the column back as a QDate confirms it was stored as that day.
    QCOMPARE(sqlLines().at(sqlLines().size() - 2),
             u"INSERT INTO GIVEN (given_id, given_to, given_date) VALUES (%1, 'Ann', '05.02.2006');"_s.arg(
                 currentBookId()));
    FbQuery stored(MainF->IBDatabase1());
    stored.setSqlText(u"SELECT given_date FROM given"_s);
    stored.open();
    QCOMPARE(stored.fieldValue(u"GIVEN_DATE"_s).toDate(), QDate(2006, 2, 5));
}

void TestLoanWindows::searchAndOrdering()
{
    AppFixture app;
    app.start();
    addBooks();
    lend(u"Zoe"_s);
    mainApi()->IBQuery1()->next();
    lend(u"O'Brien"_s);
    mainApi()->IBQuery1()->next();
    // Zoe has "First", O'Brien "Second" and Ann "Third"; later orderings are checked against these
    // pairs.
    lend(u"Ann"_s);

    LoanSearchBar bar;
    auto *arrange = child<QComboBox>(&bar, "SelList4");
    auto *searchBy = child<QComboBox>(&bar, "SelList5");
    auto *text = child<QLineEdit>(&bar, "EdSel3");
    // Both boxes start with no current index and show prompt texts; the search field starts with
    // its prompt too.
    QCOMPARE(arrange->currentIndex(), -1);
    QCOMPARE(arrange->currentText(), LangStr(u"larrgby"_s));
    QCOMPARE(searchBy->currentText(), LangStr(u"lsrchby"_s));
    QCOMPARE(text->text(), LangStr(u"lsrchw"_s));
    FbQuery *list = mainApi()->IBQuery5();
    const auto column = [list](const char *field) {
        QStringList values;
        list->fetchAll();
        for (int r = 0; r < list->fetchedCount(); ++r)
            values << FbQuery::displayText(list->value(r, list->fieldIndex(QString::fromLatin1(field))));
        return values;
    };

    // The prompt left in the box is searched for as it stands.
    searchBy->setCurrentIndex(0);
    bar.GivenSrchClick();
    QVERIFY(list->active());
    QVERIFY(list->isEmpty());
    // Search field 0 is the title.
    QVERIFY(sqlLines().last().endsWith(u" and title like '%Search for?%'"_s));

    text->setText(u"O'B"_s);
    // Search field 1 is the borrower; "O'B" matches only O'Brien.
    searchBy->setCurrentIndex(1);
    bar.GivenSrchClick();
    QCOMPARE(column("GIVEN_TO"), QStringList{u"O'Brien"_s});
    // A search stores its statement as the base that later orderings extend; the base ends with
    // CRLF, which the logged statement lacks.
    QCOMPARE(mainApi()->GivenBaseSql(), sqlLines().last() + u"\r\n"_s);

    mainApi()->RefreshGiven();
    // Arrange field 2 is the borrower; "down" sorts ascending and "up" descending, as the logged
    // ORDER BY endings show.
    arrange->setCurrentIndex(2);
    bar.GivenArrDownClick();
    QCOMPARE(column("GIVEN_TO"), (QStringList{u"Ann"_s, u"O'Brien"_s, u"Zoe"_s}));
    arrange->setCurrentIndex(1);
    bar.GivenArrUpClick();
    QCOMPARE(column("TITLE"), (QStringList{u"Third"_s, u"Second"_s, u"First"_s}));
    // A single ORDER BY: each ordering replaces the previous one on the base statement.
    QCOMPARE(list->text().count(u"ORDER BY"_s), 1);
    QVERIFY(sqlLines().last().endsWith(u"book.id\r\n ORDER BY title DESC;"_s));

    // An ordering keeps the last search.
    text->setText(u"e"_s);
    searchBy->setCurrentIndex(1);
    bar.GivenSrchClick();
    bar.GivenArrDownClick();
    // "e" matches Zoe and O'Brien but not Ann. Ordering by title (field 1, still chosen) ascending
    // puts First (Zoe) before Second (O'Brien).
    QCOMPARE(column("GIVEN_TO"), (QStringList{u"Zoe"_s, u"O'Brien"_s}));
}

void TestLoanWindows::idSearchNeedsWholeNumber()
{
    AppFixture app;
    app.start();
    addBooks();
    lend(u"Ann"_s);
    LoanSearchBar bar;
    FbQuery *list = mainApi()->IBQuery5();
    const QStringList before = list->sql();
    const QString base = mainApi()->GivenBaseSql();
    UserPrompts::clearShownMessages();

    // Search field 3 is the id; the prompt text still in the field is not a whole number.
    child<QComboBox>(&bar, "SelList5")->setCurrentIndex(3);
    bar.GivenSrchClick();
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY(UserPrompts::shownMessages().first().startsWith(u"Search by id needs a whole number"_s));
    // The refused search leaves the list's statement, its open state and the base statement as
    // they were.
    QCOMPARE(list->sql(), before);
    QVERIFY(list->active());
    QCOMPARE(mainApi()->GivenBaseSql(), base);

    child<QLineEdit>(&bar, "EdSel3")->setText(currentBookId());
    bar.GivenSrchClick();
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    // With a valid id the search runs, adds no message, and finds the loan of that book.
    QCOMPARE(list->fieldText(u"GIVEN_TO"_s), u"Ann"_s);

    // Ordering before any refresh or search does nothing.
    mainApi()->setGivenBaseSql(QString());
    const int logged = sqlLines().size();
    child<QComboBox>(&bar, "SelList4")->setCurrentIndex(0);
    bar.GivenArrDownClick();
    // No statement is logged, so nothing ran.
    QCOMPARE(sqlLines().size(), logged);
}

void TestLoanWindows::loanListFollowsBookList()
{
    AppFixture app;
    app.start();
    addBooks();
    lend(u"Ann"_s);
    mainApi()->IBQuery1()->next();
    lend(u"Bob"_s);
    FbQuery *list = mainApi()->IBQuery5();
    MainF->LeftGivenBooksLnkClick();
    list->last();
    // On the loan page, last() reaches row 1 of the two loans.
    QCOMPARE(list->currentRow(), 1);
    // Moving the book list re-runs the loan list, which goes back to row 0.
    mainApi()->IBQuery1()->first();
    QVERIFY(list->active());
    QCOMPARE(list->currentRow(), 0);
    // Moves made while the book page is shown: the loans run again once their page is shown.
    MainF->LeftBooksLnkClick();
    list->last();
    mainApi()->IBQuery1()->next();
    QCOMPARE(list->currentRow(), 1);
    MainF->LeftGivenBooksLnkClick();
    QCOMPARE(list->currentRow(), 0);
}

void TestLoanWindows::barActsOnTheFieldItShowsAfterLanguageSwitch()
{
    AppFixture app;
    app.start();
    addBooks();
    lend(u"Zoe"_s);
    mainApi()->IBQuery1()->next();
    lend(u"Ann"_s);
    mainApi()->RefreshGiven();
    auto *bar = MainF->findChild<LoanSearchBar *>();
    auto *arrange = child<QComboBox>(bar, "SelList4");
    auto *searchBy = child<QComboBox>(bar, "SelList5");
    arrange->setCurrentIndex(2); // "Given to"
    searchBy->setCurrentIndex(0);

    // The language comes from the settings list; ApplyLanguage retranslates the window, after
    // which the arrange box shows its prompt text.
    settingsList().setValue(u"Language"_s, u"ru"_s);
    ApplyLanguage();
    QCOMPARE(arrange->currentText(), LangStr(u"larrgby"_s));
    // The box shows no field: ordering or searching runs nothing.
    const int before = sqlLines().size();
    bar->GivenArrDownClick();
    bar->GivenSrchClick();
    QCOMPARE(sqlLines().size(), before);

    // The field now chosen is the one ordered by, the former one too when chosen again.
    arrange->setCurrentIndex(1);
    bar->GivenArrUpClick();
    QVERIFY(sqlLines().last().endsWith(u" ORDER BY title DESC;"_s));
    // Field 1 is chosen again after the second ApplyLanguage, the same index it held before, and
    // the ordering still goes by title.
    arrange->setCurrentIndex(1);
    ApplyLanguage();
    arrange->setCurrentIndex(1);
    bar->GivenArrDownClick();
    QVERIFY(sqlLines().last().endsWith(u" ORDER BY title ASC;"_s));
}

void TestLoanWindows::enterAndTitleClicksOnTheLoanPage()
{
    AppFixture app;
    app.start();
    addBooks();
    lend(u"Zoe"_s);
    mainApi()->IBQuery1()->next();
    lend(u"Ann"_s);
    MainF->LeftGivenBooksLnkClick();
    auto *grid = MainF->findChild<DBGridEh *>(u"DBGridEh2"_s);
    auto *bar = MainF->findChild<LoanSearchBar *>();
    FbQuery *list = mainApi()->IBQuery5();

    child<QComboBox>(bar, "SelList5")->setCurrentIndex(1);
    auto *text = child<QLineEdit>(bar, "EdSel3");
    text->setText(u"Nobody"_s);
    // Return in the search field runs the same search as the search button.
    QTest::keyClick(text, Qt::Key_Return);
    QVERIFY(sqlLines().last().endsWith(u" and given_to like '%Nobody%'"_s));
    QVERIFY(list->isEmpty());
    // An empty result puts "Nothing found" in the grid's status; re-running the list clears it.
    QCOMPARE(grid->statusText(), u"Nothing found"_s);
    mainApi()->RefreshGiven();
    QCOMPARE(grid->statusText(), QString());

    QHeaderView *header = grid->horizontalHeader();
    const auto clickTitle = [header](int column) {
        // Clicks the middle of a header section; positions are in the header viewport's
        // coordinates.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2});
    };
    clickTitle(2); // GIVEN_TO
    // A title click orders by that column ascending, and the arrange box follows it.
    QVERIFY(sqlLines().last().endsWith(u"book.id\r\n ORDER BY given_to ASC;"_s));
    QCOMPARE(list->fieldText(u"GIVEN_TO"_s), u"Ann"_s);
    QCOMPARE(child<QComboBox>(bar, "SelList4")->currentIndex(), 2);
    // A second click on the same title flips the order to descending, bringing Zoe first.
    clickTitle(2);
    QVERIFY(sqlLines().last().endsWith(u"book.id\r\n ORDER BY given_to DESC;"_s));
    QCOMPARE(list->fieldText(u"GIVEN_TO"_s), u"Zoe"_s);
}

// The list is re-run after each action and goes back to its first row; the window stays on
// the loan it was opened on, and every action writes that loan.
void TestLoanWindows::changeWindowKeepsToItsLoan()
{
    AppFixture app;
    app.start();
    const QStringList ids = twoLoansOnShow(u"Ann"_s, u"Олег Коваль"_s);
    FbQuery *list = mainApi()->IBQuery5();
    QCOMPARE(list->fieldText(u"GIVEN_ID"_s), ids[0]);
    const QList<QStringList> before = rows(u"SELECT given_id, given_to, due_date FROM given ORDER BY given_id"_s);
    // Row 1 is the second loan, lent to the Cyrillic name.
    QTest::mouseClick(loanGrid()->viewport(), Qt::LeftButton, {}, cellCentre(1));
    QCOMPARE(list->currentRow(), 1);
    const int logged = sqlLines().size();

    auto *edit = child<QPushButton>(MainF->findChild<LoanSearchBar *>(), "GivenCng");
    const bool shown = whileModal(GivenCngF, [edit] { QTest::mouseClick(edit, Qt::LeftButton); }, [&] {
        auto *name = child<QLineEdit>(GivenCngF, "ReGivenToEd");
        QCOMPARE(child<QLineEdit>(GivenCngF, "DBEdit1")->text(), ids[1]);
        QCOMPARE(name->text(), u"Олег Коваль"_s);
        // Return in the name field acts as OK; it re-runs the list, as the next checks show.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->fieldText(u"GIVEN_ID"_s), ids[0]);
        // Title, id and name are still the second loan's.
        QCOMPARE(child<QLabel>(GivenCngF, "DBText1")->text(), u"Second"_s);
        QCOMPARE(child<QLineEdit>(GivenCngF, "DBEdit1")->text(), ids[1]);
        QCOMPARE(name->text(), u"Олег Коваль"_s);
        name->clear();
        QTest::keyClicks(name, u"Oleh Kovalenko"_s);
        QTest::keyClick(name, Qt::Key_Return);
        // Extends the second loan's due date; Escape then closes the modal window.
        QTest::mouseClick(child<QPushButton>(GivenCngF, "ExtendBtn"), Qt::LeftButton);
        QTest::keyClick(GivenCngF, Qt::Key_Escape);
    });
    QVERIFY(shown);
    QVERIFY(!GivenCngF->isVisible());
    // The old due date is parsed with the system short date format and expected 7 days later, e.g.
    // 10 March becomes 17 March, formatted back through displayText.
    const QDate due = QDate::fromString(before[1][2], QLocale::system().dateFormat(QLocale::ShortFormat));
    QCOMPARE(rows(u"SELECT given_id, given_to, due_date FROM given ORDER BY given_id"_s),
             (QList<QStringList>{before[0], {ids[1], u"Oleh Kovalenko"_s, FbQuery::displayText(due.addDays(7))}}));
    // The two OKs and the extension log three statements in all, each naming the second loan's id.
    const QStringList statements = sqlLines().mid(logged);
    QCOMPARE(statements.size(), 3);
    for (const QString &statement : statements)
        QVERIFY2(statement.contains(u"WHERE given_id = %1"_s.arg(ids[1])), qPrintable(statement));
}

void TestLoanWindows::doubleClickChangesThatLoan()
{
    AppFixture app;
    app.start();
    const QStringList ids = twoLoansOnShow(u"Ann"_s, u"Bob"_s);
    // A double click as the system delivers it: the first click, then the double click.
    const auto doubleClick = [] {
        // The separate first click is what a real double click delivers before the double-click
        // event.
        QTest::mouseClick(loanGrid()->viewport(), Qt::LeftButton, {}, cellCentre(1));
        QTest::mouseDClick(loanGrid()->viewport(), Qt::LeftButton, {}, cellCentre(1));
    };
    const bool shown = whileModal(GivenCngF, doubleClick, [&] {
            QCOMPARE(child<QLineEdit>(GivenCngF, "DBEdit1")->text(), ids[1]);
            QCOMPARE(child<QLabel>(GivenCngF, "DBText1")->text(), u"Second"_s);
            QCOMPARE(child<QLineEdit>(GivenCngF, "ReGivenToEd")->text(), u"Bob"_s);
            QTest::keyClick(GivenCngF, Qt::Key_Escape);
        });
    QVERIFY(shown);
    // After Escape the loan list still has the double-clicked loan current.
    QCOMPARE(mainApi()->IBQuery5()->fieldText(u"GIVEN_ID"_s), ids[1]);
}

// The lend and return windows stay open while the lists move under them: what they write is the
// row they show when OK is pressed.
void TestLoanWindows::modelessWindowsWriteTheRowTheyShow()
{
    AppFixture app;
    app.start();
    const QStringList ids = twoLoansOnShow(u"Ann"_s, u"Bob"_s);
    QTest::mouseClick(loanGrid()->viewport(), Qt::LeftButton, {}, cellCentre(1));
    // The return window opens on the loan current in the grid.
    QTest::mouseClick(child<QWidget>(MainF, "LeftBackLnk"), Qt::LeftButton);
    QVERIFY(BackF->isVisible());
    QCOMPARE(child<QLineEdit>(BackF, "DBEdit1")->text(), ids[1]);
    // The book list moves: the loan list is re-run, back on its first loan.
    mainApi()->IBQuery1()->first();
    QCOMPARE(child<QLabel>(BackF, "DBText1")->text(), u"First"_s);
    QCOMPARE(child<QLineEdit>(BackF, "DBEdit1")->text(), ids[0]);
    // Return acts as OK and deletes the loan the window shows at that moment, which is First's,
    // leaving Bob's.
    QTest::keyClick(BackF, Qt::Key_Return);
    QVERIFY(!BackF->isVisible());
    QCOMPARE(rows(u"SELECT given_id, given_to FROM given"_s), (QList<QStringList>{{ids[1], u"Bob"_s}}));

    // The lend window opens on the book list's current book, still "First" after the move above.
    QTest::mouseClick(child<QWidget>(MainF, "LeftGiveLnk"), Qt::LeftButton);
    QVERIFY(GivenF->isVisible());
    QCOMPARE(child<QLineEdit>(GivenF, "DBEdit1")->text(), ids[0]);
    // Moving the book list changes what the open lend window shows, so Cid's loan goes to
    // "Second".
    mainApi()->IBQuery1()->next();
    QCOMPARE(child<QLabel>(GivenF, "DBText1")->text(), u"Second"_s);
    auto *name = child<QLineEdit>(GivenF, "GivenToEd");
    name->clear();
    QTest::keyClicks(name, u"Cid"_s);
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!GivenF->isVisible());
    QCOMPARE(rows(u"SELECT given_id, given_to FROM given ORDER BY given_to"_s),
             (QList<QStringList>{{ids[1], u"Bob"_s}, {ids[1], u"Cid"_s}}));
}

// Every connection closes the lists; the loans come back after it, as the legend beside them does.
void TestLoanWindows::loansBackAfterReconnection()
{
    AppFixture app;
    app.start();
    twoLoansOnShow(u"Ann"_s, u"Bob"_s);
    FbQuery *list = mainApi()->IBQuery5();
    const auto registerAgain = [] {
        // The Register1 action opens the register window; its Register button closes it and
        // reconnects, and connecting closes the lists.
        MainF->findChild<QAction *>(u"Register1"_s)->trigger();
        QVERIFY(RegisterF->isVisible());
        QTest::mouseClick(child<QPushButton>(RegisterF, "Register"), Qt::LeftButton);
        QVERIFY(!RegisterF->isVisible());
    };
    const auto loansShown = [list] {
        // -1 tells a closed list apart from an open one with no rows.
        if (!list->active())
            return -1;
        list->fetchAll();
        return list->fetchedCount();
    };
    registerAgain();
    // QTRY_COMPARE retries while processing events, since the loans may come back only after the
    // event loop runs.
    QTRY_COMPARE(loansShown(), 2);

    // Registered while the book page is on show: the loans are there when their page is.
    MainF->LeftBooksLnkClick();
    registerAgain();
    MainF->LeftGivenBooksLnkClick();
    QTRY_COMPARE(loansShown(), 2);
}

// QTEST_MAIN supplies main() with an application object; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLoanWindows)
#include "tst_loanwindows.moc"
