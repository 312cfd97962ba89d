/*
 * Reads an import file in two passes without holding it whole in memory. readHead samples the
 * start of the file for the preview. run first scans the whole file to settle its encoding and
 * whether it is text at all. It then rewinds, decodes and checks each row with BookImport::check,
 * compares it with the library, and inserts it inside one batch on the default transaction. The
 * batch is committed only when the loop ends without a stop, an engine error or a duplicate under
 * Ask. Progress spans twice the file size, and the first pass covers the first half.
 */
#include "BookImportBatch.h"

#include "FbDatabase.h"
#include "FbError.h"
#include "FbPrepared.h"
#include "FbTransaction.h"
#include "FileError.h"
#include "IsbnStore.h"
#include "LangStr.h"
#include "LibraryMatch.h"

#include <QFile>

#include <memory>

namespace
{

constexpr int kBinaryHead = 64;        // records looked at to tell a binary file
constexpr qint64 kDelimiterHead = 65536;
constexpr int kStep = 512;             // records between progress reports and stop checks

void openFile(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
}

char delimiterOf(QFile &file)
{
    // peek leaves the read position where it is, so the Reader built next starts at the first
    // byte. Latin-1 maps each byte to one character, so a single-byte delimiter can be found.
    const QByteArray head = file.peek(kDelimiterHead);
    return static_cast<char>(Csv::detectDelimiter(QString::fromLatin1(head)).unicode());
}

// The first pass: the encoding all records vote for, and whether the file is text at all.
Csv::Encoding voteEncoding(QFile &file, char delimiter, bool *binary, const BookImportBatch::Progress &progress,
                           const BookImportBatch::StopCheck &stop, qint64 total)
{
    Csv::Reader reader(file, delimiter);
    QList<Csv::RawRecord> head;
    Csv::RawRecord record;
    bool first = true;
    Csv::EncodingVote vote;
    for (int n = 1; reader.next(record); ++n) {
        if (first) {
            // The reader knows the byte order mark only once it has read something, so the vote is
            // set up at the first record.
            vote = Csv::EncodingVote(reader.bom());
            first = false;
        }
        vote.add(Csv::textKind(record));
        if (head.size() < kBinaryHead)
            head << record;
        if (n % kStep == 0) {
            // A stop returns the verdict reached so far and leaves *binary untouched.
            if (stop && stop())
                return vote.verdict();
            if (progress)
                progress(reader.bytesRead(), total);
        }
    }
    *binary = Csv::looksBinary(head);
    return vote.verdict();
}

} // namespace

BookImportBatch::Head BookImportBatch::readHead(const QString &path, int records)
{
    QFile file(path);
    openFile(file);
    Head head;
    const char delimiter = delimiterOf(file);
    head.delimiter = QLatin1Char(delimiter);
    Csv::Reader reader(file, delimiter);
    QList<Csv::RawRecord> raw;
    Csv::RawRecord record;
    // At least kBinaryHead records are read for the binary and encoding checks, even when fewer
    // are shown: records=10 reads 64 and decodes 10.
    while (raw.size() < qMax(records, kBinaryHead) && reader.next(record))
        raw << record;
    head.binary = Csv::looksBinary(raw);
    Csv::EncodingVote vote(reader.bom());
    for (const Csv::RawRecord &r : raw)
        vote.add(Csv::textKind(r));
    head.encoding = vote.verdict();
    for (int i = 0; i < raw.size() && i < records; ++i)
        head.records.append({raw.at(i).line, Csv::decodeFields(raw.at(i), head.encoding)});
    return head;
}

BookImportBatch::Outcome BookImportBatch::run(FbDatabase *database, const Request &request,
                                              const Progress &progress, const StopCheck &stop)
{
    Outcome outcome;
    QFile file(request.path);
    openFile(file);
    // Each pass counts every byte once, so the first pass reports up to file.size() and the second
    // goes on from there to total.
    const qint64 total = 2 * file.size();
    const char delimiter = delimiterOf(file);
    outcome.encoding = voteEncoding(file, delimiter, &outcome.binary, progress, stop, total);
    if (stop && stop()) {
        outcome.cancelled = true;
        return outcome;
    }
    if (outcome.binary)
        return outcome;
    // The first pass read to the end; without rewinding, the second pass would find no rows.
    file.seek(0);

    if (!database->connected())
        database->open(); // the connection's character set decides what text it can carry
    const ConnectionCharset charset = database->charset();
    // Captures charset by reference; it lives until run returns.
    const auto encodable = [&charset](QStringView text) { return charset.firstUnencodable(text) < 0; };
    FbTransaction *transaction = database->defaultTransaction();
    FbBatch batch(transaction);
    FbPrepared insert(database, BookImport::insertStatement());
    std::unique_ptr<FbPrepared> storeIsbn;
    LibraryMatch library(*database);

    Csv::Reader reader(file, delimiter);
    Csv::RawRecord raw;
    // The header row is read and dropped, so n counts data rows only.
    reader.next(raw); // the header
    int stored = 0;
    for (int n = 1; reader.next(raw); ++n) {
        // A connection closed meanwhile has dropped the batch: going on would store the rest alone.
        if (n % kStep == 0) {
            // Returning here leaves the batch uncommitted, so nothing from this run is kept.
            if ((stop && stop()) || !transaction->inBatch()) {
                outcome.cancelled = true;
                return outcome;
            }
            if (progress)
                progress(total / 2 + reader.bytesRead(), total);
        }
        if (raw.control) {
            outcome.tally.reject({raw.line, BookImport::Problem::ControlCharacter, {}});
            continue;
        }
        // A row whose bytes disagree with the encoding chosen for the whole file is refused rather
        // than decoded wrongly.
        if (!Csv::agrees(Csv::textKind(raw), outcome.encoding)) {
            outcome.tally.reject({raw.line, BookImport::Problem::WrongEncoding, {}});
            continue;
        }
        const Csv::Record record{raw.line, Csv::decodeFields(raw, outcome.encoding)};
        const auto values = BookImport::check(record, request.mapping, request.options, encodable, outcome.tally);
        if (!values)
            continue;
        if (const std::optional<LibraryMatch::Book> like = library.find(*values)) {
            if (outcome.duplicates.size() < BookImport::Tally::kListed)
                outcome.duplicates << Duplicate{raw.line, values->at(BookColumns::Title), like->id, like->title};
            ++outcome.duplicateCount;
            // Under Skip and Ask a duplicate is never inserted; under Add it falls through to the
            // insert.
            if (request.duplicates != Duplicates::Add)
                continue;
        }
        // Once the user is to be asked nothing will be kept: the rest is only checked.
        if (outcome.duplicateCount > 0 && request.duplicates == Duplicates::Ask)
            continue;
        try {
            insert.execute(BookImport::parameters(*values));
            const QString isbn = values->at(BookColumns::Isbn);
            if (!isbn.isEmpty()) {
                // Stored as the add window stores a typed one; prepared on the first row that has one.
                if (!storeIsbn)
                    storeIsbn = std::make_unique<FbPrepared>(database, QLatin1String(IsbnStore::kStoreNewestSql));
                storeIsbn->execute({isbn, QStringLiteral("")});
            }
        } catch (const FbError &e) {
            // An engine error ends the run at once with the line of the row. The batch is never
            // committed, and stored stays 0.
            outcome.failedLine = raw.line;
            outcome.error = e.message();
            return outcome;
        }
        ++stored;
    }
    outcome.unclosedQuoteLine = reader.unclosedQuoteLine();
    // Rows before the first duplicate were already inserted; returning without a commit drops them
    // as well.
    if (outcome.duplicateCount > 0 && request.duplicates == Duplicates::Ask) {
        outcome.askDuplicates = true;
        return outcome; // the batch is undone
    }
    batch.commit();
    outcome.stored = stored;
    // Completion is reported only after the commit has gone through.
    if (progress)
        progress(total, total);
    return outcome;
}

QStringList BookImportBatch::duplicateReport(const Outcome &outcome, Duplicates policy)
{
    if (outcome.duplicateCount == 0)
        return {};
    // Ask's heading also serves any policy other than Skip and Add.
    const char *const heading = policy == Duplicates::Skip  ? "cimpdupleft"
                                : policy == Duplicates::Add ? "cimpdupadded"
                                                            : "cimpdupfound";
    QStringList lines{LangStr(QLatin1String(heading)) + QLatin1Char(' ') + QString::number(outcome.duplicateCount)};
    for (const Duplicate &d : outcome.duplicates)
        lines << LangStr(QStringLiteral("cimpline")) + QLatin1Char(' ') + QString::number(d.line) +
                     QLatin1String(": ") + LangStr(QStringLiteral("cimpduplike")).arg(d.title, d.bookId, d.bookTitle);
    // As in BookImport::report, only kListed duplicates are kept, so the rest are given as a
    // count.
    if (outcome.duplicateCount > outcome.duplicates.size())
        lines << LangStr(QStringLiteral("cimpmore")) + QLatin1Char(' ') +
                     QString::number(outcome.duplicateCount - outcome.duplicates.size());
    return lines;
}
