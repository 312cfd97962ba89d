/*
 * Runs the loan change window for one loan. On each show it copies the loan list's current row
 * (id, title, borrower, day given) into m_id and m_loan, and closes itself when there is none.
 * Renaming and extending borrow the list's own query IBQuery5: runOnLoan swaps the statement in,
 * executes it, puts the list's lines back and re-reads the list. The list's current row moves as a
 * result, but the window keeps the loan it copied. The due date and e-mail address are fetched
 * from the library each time they are needed, for the due-date line and for reminders.
 */
#include "LoanChangeWindow.h"

#include "ui_LoanChangeWindow.h"

#include "AppState.h"
#include "EventConsole.h"
#include "FbQuery.h"
#include "LoanFailure.h"
#include "LangStr.h"
#include "LoanRecords.h"
#include "LoanStatements.h"
#include "UserPrompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

// The window on show, set by the constructor and cleared by the destructor.
TGivenCngF *GivenCngF = nullptr;

TGivenCngF::TGivenCngF(QWidget *parent)
    : DialogBase(parent)
    , ui(std::make_unique<Ui::TGivenCngF>())
{
    GivenCngF = this;
    ui->setupUi(this);
    setThemedWidgets({ui->Label4, ui->Label1, ui->Label2, ui->Label3, ui->Panel1});
    // DBText1, DBEdit1 and DBText2 show the window's loan, not the list's current row: see takeCurrentLoan.
    connect(ui->ExtendDays, &QSpinBox::valueChanged, this, &TGivenCngF::showDaysWord);
    connect(ui->Button1, &QPushButton::clicked, this, &TGivenCngF::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TGivenCngF::Button2Click);
    connect(ui->ExtendBtn, &QPushButton::clicked, this, &TGivenCngF::extendClick);
    connect(ui->RemindBtn, &QPushButton::clicked, this, &TGivenCngF::remindClick);
    connect(ui->CopyReminderBtn, &QPushButton::clicked, this, &TGivenCngF::copyReminderClick);
}

TGivenCngF::~TGivenCngF()
{
    // A later window may have taken the global already, so only the window it still points at
    // clears it.
    if (GivenCngF == this)
        GivenCngF = nullptr;
}

void TGivenCngF::showEvent(QShowEvent *event)
{
    DialogBase::showEvent(event);
    // FormShow runs after the base class's show handling on every show, so each opening takes the
    // list's row as it is at that moment.
    FormShow();
}

void TGivenCngF::FormShow()
{
    if (!takeCurrentLoan()) {
        // Closed from the dialog's own event loop, so that a modal call returns.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    ui->ReGivenToEd->setText(m_loan.borrower);
    applyLanguage();
}

bool TGivenCngF::takeCurrentLoan()
{
    MainWindowApi *api = mainApi();
    const FbQuery *list = api ? api->IBQuery5() : nullptr;
    // Cleared first, so an inactive list leaves an empty id and blank fields rather than the
    // previous loan.
    m_loan = {};
    m_id.clear();
    if (list && list->active()) {
        m_id = list->fieldText(QStringLiteral("GIVEN_ID"));
        m_loan.title = list->fieldText(QStringLiteral("TITLE"));
        m_loan.borrower = list->fieldText(QStringLiteral("GIVEN_TO"));
        m_loan.given = list->fieldValue(QStringLiteral("GIVEN_DATE")).toDate();
    }
    ui->DBEdit1->setText(m_id);
    ui->DBText1->setText(m_loan.title);
    ui->DBText2->setText(m_loan.borrower);
    // An empty m_id is the "no loan" case that every action below checks before it acts.
    return !m_id.isEmpty();
}

void TGivenCngF::applyLanguage()
{
    ui->ExtendLabel->setText(LangStr(QStringLiteral("lextendby")));
    showDaysWord();
    ui->ExtendBtn->setText(LangStr(QStringLiteral("lextend")));
    ui->RemindBtn->setText(LangStr(QStringLiteral("lremind")));
    ui->CopyReminderBtn->setText(LangStr(QStringLiteral("lremcopy")));
    // The due date is read from the library: only for a loan on show.
    if (isVisible())
        showDue();
}

void TGivenCngF::showDaysWord()
{
    // "day" or "days", in the form the number beside it takes.
    ui->ExtendDaysLabel->setText(LangCount(QStringLiteral("ldays"), ui->ExtendDays->value()));
}

void TGivenCngF::showDue()
{
    const Reminder::Loan loan = shownLoan();
    // The date is written in the system's short format into the "lduenow" text; an invalid QDate,
    // when the library gives no due date, shows "lnoduenow" instead.
    ui->DueShown->setText(loan.due.isValid()
                              ? LangStr(QStringLiteral("lduenow")).arg(QLocale::system().toString(loan.due, QLocale::ShortFormat))
                              : LangStr(QStringLiteral("lnoduenow")));
}

void TGivenCngF::Button1Click()
{
    if (m_id.isEmpty()) {
        close();
        return;
    }
    const QString name = ui->ReGivenToEd->text();
    // Only a statement that succeeded updates the stored borrower, so after a failure DBText2
    // keeps the old name.
    if (runOnLoan(LoanSql::changeStatement(m_id, name), LoanFailure::kChange)) {
        // The shown name is cut to LoanSql::kMaxBorrowerLength characters, the same limit the
        // list's borrower column uses.
        m_loan.borrower = name.left(LoanSql::kMaxBorrowerLength);
        ui->DBText2->setText(m_loan.borrower);
    }
}

bool TGivenCngF::runOnLoan(const QString &statement, const char *failure)
{
    MainWindowApi *api = mainApi();
    FbQuery *query = api->IBQuery5();
    // The list's statement lines are saved before the swap and put back on both paths, so the list
    // keeps its own statement whatever the action did.
    const QStringList listLines = query->sql();
    try {
        LogSql(statement);
        // The list's current text is recorded as the base of orderings before the query's text is
        // replaced by the action's statement.
        api->setGivenBaseSql(query->text());
        query->setSqlText(statement);
        query->execSQL();
    } catch (const std::exception &e) {
        query->setSql(listLines);
        // On failure the list is re-read before the error text is reported, and false keeps the
        // caller from changing its fields.
        LoanFailure::rereadAfterFailure();
        LoanFailure::report(failure, QString::fromStdString(e.what()));
        return false;
    }
    query->setSql(listLines);
    // On success the list is reopened and the main window's loan view refreshed; the list lands on
    // its first row, which is why the window keeps its own copy of the loan.
    LoanFailure::reread([query, api] {
        query->open();
        api->RefreshGiven();
    });
    return true;
}

void TGivenCngF::extendClick()
{
    if (m_id.isEmpty())
        return;
    // The due-date line is read again only when the extension ran without error.
    if (runOnLoan(LoanRecords::extendStatement(m_id, ui->ExtendDays->value()), LoanFailure::kExtend))
        showDue();
}

Reminder::Loan TGivenCngF::shownLoan() const
{
    // A copy of the stored loan, completed from the library on every call, so a reminder sent
    // right after an extension carries the new due date.
    Reminder::Loan loan = m_loan;
    // Without the main window's interface or without an id, the stored fields are returned
    // unchanged.
    if (MainWindowApi *api = mainApi(); api && !m_id.isEmpty())
        Reminder::completeFromLibrary(*api->IBDatabase1(), m_id, loan);
    return loan;
}

void TGivenCngF::remindClick()
{
    if (m_id.isEmpty())
        return;
    const Reminder::Loan loan = shownLoan();
    // A desktop without a mail program: say so, and offer the reminder for another program.
    if (!Reminder::openMail(Reminder::mailtoUrl(loan)) &&
        UserPrompts::message(UserPrompts::Kind::Question, LangStr(QStringLiteral("lnomailer")), QString(),
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        QGuiApplication::clipboard()->setText(Reminder::body(loan));
}

void TGivenCngF::copyReminderClick()
{
    if (m_id.isEmpty())
        return;
    // The body is copied even when the library knows no e-mail address for the borrower.
    QGuiApplication::clipboard()->setText(Reminder::body(shownLoan()));
}

void TGivenCngF::Button2Click()
{
    close();
}
