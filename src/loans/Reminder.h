#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

#include <functional>

class FbDatabase;

// The short reminder sent to a borrower, in the interface language.
namespace Reminder {
struct Loan {
    QString borrower, title, email;
    QDate given, due; // due may be invalid: no due date
};
QString subject(const Loan &loan);
QString body(const Loan &loan);
// mailto: with the borrower's address (may be empty), the subject and the body.
QUrl mailtoUrl(const Loan &loan);
// Hands the mailto: address to the desktop's mail program; false when none took it.
bool openMail(const QUrl &url);
// Tests: what stands for the desktop's mail program (an empty function: the desktop again).
void setMailOpener(const std::function<bool(const QUrl &)> &opener);
// Fills the due date and the e-mail address of a book's loan from the library (left as they are
// when the library cannot tell).
void completeFromLibrary(FbDatabase &db, const QString &bookId, Loan &loan);
} // namespace Reminder
