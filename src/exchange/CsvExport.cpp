/*
 * Streams an FbQuery's rows into a CSV file through a QSaveFile, so the file appears under its
 * name only once commit succeeds, and a cancel or a thrown error leaves nothing there. writeQuery
 * opens the query and writes the BOM and header. It then loops: it writes every row fetched so far
 * and asks the query for kChunk more, until the query reports all rows fetched. Each field passes
 * through valueText and Csv::spreadsheetSafe. The write and fail helpers turn a short write or a
 * failed commit into a FileError.
 */
#include "CsvExport.h"

#include "CsvFormat.h"
#include "FbQuery.h"
#include "FileError.h"
#include "LangStr.h"
#include "SafeFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>

namespace
{
// The number of rows asked of the query per fetchMore, and the most rows whose extra-column values
// are requested in one call.
constexpr int kChunk = 500;

// Why the file could not be written: a full disk is named as such (the system's own text for it
// reaches Qt as "Unknown error").
[[noreturn]] void fail(QSaveFile &file, const QString &path)
{
    // errno is copied first, before QFileInfo and QStorageInfo make calls of their own that could
    // change it.
    const int error = errno;
    const QString folder = QFileInfo(path).absolutePath();
    // A folder with 0 bytes free also counts as full, for when errno does not name the cause.
    if (error == ENOSPC || error == EDQUOT || QStorageInfo(folder).bytesAvailable() == 0)
        throw FileError(LangStr(QStringLiteral("cexpdiskfull")).arg(path));
    throw FileError(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

void write(QSaveFile &file, const QString &path, const QByteArray &bytes)
{
    // Any short write is a failure; the throw from fail leaves the uncommitted QSaveFile, so the
    // target name is not written.
    if (file.write(bytes) != bytes.size())
        fail(file, path);
}
} // namespace

QString CsvExport::valueText(const QVariant &value)
{
    // Dates and timestamps get fixed formats that do not depend on the locale; every other type
    // uses the query's display text.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return FbQuery::displayText(value);
}

int CsvExport::writeQuery(FbQuery &query, const QString &path, const Progress &progress, const ExtraColumn &extra)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // The user's alone, where the file system keeps rights (a FAT stick does not).
    file.setPermissions(SafeFile::kOwnerOnly);
    query.open();
    QStringList header = query.fieldNames();
    if (extra.values)
        header << extra.header;
    // The BOM is written once, in front of the header only.
    write(file, path, Csv::byteOrderMark() + Csv::record(header).toUtf8());
    int written = 0;
    for (;;) {
        // Rows already fetched are written in slices of at most kChunk, each with one call for its
        // extra column; with 1200 fetched and none written, the slices are 500, 500 and 200.
        while (written < query.fetchedCount()) {
            const int count = qMin(kChunk, query.fetchedCount() - written);
            // If the callback returns fewer values than the slice, extraValues.value(row) gives an
            // empty cell for the missing rows.
            const QStringList extraValues = extra.values ? extra.values(query, written, count) : QStringList();
            for (int row = 0; row < count; ++row, ++written) {
                QStringList values;
                for (int c = 0; c < query.fieldCount(); ++c)
                    values << Csv::spreadsheetSafe(valueText(query.value(written, c)));
                if (extra.values)
                    values << Csv::spreadsheetSafe(extraValues.value(row));
                write(file, path, Csv::record(values).toUtf8());
            }
        }
        // Progress is asked once per fetch round, after the fetched rows are on disk; cancelling
        // discards the temporary file.
        if (progress && !progress(written)) {
            file.cancelWriting();
            return -1;
        }
        if (query.allFetched())
            break;
        query.fetchMore(kChunk);
    }
    if (!file.commit())
        fail(file, path);
    return written;
}
