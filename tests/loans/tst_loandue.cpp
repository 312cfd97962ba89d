/*
 * Qt Test suite for loan due dates, borrowers and reminders. Each test builds its own library
 * through AppFixture or TestLibrary, drives the windows (lend, return, change, view and the
 * borrowers dialog) by clicking controls it finds by object name, and checks the results in the
 * database rows and the grid models. The helpers in the anonymous namespace run SQL on the main
 * connection, format dates the way rows show them, and fill in the lend window as a user would.
 * OtherProgram opens a second connection to the same library file, so its changes come from
 * outside the running window.
 */
#include "AppFixture.h"
#include "AppState.h"
#include "Borrowers.h"
#include "ClickableLabel.h"
#include "DBGridEh.h"
#include "DbWorker.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "GivenSnapshot.h"
#include "LangStr.h"
#include "Language.h"
#include "LendWindow.h"
#include "LoanActions.h"
#include "LoanChangeWindow.h"
#include "LoanDueDates.h"
#include "LoanRecords.h"
#include "LoanSchema.h"
#include "LoanStatements.h"
#include "MainWindow.h"
#include "Reminder.h"
#include "ReturnWindow.h"
#include "Settings.h"
#include "SettingsList.h"
#include "TestLibrary.h"
#include "UserPrompts.h"
#include "ViewBookWindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCompleter>
#include <QDateEdit>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

// Runs a statement that returns no rows, through a query object that lives only for this call.
void execute(FbDatabase *db, const QString &sql)
{
    FbQuery q(db);
    q.setSqlText(sql);
    q.execSQL();
}

// Uses the connection the main window under test holds, so the rows written here are the ones its
// windows read.
void execute(const QString &sql)
{
    execute(MainF->IBDatabase1(), sql);
}

// Each result row comes back as one string with its fields joined by '|'. A NULL field becomes
// empty text, so a row with no due date ends in '|', as in "id|Old|Bob|".
QStringList rows(const QString &sql)
{
    return TestLibrary::rows(*MainF->IBDatabase1(), sql);
}

// Locale-independent literal for SQL text, e.g. 2026-02-26 gives "2026-02-26".
QString iso(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// Dates as the rows show them.
QString shown(const QDate &date)
{
    // An invalid date gives empty text, matching how rows() prints a NULL date field, so
    // shown(QDate()) can be compared with a row directly.
    return date.isValid() ? FbQuery::displayText(date) : QString();
}

template <typename T>
T *child(QWidget *parent, const char *name)
{
    // Looks the control up by object name anywhere below parent. qFatal stops the whole run
    // instead of handing a null pointer to the test.
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

void addBooks()
{
    // Inserts three books titled First, Second and Third. It then refreshes the book list and puts
    // it on its first row, which the expectations below treat as First.
    for (const char *title : {"First", "Second", "Third"})
        execute(u"INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('%1', 'A', '2001', 'P', 'G')"_s.arg(
            QString::fromLatin1(title)));
    mainApi()->RefreshBooks();
    mainApi()->IBQuery1()->first();
}

QString currentBookId()
{
    // The ID of the row the book list is on. The lend window acts on that row, so the loans these
    // tests make belong to this book.
    return mainApi()->IBQuery1()->fieldText(u"ID"_s);
}

void click(QWidget *parent, const char *name)
{
    // A real left click, so the button's clicked handlers run as they would for a user.
    QTest::mouseClick(child<QAbstractButton>(parent, name), Qt::LeftButton);
}

// The lend window filled in as a user would; due invalid: "No due date".
void lendWithDue(const QString &borrower, const QDate &given, const QDate &due)
{
    // Shown before it is filled. The name field is cleared because the window can keep text from
    // its previous use, and keyClicks types characters one by one so handlers on typed text run.
    GivenF->show();
    auto *name = child<QLineEdit>(GivenF, "GivenToEd");
    name->clear();
    QTest::keyClicks(name, borrower);
    // The loan date is set before the due date because the due picker follows a changed loan date
    // (see loanPeriodFromSettings). Setting it afterwards would overwrite the chosen due date.
    child<QDateEdit>(GivenF, "DateTimePicker1")->setDate(given);
    if (due.isValid())
        child<QDateEdit>(GivenF, "DueDatePicker")->setDate(due);
    else
        click(GivenF, "NoDueDate");
    // Button1 confirms the loan. A valid loan hides the window; a refused one leaves it open.
    click(GivenF, "Button1");
}

// A library on disk with loans made by another program, before the main one starts.
struct OtherProgram {
    // Declared before tr, so the transaction is built after the database and destroyed before it.
    FbDatabase db;
    FbTransaction tr{&db};
    explicit OtherProgram(const QString &path)
    {
        // Points at the library file path with the suite's default connection parameters.
        db.setDatabaseName(path);
        db.setParams(TestLibrary::defaultParams());
    }
};

} // namespace

class TestLoanDue : public QObject
{
    Q_OBJECT
public slots:
    // A public slot so QDesktopServices::setUrlHandler can call it by name. It collects mailto
    // URLs instead of opening a mail program.
    void takeUrl(const QUrl &url) { m_urls << url; }

private slots:
    void dueStates_data();
    void dueStates();
    void emailForms_data();
    void emailForms();
    void upgradeOnceAndOlderStatementsStillWork();
    void lendAndReturn_data();
    void lendAndReturn();
    void historyKeptForEveryDeleteAndDeletedBook();
    void extendDueDate();
    void dueDatesReadAgainOnlyWhenChanged();
    void startNotice_data();
    void startNotice();
    void reminderInThreeLanguages_data();
    void reminderInThreeLanguages();
    void borrowersBook();
    void readOnlyLibraryWithoutNewTables();
    void loanPeriodFromSettings();
    void textsFollowLanguageSwitch_data();
    void textsFollowLanguageSwitch();
    void remindWithoutMailProgram();

private:
    // URLs caught by takeUrl. It is cleared before each reminder is sent.
    QList<QUrl> m_urls;
};

void TestLoanDue::dueStates_data()
{
    QTest::addColumn<int>("daysLeft");
    QTest::addColumn<int>("state");
    // The boundaries: one day late is Overdue, 0 to 3 days left is Soon, and 4 or more is Later.
    QTest::newRow("yesterday") << -1 << int(LoanRecords::DueState::Overdue);
    QTest::newRow("today") << 0 << int(LoanRecords::DueState::Soon);
    QTest::newRow("in 3 days") << 3 << int(LoanRecords::DueState::Soon);
    QTest::newRow("in 4 days") << 4 << int(LoanRecords::DueState::Later);
}

void TestLoanDue::dueStates()
{
    QFETCH(int, daysLeft);
    QFETCH(int, state);
    // A fixed day, so the result does not depend on when the test runs.
    const QDate today(2026, 3, 1);
    QCOMPARE(int(LoanRecords::dueState(today.addDays(daysLeft), today)), state);
    // A loan without a due date is None, whatever the day.
    QCOMPARE(LoanRecords::dueState(QDate(), today), LoanRecords::DueState::None);
}

void TestLoanDue::emailForms_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("ok");
    // An empty address is accepted, so a borrower can have no email.
    QTest::newRow("none") << QString() << true;
    QTest::newRow("plain") << u"ann@example.org"_s << true;
    QTest::newRow("no at") << u"ann.example.org"_s << false;
    QTest::newRow("no domain dot") << u"ann@example"_s << false;
    QTest::newRow("two ats") << u"a@b@example.org"_s << false;
    QTest::newRow("space") << u"ann smith@example.org"_s << false;
}

void TestLoanDue::emailForms()
{
    QFETCH(QString, email);
    QFETCH(bool, ok);
    // Both checks must agree on each row. Borrowers::check returns its complaints, and an empty
    // list means the record is accepted.
    QCOMPARE(LoanRecords::emailFormOk(email), ok);
    QCOMPARE(Borrowers::check({u"Ann"_s, {}, email, {}}).isEmpty(), ok);
}

void TestLoanDue::upgradeOnceAndOlderStatementsStillWork()
{
    TestLibrary lib;
    // Starts from a first-version library, so every loan statement is still missing.
    TestLibrary::makeFirstVersion(lib.path());
    FbDatabase db;
    FbTransaction tr(&db);
    lib.configure(db);
    const QStringList missing = LoanSchema::missingStatements(db);
    QCOMPARE(missing.size(), 13);
    QVERIFY(missing.contains(u"GRANT INSERT ON LOAN_HISTORY TO TRIGGER GIVEN_HISTORY"_s));
    // addMissing returns exactly the statements it ran, the same 13 that missingStatements listed.
    QCOMPARE(LoanSchema::addMissing(db), missing);
    // Closed so the check below sees the library as a fresh connection would.
    db.close();
    // A second connect finds nothing to do.
    QVERIFY(LoanSchema::missingStatements(db).isEmpty());
    QVERIFY(LoanSchema::addMissing(db).isEmpty());
    QVERIFY(LoanSchema::present(db));

    // The statements the older windows send, unchanged, on the upgraded library.
    execute(&db, u"INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('Old', 'A', '2001', 'P', 'G')"_s);
    const QString id = TestLibrary::rows(db, u"SELECT id FROM book"_s).first();
    // Built with a Russian locale. The stored date still reads back as 2026-02-26.
    execute(&db, LoanSql::lendStatement(id, u"Ann"_s, QDate(2026, 2, 26), QLocale(QLocale::Russian)));
    execute(&db, LoanSql::changeStatement(id, u"Bob"_s));
    {
        // An older window's SELECT * on GIVEN must open without error now that the table has new
        // columns.
        FbQuery probe(&db);
        probe.setSqlText(u"SELECT * FROM GIVEN;"_s);
        probe.open();
    }
    // The list statement gives id, title, borrower and loan date; the due date is not part of it.
    QCOMPARE(TestLibrary::rows(db, LoanSql::listStatement()), QStringList{id + u"|Old|Bob|"_s + shown(QDate(2026, 2, 26))});
    // After the return the loan appears in loan_history, with due_date empty because the older
    // lend statement sets none.
    execute(&db, LoanSql::returnStatement(id));
    QCOMPARE(TestLibrary::rows(db, u"SELECT book_id, title, given_to, due_date FROM loan_history"_s),
             QStringList{id + u"|Old|Bob|"_s});
    db.close();

    // A library of the older kind without GIVEN gets only what does not need it.
    TestLibrary older(false);
    FbDatabase odb;
    FbTransaction otr(&odb);
    older.configure(odb);
    const QStringList first = LoanSchema::addMissing(odb);
    QCOMPARE(first.size(), 6);
    for (const QString &statement : first)
        QVERIFY2(!statement.contains(u" ON GIVEN"_s) && !statement.contains(u"FOR GIVEN"_s) &&
                     !statement.contains(u"ALTER TABLE GIVEN"_s),
                 qPrintable(statement));
    odb.close();
}

void TestLoanDue::lendAndReturn_data()
{
    QTest::addColumn<int>("givenDaysAgo");
    // The value -1000 is mapped below to an invalid date, which lendWithDue turns into a click on
    // "No due date".
    QTest::addColumn<int>("dueInDays"); // -1000: no due date
    QTest::addColumn<QString>("colour"); // the row's background in the loan list
    const QString none;
    QTest::newRow("no due date") << 0 << -1000 << none;
    QTest::newRow("due later") << 0 << 30 << none;
    // Due in 2 days and due today both fall in the Soon range, so both rows get the due-soon
    // colour.
    QTest::newRow("due soon") << 5 << 2 << LoanDueDates::kDueSoonColor.name();
    QTest::newRow("due today") << 5 << 0 << LoanDueDates::kDueSoonColor.name();
    // Lent 20 days ago and due 6 days ago, so the row is overdue and the later return is late.
    QTest::newRow("overdue, returned late") << 20 << -6 << LoanDueDates::kOverdueColor.name();
}

void TestLoanDue::lendAndReturn()
{
    QFETCH(int, givenDaysAgo);
    QFETCH(int, dueInDays);
    QFETCH(QString, colour);
    AppFixture app;
    app.start();
    addBooks();
    const QString id = currentBookId();
    const QDate today = QDate::currentDate();
    const QDate given = today.addDays(-givenDaysAgo);
    const QDate due = dueInDays == -1000 ? QDate() : today.addDays(dueInDays);

    lendWithDue(u"Ann O'Neil"_s, given, due);
    QVERIFY(!GivenF->isVisible());
    // given_id holds the book's id; a NULL due date shows as an empty field.
    QCOMPARE(rows(u"SELECT given_id, given_to, given_date, due_date FROM given"_s),
             QStringList{u"%1|Ann O'Neil|%2|%3"_s.arg(id, shown(given), shown(due))});

    // The loan list: the due date beside the list's own columns, and the row's colour.
    MainF->LeftGivenBooksLnkClick();
    // Switches to the loan list and runs its query.
    mainApi()->RefreshGiven();
    auto *grid = MainF->findChild<DBGridEh *>(u"DBGridEh2"_s);
    QueryModel *model = grid->queryModel();
    // The list's four columns plus the due date in column 4.
    QCOMPARE(model->columnCount(), 5);
    // The due dates are read beside the window.
    QTRY_COMPARE(model->data(model->index(0, 4)).toString(), shown(due));
    const QVariant background = model->data(model->index(0, 1), Qt::BackgroundRole);
    // An invalid background means the row has no colour, compared here as empty text.
    QCOMPARE(background.isValid() ? background.value<QBrush>().color().name() : QString(), colour);
    auto *legend = child<QLabel>(MainF, "LoanLegend");
    // The legend counts 1 overdue loan only in the overdue row and 0 in every other row.
    QVERIFY(legend->text().contains(LangStr(u"lduelegover"_s).arg(dueInDays < 0 && dueInDays != -1000 ? 1 : 0)));

    // Taken back: the loan goes to the history with the day it came back.
    BackF->show();
    // Returns the current book's loan: GIVEN empties and the history row gets today as its
    // returned date.
    click(BackF, "Button1");
    QCOMPARE(rows(u"SELECT count(*) FROM given"_s), QStringList{u"0"_s});
    QCOMPARE(rows(u"SELECT book_id, title, given_to, given_date, due_date, returned_date FROM loan_history"_s),
             QStringList{u"%1|First|Ann O'Neil|%2|%3|%4"_s.arg(id, shown(given), shown(due), shown(today))});
}

void TestLoanDue::historyKeptForEveryDeleteAndDeletedBook()
{
    AppFixture app;
    app.start();
    addBooks();
    const QString id = currentBookId();
    lendWithDue(u"Ann"_s, QDate::currentDate(), QDate());
    // Due before the loan: refused, nothing stored, the window stays.
    UserPrompts::clearShownMessages();
    // A due date of yesterday on a loan made today.
    lendWithDue(u"Bob"_s, QDate::currentDate(), QDate::currentDate().addDays(-1));
    QCOMPARE(UserPrompts::shownMessages(), QStringList{LangStr(u"lduebefore"_s)});
    QVERIFY(GivenF->isVisible());
    QCOMPARE(rows(u"SELECT given_to FROM given"_s), QStringList{u"Ann"_s});
    GivenF->hide();

    // A return typed on the SQL page by hand, then the book deleted: the history keeps both.
    execute(mainApi()->IBQuery2()->database(), u"DELETE FROM given WHERE given_id = "_s + id);
    execute(u"DELETE FROM book WHERE id = "_s + id);
    // The history row stays after the book itself is gone, still with the title First.
    QCOMPARE(rows(u"SELECT book_id, title, given_to FROM loan_history"_s), QStringList{id + u"|First|Ann"_s});

    // The view window of a book shows its past loans; of a book never lent, none.
    mainApi()->RefreshBooks();
    const QString second = currentBookId();
    lendWithDue(u"Cy"_s, QDate::currentDate(), QDate());
    BackF->show();
    click(BackF, "Button1");
    ViewF->show();
    auto *label = child<QLabel>(ViewF, "LoanHistoryLabel");
    // The view counts one past loan, and its grid shows the borrower in column 0.
    QCOMPARE(label->text(), LangStr(u"lpastloans"_s).arg(1));
    QCOMPARE(child<DBGridEh>(ViewF, "LoanHistoryGrid")->queryModel()->data(
                 child<DBGridEh>(ViewF, "LoanHistoryGrid")->queryModel()->index(0, 0)).toString(),
             u"Cy"_s);
    // Moves to a book never lent. The label is refreshed after the move, which is why the next
    // check waits with QTRY.
    mainApi()->IBQuery1()->next();
    QVERIFY(currentBookId() != second);
    QTRY_COMPARE(label->text(), LangStr(u"lpastloans"_s).arg(0));
    ViewF->hide();
}

void TestLoanDue::extendDueDate()
{
    AppFixture app;
    app.start();
    addBooks();
    const QDate today = QDate::currentDate();
    // Two loans of the same book: Ann's has been overdue since yesterday, Bob's has no due date.
    lendWithDue(u"Ann"_s, today.addDays(-10), today.addDays(-1));
    lendWithDue(u"Bob"_s, today, QDate());
    mainApi()->RefreshGiven();
    // The first loan row is Ann's, so the change window shows her due date, yesterday.
    mainApi()->IBQuery5()->first();
    GivenCngF->show();
    QCOMPARE(child<QLabel>(GivenCngF, "DueShown")->text(), LangStr(u"lduenow"_s).arg(shown(today.addDays(-1))));
    auto *days = child<QSpinBox>(GivenCngF, "ExtendDays");
    days->setValue(5);
    // With 5 days, Ann goes from yesterday to today+4, and Bob, who had no due date, goes from
    // today to today+5.
    click(GivenCngF, "ExtendBtn");
    // Every loan of the book: one from its due date, the one without from today.
    QCOMPARE(rows(u"SELECT given_to, due_date FROM given ORDER BY given_to"_s),
             (QStringList{u"Ann|"_s + shown(today.addDays(4)), u"Bob|"_s + shown(today.addDays(5))}));
    // The change window stays open after extending.
    QVERIFY(GivenCngF->isVisible());
    GivenCngF->hide();
}

// The loan list re-runs with every move in the book list; the due dates beside it are read again
// only when GIVEN changed, here by another program.
void TestLoanDue::dueDatesReadAgainOnlyWhenChanged()
{
    AppFixture app;
    app.start();
    addBooks();
    const QDate today = QDate::currentDate();
    lendWithDue(u"Ann"_s, today, today.addDays(3));
    MainF->LeftGivenBooksLnkClick();
    mainApi()->RefreshGiven();
    QueryModel *model = MainF->findChild<DBGridEh *>(u"DBGridEh2"_s)->queryModel();
    QTRY_COMPARE(model->data(model->index(0, 4)).toString(), shown(today.addDays(3)));

    // Read beside the window, with GIVEN's change counter, by a worker of their own.
    auto *reader = MainF->findChild<DbWorker *>(u"DueDatesWorker"_s);
    auto *dueDates = MainF->findChild<GivenSnapshot *>(u"DueDates"_s);
    // Waits until the worker is idle before the spy exists, so earlier checks are not counted.
    QTRY_VERIFY(!reader->running());
    QSignalSpy checks(dueDates, &GivenSnapshot::checked);
    // Counts only the checks whose first argument is true, which the test treats as a real
    // re-read.
    const auto reads = [&checks] {
        return std::count_if(checks.begin(), checks.end(), [](const QList<QVariant> &c) { return c.first().toBool(); });
    };
    FbQuery *books = mainApi()->IBQuery1();
    // Two moves in the book list: each re-runs the loan list, but GIVEN has not changed, so
    // nothing is read.
    books->next();
    books->first();
    QTRY_VERIFY(checks.count() >= 1 && !reader->running());
    QCOMPARE(reads(), 0);
    QCOMPARE(model->data(model->index(0, 4)).toString(), shown(today.addDays(3)));

    // A second connection to the same file, so the change is not made through the app's own
    // connection.
    OtherProgram other(MainF->IBDatabase1()->databaseName());
    FbQuery change(&other.db);
    change.setSqlText(u"UPDATE given SET due_date = '%1'"_s.arg(today.addDays(9).toString(Qt::ISODate)));
    change.execSQL();
    // One more move triggers a check. It sees the changed GIVEN and reads once, showing today+9.
    books->next();
    QTRY_COMPARE(model->data(model->index(0, 4)).toString(), shown(today.addDays(9)));
    QTRY_VERIFY(!reader->running());
    QCOMPARE(reads(), 1);
}

void TestLoanDue::startNotice_data()
{
    QTest::addColumn<int>("overdue");
    QTest::newRow("none") << 0;
    QTest::newRow("three") << 3;
}

void TestLoanDue::startNotice()
{
    QFETCH(int, overdue);
    AppFixture app;
    {
        OtherProgram other(app.path(u"LIBRARY.GDB"_s));
        // Adds the loan tables and columns before the app starts, so GIVEN and due dates exist.
        LoanSchema::addMissing(other.db);
        // The fifth loan has no due date: it must not come first in the list ordered by due date.
        for (int book = 0; book < 5; ++book) {
            execute(&other.db, u"INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('B%1', 'A', '2001', "
                               "'P', 'G')"_s.arg(book));
            const QString id = TestLibrary::rows(other.db, u"SELECT max(id) FROM book"_s).first();
            // With overdue=3, books 0, 1 and 2 are due 1, 2 and 3 days ago, and the others in 10
            // days. Book 4 gets no due date because setDue runs only for books 0 to 3.
            const QDate due = QDate::currentDate().addDays(book < overdue ? -1 - book : 10);
            execute(&other.db, u"INSERT INTO GIVEN (given_id, given_to, given_date) VALUES (%1, 'Ann', '%2')"_s.arg(
                                   id, iso(QDate::currentDate().addDays(-20))));
            if (book < 4)
                execute(&other.db,
                        LoanRecords::setDueStatement(id, u"Ann"_s, QDate::currentDate().addDays(-20), due));
        }
        other.db.close();
    }
    UserPrompts::clearShownMessages();
    app.start();
    // The count does not come as a prompt at start.
    QVERIFY(UserPrompts::shownMessages().isEmpty());
    // Counted beside the window once it shows.
    QTRY_VERIFY(!LoanActions::overdueNotice()->findChild<DbWorker *>(u"OverdueWorker"_s));
    const QString text = LoanDueDates::overdueText(overdue);
    // The console gets the overdue text once when there are overdue books and never when there are
    // none.
    QCOMPARE(AppFixture::consoleMessages().count(text), overdue ? 1 : 0);
    ClickableLabel *notice = LoanActions::overdueNotice();
    QVERIFY(notice);
    QCOMPARE(notice->isVisible(), overdue > 0);
    if (!overdue)
        return;
    QCOMPARE(notice->text(), u"3 books are overdue"_s);
    QTest::mouseClick(notice, Qt::LeftButton);
    // Clicking the notice switches to tab 1 and orders the loan query by due date.
    QCOMPARE(MainF->findChild<QTabWidget *>()->currentIndex(), 1);
    QVERIFY(mainApi()->IBQuery5()->text().contains(u"ORDER BY due_date ASC"_s));
    // Soonest first: the one most overdue on top, drawn red.
    QCOMPARE(mainApi()->IBQuery5()->fieldText(u"TITLE"_s), u"B2"_s);
    QueryModel *model = MainF->findChild<DBGridEh *>(u"DBGridEh2"_s)->queryModel();
    QTRY_COMPARE(model->data(model->index(0, 0), Qt::BackgroundRole).value<QBrush>().color(),
                 LoanDueDates::kOverdueColor);
    // Row 3 is B3, due in 10 days, so it has no colour. Row 4 is B4 with no due date, sorted last.
    QVERIFY(!model->data(model->index(3, 0), Qt::BackgroundRole).isValid());
    QCOMPARE(model->data(model->index(4, 1)).toString(), u"B4"_s);

    // Taking the most overdue book back lowers the notice's count.
    BackF->show();
    // Returns the top loan, B2, so the count drops from 3 to 2 and the notice stays.
    click(BackF, "Button1");
    QTRY_COMPARE(notice->text(), LoanDueDates::overdueText(2));
    QVERIFY(!notice->isHidden());
}

void TestLoanDue::reminderInThreeLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    // The line each language's reminder body must contain.
    QTest::newRow("en") << u"en"_s << u"a friendly reminder about the book \"First\""_s;
    QTest::newRow("ru") << u"ru"_s << u"Напоминаю о книге \"First\""_s;
    QTest::newRow("ua") << u"ua"_s << u"Нагадую про книжку \"First\""_s;
}

void TestLoanDue::reminderInThreeLanguages()
{
    QFETCH(QString, language);
    QFETCH(QString, expected);
    AppFixture app;
    app.start();
    addBooks();
    // The borrower's email is where the reminder is addressed; add returns an empty list on
    // success.
    QVERIFY(Borrowers::add(*MainF->IBDatabase1(), {u"Ann Lee"_s, {}, u"ann@example.org"_s, {}}).isEmpty());
    const QDate given(2026, 1, 5);
    lendWithDue(u"Ann Lee"_s, given, QDate(2026, 2, 4));
    mainApi()->RefreshGiven();
    // Set before the click, so the reminder is written in that language.
    settingsList().setValue(u"Language"_s, language);

    m_urls.clear();
    // Catches mailto URLs in takeUrl instead of starting a mail program, and is removed right
    // after the click.
    QDesktopServices::setUrlHandler(u"mailto"_s, this, "takeUrl");
    GivenCngF->show();
    click(GivenCngF, "RemindBtn");
    QDesktopServices::unsetUrlHandler(u"mailto"_s);
    QCOMPARE(m_urls.size(), 1);
    const QUrl url = m_urls.first();
    QCOMPARE(url.scheme(), u"mailto"_s);
    // The address is the URL path. The body carries the name and both dates, and the subject
    // carries the title.
    QCOMPARE(url.path(), u"ann@example.org"_s);
    const QUrlQuery query(url);
    const QString body = query.queryItemValue(u"body"_s, QUrl::FullyDecoded);
    QVERIFY2(body.contains(expected), qPrintable(body));
    QVERIFY(body.contains(u"Ann Lee"_s));
    QVERIFY(body.contains(shown(given)));
    QVERIFY(body.contains(shown(QDate(2026, 2, 4))));
    QVERIFY(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded).contains(u"First"_s));

    click(GivenCngF, "CopyReminderBtn");
    // Copying gives exactly the body the mailto URL carried.
    QCOMPARE(QGuiApplication::clipboard()->text(), body);
    GivenCngF->hide();
    settingsList().setValue(u"Language"_s, u"en"_s);
}

void TestLoanDue::borrowersBook()
{
    AppFixture app;
    app.start();
    addBooks();
    QAction *item = MainF->findChild<QAction *>(u"Borrowers1"_s);
    QVERIFY(item);
    // The menu text has a '&' keyboard mnemonic.
    QVERIFY(item->text().contains(u'&'));
    item->trigger();
    auto *window = MainF->findChild<QDialog *>(u"BorrowersF"_s);
    QVERIFY(window && window->isVisible());

    const auto type = [window](const char *name, const QString &text) {
        auto *edit = child<QLineEdit>(window, name);
        edit->clear();
        QTest::keyClicks(edit, text);
    };
    // A bad address and a name the library cannot hold are refused; the typed text stays.
    click(window, "NewBtn");
    type("NameEd", u"Ann"_s);
    type("EmailEd", u"ann-at-example.org"_s);
    UserPrompts::clearShownMessages();
    click(window, "SaveBtn");
    QCOMPARE(UserPrompts::shownMessages().size(), 1);
    QVERIFY(UserPrompts::shownMessages().first().contains(LangStr(u"lborrbademail"_s)));
    QCOMPARE(child<QLineEdit>(window, "EmailEd")->text(), u"ann-at-example.org"_s);
    // A name with a character the library cannot hold gives a second message, and nothing is
    // saved.
    child<QLineEdit>(window, "NameEd")->setText(u"Ann 李"_s);
    type("EmailEd", u"ann@example.org"_s);
    click(window, "SaveBtn");
    QCOMPARE(UserPrompts::shownMessages().size(), 2);
    QCOMPARE(rows(u"SELECT count(*) FROM borrower"_s), QStringList{u"0"_s});
    // The email typed earlier stays in its field, so this save stores Ann with the phone and that
    // address.
    type("NameEd", u"Ann"_s);
    type("PhoneEd", u"555-01"_s);
    click(window, "SaveBtn");
    QCOMPARE(rows(u"SELECT name, phone, email FROM borrower"_s), QStringList{u"Ann|555-01|ann@example.org"_s});

    // The lend window offers the name; a new one is added with one click.
    GivenF->show();
    auto *given = child<QLineEdit>(GivenF, "GivenToEd");
    QVERIFY(given->completer());
    // The prefix "an" completes to Ann, so the completion ignores case.
    given->completer()->setCompletionPrefix(u"an"_s);
    QCOMPARE(given->completer()->currentCompletion(), u"Ann"_s);
    given->clear();
    QTest::keyClicks(given, u"Dan"_s);
    // Adds the typed name Dan to the book with one click.
    click(GivenF, "AddBorrowerBtn");
    QCOMPARE(rows(u"SELECT name FROM borrower ORDER BY name"_s), (QStringList{u"Ann"_s, u"Dan"_s}));
    GivenF->hide();

    // A borrower's loans, current and past.
    lendWithDue(u"Ann"_s, QDate::currentDate(), QDate());
    BackF->show();
    click(BackF, "Button1");
    mainApi()->IBQuery1()->next();
    lendWithDue(u"Ann"_s, QDate::currentDate(), QDate());
    window->hide();
    // Reopening selects Ann. Her open loan of Second has an empty return column (3); the returned
    // First shows today.
    item->trigger();
    auto *list = child<QListWidget>(window, "BorrowerList");
    QCOMPARE(list->currentItem()->text(), u"Ann"_s);
    QueryModel *loans = child<DBGridEh>(window, "BorrowerLoans")->queryModel();
    QTRY_COMPARE(loans->rowCount(), 2);
    QCOMPARE(loans->data(loans->index(0, 0)).toString(), u"Second"_s);
    QCOMPARE(loans->data(loans->index(0, 3)).toString(), QString());
    QCOMPARE(loans->data(loans->index(1, 0)).toString(), u"First"_s);
    QCOMPARE(loans->data(loans->index(1, 3)).toString(), shown(QDate::currentDate()));
    window->hide();

    // Lent to a typed name never added to the book: listed after the book's names, its loan shown,
    // and Save adds it to the book.
    mainApi()->IBQuery1()->next();
    // Lent under a name never added to the book.
    lendWithDue(u"Zoe O'Hara"_s, QDate::currentDate(), QDate());
    item->trigger();
    QCOMPARE(list->count(), 3);
    QListWidgetItem *zoe = list->item(2);
    QCOMPARE(zoe->text(), u"Zoe O'Hara"_s);
    // Shown last and in italic, since it is not yet in the book.
    QVERIFY(zoe->font().italic());
    list->setCurrentItem(zoe);
    QCOMPARE(child<QLineEdit>(window, "NameEd")->text(), u"Zoe O'Hara"_s);
    QTRY_COMPARE(loans->rowCount(), 1);
    QCOMPARE(loans->data(loans->index(0, 0)).toString(), u"Third"_s);
    // Saving adds the name, and the entry is no longer italic.
    click(window, "SaveBtn");
    QCOMPARE(rows(u"SELECT name FROM borrower ORDER BY name"_s), (QStringList{u"Ann"_s, u"Dan"_s, u"Zoe O'Hara"_s}));
    QCOMPARE(list->count(), 3);
    QVERIFY(!list->currentItem()->font().italic());
    window->hide();
}

void TestLoanDue::readOnlyLibraryWithoutNewTables()
{
    AppFixture app;
    // A library of the first version: what the loans add later is not there.
    TestLibrary::makeFirstVersion(app.path(u"LIBRARY.GDB"_s));
    {
        OtherProgram other(app.path(u"LIBRARY.GDB"_s));
        execute(&other.db, u"INSERT INTO book (title, author, iyear, publisher, genre) VALUES ('X', 'A', '2001', 'P', 'G')"_s);
        const QString id = TestLibrary::rows(other.db, u"SELECT id FROM book"_s).first();
        execute(&other.db, LoanSql::lendStatement(id, u"Ann"_s, QDate(2026, 2, 26), QLocale(QLocale::Russian)));
        other.db.close();
    }
    QProcess gfix;
    // gfix sets the library file read-only; the test allows up to 60 seconds for it.
    gfix.start(u"gfix"_s, {u"-mode"_s, u"read_only"_s, u"-user"_s, u"SYSDBA"_s, app.path(u"LIBRARY.GDB"_s)});
    QVERIFY(gfix.waitForFinished(60000));
    QCOMPARE(gfix.exitCode(), 0);

    app.start();
    // The upgrades run beside the window once connected; the loans' one cannot.
    const auto loanUpgradeFailed = [] {
        const QStringList console = AppFixture::consoleMessages();
        return std::any_of(console.begin(), console.end(),
                           [](const QString &l) { return l.startsWith(LangStr(u"cloanupgerr"_s)); });
    };
    QTRY_VERIFY(loanUpgradeFailed());
    // With no loan tables added, no overdue notice is shown.
    QVERIFY(!LoanActions::overdueNotice()->isVisible());
    // The loan list, the book's view and the borrowers' book work without what is missing.
    mainApi()->RefreshBooks();
    mainApi()->RefreshGiven();
    QCOMPARE(mainApi()->IBQuery5()->fieldText(u"GIVEN_TO"_s), u"Ann"_s);
    QueryModel *model = MainF->findChild<DBGridEh *>(u"DBGridEh2"_s)->queryModel();
    // The due column exists but stays empty.
    QCOMPARE(model->data(model->index(0, 4)).toString(), QString());
    ViewF->show();
    QCOMPARE(child<QLabel>(ViewF, "LoanHistoryLabel")->text(), LangStr(u"lnohistory"_s));
    ViewF->hide();
    // With no borrower table, the list of names is empty.
    QVERIFY(Borrowers::names(*MainF->IBDatabase1()).isEmpty());
    GivenF->show();
    QVERIFY(GivenF->isVisible());
    GivenF->hide();
}

void TestLoanDue::loanPeriodFromSettings()
{
    AppFixture app;
    app.start();
    addBooks();
    Settings->show();
    auto *period = child<QSpinBox>(Settings, "LoanPeriodSpin");
    // 30 days is the default loan period.
    QCOMPARE(period->value(), 30);
    period->setValue(14);
    click(Settings, "Button1");
    QFile file(app.path(u".settings"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The settings file stores the period as its own line, with CRLF line endings.
    QVERIFY(file.readAll().contains("\r\nloan_period=14\r\n"));
    GivenF->show();
    // The due picker starts at today plus the period.
    QCOMPARE(child<QDateEdit>(GivenF, "DueDatePicker")->date(), QDate::currentDate().addDays(14));
    // The due date follows a changed loan date.
    child<QDateEdit>(GivenF, "DateTimePicker1")->setDate(QDate(2026, 1, 1));
    // A loan date of 2026-01-01 with 14 days gives a due date of 2026-01-15.
    QCOMPARE(child<QDateEdit>(GivenF, "DueDatePicker")->date(), QDate(2026, 1, 15));
    GivenF->hide();
}

void TestLoanDue::textsFollowLanguageSwitch_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("soon");
    QTest::addColumn<QString>("borrowersTitle");
    // The expected notice, due-soon legend and borrowers title in each language.
    QTest::newRow("ru") << u"ru"_s << u"Просрочена 1 книга"_s << u"срок в ближайшие 3 дня"_s << u"Книга читателей"_s;
    QTest::newRow("ua") << u"ua"_s << u"Прострочено 1 книжку"_s << u"строк у найближчі 3 дні"_s
                        << u"Книга позичальників"_s;
}

// What the loans add to the windows changes with the language at once, the windows open meanwhile.
void TestLoanDue::textsFollowLanguageSwitch()
{
    QFETCH(QString, language);
    QFETCH(QString, notice);
    QFETCH(QString, soon);
    QFETCH(QString, borrowersTitle);
    AppFixture app;
    app.start();
    addBooks();
    const QDate today = QDate::currentDate();
    lendWithDue(u"Ann"_s, today.addDays(-10), today.addDays(-1));
    // Overdue loans are counted on connecting.
    mainApi()->ConnectDatabase();
    mainApi()->RefreshBooks();
    ClickableLabel *overdue = LoanActions::overdueNotice();
    QTRY_COMPARE(overdue->text(), u"1 book is overdue"_s);
    MainF->LeftGivenBooksLnkClick();
    mainApi()->RefreshGiven();
    auto *legend = child<QLabel>(MainF, "LoanLegend");
    QTRY_COMPARE(legend->text(), u"overdue: 1"_s);
    QCOMPARE(child<QLabel>(MainF, "LoanLegendSoon")->text(), u"due within 3 days"_s);
    QueryModel *model = MainF->findChild<DBGridEh *>(u"DBGridEh2"_s)->queryModel();
    // Still in English before the switch.
    QCOMPARE(model->columnTitle(2), u"Given to"_s);
    MainF->findChild<QAction *>(u"Borrowers1"_s)->trigger();
    auto *borrowers = MainF->findChild<QDialog *>(u"BorrowersF"_s);
    GivenF->show();
    GivenCngF->show();
    ViewF->show();
    auto *pastLoans = child<QLabel>(ViewF, "LoanHistoryLabel");
    QCOMPARE(pastLoans->text(), u"Past loans: 0"_s);

    settingsList().setValue(u"Language"_s, language);
    // Applies the new language to the windows that are already open, without reopening them.
    ApplyLanguage();
    QCOMPARE(overdue->text(), notice);
    QCOMPARE(legend->text(), LangStr(u"lduelegover"_s).arg(1));
    QCOMPARE(child<QLabel>(MainF, "LoanLegendSoon")->text(), soon);
    QCOMPARE(child<QLabel>(borrowers, "Label4")->text(), borrowersTitle);
    QCOMPARE(borrowers->windowTitle(), borrowersTitle);
    // Titles of the loan list's five columns, looked up under the same keys the window uses.
    const QStringList titles{u"Id"_s, LangStr(u"ltitle"_s), LangStr(u"lcolto"_s), LangStr(u"lcolgiven"_s),
                             LangStr(u"fgvndue"_s)};
    for (int column = 0; column < titles.size(); ++column)
        QCOMPARE(model->columnTitle(column), titles[column]);
    QCOMPARE(child<QLabel>(GivenF, "DueLabel")->text(), LangStr(u"lduelabel"_s));
    QCOMPARE(pastLoans->text(), LangStr(u"lpastloans"_s).arg(0));
    QCOMPARE(child<DBGridEh>(ViewF, "LoanHistoryGrid")->queryModel()->columnTitle(0), LangStr(u"lcolto"_s));
    QCOMPARE(child<QAbstractButton>(GivenCngF, "ExtendBtn")->text(), LangStr(u"lextend"_s));
    QCOMPARE(child<QLabel>(GivenCngF, "DueShown")->text(), LangStr(u"lduenow"_s).arg(shown(today.addDays(-1))));
    // The word after the days to extend by follows their number.
    auto *days = child<QSpinBox>(GivenCngF, "ExtendDays");
    auto *daysWord = child<QLabel>(GivenCngF, "ExtendDaysLabel");
    // The word after the day count changes with the number, following the language's plural forms.
    for (int n : {1, 3, 7, 21}) {
        days->setValue(n);
        QCOMPARE(daysWord->text(), LangCount(u"ldays"_s, n));
    }
    // Makes sure 7 and 3 really get different word forms, so the loop above checks more than one
    // form.
    QVERIFY(LangCount(u"ldays"_s, 7) != LangCount(u"ldays"_s, 3));
    GivenF->hide();
    GivenCngF->hide();
    ViewF->hide();
    borrowers->hide();
    // The language goes back to English for the tests that compare English texts.
    settingsList().setValue(u"Language"_s, u"en"_s);
}

void TestLoanDue::remindWithoutMailProgram()
{
    AppFixture app;
    app.start();
    addBooks();
    lendWithDue(u"Ann"_s, QDate::currentDate(), QDate::currentDate().addDays(5));
    mainApi()->RefreshGiven();
    QList<QUrl> handed;
    // The opener records the URL and returns false, which the reminder treats as no mail program.
    Reminder::setMailOpener([&handed](const QUrl &url) {
        handed << url;
        return false;
    });
    GivenCngF->show();
    // Copies first, to capture the reminder text for later comparison.
    click(GivenCngF, "CopyReminderBtn");
    const QString reminder = QGuiApplication::clipboard()->text();
    QVERIFY(reminder.contains(u"Ann"_s) && reminder.contains(u"First"_s));

    // Told, and the reminder goes to the clipboard only when asked.
    QGuiApplication::clipboard()->clear();
    UserPrompts::clearShownMessages();
    // The answer No declines the offer: one message, and the clipboard stays empty.
    UserPrompts::setNextAnswer(QMessageBox::No);
    click(GivenCngF, "RemindBtn");
    QCOMPARE(handed.size(), 1);
    QCOMPARE(UserPrompts::shownMessages(), QStringList{LangStr(u"lnomailer"_s)});
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    // With Yes, the reminder goes to the clipboard.
    UserPrompts::setNextAnswer(QMessageBox::Yes);
    click(GivenCngF, "RemindBtn");
    QCOMPARE(UserPrompts::shownMessages().size(), 2);
    QCOMPARE(QGuiApplication::clipboard()->text(), reminder);
    // Cleared because the opener captures the local list by reference, which ends with this
    // function.
    Reminder::setMailOpener({});
    GivenCngF->hide();
}

// Creates the application and runs each private slot as a test, feeding it rows from its _data
// slot. The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestLoanDue)
#include "tst_loandue.moc"
