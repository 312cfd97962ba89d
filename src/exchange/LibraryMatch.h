#pragma once

#include "OwnTransaction.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class FbDatabase;
class FbPrepared;

// The book of the library that a row about to be imported looks like: the same ISBN, or the same
// title, author and year compared as the forgiving search compares them (letter case, ё and е,
// accents aside; exactly, after trimming, where the library has no search copy). Reads the
// library as it stood when the match was made, whatever the connection stores meanwhile.
class LibraryMatch
{
public:
    struct Book {
        QString id;
        QString title;
    };

    // Throws FbError.
    explicit LibraryMatch(FbDatabase &db);
    ~LibraryMatch();

    // values: a checked row in the order of BookColumns::Field. Throws FbError.
    std::optional<Book> find(const QStringList &values);

private:
    QString firstId(FbPrepared *statement, const QStringList &values);

    FbDatabase &m_db;
    OwnTransaction m_before;
    bool m_folded = false;
    std::unique_ptr<FbPrepared> m_byIsbn; // none in a library without the ISBN table
    std::unique_ptr<FbPrepared> m_byFields;
    std::unique_ptr<FbPrepared> m_title;
};
