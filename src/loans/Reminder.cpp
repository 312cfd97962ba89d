/*
 * Builds a reminder's subject, body and mailto: URL from a Reminder::Loan, and hands the URL to
 * the desktop or to an opener that tests can set. completeFromLibrary fills the due date and
 * e-mail address with two single-value queries. Any failure or NULL in those queries leaves the
 * field as it was.
 */
#include "Reminder.h"

#include "FbQuery.h"
#include "LangStr.h"
#include "LoanRecords.h"

#include <QDesktopServices>
#include <QLocale>
#include <QUrlQuery>

namespace {
QString dayText(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

std::function<bool(const QUrl &)> &mailOpener()
{
    // One opener for the whole program, empty until setMailOpener sets it; while it is empty, URLs
    // go to QDesktopServices.
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

QVariant firstValue(FbDatabase &db, const QString &statement)
{
    try {
        FbQuery query(&db);
        query.setSqlText(statement);
        query.open();
        // The first column of the first row, or an invalid QVariant when the statement returns no
        // rows.
        const QVariant value = query.isEmpty() ? QVariant() : query.value(0, 0);
        query.close();
        return value;
    } catch (const std::exception &) {
        return {};
    }
}
} // namespace

namespace Reminder {

QString subject(const Loan &loan)
{
    return LangStr(QStringLiteral("lremsubj")).arg(loan.title);
}

QString body(const Loan &loan)
{
    // With a due date the text takes four arguments (borrower, title, day given, due day); without
    // one it takes three.
    const QString text = loan.due.isValid()
                             ? LangStr(QStringLiteral("lremdue")).arg(loan.borrower, loan.title, dayText(loan.given),
                                                                       dayText(loan.due))
                             : LangStr(QStringLiteral("lremnodue")).arg(loan.borrower, loan.title, dayText(loan.given));
    return text;
}

QUrl mailtoUrl(const Loan &loan)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // An empty address leaves the URL's path empty, and it still carries the subject and body.
    url.setPath(loan.email);
    QUrlQuery query;
    // Spaces as %20: mail programs do not all read "+" as a space.
    query.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(subject(loan))));
    query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(body(loan))));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

bool openMail(const QUrl &url)
{
    return mailOpener() ? mailOpener()(url) : QDesktopServices::openUrl(url);
}

void setMailOpener(const std::function<bool(const QUrl &)> &opener)
{
    mailOpener() = opener;
}

void completeFromLibrary(FbDatabase &db, const QString &bookId, Loan &loan)
{
    const QVariant due = firstValue(db, LoanRecords::dueOfBookStatement(bookId));
    // An invalid value (query failed) or NULL keeps the due date the caller passed in.
    if (due.isValid() && !due.isNull())
        loan.due = due.toDate();
    // The address is looked up by the borrower's name and trimmed of surrounding blanks.
    const QVariant email = firstValue(db, LoanRecords::emailOfStatement(loan.borrower));
    if (email.isValid() && !email.isNull())
        loan.email = email.toString().trimmed();
}

} // namespace Reminder
