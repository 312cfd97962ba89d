#pragma once

#include "DialogBase.h"
#include "Reminder.h"

#include <memory>

namespace Ui {
class TGivenCngF;
}

// Loan change window: renames the borrower of every loan row of a book. It opens on the loan
// list's current loan and keeps to it: each action re-runs the list, which goes back to its
// first row, while the window still shows and acts on the loan it was opened on.
class TGivenCngF : public DialogBase
{
    Q_OBJECT
public:
    explicit TGivenCngF(QWidget *parent = nullptr);
    ~TGivenCngF() override;

    // The texts beyond the window's own captions (extend, remind, the due date) in the interface language.
    void applyLanguage();

public slots:
    void FormShow();
    void Button1Click();
    void Button2Click();
    // "Extend": the due date moves the chosen number of days later.
    void extendClick();
    // "Remind": the e-mail program with a reminder; "Copy reminder": the same text on the clipboard.
    void remindClick();
    void copyReminderClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Takes the loan list's current loan as the window's loan; false when there is none.
    bool takeCurrentLoan();
    // Runs a statement on the window's loan through the loan list's query, which is re-run after.
    bool runOnLoan(const QString &statement, const char *failure);
    void showDue();
    void showDaysWord();
    // The window's loan as the reminder names it, with its due date and address from the library.
    Reminder::Loan shownLoan() const;

    std::unique_ptr<Ui::TGivenCngF> ui;
    QString m_id;           // GIVEN_ID of the window's loan: the book, whose loan rows all change
    Reminder::Loan m_loan;  // its title, stored borrower and day given
};

extern TGivenCngF *GivenCngF;
