#pragma once

#include <QString>
#include <QStringList>

// The fixed table of user-visible texts: every key has an English, a Russian and a Ukrainian text.
namespace Catalogue
{

// Text of `key` in `language` ("en", "ru" or "ua"; anything else means English).
// An unknown key gives an empty string.
QString text(const QString &key, const QString &language);

// All keys in table order.
QStringList keys();

// Texts built with a number: each language has its forms of the counted word, English one and
// other, Russian and Ukrainian one, few and many. They have keys of their own, which text() does
// not know.
// The form a count takes in `language`: 0 one, 1 other (English) or few, 2 many.
int pluralForm(const QString &language, qint64 count);
// The counted text of `key` for `count` in `language`, the number put in for "%1" (later
// placeholders are left to the caller). An unknown key gives an empty string.
QString countText(const QString &key, const QString &language, qint64 count);
// The forms of a counted key in `language`, in the order above (empty for an unknown key).
QStringList countForms(const QString &key, const QString &language);
QStringList countedKeys();

} // namespace Catalogue
