/*
 * Prepares a grid-printing engine and sends a list to its preview. setUpPrintComponent sets the
 * margins, the optimal column widths and the band fonts once. printList then points the engine at
 * a grid, rewrites the header, footer and progress texts, and opens Preview. The header carries
 * the list's title with the current date and time, and the footer names the database path.
 */
#include "ListPrint.h"

#include "EventConsole.h"
#include "LangStr.h"
#include "PrintDBGridEh.h"

namespace ListPrint {

void setUpPrintComponent(PrintDBGridEh *engine)
{
    engine->setPageMargins(QMarginsF(10, 10, 10, 10));
    engine->setOptimalColumnWidths(true);
    const QFont bandFont = PrintDBGridEh::fontOrSansSerif(QStringLiteral("MS Sans Serif"), 8, true);
    engine->PageHeader().font = bandFont;
    engine->PageHeader().color = kBandColor;
    engine->PageFooter().font = bandFont;
}

QString headerText(const QString &listName, const QDateTime &now, const QLocale &locale)
{
    // For a list named "Books", this gives "Books", three blanks, the locale's short date, a
    // blank, then the long time in brackets.
    return listName + QStringLiteral("   ") + locale.toString(now.date(), locale.dateFormat(QLocale::ShortFormat))
           + QLatin1Char(' ') + QLatin1Char('(') + EventConsole::longTime(now.time(), locale) + QLatin1Char(')');
}

QString footerText(const QString &databasePath)
{
    return QStringLiteral("::: Bibliora ::: Database - ") + databasePath;
}

void printList(PrintDBGridEh *engine, DBGridEh *grid, const QString &titleKey, const QString &databasePath)
{
    engine->setDBGridEh(grid);
    // Cleared before appending, so printing again with the same engine does not pile up earlier
    // headers; the footer is handled the same way below.
    engine->PageHeader().centerText.clear();
    engine->PageHeader().centerText.append(headerText(LangStr(titleKey), QDateTime::currentDateTime()));
    engine->PageFooter().centerText.clear();
    engine->PageFooter().color = kBandColor;
    engine->PageFooter().centerText.append(footerText(databasePath));
    // The read-progress text is built for each row count as it arrives; the page and cancel texts
    // are fixed once per print.
    engine->setProgressTexts([](qint64 rows) { return LangCount(QStringLiteral("lprnread"), rows); },
                             LangStr(QStringLiteral("lprnpage")), LangStr(QStringLiteral("lcancel")));
    engine->Preview();
}

} // namespace ListPrint
