#pragma once

#include "BookImport.h"
#include "BookRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// The books of a batch entry: one per scan, with what became of it, the statements that store
// the batch, and those that keep the rows not stored yet in the library. Knows no widgets.
class BatchEntry
{
public:
    // Kept in the library by number: new results go at the end.
    enum class Result { Waiting, Found, NotFound, Owned, Refused, Offline };
    struct Item {
        int key = 0; // the row's number in the library's list
        QString typed;
        QString isbn13;
        Result result = Result::Waiting;
        QString note; // the source that found it, the book already owned, or why it was refused
        BookRecord book;
        bool store = false;
    };
    // The book already holding an ISBN ("№ 12 "Title", lent to Ann"), empty when none.
    using OwnerOf = std::function<QString(const QString &isbn13)>;

    explicit BatchEntry(OwnerOf ownerOf);

    // Adds a scan; returns its index. A wrong ISBN is refused, one the library or the batch
    // holds already is marked as owned; the rest wait for their lookup.
    int scan(const QString &typed);
    // A found record fills the fields still empty: what was typed by hand stays.
    void found(int index, const BookRecord &book, const QString &source);
    // offline: no catalogue could be reached, rather than none knowing the ISBN.
    void notFound(int index, const QString &why, bool offline);
    // The next item waiting for its lookup, or -1.
    int nextWaiting() const;
    // Rows not found (or not reached) wait for their lookup again; their indexes.
    QList<int> lookUpAgain();

    const QList<Item> &items() const { return m_items; }
    Item &item(int index) { return m_items[index]; }
    // Indexes in ascending order.
    void remove(const QList<int> &indexes);

    // The indexes of the items ticked for storing.
    QList<int> toStore() const;
    // The item's book as the import checks a row: its values in the order of BookColumns::Field
    // when it can be stored, else nothing and why in rejected.
    std::optional<QStringList> checked(int index, const BookImport::Options &options, const ConnectionCharset &charset,
                                       BookImport::Rejected *rejected = nullptr) const;
    // Two statements per item: the book, then its ISBN; values as checked() gives them.
    QStringList statements(int index, const QStringList &values) const;

    static QString insertSql(const BookRecord &book);

    // The rows kept in the library: read in order, each written whole, one removed.
    static const char *const kLoadSql;
    static const char *const kSaveSql; // with "?" for saveParameters()
    // The rows at these indexes taken out of the library's list, a few hundred a statement.
    QStringList removeSql(const QList<int> &indexes) const;
    static QList<QString> saveParameters(const Item &item);
    // A row of kLoadSql back at the end of the list, its notes in the current language; one the
    // library or the list has come to hold meanwhile is marked owned.
    void restore(const QList<QVariant> &row);

private:
    // Marks an item owned when the library or an earlier row holds its ISBN.
    bool markOwned(Item &item) const;

    OwnerOf m_ownerOf;
    QList<Item> m_items;
};
