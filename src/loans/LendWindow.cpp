/*
 * A lend dialog that records the main book list's current book as given to a borrower. FormShow
 * runs on each show: it resets the dates, probes for the loan table by opening IBQuery6, asks the
 * main window to upgrade the database when the probe fails, and refreshes the name completer.
 * Button1Click validates the input, then writes the loan on IBQuery5 in one batch, adding its due
 * date when one is wanted and the column exists. The loans are reread afterwards, whether the
 * write succeeded or failed. GivenF points to the live instance for code elsewhere.
 */
#include "LendWindow.h"

#include "ui_LendWindow.h"

#include "AppState.h"
#include "EventConsole.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "LangStr.h"
#include "LoanFailure.h"
#include "LoanPeriod.h"
#include "LoanRecords.h"
#include "LoanSchema.h"
#include "LoanStatements.h"
#include "Borrowers.h"
#include "UserPrompts.h"

#include <QCompleter>
#include <QDate>
#include <QStringListModel>

TGivenF *GivenF = nullptr;

namespace {
const char *const kUpgradeMessage = "Bibliora going to modify database structure\rto provide given books feature\r"
                                    "Bibliora модифицирует структуру БД для\rобеспечения этой возможности";
const char *const kNoBorrowerMessage = "Please type \"given to\" information\rПожалуйста введите информацию о том\r"
                                       "кому отдается книга";
} // namespace

TGivenF::TGivenF(QWidget *parent)
    : DialogBase(parent)
    , ui(std::make_unique<Ui::TGivenF>())
{
    // Set on construction and cleared in the destructor only while it still points here, so
    // destroying an older instance does not clear a newer one.
    GivenF = this;
    ui->setupUi(this);
    setThemedWidgets({ui->Label4, ui->Panel1});
    if (MainWindowApi *api = mainApi()) {
        ui->DBText1->setDataSource(api->DataSource1());
        ui->DBText1->setDataField(QStringLiteral("TITLE"));
        ui->DBEdit1->setDataSource(api->DataSource1());
        ui->DBEdit1->setDataField(QStringLiteral("Id"));
    }
    connect(ui->Button1, &QPushButton::clicked, this, &TGivenF::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TGivenF::Button2Click);
    // The borrowers' book offers its names; any other name is typed as before.
    m_names = new QStringListModel(this);
    auto *completer = new QCompleter(m_names, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Matching is case-insensitive and on any part of the name, so typing "an" offers every name
    // containing "an" in any case.
    completer->setFilterMode(Qt::MatchContains);
    ui->GivenToEd->setCompleter(completer);
    // Checking "no due date" disables the due-date picker.
    connect(ui->NoDueDate, &QCheckBox::toggled, ui->DueDatePicker, &QWidget::setDisabled);
    // The due date follows the loan date by the loan period until the user sets it.
    connect(ui->DateTimePicker1, &QDateEdit::dateChanged, this,
            [this](const QDate &given) { ui->DueDatePicker->setDate(given.addDays(LoanPeriod::days())); });
    connect(ui->AddBorrowerBtn, &QToolButton::clicked, this, &TGivenF::addBorrowerClick);
}

TGivenF::~TGivenF()
{
    if (GivenF == this)
        GivenF = nullptr;
}

void TGivenF::showEvent(QShowEvent *event)
{
    DialogBase::showEvent(event);
    FormShow();
}

void TGivenF::FormShow()
{
    // FormShow runs on each show, so a reopened window starts from today with a due date and an
    // enabled picker.
    ui->DateTimePicker1->setDate(QDate::currentDate());
    ui->DueDatePicker->setDate(QDate::currentDate().addDays(LoanPeriod::days()));
    ui->NoDueDate->setChecked(false);
    applyLanguage();
    MainWindowApi *api = mainApi();
    // A library of the older kind has no loan table; the probe finds out.
    bool haveTable = true;
    try {
        // The query is opened and closed only as a probe; any exception means the loan table is
        // missing.
        api->IBQuery6()->open();
        api->IBQuery6()->close();
    } catch (const std::exception &) {
        haveTable = false;
    }
    if (!haveTable) {
        UserPrompts::message(UserPrompts::Kind::Information, QString::fromUtf8(kUpgradeMessage));
        // After the upgrade the dialog carries on and lending proceeds as usual.
        api->UpgradeDatabaseStructure();
    }
    // Refreshed on each show, so names added in the borrowers' window are offered.
    m_names->setStringList(Borrowers::names(*api->IBDatabase1()));
    ui->GivenToEd->setFocus();
}

void TGivenF::applyLanguage()
{
    ui->DueLabel->setText(LangStr(QStringLiteral("lduelabel")));
    ui->NoDueDate->setText(LangStr(QStringLiteral("lnodue")));
    ui->AddBorrowerBtn->setToolTip(LangStr(QStringLiteral("hborradd")));
}

void TGivenF::Button1Click()
{
    if (ui->GivenToEd->text().isEmpty()) {
        UserPrompts::message(UserPrompts::Kind::Warning, QString::fromUtf8(kNoBorrowerMessage));
        ui->GivenToEd->setFocus();
        return;
    }
    // No current book (say, the book list closed by a reconnection): nothing to lend.
    const QString id = ui->DBEdit1->text();
    // The dialog closes without a message.
    if (id.isEmpty()) {
        close();
        return;
    }
    const bool withDue = !ui->NoDueDate->isChecked();
    // A due date equal to the loan date is accepted; only an earlier one is refused.
    if (withDue && ui->DueDatePicker->date() < ui->DateTimePicker1->date()) {
        UserPrompts::message(UserPrompts::Kind::Warning, LangStr(QStringLiteral("lduebefore")));
        ui->DueDatePicker->setFocus();
        return;
    }
    MainWindowApi *api = mainApi();
    FbQuery *query = api->IBQuery5();
    try {
        // The loan and its due date are stored together or not at all.
        FbBatch batch(query->transaction());
        // Commit is the last step in the try block, so an exception from either statement skips
        // it.
        query->clearSql();
        // m_dateLocale sets the date format written into the statement.
        const QString statement = LoanSql::lendStatement(id, ui->GivenToEd->text(),
                                                         ui->DateTimePicker1->date(), m_dateLocale);
        query->setSqlText(statement);
        LogSql(statement);
        query->execSQL();
        // A library this account could not give the due-date column to still lends as before.
        if (withDue && LoanSchema::present(*api->IBDatabase1())) {
            // The due date is attached to the loan through the same id, name and loan date that
            // the lend statement used.
            const QString due = LoanRecords::setDueStatement(id, ui->GivenToEd->text(), ui->DateTimePicker1->date(),
                                                             ui->DueDatePicker->date());
            query->setSqlText(due);
            LogSql(due);
            query->execSQL();
        }
        batch.commit();
    } catch (const std::exception &e) {
        // After a failure the lists are reread to match the database, and the window stays open so
        // the loan can be tried again.
        LoanFailure::rereadAfterFailure();
        LoanFailure::report(LoanFailure::kLend, QString::fromStdString(e.what()));
        return;
    }
    // On success the loans view is refreshed through RefreshGiven before the window closes.
    LoanFailure::reread([api] { api->RefreshGiven(); });
    close();
}

void TGivenF::Button2Click()
{
    close();
}

void TGivenF::addBorrowerClick()
{
    const QString name = ui->GivenToEd->text().trimmed();
    if (name.isEmpty()) {
        UserPrompts::message(UserPrompts::Kind::Warning, QString::fromUtf8(kNoBorrowerMessage));
        ui->GivenToEd->setFocus();
        return;
    }
    MainWindowApi *api = mainApi();
    // Only the name is stored; phone, e-mail and note stay empty.
    const QString error = Borrowers::add(*api->IBDatabase1(), {name, {}, {}, {}});
    if (!error.isEmpty()) {
        UserPrompts::message(UserPrompts::Kind::Error, LangStr(QStringLiteral("lborrnotadded")) + QStringLiteral("\r\r") + error);
        return;
    }
    // Refreshing the completer offers the new name at once.
    m_names->setStringList(Borrowers::names(*api->IBDatabase1()));
}
