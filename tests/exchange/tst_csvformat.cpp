/*
 * Exercises CSV writing and reading, then the import planning built on them. Csv::field and
 * Csv::record quote values; Csv::parse reads text, and Csv::Splitter reads raw bytes fed in pieces
 * of any size into RawRecords whose fields decodeFields turns into strings. Per-record checks
 * cover text kind, control bytes, the field-length cut, binary detection, encoding and delimiter
 * detection, and the spreadsheet formula guard. BookColumns maps header names to book fields.
 * BookImport::plan turns records into stored rows, blank-row and cut counts, or rejections that
 * report lists by line. Each _data slot feeds the slot of the same name.
 */
#include "BookColumns.h"
#include "BookImport.h"
#include "CsvFormat.h"
#include "SettingsList.h"
#include "TextCodec.h"

#include <QtTest>

namespace
{

// Records as "line:field|field" for compact comparison.
QStringList shown(const Csv::Parsed &parsed)
{
    QStringList out;
    for (const Csv::Record &r : parsed.records)
        out << QString::number(r.line) + QLatin1Char(':') + r.fields.join(QLatin1Char('|'));
    return out;
}

// Builds a plan input record that remembers the source line it came from, so that rejections and
// plan.lines can name it.
Csv::Record row(int line, const QStringList &fields)
{
    return {line, fields};
}

// A mapping indexed by book field whose value is the record column, so field i is read from column
// i for all ten fields.
const QList<int> kInOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// The storability check passed to plan; a value it refuses rejects the row as Unencodable.
bool win1251(QStringView text)
{
    return Win1251::canEncode(text);
}

} // namespace

class TestCsvFormat : public QObject
{
    Q_OBJECT
private slots:
    void field_data();
    void field();
    void parse_data();
    void parse();
    void writtenRecordsReadBack();
    void encoding_data();
    void encoding();
    void recordsDisagreeingWithTheFileAreKnown_data();
    void recordsDisagreeingWithTheFileAreKnown();
    void longFieldKeptBounded();
    void binaryFilesAreTold_data();
    void binaryFilesAreTold();
    void spreadsheetGuard_data();
    void spreadsheetGuard();
    void delimiter_data();
    void delimiter();
    void headers_data();
    void headers();
    void firstMatchingColumnWins();
    void plan_data();
    void plan();
    void isbnReadAsTheAddWindowReadsIt_data();
    void isbnReadAsTheAddWindowReadsIt();
    void planSkipsBlankRowsAndCountsCuts();
    void emptyObligatoryFieldsFilledWhenAsked();
    void reportNamesEveryRejectedLine();
};

// A value is quoted when it holds a comma, a double quote, CR or LF, and inner quotes are doubled;
// a semicolon needs no quotes because the written delimiter is a comma.
void TestCsvFormat::field_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Dune"
                           << "Dune";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "Tolstoy, Leo"
                           << "\"Tolstoy, Leo\"";
    QTest::newRow("quote") << "The \"Idiot\""
                           << "\"The \"\"Idiot\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
    QTest::newRow("semicolon stays bare") << "a;b"
                                          << "a;b";
}

// record joins the written fields with commas and ends with CRLF, so Dune gives "Dune,x\r\n".
void TestCsvFormat::field()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(Csv::field(value), written);
    QCOMPARE(Csv::record({value, QStringLiteral("x")}), written + QStringLiteral(",x\r\n"));
}

// Each record's number is the line it starts on; unclosedQuoteLine is 0 when every quote closes,
// otherwise the start line of the record left open.
void TestCsvFormat::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<int>("unclosedQuoteLine");
    QTest::newRow("crlf") << "a,b\r\nc,d\r\n"
                          << "," << QStringList{"1:a|b", "2:c|d"} << 0;
    QTest::newRow("lf and no last break") << "a,b\nc,d"
                                          << "," << QStringList{"1:a|b", "2:c|d"} << 0;
    QTest::newRow("quoted delimiter and quote") << "\"x, \"\"y\"\"\",z\n"
                                                << "," << QStringList{"1:x, \"y\"|z"} << 0;
    QTest::newRow("line break inside quotes") << "t,\"one\r\ntwo\"\r\nnext,x\r\n"
                                              << "," << QStringList{"1:t|one\r\ntwo", "3:next|x"} << 0;
    QTest::newRow("blank lines give no record") << "a\n\n\nb\n"
                                                << "," << QStringList{"1:a", "4:b"} << 0;
    // Two commas give three empty fields, and a lone pair of quotes gives one empty field, which
    // is unlike a blank line.
    QTest::newRow("empty fields kept") << ",,\n\"\"\n"
                                       << "," << QStringList{"1:||", "2:"} << 0;
    QTest::newRow("semicolon") << "a;\"b;c\"\n"
                               << ";" << QStringList{"1:a|b;c"} << 0;
    // An unclosed quote takes the rest of the text, final line feed included, into its field.
    QTest::newRow("unclosed quote") << "a\nb,\"open\nc\n"
                                    << "," << QStringList{"1:a", "2:b|open\nc\n"} << 2;
}

// The same text is checked twice: parsed whole, and split byte by byte through the Splitter and
// decoded as UTF-8. Both must give the same records and the same unclosed-quote line.
void TestCsvFormat::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, records);
    QFETCH(int, unclosedQuoteLine);
    const Csv::Parsed parsed = Csv::parse(text, delimiter.at(0));
    QCOMPARE(shown(parsed), records);
    QCOMPARE(parsed.unclosedQuoteLine, unclosedQuoteLine);

    // A file is read in pieces: a piece may end anywhere, even between CR and LF or two quotes.
    const QByteArray bytes = text.toUtf8();
    // The Splitter works on bytes, so the delimiter is a char. feed appends each completed record
    // to raw, and finish flushes a last record that has no line break.
    Csv::Splitter splitter(delimiter.at(0).toLatin1());
    QList<Csv::RawRecord> raw;
    for (const char c : bytes)
        splitter.feed(&c, 1, raw);
    splitter.finish(raw);
    Csv::Parsed pieces;
    for (const Csv::RawRecord &r : raw)
        pieces.records.append({r.line, Csv::decodeFields(r, Csv::Encoding::Utf8)});
    QCOMPARE(shown(pieces), records);
    QCOMPARE(splitter.unclosedQuoteLine(), unclosedQuoteLine);
}

// Whatever record writes, parse must read back field for field, including commas, doubled quotes,
// a CRLF inside a field and SQL-like text.
void TestCsvFormat::writtenRecordsReadBack()
{
    const QList<QStringList> rows = {{"ID", "TITLE", "DESCRIPTION"},
                                     {"1", "Война и мир", "Том 1, \"Часть\" 1\r\nвторая строка"},
                                     {"2", "", "'; DROP TABLE book; --"}};
    QString text;
    for (const QStringList &r : rows)
        text += Csv::record(r);
    const Csv::Parsed parsed = Csv::parse(text, Csv::detectDelimiter(text));
    QCOMPARE(parsed.records.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(parsed.records.at(i).fields, rows.at(i));
    QCOMPARE(parsed.records.at(2).line, 4);
}

// detectEncoding reports plain ASCII as Utf8 and a file starting with a byte order mark as
// Utf8Bom.
void TestCsvFormat::encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    const QString cyrillic = QStringLiteral("Автор,Рік");
    QTest::newRow("utf-8 with bom") << Csv::byteOrderMark() + cyrillic.toUtf8() << int(Csv::Encoding::Utf8Bom)
                                    << cyrillic;
    QTest::newRow("utf-8") << cyrillic.toUtf8() << int(Csv::Encoding::Utf8) << cyrillic;
    QTest::newRow("windows-1251") << Win1251::encode(cyrillic) << int(Csv::Encoding::Windows1251) << cyrillic;
    QTest::newRow("ascii") << QByteArray("Title,Author") << int(Csv::Encoding::Utf8) << "Title,Author";
    // One line a spreadsheet in another code page added does not turn the whole file into 1251.
    const QByteArray mixed = QStringLiteral("Кобзар,Шевченко\n").toUtf8() + Win1251::encode(QStringLiteral("Кобзар,Х\n")) +
                             QStringLiteral("Енеїда,Котляревський\n").toUtf8();
    // Two UTF-8 lines outweigh one Windows-1251 line, and the whole file is still decoded as
    // UTF-8.
    QTest::newRow("utf-8 with one 1251 line") << mixed << int(Csv::Encoding::Utf8) << QString::fromUtf8(mixed);
    // Here two 1251 lines outweigh one UTF-8 line, so the whole file, that line included, is
    // decoded as 1251.
    const QByteArray mostly1251 = Win1251::encode(QStringLiteral("Кобзар\nЕнеїда\n")) + QByteArray("Ї\n");
    QTest::newRow("1251 with one utf-8 line") << mostly1251 << int(Csv::Encoding::Windows1251)
                                              << Win1251::decode(mostly1251);
}

// Each raw record gets a control flag, which a NUL sets and a tab does not, and a text kind of
// Ascii, Utf8 or Other; an overlong UTF-8 sequence counts as Other.
void TestCsvFormat::recordsDisagreeingWithTheFileAreKnown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("kind");
    QTest::newRow("ascii") << QByteArray("Dune,1965") << false << int(Csv::TextKind::Ascii);
    QTest::newRow("utf-8") << QStringLiteral("Кобзар,Їжак").toUtf8() << false << int(Csv::TextKind::Utf8);
    QTest::newRow("1251") << Win1251::encode(QStringLiteral("Кобзар")) << false << int(Csv::TextKind::Other);
    QTest::newRow("overlong utf-8 is not utf-8") << QByteArray("\xC0\xAF") << false << int(Csv::TextKind::Other);
    QTest::newRow("nul byte") << QByteArray("Du\0ne,1965", 10) << true << int(Csv::TextKind::Ascii);
    QTest::newRow("tab is no control") << QByteArray("a\tb") << false << int(Csv::TextKind::Ascii);
}

void TestCsvFormat::recordsDisagreeingWithTheFileAreKnown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, control);
    QFETCH(int, kind);
    Csv::Splitter splitter(',');
    QList<Csv::RawRecord> raw;
    splitter.feed(bytes.constData(), bytes.size(), raw);
    splitter.finish(raw);
    QCOMPARE(raw.size(), 1);
    QCOMPARE(raw.at(0).control, control);
    QCOMPARE(int(Csv::textKind(raw.at(0))), kind);
    // A UTF-8 file accepts Ascii and Utf8 records, while a 1251 file accepts Ascii and Other, so a
    // record whose kind disagrees with the file's encoding can be singled out.
    QCOMPARE(Csv::agrees(Csv::textKind(raw.at(0)), Csv::Encoding::Utf8), kind != int(Csv::TextKind::Other));
    QCOMPARE(Csv::agrees(Csv::textKind(raw.at(0)), Csv::Encoding::Windows1251), kind != int(Csv::TextKind::Utf8));
}

void TestCsvFormat::longFieldKeptBounded()
{
    // A 1 MB cell of Cyrillic: only its start is kept, and it still reads as UTF-8.
    const QByteArray bytes = "T,\"" + QStringLiteral("Ж").repeated(500000).toUtf8() + "\"\nnext,x\n";
    Csv::Splitter splitter(',');
    QList<Csv::RawRecord> raw;
    for (qsizetype i = 0; i < bytes.size(); i += 4099)
        splitter.feed(bytes.constData() + i, qMin<qsizetype>(4099, bytes.size() - i), raw);
    splitter.finish(raw);
    QCOMPARE(raw.size(), 2);
    QVERIFY(raw.at(0).cut);
    QCOMPARE(raw.at(0).fields.at(1).size(), Csv::kFieldLimit);
    QCOMPARE(int(Csv::textKind(raw.at(0))), int(Csv::TextKind::Utf8));
    const QString kept = Csv::decodeFields(raw.at(0), Csv::Encoding::Utf8).at(1);
    QCOMPARE(kept, QStringLiteral("Ж").repeated(Csv::kFieldLimit / 2));
    QCOMPARE(raw.at(1).line, 2);
}

// One NUL row among five does not make a file binary, a NUL in the first record does, and empty
// input is not binary.
void TestCsvFormat::binaryFilesAreTold_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("binary");
    QTest::newRow("csv") << QByteArray("Title,Author\nA,B\nC,D\n") << false;
    QTest::newRow("csv with one nul row") << QByteArray("Title,Author\nA,B\nC\0,D\nE,F\nG,H\n", 30) << false;
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\n\x08\x06\0\0\0\x1f\xf3\xff" "a", 34)
                         << true;
    QTest::newRow("nul in the header") << QByteArray("PK\x03\x04\x14\0\x06\0,x\nA,B\n", 15) << true;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestCsvFormat::binaryFilesAreTold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, binary);
    Csv::Splitter splitter(',');
    QList<Csv::RawRecord> raw;
    splitter.feed(bytes.constData(), bytes.size(), raw);
    splitter.finish(raw);
    QCOMPARE(Csv::looksBinary(raw), binary);
}

// A value starting with =, +, -, @, tab or CR gets a leading apostrophe. A value already starting
// with an apostrophe before such a character gets one more, so reading strips exactly one;
// 'quoted' is left alone because q starts nothing.
void TestCsvFormat::spreadsheetGuard_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("formula") << "=HYPERLINK(\"http://x\")" << "'=HYPERLINK(\"http://x\")";
    QTest::newRow("dde") << "=cmd|' /C calc'!A0" << "'=cmd|' /C calc'!A0";
    QTest::newRow("plus") << "+1" << "'+1";
    QTest::newRow("minus") << "-5" << "'-5";
    QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("tab") << "\tx" << "'\tx";
    QTest::newRow("cr") << "\rx" << "'\rx";
    QTest::newRow("already guarded") << "'=1" << "''=1";
    QTest::newRow("quote alone") << "'quoted'" << "'quoted'";
    QTest::newRow("inside") << "a=b" << "a=b";
    QTest::newRow("empty") << "" << "";
}

// Guarding and unguarding must round-trip for every row.
void TestCsvFormat::spreadsheetGuard()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(Csv::spreadsheetSafe(value), written);
    QCOMPARE(Csv::fromSpreadsheetSafe(written), value);
}

void TestCsvFormat::encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, text);
    const Csv::Encoding detected = Csv::detectEncoding(bytes);
    QCOMPARE(int(detected), encoding);
    QCOMPARE(Csv::decode(bytes, detected), text);
}

// Two commas on line one win over the single semicolon after them, and the reverse holds in the
// semicolon row. Commas inside quotes are not counted, and a single column falls back to a comma.
void TestCsvFormat::delimiter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::newRow("comma") << "Title,Author,Year\n1;2"
                           << ",";
    QTest::newRow("semicolon") << "Название;Автор;Год\na,b"
                               << ";";
    QTest::newRow("tab") << "Title\tAuthor\n"
                         << "\t";
    QTest::newRow("quoted commas do not count") << "\"a,b,c\";d;e\n"
                                                << ";";
    QTest::newRow("one column") << "Title\nDune\n"
                                << ",";
}

void TestCsvFormat::delimiter()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QCOMPARE(Csv::detectDelimiter(text), delimiter.at(0));
}

// Matching ignores case, surrounding blanks and snake case, and knows English, Russian and
// Ukrainian names; ID and unknown headers give -1.
void TestCsvFormat::headers_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("field");
    using namespace BookColumns;
    QTest::newRow("own export") << "IYEAR" << int(Year);
    QTest::newRow("own class") << "CLAS" << int(Clas);
    QTest::newRow("Title") << "Title" << int(Title);
    QTest::newRow("Year Published") << "Year Published" << int(Year);
    QTest::newRow("Original Publication Year") << "Original Publication Year" << int(Year);
    QTest::newRow("snake case") << "year_published" << int(Year);
    QTest::newRow("Author l-f") << "Author l-f" << int(Author);
    QTest::newRow("Series") << " Series " << int(Seria);
    QTest::newRow("Subjects") << "Subjects" << int(Genre);
    QTest::newRow("Notes") << "Notes" << int(Description);
    QTest::newRow("ru title") << "Название" << int(Title);
    QTest::newRow("ru year") << "Год издания" << int(Year);
    QTest::newRow("ru publisher") << "ИЗДАТЕЛЬСТВО" << int(Publisher);
    QTest::newRow("ua year") << "Рік видання" << int(Year);
    QTest::newRow("ua genre") << "Жанр" << int(Genre);
    QTest::newRow("ua place") << "Місце видання" << int(Place);
    QTest::newRow("ISBN") << "ISBN" << int(Isbn);
    QTest::newRow("ISBN13") << "ISBN13" << int(Isbn);
    QTest::newRow("isbn") << "isbn" << int(Isbn);
    QTest::newRow("ISBN-10") << "ISBN-10" << int(Isbn);
    QTest::newRow("Id is never imported") << "ID" << -1;
    QTest::newRow("My Rating") << "My Rating" << -1;
}

void TestCsvFormat::headers()
{
    QFETCH(QString, header);
    QFETCH(int, field);
    QCOMPARE(BookColumns::matchHeader(header), field);
}

// Indexed by book field with column values: Title is column 1, Author column 2, Year column 6,
// Publisher column 5 and Genre column 7. Authors in column 4 is passed over because Author already
// matched column 2.
void TestCsvFormat::firstMatchingColumnWins()
{
    const QList<int> mapping = BookColumns::autoMapping(
        {"Book Id", "Title", "Author", "Additional Authors", "Authors", "Publisher", "Year Published", "Genre"});
    QCOMPARE(mapping, QList<int>({1, 2, 6, -1, 5, -1, 7, -1, -1, -1}));
}

void TestCsvFormat::plan_data()
{
    QTest::addColumn<QStringList>("fields");
    // Values are compared as a list, and the null/empty distinction is checked separately in plan.
    QTest::addColumn<QStringList>("values"); // what is stored; empty when rejected
    QTest::addColumn<int>("problem");        // -1 when accepted
    QTest::addColumn<QStringList>("keys");   // fields named by the rejection
    using P = BookImport::Problem;
    QTest::newRow("obligatory only") << QStringList{"Dune", "Herbert", "1965", "", "Chilton", "", "SF", "", ""}
                                     << QStringList{"Dune", "Herbert", "1965", {}, "Chilton", {}, "SF", {}, {}}
                                     << -1 << QStringList{};
    // The year is read as a number, so 0099 is stored as 99, while apostrophes in text are kept.
    QTest::newRow("all fields, quotes kept as typed")
        << QStringList{"O'Brien's", "A", "0099", "S", "P", "Kyiv", "G", "it's", "C"}
        << QStringList{"O'Brien's", "A", "99", "S", "P", "Kyiv", "G", "it's", "C"} << -1 << QStringList{};
    QTest::newRow("blanks around values trimmed")
        << QStringList{" T ", "A ", " 2001", "", "P", "", "G", "", ""}
        << QStringList{"T", "A", "2001", {}, "P", {}, "G", {}, {}} << -1 << QStringList{};
    // Only an apostrophe that the guard would have added is removed: ''@s becomes '@s and 'plain
    // stays.
    QTest::newRow("spreadsheet guard removed once")
        << QStringList{"'=1+1", "'-A", "2001", "''@s", "P", "'plain", "G", "'+x", ""}
        << QStringList{"=1+1", "-A", "2001", "'@s", "P", "'plain", "G", "+x", {}} << -1 << QStringList{};
    QTest::newRow("missing title and year") << QStringList{"", "A", "", "", "P", "", "G", "", ""} << QStringList{}
                                            << int(P::MissingFields) << QStringList{"ltitle", "lyear"};
    // Fields beyond a short row count as empty; series and place are optional, so only publisher
    // and genre are named.
    QTest::newRow("short row misses its last fields")
        << QStringList{"T", "A", "2001"} << QStringList{} << int(P::MissingFields) << QStringList{"lpub", "lgenre"};
    QTest::newRow("year not a number") << QStringList{"T", "A", "circa 1900", "", "P", "", "G", "", ""}
                                       << QStringList{} << int(P::BadYear) << QStringList{"lyear"};
    // Only the genre is named, so the ninth field with the euro sign passes the Windows-1251
    // check.
    QTest::newRow("text Windows-1251 cannot hold") << QStringList{"T", "A", "2001", "", "P", "", "俳句", "", "€ ok"}
                                                   << QStringList{} << int(P::Unencodable) << QStringList{"lgenre"};
}

void TestCsvFormat::plan()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, values);
    QFETCH(int, problem);
    QFETCH(QStringList, keys);
    const BookImport::Plan plan = BookImport::plan({row(7, fields)}, kInOrder, {}, win1251);
    if (problem < 0) {
        QCOMPARE(plan.rows.size(), 1);
        const QList<QString> parameters = BookImport::parameters(plan.rows.at(0));
        QCOMPARE(QStringList(parameters), values);
        for (int i = 0; i < values.size(); ++i) // NULL, not an empty text, for a field left empty
            QCOMPARE(parameters.at(i).isNull(), values.at(i).isNull());
        QCOMPARE(plan.lines, QList<int>{7});
        QVERIFY(plan.rejected.isEmpty());
    } else {
        QVERIFY(plan.rows.isEmpty());
        QCOMPARE(plan.rejected.size(), 1);
        QCOMPARE(plan.rejected.at(0).line, 7);
        QCOMPARE(int(plan.rejected.at(0).problem), problem);
        QCOMPARE(plan.rejected.at(0).labelKeys, keys);
    }
}

void TestCsvFormat::isbnReadAsTheAddWindowReadsIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // the ISBN-13 kept with the book
    QTest::addColumn<QString>("rejected"); // the report's line when the row is turned away
    QTest::newRow("ISBN-13") << "9780140449136" << "9780140449136" << QString();
    QTest::newRow("ISBN-10 with hyphens") << "0-14-044913-2" << "9780140449136" << QString();
    // Blanks are dropped, a small x is accepted, and an ISBN-10 is stored as its ISBN-13: 978, the
    // first nine digits, then a new check digit.
    QTest::newRow("blanks, a small x") << " 0 8044 2957x " << "9780804429573" << QString();
    QTest::newRow("none") << "" << "" << QString();
    QTest::newRow("wrong check digit")
        << "9780140449137" << "" << "Line 7: ISBN: Wrong check digit: the ISBN is mistyped.";
    QTest::newRow("not an ISBN") << "n/a" << "" << "Line 7: ISBN: This is not an ISBN.";
    QTest::newRow("too short") << "12345" << "" << "Line 7: ISBN: An ISBN has 10 or 13 digits.";
}

// The ISBN column is checked as the add window checks a typed ISBN; a wrong one turns the row
// away with its line rather than store the book without it.
void TestCsvFormat::isbnReadAsTheAddWindowReadsIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, rejected);
    // English is set so the report's lines match the expected texts.
    settingsList().setValue(QStringLiteral("Language"), QStringLiteral("en"));
    const BookImport::Plan plan =
        BookImport::plan({row(7, {"T", "A", "2001", "", "P", "", "G", "", "", typed})}, kInOrder, {}, win1251);
    if (rejected.isEmpty()) {
        QCOMPARE(plan.rows.size(), 1);
        QCOMPARE(plan.rows.at(0).at(BookColumns::Isbn), stored);
        // The ISBN is one of the query parameters, so their number equals kBookFieldCount.
        QCOMPARE(BookImport::parameters(plan.rows.at(0)).size(), BookColumns::kBookFieldCount);
    } else {
        QVERIFY(plan.rows.isEmpty());
        // The second argument is the number of books reported as imported; the last report line is
        // this row's rejection.
        QCOMPARE(BookImport::report(plan, 0).last(), rejected);
    }
}

void TestCsvFormat::planSkipsBlankRowsAndCountsCuts()
{
    // Columns of the file: ISBN, Title, Author, Year, Publisher, Genre; the ISBN is not imported.
    const QList<int> mapping = {1, 2, 3, -1, 4, -1, 5, -1, -1};
    const QString longTitle(70, QLatin1Char('x'));
    const BookImport::Plan plan =
        BookImport::plan({row(2, {"978", longTitle, "A", "2001", "P", "G"}), row(3, {"979", "", " ", "", "", ""}),
                          row(4, {"980", "T", "A", "2001", "P", QString(30, QLatin1Char('g'))})},
                         mapping, {}, win1251);
    QCOMPARE(plan.rows.size(), 2);
    QCOMPARE(plan.rows.at(0).at(BookColumns::Title), QString(65, QLatin1Char('x')));
    QCOMPARE(plan.rows.at(1).at(BookColumns::Genre), QString(25, QLatin1Char('g')));
    QCOMPARE(plan.lines, QList<int>({2, 4}));
    QCOMPARE(plan.cutValues, 2);
    QCOMPARE(plan.blankRows, 1); // the row with only an ISBN holds nothing to import
    QVERIFY(plan.rejected.isEmpty());
}

// Empty title gets unknownWord, and empty author, publisher and genre get noneWord. An empty year
// becomes 0000, and the four-field row is padded to all ten fields.
void TestCsvFormat::emptyObligatoryFieldsFilledWhenAsked()
{
    BookImport::Options options;
    options.fillEmpty = true;
    options.unknownWord = QStringLiteral("Unknown");
    options.noneWord = QStringLiteral("None");
    const BookImport::Plan plan = BookImport::plan({row(2, {"", "", "", "S"})}, kInOrder, options, win1251);
    QCOMPARE(plan.rows,
             QList<QStringList>{QStringList({"Unknown", "None", "0000", "S", "None", "", "None", "", "", ""})});
}

// The report starts with the imported, cut and rejected counts, then has one line per rejected row
// in line order. Row 2 has a year that is not a number, and row 3 lacks a title and a publisher.
void TestCsvFormat::reportNamesEveryRejectedLine()
{
    settingsList().setValue(QStringLiteral("Language"), QStringLiteral("en"));
    BookImport::Plan plan =
        BookImport::plan({row(2, {"T", "A", "x", "", "P", "", "G"}), row(3, {"", "A", "2001", "", "", "", "G"}),
                          row(5, {"T", "A", "2001", "", "P", "", "G"})},
                         kInOrder, {}, win1251);
    QCOMPARE(BookImport::report(plan, 1),
             QStringList({"Books imported: 1", "Values cut to the column width: 0", "Rows rejected: 2",
                          "Line 2: the year is not a number", "Line 3: empty obligatory fields: Title, Publisher"}));
}

QTEST_GUILESS_MAIN(TestCsvFormat)
#include "tst_csvformat.moc"
