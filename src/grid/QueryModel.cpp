/*
 * Presents the current query of a data source as a read-only table whose rows grow as the query's
 * cursor fetches them. setDataSource wires the source's signals: a new data set rebinds, an
 * opening or closing reloads, and fetched rows reach appendRows. rebind then follows the query
 * itself. reload resets the model, rebuilding the columns when they are not fixed and re-reading
 * the field indices, and may fetch a first screen inside that reset. m_rowCount is the number of
 * rows the view has been told of, and holdsRow checks it against the query's own count; query
 * calls that may throw go through guard.
 */
#include "QueryModel.h"

#include "DataSource.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"

QueryModel::QueryModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void QueryModel::setDataSource(DataSource *source)
{
    // Setting the same source again skips reconnecting and a needless reset.
    if (m_source == source)
        return;
    // Drops every connection from the old source, so its signals no longer reach this model.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &QueryModel::rebind);
        connect(source, &DataSource::opened, this, &QueryModel::reload);
        connect(source, &DataSource::closed, this, &QueryModel::reload);
        connect(source, &DataSource::rowsFetched, this, [this](int, int last) { appendRows(last); });
        // Once the source is gone, the QPointer reads null, so rebind finds no query and the grid
        // empties.
        connect(source, &QObject::destroyed, this, &QueryModel::rebind);
    }
    rebind();
}

FbQuery *QueryModel::query() const
{
    return m_query;
}

void QueryModel::rebind()
{
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = m_source ? m_source->dataSet() : nullptr;
    // The source only holds a weak pointer; a deleted query must empty the grid at once.
    if (m_query)
        connect(m_query, &QObject::destroyed, this, &QueryModel::reload);
    reload();
}

QStringList QueryModel::resolvedFields() const
{
    // Fixed columns keep their field names even when the result lacks them; their field index is
    // then -1 and their cells stay empty.
    if (m_fixedColumns) {
        QStringList names;
        for (const GridColumn &column : m_columns)
            names << column.fieldName;
        return names;
    }
    return m_query && m_query->active() ? m_query->fieldNames() : QStringList();
}

void QueryModel::reload()
{
    beginResetModel();
    bool columnSetChanged = false;
    const QStringList fields = resolvedFields();
    // Automatic columns are rebuilt only when the field list differs, so titles set through
    // setColumnTitle survive a reload of the same fields.
    if (!m_fixedColumns) {
        QStringList before;
        for (const GridColumn &column : std::as_const(m_columns))
            before << column.fieldName;
        columnSetChanged = before != fields;
        if (columnSetChanged) {
            m_columns.clear();
            for (const QString &name : fields)
                m_columns.append({name, name, 0});
        }
    }
    m_fieldIndex.clear();
    const bool active = m_query && m_query->active();
    // Kept parallel to the columns; while the query is inactive, every entry is -1.
    for (const QString &name : fields)
        m_fieldIndex.append(active ? m_query->fieldIndex(name) : -1);
    // A reset clears the broken flag, so a reopened query may fetch again.
    m_fetchBroken = false;
    if (active && m_screenRows)
        fetchFirstScreen(m_screenRows());
    // Read after the first-screen fetch, so the rows it brought are counted in the reset itself.
    m_rowCount = active ? m_query->fetchedCount() : 0;
    endResetModel();
    if (columnSetChanged)
        emit columnsChanged();
}

// A shown view asks for rows at once when an opening brings one; taking them inside the reset
// spares the view a layout for that one row, and the scroll bar a change there and back. Only a
// screen's worth: a search that finds few books costs the engine a scan per row it delivers.
void QueryModel::fetchFirstScreen(int rows)
{
    // Example: 30 screen rows with 10 already fetched asks the query for 20 more; nothing is
    // fetched once it has 30 or has reached the end.
    if (rows <= 0 || m_query->fetchedCount() >= rows || m_query->allFetched())
        return;
    // rowsFetched signals emitted during this fetch would insert rows inside the reset; appendRows
    // ignores them while this is set.
    m_resetting = true;
    guard([&] { m_query->fetchMore(rows - m_query->fetchedCount()); });
    m_resetting = false;
}

void QueryModel::setColumns(const QVector<GridColumn> &columns)
{
    // An empty list switches back to columns taken from the result.
    m_fixedColumns = !columns.isEmpty();
    m_columns = columns;
    reload();
    // Emitted here in every case, because reload emits it only for automatic columns whose fields
    // changed.
    emit columnsChanged();
}

void QueryModel::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_columns.size() || m_columns[column].title == title)
        return;
    m_columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString QueryModel::columnTitle(int column) const
{
    // QVector::value gives a default column for an index out of range, hence an empty title.
    return m_columns.value(column).title;
}

QString QueryModel::columnField(int column) const
{
    return m_columns.value(column).fieldName;
}

int QueryModel::columnDisplayWidth(int column) const
{
    return m_columns.value(column).displayWidth;
}

int QueryModel::fieldOfColumn(int column) const
{
    return m_fieldIndex.value(column, -1);
}

void QueryModel::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    // With no columns, the range 0..-1 would be invalid.
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

QString QueryModel::cellText(int row, int column) const
{
    const int field = fieldOfColumn(column);
    if (field < 0 || !holdsRow(row))
        return {};
    return FbQuery::displayText(m_query->value(row, field));
}

bool QueryModel::holdsRow(int row) const
{
    // Both counts are checked: the model may not yet have announced rows the query has already
    // fetched.
    return m_query && row >= 0 && row < m_rowCount && row < m_query->fetchedCount();
}

bool QueryModel::guard(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const FbError &e) {
        // A cursor that failed once fails again; asking the view to retry would loop.
        m_fetchBroken = true;
        emit fetchFailed(e.message());
    } catch (const std::exception &e) {
        m_fetchBroken = true;
        emit fetchFailed(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool QueryModel::fetchRows(int count)
{
    // canFetchMore also refuses a broken cursor and a database busy on another thread.
    if (!canFetchMore(QModelIndex()))
        return false;
    const bool ok = guard([&] { m_query->fetchMore(count); });
    // Runs even after a failure, so that rows fetched before the error are still shown.
    catchUp();
    return ok;
}

void QueryModel::keepFirstRows(int rows)
{
    if (!m_query || !m_query->active() || m_query->fetchedCount() <= rows)
        return;
    // If the query threw or is no longer active, a full reset replaces the partial update.
    if (!guard([&] { m_query->keepFirstRows(rows); }) || !m_query->active()) {
        reload();
        return;
    }
    const int kept = m_query->fetchedCount();
    // Example: 500 rows shown and 200 kept removes rows 200 to 499.
    if (kept < m_rowCount) {
        beginRemoveRows(QModelIndex(), kept, m_rowCount - 1);
        m_rowCount = kept;
        endRemoveRows();
    }
    catchUp();
}

void QueryModel::catchUp()
{
    if (m_query && m_query->active())
        appendRows(m_query->fetchedCount() - 1);
}

void QueryModel::appendRows(int last)
{
    if (!m_query || m_resetting)
        return;
    // Example: last 150 with 120 rows fetched inserts only up to row 119.
    last = qMin(last, m_query->fetchedCount() - 1);
    if (last < m_rowCount)
        return;
    beginInsertRows(QModelIndex(), m_rowCount, last);
    m_rowCount = last + 1;
    endInsertRows();
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    std::optional<QVariant> value;
    // A fresh optional here means a single role decodes the value by itself; multiData shares one
    // optional across all its roles.
    return roleData(index, role, value);
}

// The view asks for a cell's roles all at once as it draws it; its value is decoded once for them.
void QueryModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    std::optional<QVariant> value;
    for (QModelRoleData &roleData : roleDataSpan)
        roleData.setData(this->roleData(index, roleData.role(), value));
}

QVariant QueryModel::roleData(const QModelIndex &index, int role, std::optional<QVariant> &value) const
{
    // The hook is consulted only for rows the model holds.
    if (!index.isValid() || !holdsRow(index.row()))
        return {};
    if (m_cellHook) {
        const QVariant extra = m_cellHook(index.row(), index.column(), role);
        if (extra.isValid())
            return extra;
    }
    const int field = fieldOfColumn(index.column());
    // Only the display text and the alignment come from the query; other roles are left to the
    // hook.
    if (field < 0 || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    if (!value)
        value = m_query->value(index.row(), field);
    if (role == Qt::DisplayRole)
        return FbQuery::displayText(*value);
    // Numeric values are right-aligned and centred vertically; other types keep the view's default
    // alignment.
    switch (value->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return columnTitle(section);
    case Qt::ForegroundRole:
        return QBrush(m_titleColor);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    // While another thread waits on the attachment (a list's first row), a fetch would hold the
    // window until it is done; the view asks again at its next layout.
    return !parent.isValid() && m_query && m_query->active() && !m_query->allFetched() && !m_fetchBroken &&
           !(m_query->database() && m_query->database()->usedOffThread());
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    // Each request from the view brings one batch of kFetchBatch rows.
    if (!parent.isValid())
        fetchRows(kFetchBatch);
}
