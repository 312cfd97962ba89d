/*
 * Tests Catalogue's lookup of interface texts by key and language code, its plural-form choice and
 * its counted texts. Each `_data` slot fills the table for its same-named slot, which QtTest runs
 * once per row. The other slots walk every key from `Catalogue::keys()` or
 * `Catalogue::countedKeys()` and check each text in all three languages. The helper
 * `fitsWindows1251` is shared by the character checks of plain and counted texts. Only static
 * functions of Catalogue are called, so the suite runs without an application object.
 */
#include "Catalogue.h"

#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void keysAreUniqueAndComplete();
    void translationsAreComplete();
    void programInformationIsTheSameInEveryLanguage();
    void textsFitWindows1251();
    void pluralForms_data();
    void pluralForms();
    void countedTexts_data();
    void countedTexts();
    void countedTextsAreComplete();
};

// Rows cover the three language codes, the fallback for any other code, unknown keys, and texts
// whose blanks, punctuation and line breaks must come back exactly as stored.
void TestCatalogue::lookup_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("english") << "cinit" << "en" << "Initialising";
    QTest::newRow("russian") << "cinit" << "ru" << u"Инициализация"_s;
    QTest::newRow("ukrainian") << "cinit" << "ua" << u"Ініціалізація"_s;
    QTest::newRow("cexit english") << "cexit" << "en" << "Work ending";

    // Only the three exact lower-case codes pick a translation.
    QTest::newRow("capital RU") << "cinit" << "RU" << "Initialising";
    QTest::newRow("mixed Ua") << "cinit" << "Ua" << "Initialising";
    QTest::newRow("capital EN") << "cinit" << "EN" << "Initialising";
    // Any other code falls back to the English text rather than to an empty string, even an empty
    // or blank-padded one.
    QTest::newRow("other code") << "cinit" << "de" << "Initialising";
    QTest::newRow("empty language") << "cinit" << "" << "Initialising";
    QTest::newRow("padded code") << "cinit" << "ru " << "Initialising";

    // An unknown key yields an empty string in every language, and keys are matched
    // case-sensitively, so "CINIT" and "Cinit" are unknown too.
    QTest::newRow("unknown en") << "nosuchkey" << "en" << "";
    QTest::newRow("unknown ru") << "nosuchkey" << "ru" << "";
    QTest::newRow("unknown ua") << "nosuchkey" << "ua" << "";
    QTest::newRow("empty key") << "" << "en" << "";
    QTest::newRow("key in capitals en") << "CINIT" << "en" << "";
    QTest::newRow("key in capitals ru") << "CINIT" << "ru" << "";
    QTest::newRow("key capitalised") << "Cinit" << "ua" << "";

    // Trailing "." and ":" belong to the key.
    QTest::newRow("key with dot") << "cdbconn." << "en" << "Connecting to database ...";
    QTest::newRow("key without its dot") << "cdbconn" << "en" << "";
    QTest::newRow("key with colon") << "lident:" << "en" << "Identifier:";
    QTest::newRow("key without its colon") << "lident" << "en" << "Identifier";
    QTest::newRow("lprint:") << "lprint:" << "en" << "Print:";
    QTest::newRow("lqsrch:") << "lqsrch:" << "en" << "Quick search:";

    // Blanks around texts are part of them.
    QTest::newRow("trailing blank") << "cdbpath" << "en" << "Default database file path - ";
    QTest::newRow("blanks both sides") << "ffctrl" << "en" << " Fields control ";
    QTest::newRow("trailing blank ru") << "cdbpath" << "ru" << u"Путь к стандартной базе данных - "_s;
    QTest::newRow("three trailing blanks") << "enotpres" << "ru" << u"!!! Следующие поля пустые:   "_s;
    QTest::newRow("leading blank") << "lmainpar" << "en" << " - minimal parameters";
    QTest::newRow("odd spelling kept") << "cdbmod2" << "en" << "Database structure modification succefully completed";

    // "lab15" has an empty English text; translationsAreComplete relies on this entry being the
    // exception.
    QTest::newRow("empty english") << "lab15" << "en" << "";
    // Line breaks inside texts are carriage returns, not "\n", and are compared as stored.
    QTest::newRow("multi-line") << "hobligflds" << "en"
                                << "The next fields are minimal (obligatory)\rbook parameters:\r - Title\r - Author"
                                   "\r - Year\r - Publisher\r - Genre";
    // Double quotes inside a text come back as plain characters.
    QTest::newRow("quotes inside") << "ldlterre" << "ua"
                                   << u"Помилка видалення! Ви повинні повернути книжку до бібліотеки\r"
                                      u"(видалитии із \"Відданих\") перед тим як видалити її!"_s;
    // clang-format on
}

void TestCatalogue::lookup()
{
    QFETCH(QString, key);
    QFETCH(QString, language);
    QFETCH(QString, expected);

    QCOMPARE(Catalogue::text(key, language), expected);
}

void TestCatalogue::keysAreUniqueAndComplete()
{
    // Order matters, so the list is read in full rather than as a set.
    const QStringList keys = Catalogue::keys();
    // The program's own keys end with "lqsrch:"; the sections of newer features follow.
    QCOMPARE(keys.indexOf("lqsrch:"), 306);
    // A set drops repeats, so one key listed twice makes the set one smaller than the list.
    QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
    QCOMPARE(keys.first(), "iprog");
}

void TestCatalogue::translationsAreComplete()
{
    for (const QString &key : Catalogue::keys()) {
        // A key with no English text is skipped here; its translations are checked by name below.
        if (Catalogue::text(key, "en").isEmpty())
            continue;
        QVERIFY2(!Catalogue::text(key, "ru").isEmpty(), qPrintable(key));
        QVERIFY2(!Catalogue::text(key, "ua").isEmpty(), qPrintable(key));
    }
    // The one entry with no English text still has its translations.
    QVERIFY(!Catalogue::text("lab15", "ru").isEmpty());
    QVERIFY(!Catalogue::text("lab15", "ua").isEmpty());
}

void TestCatalogue::programInformationIsTheSameInEveryLanguage()
{
    // Only the program name is checked literally; the other information keys must be non-empty and
    // identical in all three languages.
    QCOMPARE(Catalogue::text("iprog", "en"), "Bibliora");
    for (const char *key : {"iprog", "iver", "ibuild", "iplatf", "imore"}) {
        const QString en = Catalogue::text(QString::fromLatin1(key), "en");
        QVERIFY2(!en.isEmpty(), key);
        QCOMPARE(Catalogue::text(QString::fromLatin1(key), "ru"), en);
        QCOMPARE(Catalogue::text(QString::fromLatin1(key), "ua"), en);
    }
}

namespace
{

// Characters beyond ASCII that Windows-1251 can hold and that texts may reasonably use.
bool fitsWindows1251(QChar c)
{
    // Compared as a UTF-16 unit: a character outside the basic plane arrives as two surrogates,
    // and both fail every test below.
    const char16_t u = c.unicode();
    if (u < 0x80)
        return true;
    // The Cyrillic block is accepted as a range, less the four of its code points that the code
    // page lacks.
    if (u >= 0x0400 && u <= 0x045F && u != 0x0400 && u != 0x040D && u != 0x0450 && u != 0x045D)
        return true;
    // Built once, on the first call.
    static const QSet<char16_t> extra = {
        0x0490, 0x0491, // Ґ ґ
        0x00A0, 0x00A4, 0x00A6, 0x00A7, 0x00A9, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00B0, 0x00B1,
        0x00B5, 0x00B6, 0x00B7, 0x00BB, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D,
        0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2116, 0x2122,
    };
    // Anything else fails; U+2015, for example, is in none of the tests above.
    return extra.contains(u);
}

} // namespace

// A failure names key, language and code point in four lower-case hex digits, for example
// "cinit/ru: U+00e9".
void TestCatalogue::textsFitWindows1251()
{
    for (const QString &key : Catalogue::keys()) {
        for (const char *language : {"en", "ru", "ua"}) {
            const QString text = Catalogue::text(key, QString::fromLatin1(language));
            for (const QChar c : text) {
                QVERIFY2(fitsWindows1251(c), qPrintable(QStringLiteral("%1/%2: U+%3")
                                                            .arg(key, QString::fromLatin1(language))
                                                            .arg(c.unicode(), 4, 16, QLatin1Char('0'))));
            }
        }
    }
}

// Each column lists counts expected to get one form: column position 0, 1 or 2 is the form number
// pluralForm must return.
void TestCatalogue::pluralForms_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<qint64>>("one");
    QTest::addColumn<QList<qint64>>("few");
    QTest::addColumn<QList<qint64>>("many");
    // English has no "few": its second form is "other".
    QTest::newRow("en") << u"en"_s << QList<qint64>{1} << QList<qint64>{0, 2, 5, 11, 21, 101} << QList<qint64>{};
    // An unknown code follows the English rule.
    QTest::newRow("other code") << u"de"_s << QList<qint64>{1} << QList<qint64>{0, 21} << QList<qint64>{};
    // Russian and Ukrainian share one table. A last digit of 1 gives form 0 unless the last two
    // digits are 11, so 21 is "one" and 111 is "many". The last digits 2 to 4 give form 1 except
    // 12 to 14. Everything else gives form 2. -1 is expected to count as "one".
    const QList<qint64> one{1, 21, 31, 101, 1001, -1};
    const QList<qint64> few{2, 3, 4, 22, 24, 102, 1003};
    const QList<qint64> many{0, 5, 9, 10, 11, 12, 13, 14, 15, 20, 25, 111, 112, 114, 1000};
    QTest::newRow("ru") << u"ru"_s << one << few << many;
    QTest::newRow("ua") << u"ua"_s << one << few << many;
}

void TestCatalogue::pluralForms()
{
    QFETCH(QString, language);
    QFETCH(QList<qint64>, one);
    QFETCH(QList<qint64>, few);
    QFETCH(QList<qint64>, many);
    const QList<QList<qint64>> forms{one, few, many};
    for (int form = 0; form < forms.size(); ++form)
        for (const qint64 n : forms[form])
            QVERIFY2(Catalogue::pluralForm(language, n) == form, qPrintable(u"%1 -> %2"_s.arg(n).arg(form)));
}

// countText chooses the form by pluralForm and puts the count into "%1". For example, Russian 21
// is "one", giving "Просрочена 21 книга".
void TestCatalogue::countedTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("en one") << "loverdue" << "en" << qint64(1) << "1 book is overdue";
    QTest::newRow("en other") << "loverdue" << "en" << qint64(3) << "3 books are overdue";
    QTest::newRow("en 21") << "loverdue" << "en" << qint64(21) << "21 books are overdue";
    QTest::newRow("ru one") << "loverdue" << "ru" << qint64(21) << u"Просрочена 21 книга"_s;
    QTest::newRow("ru few") << "loverdue" << "ru" << qint64(3) << u"Просрочены 3 книги"_s;
    QTest::newRow("ru many") << "loverdue" << "ru" << qint64(11) << u"Просрочено 11 книг"_s;
    QTest::newRow("ua one") << "loverdue" << "ua" << qint64(1) << u"Прострочено 1 книжку"_s;
    QTest::newRow("ua few") << "loverdue" << "ua" << qint64(22) << u"Прострочено 22 книжки"_s;
    QTest::newRow("ua many") << "loverdue" << "ua" << qint64(5) << u"Прострочено 5 книжок"_s;
    QTest::newRow("rows read, one") << "lprnread" << "en" << qint64(1) << "Reading the list: 1 row ...";
    QTest::newRow("rows read, ru few") << "lprnread" << "ru" << qint64(1024) << u"Чтение списка: 1024 строки ..."_s;
    // Forms without "%1" come back as the bare word of the chosen form: 2 is "few" in Ukrainian,
    // giving "дні".
    QTest::newRow("no number in the text") << "ldays" << "ua" << qint64(2) << u"дні"_s;
    // The count is "%1"; a later placeholder is left for the caller.
    QTest::newRow("name after the count") << "cconvtable" << "ua" << qint64(5) << u"%2: скопійовано 5 рядків"_s;
    QTest::newRow("batch stored, one") << "cbatchstored" << "en" << qint64(1) << "Batch entry: 1 book stored.";
    // Counted and plain keys are separate: neither an unknown key nor a plain key such as "cinit"
    // yields a counted text.
    QTest::newRow("unknown key") << "nosuchkey" << "en" << qint64(1) << "";
    QTest::newRow("plain key") << "cinit" << "en" << qint64(1) << "";
    // clang-format on
}

void TestCatalogue::countedTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, language);
    QFETCH(qint64, count);
    QFETCH(QString, expected);
    QCOMPARE(Catalogue::countText(key, language, count), expected);
}

void TestCatalogue::countedTextsAreComplete()
{
    // Counted keys must be non-empty, unique and disjoint from the plain keys.
    const QStringList plain = Catalogue::keys();
    const QStringList counted = Catalogue::countedKeys();
    QVERIFY(!counted.isEmpty());
    QCOMPARE(QSet<QString>(counted.cbegin(), counted.cend()).size(), counted.size());
    for (const QString &key : counted) {
        QVERIFY2(!plain.contains(key), qPrintable(key));
        // Every form of a key holds the number, or none does (a word beside a number shown apart).
        const bool withNumber = Catalogue::countForms(key, "en").first().contains(u"%1"_s);
        // English has two forms (one, other), Russian and Ukrainian three, matching the form
        // numbers pluralForm returns for each.
        for (const auto &[language, forms] : {std::pair{"en", 2}, std::pair{"ru", 3}, std::pair{"ua", 3}}) {
            const QStringList texts = Catalogue::countForms(key, QString::fromLatin1(language));
            QCOMPARE(texts.size(), forms);
            for (const QString &text : texts) {
                QVERIFY2(!text.isEmpty(), qPrintable(key));
                QVERIFY2(text.contains(u"%1"_s) == withNumber, qPrintable(key + u'/' + text));
                for (const QChar c : text)
                    QVERIFY2(fitsWindows1251(c), qPrintable(key + u'/' + text));
            }
        }
    }
}

// No QApplication is created; the catalogue is queried without one.
QTEST_APPLESS_MAIN(TestCatalogue)

#include "tst_catalogue.moc"
