#include "LoanList.h"

#include "AppState.h"
#include "DBGridEh.h"
#include "DataSource.h"
#include "FbQuery.h"
#include "LangStr.h"
#include "LoanStatements.h"

namespace LoanList {

namespace {
struct LoanColumn {
    const char *field;
    const char *titleKey; // none: the fixed title "Id", as in the search and arrange lists
    int width;
};

const LoanColumn kLoanColumns[] = {
    {"GIVEN_ID", nullptr, 8},
    {"TITLE", "ltitle", 40},
    {"GIVEN_TO", "lcolto", LoanSql::kMaxBorrowerLength},
    {"GIVEN_DATE", "lcolgiven", 12},
    // Not a field of the list's statement: filled from the due dates read beside it.
    {"DUE_DATE", "fgvndue", 12},
};

QString titleOf(const LoanColumn &column)
{
    return column.titleKey ? LangStr(QString::fromLatin1(column.titleKey)) : QStringLiteral("Id");
}
} // namespace

QVector<GridColumn> loanGridColumns()
{
    QVector<GridColumn> columns;
    for (const LoanColumn &c : kLoanColumns)
        columns.append({QString::fromLatin1(c.field), titleOf(c), c.width});
    return columns;
}

void applyColumnTitles(DBGridEh *grid)
{
    const QueryModel *model = grid->queryModel();
    for (int column = 0; column < model->columnCount(); ++column)
        for (const LoanColumn &c : kLoanColumns)
            if (model->columnField(column) == QLatin1String(c.field))
                grid->setColumnTitle(column, titleOf(c));
}

void refreshLoanList(MainWindowApi *api)
{
    FbQuery *query = api->IBQuery5();
    query->setSqlText(LoanSql::listStatement());
    query->open();
    api->setGivenBaseSql(query->text());
}

void followBookList(MainWindowApi *api)
{
    api->IBQuery5()->setMasterSource(api->DataSource1());
}

} // namespace LoanList
