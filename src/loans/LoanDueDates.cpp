/*
 * Reads the due dates of loans and shows them. overdueCount asks the library for the number of
 * overdue loans, and showOverdue puts it on the main window's notice, which keeps the count as a
 * property so it can be worded again. DueDateColumn keeps a map from GIVEN_ID to due date, read
 * again through a GivenSnapshot whenever DataSource4 opens. When the dates arrive it rewrites the
 * legend and repaints the grid. The grid's model calls the column's cell hook for each cell, which
 * fills the DUE_DATE column and colours rows that are overdue or due soon.
 */
#include "LoanDueDates.h"

#include "AppState.h"
#include "ClickableLabel.h"
#include "DBGridEh.h"
#include "DataSource.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "GivenSnapshot.h"
#include "LangStr.h"
#include "LoanRecords.h"
#include "OwnTransaction.h"

#include <QBoxLayout>
#include <QLabel>

namespace LoanDueDates {

int overdueCount(FbDatabase &db)
{
    try {
        // -1 stands for no connection, an FbError from the statement and an empty answer alike;
        // the caller reads it as "no due dates".
        if (!db.connected())
            return -1;
        // A transaction of its own, so that the connection's own stays idle after connecting.
        OwnTransaction tr(db);
        // The answer is the first value of the first row; for example, "3" gives 3.
        const QStringList rows = tr.column(LoanRecords::overdueCountStatement());
        return rows.isEmpty() ? -1 : rows.first().toInt();
    } catch (const FbError &) {
        return -1;
    }
}

QString overdueText(int count)
{
    return LangCount(QStringLiteral("loverdue"), count);
}

void showOverdue(ClickableLabel *notice, int count)
{
    // Kept with the notice, so that a language switch words the same count anew.
    notice->setProperty(kCountProperty, count);
    // A count of 0 or -1 hides the notice and leaves its old text in place; the property is stored
    // either way.
    notice->setVisible(count > 0);
    if (count > 0)
        notice->setText(overdueText(count));
}

} // namespace LoanDueDates

namespace {
// On the reader's thread: the due dates by book.
QVariant readDueDates(FbQuery &rows)
{
    // Column 0 of each fetched row is the book id and column 1 its due date; when an id repeats,
    // the last row's date wins.
    QHash<int, QDate> due;
    for (int row = 0; row < rows.fetchedCount(); ++row)
        due.insert(rows.value(row, 0).toInt(), rows.value(row, 1).toDate());
    return QVariant::fromValue(due);
}
} // namespace

// Parented to the grid, so the column is destroyed together with the grid it hooks into.
DueDateColumn::DueDateColumn(DBGridEh *grid, MainWindowApi *api, QBoxLayout *legendPlace)
    : QObject(grid)
    , m_grid(grid)
    , m_dueDates(new GivenSnapshot(api->IBDatabase1(), LoanRecords::dueDatesStatement(), readDueDates,
                                   QStringLiteral("DueDates"), this))
    , m_legend(new QLabel)
    , m_soonLegend(new QLabel)
{
    // A row of its own under the list, so the search bar keeps its room.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 0);
    // Each swatch is a 12 by 12 square of the colour with a grey border, added at the end of the
    // row. The order of the calls below therefore fixes the legend: swatch, overdue text, gap,
    // swatch, soon text, stretch.
    const auto swatch = [row](const QColor &colour) {
        auto *box = new QLabel;
        box->setFixedSize(12, 12);
        box->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
        row->addWidget(box);
    };
    m_legend->setObjectName(QStringLiteral("LoanLegend"));
    m_soonLegend->setObjectName(QStringLiteral("LoanLegendSoon"));
    swatch(LoanDueDates::kOverdueColor);
    row->addWidget(m_legend);
    row->addSpacing(12);
    swatch(LoanDueDates::kDueSoonColor);
    row->addWidget(m_soonLegend);
    row->addStretch();
    legendPlace->addLayout(row);
    connect(m_dueDates, &GivenSnapshot::arrived, this, &DueDateColumn::dueDatesArrived);
    // The model asks this hook for every cell it shows, so cell must stay cheap: it does one hash
    // lookup per call.
    grid->queryModel()->setCellHook([this](int row, int column, int role) { return cell(row, column, role); });
    // Every time the loan list's data source opens, the due dates are read again.
    connect(api->DataSource4(), &DataSource::opened, this, &DueDateColumn::reload);
    updateLegend();
}

void DueDateColumn::reload()
{
    m_dueDates->refresh();
}

// Nothing read (no connection, a library without due dates): the list shows none.
void DueDateColumn::dueDatesArrived(const QVariant &due)
{
    // A QVariant that does not hold this hash type yields an empty hash, so the list then shows no
    // dates and no colours.
    m_due = due.value<QHash<int, QDate>>();
    updateLegend();
    m_grid->viewport()->update();
    emit reloaded();
}

int DueDateColumn::overdueInList() const
{
    const QDate today = QDate::currentDate();
    int count = 0;
    // Counts every date in the map, adding 1 for each one that LoanRecords::dueState calls
    // overdue.
    for (const QDate &due : m_due)
        count += LoanRecords::dueState(due, today) == LoanRecords::DueState::Overdue;
    return count;
}

QVariant DueDateColumn::cell(int row, int column, int role) const
{
    // Only text and background are served here; any other role gets an empty QVariant.
    if (role != Qt::DisplayRole && role != Qt::BackgroundRole)
        return {};
    const QueryModel *model = m_grid->queryModel();
    const FbQuery *query = model->query();
    // With no query, or a statement without a GIVEN_ID field, the hook gives nothing for any cell.
    const int idField = query ? query->fieldIndex(QStringLiteral("GIVEN_ID")) : -1;
    if (idField < 0)
        return {};
    // An id missing from the map gives an invalid QDate, which shows no date text.
    const QDate due = m_due.value(query->value(row, idField).toInt());
    // The date text goes only into the DUE_DATE column, while the background below is returned for
    // every column of the row, so the whole row is coloured.
    if (role == Qt::DisplayRole)
        return model->columnField(column) == QLatin1String(kField) && due.isValid()
                   ? QVariant(FbQuery::displayText(due))
                   : QVariant();
    switch (LoanRecords::dueState(due, QDate::currentDate())) {
    case LoanRecords::DueState::Overdue:
        return QBrush(LoanDueDates::kOverdueColor);
    case LoanRecords::DueState::Soon:
        return QBrush(LoanDueDates::kDueSoonColor);
    default:
        return {};
    }
}

void DueDateColumn::updateLegend()
{
    m_legend->setText(LangStr(QStringLiteral("lduelegover")).arg(overdueInList()));
    // The soon legend takes the plural form for LoanRecords::kDueSoonDays, the span the "due soon"
    // colour stands for.
    m_soonLegend->setText(LangCount(QStringLiteral("lduelegsoon"), LoanRecords::kDueSoonDays));
}
