#include "LibraryMatch.h"

#include "BookColumns.h"
#include "BookIsbnTable.h"
#include "BookSearchCopy.h"
#include "FbDatabase.h"
#include "FbPrepared.h"

namespace
{

const char *const kByIsbnSql = "SELECT MIN(book_id) FROM book_isbn WHERE isbn = ?";
// Only the title's index is read ("|| ''" keeps the engine off the others): an author or a year
// is shared by thousands of books, and combining their indexes would read all of them per row.
const char *const kByFoldedSql =
    "SELECT MIN(book_id) FROM book_search WHERE s_title = ? AND s_author || '' = ? AND s_iyear || '' = ?";
const char *const kByFieldsSql = "SELECT MIN(id) FROM book WHERE title = ? AND author || '' = ? AND iyear || '' = ?";
const char *const kTitleSql = "SELECT title FROM book WHERE id = ?";

} // namespace

LibraryMatch::LibraryMatch(FbDatabase &db) : m_db(db), m_before(db)
{
    const LibraryCatalog catalog = LibraryCatalog::read(db, m_before.handle());
    // A copy still being filled would miss books: then the fields are compared as they are.
    m_folded = BookSearchCopy::missing(db) == BookSearchCopy::Missing::Nothing;
    if (catalog.hasRelation(QLatin1String(BookIsbnTable::kTable)))
        m_byIsbn = std::make_unique<FbPrepared>(&db, QLatin1String(kByIsbnSql));
    m_byFields = std::make_unique<FbPrepared>(&db, QLatin1String(m_folded ? kByFoldedSql : kByFieldsSql));
    m_title = std::make_unique<FbPrepared>(&db, QLatin1String(kTitleSql));
}

LibraryMatch::~LibraryMatch() = default;

QString LibraryMatch::firstId(FbPrepared *statement, const QStringList &values)
{
    return statement->selectOne(values, m_before.handle());
}

std::optional<LibraryMatch::Book> LibraryMatch::find(const QStringList &values)
{
    using namespace BookColumns;
    QString id;
    const QString isbn = values.value(Isbn);
    if (m_byIsbn && !isbn.isEmpty())
        id = firstId(m_byIsbn.get(), {isbn});
    if (id.isEmpty()) {
        QStringList fields{values.value(Title), values.value(Author), values.value(Year)};
        if (m_folded)
            for (QString &field : fields)
                field = BookSearchCopy::fold(field);
        id = firstId(m_byFields.get(), fields);
    }
    if (id.isEmpty())
        return std::nullopt;
    return Book{id, firstId(m_title.get(), {id}).trimmed()};
}
