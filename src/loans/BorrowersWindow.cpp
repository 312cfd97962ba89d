/*
 * A dialog for editing the borrowers' book and viewing each borrower's loans. reloadList fills the
 * list with stored names, then with greyed italic names found only in the loans, and selects one.
 * showBorrower loads the selected record into the fields and opens m_loansQuery, which feeds the
 * loans grid through m_loansSource. m_shownName decides what the buttons do: when it is empty Save
 * adds a borrower, otherwise Save changes that borrower and Delete removes it. A successful save
 * or delete reloads the list.
 */
#include "BorrowersWindow.h"

#include "ui_BorrowersWindow.h"

#include "AppState.h"
#include "Borrowers.h"
#include "DataSource.h"
#include "FbQuery.h"
#include "LangStr.h"
#include "UserPrompts.h"

namespace {
// Marks a list item whose name is only in the loans, not yet in the book.
constexpr int kOnlyInLoansRole = Qt::UserRole + 1;

// Looked up on each call rather than stored, and dereferenced without a check, so the main
// window's library connection must exist whenever the window works.
FbDatabase &library()
{
    return *mainApi()->IBDatabase1();
}
} // namespace

BorrowersWindow::BorrowersWindow(QWidget *parent)
    : DialogBase(parent)
    , ui(std::make_unique<Ui::BorrowersWindow>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("BorrowersF"));
    setThemedWidgets({ui->Label4, ui->Panel1});
    // The query and the source are children of the window and are destroyed with it. The grid
    // shows whatever m_loansQuery has open.
    m_loansQuery = new FbQuery(&library(), this);
    m_loansSource = new DataSource(this);
    m_loansSource->setDataSet(m_loansQuery);
    ui->BorrowerLoans->setDataSource(m_loansSource);
    connect(ui->BorrowerList, &QListWidget::currentRowChanged, this, &BorrowersWindow::showBorrower);
    connect(ui->NewBtn, &QPushButton::clicked, this, &BorrowersWindow::newClick);
    connect(ui->SaveBtn, &QPushButton::clicked, this, &BorrowersWindow::saveClick);
    connect(ui->DeleteBtn, &QPushButton::clicked, this, &BorrowersWindow::deleteClick);
    connect(ui->CloseBtn, &QPushButton::clicked, this, &QDialog::close);
}

BorrowersWindow::~BorrowersWindow() = default;

void BorrowersWindow::showEvent(QShowEvent *event)
{
    DialogBase::showEvent(event);
    applyLanguage();
    // Reopening the window selects the last edited borrower again; on the first show m_shownName
    // is empty, so row 0 is selected.
    reloadList(m_shownName);
}

void BorrowersWindow::applyLanguage()
{
    setWindowTitle(LangStr(QStringLiteral("lborrbook")));
    // Each key is applied as a label's or a button's text, depending on the widget's type; a
    // widget of any other type would get no text.
    const std::pair<QWidget *, const char *> texts[] = {
        {ui->Label4, "lborrbook"}, {ui->NameLabel, "lborrname"},  {ui->PhoneLabel, "lborrphone"},
        {ui->EmailLabel, "lborremail"}, {ui->NoteLabel, "lborrnote"}, {ui->NewBtn, "lborrnew"},
        {ui->SaveBtn, "lborrsave"}, {ui->DeleteBtn, "lborrdel"}, {ui->CloseBtn, "lborrclose"},
    };
    for (const auto &[widget, key] : texts) {
        const QString text = LangStr(QLatin1String(key));
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(text);
        else if (auto *button = qobject_cast<QPushButton *>(widget))
            button->setText(text);
    }
    // Each entry gives the field name, the column title and the width.
    ui->BorrowerLoans->setColumns({{QStringLiteral("TITLE"), LangStr(QStringLiteral("ltitle")), 30},
                                   {QStringLiteral("GIVEN_DATE"), LangStr(QStringLiteral("lcolgiven")), 10},
                                   {QStringLiteral("DUE_DATE"), LangStr(QStringLiteral("fgvndue")), 10},
                                   {QStringLiteral("RETURNED_DATE"), LangStr(QStringLiteral("fgvnret")), 10},
                                   {QStringLiteral("BOOK_ID"), QStringLiteral("Id"), 6}});
    // The tooltips and the loans label hold language texts, so they are rebuilt as well.
    hintOnlyInLoans();
    showLoansLabel();
}

void BorrowersWindow::hintOnlyInLoans()
{
    for (int row = 0; row < ui->BorrowerList->count(); ++row) {
        QListWidgetItem *item = ui->BorrowerList->item(row);
        if (item->data(kOnlyInLoansRole).toBool())
            item->setToolTip(LangStr(QStringLiteral("lborronlyloans")));
    }
}

void BorrowersWindow::showLoansLabel()
{
    const QListWidgetItem *item = ui->BorrowerList->currentItem();
    // The current borrower's name fills the %1 of the loans caption; without a selection the
    // caption is empty.
    ui->LoansLabel->setText(item ? LangStr(QStringLiteral("lborrloans")).arg(item->text()) : QString());
}

void BorrowersWindow::reloadList(const QString &select)
{
    // Blocking currentRowChanged during the clear and the refill keeps showBorrower from running
    // for every row in between; it runs once at the end.
    const QSignalBlocker blocker(ui->BorrowerList);
    ui->BorrowerList->clear();
    // Stored names come first, and names found only in the loans follow them.
    for (const QString &name : Borrowers::names(library()))
        ui->BorrowerList->addItem(name);
    // People lent to by a typed name: their loans are reachable here too, and Save adds them.
    for (const QString &name : Borrowers::namesOnlyInLoans(library())) {
        auto *item = new QListWidgetItem(name, ui->BorrowerList);
        QFont font = item->font();
        font.setItalic(true);
        item->setFont(font);
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        item->setData(kOnlyInLoansRole, true);
    }
    hintOnlyInLoans();
    const QList<QListWidgetItem *> found = ui->BorrowerList->findItems(select, Qt::MatchExactly);
    // An exact match is selected; otherwise row 0, or -1 when the list is empty. After a delete,
    // for example, the empty select falls back to row 0.
    ui->BorrowerList->setCurrentRow(found.isEmpty() ? (ui->BorrowerList->count() ? 0 : -1)
                                                    : ui->BorrowerList->row(found.first()));
    showBorrower();
}

void BorrowersWindow::showBorrower()
{
    const QListWidgetItem *item = ui->BorrowerList->currentItem();
    LoanRecords::Borrower shown;
    const bool onlyInLoans = item && item->data(kOnlyInLoansRole).toBool();
    if (onlyInLoans) {
        shown.name = item->text();
    } else if (item) {
        // Reads every borrower and matches by name. When several share the name the last one wins;
        // when none matches, the fields stay empty.
        for (const LoanRecords::Borrower &b : Borrowers::all(library()))
            if (b.name == item->text())
                shown = b;
    }
    // A name only in the loans is not in the book yet: Save adds it rather than changing a row.
    m_shownName = onlyInLoans ? QString() : shown.name;
    ui->NameEd->setText(shown.name);
    ui->PhoneEd->setText(shown.phone);
    ui->EmailEd->setText(shown.email);
    ui->NoteEd->setText(shown.note);
    showLoansLabel();
    showLoans(shown.name);
}

void BorrowersWindow::showLoans(const QString &name)
{
    // Closing first leaves the grid empty for a new entry or an empty name.
    m_loansQuery->close();
    if (name.isEmpty())
        return;
    // A failing statement is caught, so a library without the loan history shows an empty grid
    // instead of an error.
    try {
        m_loansQuery->setSqlText(LoanRecords::borrowerLoansStatement(name));
        m_loansQuery->open();
    } catch (const std::exception &) {
        // A library without the history: no loans to show.
        m_loansQuery->close();
    }
}

void BorrowersWindow::newClick()
{
    // Blocked so that clearing the selection does not run showBorrower and refill the fields.
    const QSignalBlocker blocker(ui->BorrowerList);
    ui->BorrowerList->setCurrentRow(-1);
    m_shownName.clear();
    for (QLineEdit *edit : {ui->NameEd, ui->PhoneEd, ui->EmailEd, ui->NoteEd})
        edit->clear();
    m_loansQuery->close();
    ui->NameEd->setFocus();
}

void BorrowersWindow::saveClick()
{
    const LoanRecords::Borrower typed{ui->NameEd->text().trimmed(), ui->PhoneEd->text().trimmed(),
                                      ui->EmailEd->text().trimmed(), ui->NoteEd->text().trimmed()};
    // Change is keyed by the old name, so renaming works. A name found only in the loans has an
    // empty m_shownName and is therefore added.
    const QString error = m_shownName.isEmpty() ? Borrowers::add(library(), typed)
                                                : Borrowers::change(library(), m_shownName, typed);
    if (!error.isEmpty()) {
        // What was typed stays in the fields.
        UserPrompts::message(UserPrompts::Kind::Warning, LangStr(QStringLiteral("lborrnotsaved")) +
                                                             QStringLiteral("\r\r") + error);
        return;
    }
    // Reloading selects the saved name, which makes m_shownName the new name.
    reloadList(typed.name);
}

void BorrowersWindow::deleteClick()
{
    // A new entry, or a name found only in the loans, has nothing stored to delete.
    if (m_shownName.isEmpty())
        return;
    if (UserPrompts::message(UserPrompts::Kind::Question, LangStr(QStringLiteral("lborrdelq")).arg(m_shownName),
                             QString(), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString error = Borrowers::remove(library(), m_shownName);
    if (!error.isEmpty()) {
        UserPrompts::message(UserPrompts::Kind::Warning, error);
        return;
    }
    // Reloads with no name, so the first row is selected.
    reloadList();
}
