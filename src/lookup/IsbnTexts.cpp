/*
 * Turns lookup results into the user's text through LangStr keys: one line per source's answer, a
 * closing message per outcome, and a notice for an ISBN already held.
 */
#include "IsbnTexts.h"

#include "LangStr.h"

QString IsbnTexts::outcome(IsbnLookup::Outcome outcome)
{
    switch (outcome) {
    // Found needs no closing message, so it gives an empty string.
    case IsbnLookup::Outcome::Found:
        return QString();
    case IsbnLookup::Outcome::NotFound:
        return LangStr(QStringLiteral("cisbnnone"));
    case IsbnLookup::Outcome::Offline:
        return LangStr(QStringLiteral("cisbnoffline"));
    case IsbnLookup::Outcome::Stopped:
        return LangStr(QStringLiteral("cisbnstopped"));
    }
    return QString();
}

QString IsbnTexts::sourceLine(const QString &isbn13, const QString &sourceName, IsbnLookup::SourceResult result)
{
    // Indexed by the SourceResult value, so the keys follow its declared order from Found to
    // TooLarge.
    static const char *const keys[] = {"cisbnrfound", "cisbnrnone", "cisbnrtime", "cisbnrgarb",
                                       "cisbnrother", "cisbnrunreach", "cisbnrhttp", "cisbnrlarge"};
    QString what = LangStr(QLatin1String(keys[static_cast<int>(result)]));
    // The too-large text takes the limit in whole megabytes: 2 * 1024 * 1024 bytes gives 2.
    if (result == IsbnLookup::SourceResult::TooLarge)
        what = what.arg(LimitedReply::kMaxBytes / (1024 * 1024));
    return QStringLiteral("ISBN %1, %2: %3").arg(isbn13, sourceName, what);
}

QString IsbnTexts::duplicate(const QString &isbn13, const IsbnStore::Owner &owner)
{
    // The last argument of the duplicate text says where the copy is: with the borrower's name
    // when it is lent, otherwise on the shelf.
    const QString where = owner.lent ? LangStr(QStringLiteral("cisbnlentto")).arg(owner.lentTo)
                                     : LangStr(QStringLiteral("cisbnshelf"));
    return LangStr(QStringLiteral("cisbndup")).arg(isbn13, owner.id, owner.title, where);
}
