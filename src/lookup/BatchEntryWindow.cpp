/*
 * Drives a window over a BatchEntry: each scan (typed, photographed or read by camera) goes into
 * the batch, and IsbnLookup looks the rows up one at a time. Each answer is written into the batch
 * and redrawn as one table row. The rows are mirrored in the open library. load() reads them when
 * the window shows a library other than m_loadedFrom. Each change queues the row's key in
 * m_unsaved, and writeUnsaved() writes a burst in one commit after a short pause, or at once
 * before hiding, storing, removing or loading. m_lookingUp holds the index under lookup, or -1.
 * Storing checks every ticked row first, then adds the books and removes their rows in one batch.
 */
#include "BatchEntryWindow.h"

#include "BarcodeImage.h"
#include "CameraScanWindow.h"

#include "AppState.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbPrepared.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "IsbnLookup.h"
#include "IsbnStore.h"
#include "IsbnTexts.h"
#include "LangStr.h"
#include "TextCodec.h"
#include "UserPrompts.h"
#include "ui_BatchEntryWindow.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace
{

// The order matches kHeaderKeys, kWidths and the texts array in showItem; ColCount sizes all
// three.
enum Column { ColIsbn, ColResult, ColTitle, ColAuthor, ColYear, ColPublisher, ColGenre, ColNote, ColCount };
// Also matched against a refusal's labelKeys in showItem to colour the cells the refusal concerns.
const char *const kHeaderKeys[] = {"lisbn", "lbatchres", "ltitle", "lauthor", "lyear", "lpub", "lgenre", "lbatchnote"};
// Width of the fields that can be finished by hand, as BOOK holds them.
const int kWidths[] = {0, 0, 65, 35, 4, 35, 25, 0};
// A cell an obligatory field is missing from, or whose value the library would not take.
const QColor kMarked(255, 205, 205);
// Only the first save() starts the single-shot timer, so every change within 250 ms of it goes out
// in the same write.
constexpr int kSavePauseMs = 250;

// Given to BatchEntry as its OwnerOf. Builds the owned note from the holding book's number and
// title, plus whether it is lent (and to whom) or on the shelf. A database error gives the same
// empty text as when no book holds the ISBN.
QString ownerText(const QString &isbn13)
{
    try {
        const std::optional<IsbnStore::Owner> owner = IsbnStore::owner(mainApi()->IBDatabase1(), isbn13);
        if (!owner)
            return QString();
        const QString where = owner->lent ? LangStr(QStringLiteral("cisbnlentto")).arg(owner->lentTo)
                                          : LangStr(QStringLiteral("cisbnshelf"));
        return LangStr(QStringLiteral("cbatchowned")).arg(owner->id, owner->title, where);
    } catch (const FbError &) {
        return QString();
    }
}

} // namespace

BatchEntryWindow::BatchEntryWindow(QWidget *parent)
    : DialogBase(parent), ui(std::make_unique<Ui::BatchEntryWindow>()), m_batch(ownerText),
      m_lookup(new IsbnLookup(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setThemedWidgets({ui->BatchTitleLb});
    ui->batchList->setColumnCount(ColCount);
    // Every column in sight at the window's first size, the ISBN and the year whole.
    QHeaderView *header = ui->batchList->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    for (const int fitted : {ColIsbn, ColResult, ColYear})
        header->setSectionResizeMode(fitted, QHeaderView::ResizeToContents);
    connect(ui->batchIsbn, &QLineEdit::returnPressed, this, &BatchEntryWindow::scanEntered);
    connect(ui->batchStore, &QPushButton::clicked, this, &BatchEntryWindow::storeClick);
    connect(ui->batchAgain, &QPushButton::clicked, this, &BatchEntryWindow::lookUpAgainClick);
    connect(ui->batchRemove, &QPushButton::clicked, this, &BatchEntryWindow::removeClick);
    connect(ui->batchFill, &QCheckBox::toggled, this, &BatchEntryWindow::showAll);
    connect(ui->batchPicture, &QPushButton::clicked, this, &BatchEntryWindow::pictureClick);
    connect(ui->batchCamera, &QPushButton::clicked, this, &BatchEntryWindow::cameraClick);
    ui->batchCamera->hide(); // until the window is shown on a machine with a camera
    connect(ui->batchClose, &QPushButton::clicked, this, &QDialog::hide);
    connect(ui->batchList, &QTableWidget::cellChanged, this, &BatchEntryWindow::cellEdited);
    // Restarted only by save() when idle, so a burst of changes ends in a single writeUnsaved().
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSavePauseMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &BatchEntryWindow::writeUnsaved);
    // An answer for the row under lookup fills that row, queues it for writing and redraws it.
    // m_lookingUp is cleared before lookUpNext(), which otherwise returns at once. With no row
    // under lookup, done is -1, and save() and showItem() ignore it.
    connect(m_lookup, &IsbnLookup::found, this, [this](const BookRecord &book, const QString &source, int) {
        if (m_lookingUp >= 0)
            m_batch.found(m_lookingUp, book, source);
        const int done = m_lookingUp;
        m_lookingUp = -1;
        save(done);
        showItem(done);
        lookUpNext();
    });
    // No record: the outcome's text becomes the row's note, and the row counts as offline when no
    // catalogue could be reached. After a Stopped lookup the queue is not resumed, so waiting rows
    // stay until a scan, a retry or a load calls lookUpNext().
    connect(m_lookup, &IsbnLookup::finishedWithout, this, [this](IsbnLookup::Outcome outcome) {
        const int done = m_lookingUp;
        m_lookingUp = -1;
        if (done < 0)
            return;
        m_batch.notFound(done, IsbnTexts::outcome(outcome), outcome == IsbnLookup::Outcome::Offline);
        save(done);
        showItem(done);
        if (outcome != IsbnLookup::Outcome::Stopped)
            lookUpNext();
    });
    applyLanguage();
}

BatchEntryWindow::~BatchEntryWindow() = default;

void BatchEntryWindow::applyLanguage()
{
    ui->BatchTitleLb->setText(LangStr(QStringLiteral("lbatchcap")));
    setWindowTitle(ui->BatchTitleLb->text());
    ui->BatchIsbnLb->setText(LangStr(QStringLiteral("lisbn")));
    ui->BatchHintLb->setText(LangStr(QStringLiteral("lbatchhint")));
    ui->batchStore->setText(LangStr(QStringLiteral("lbatchstore")));
    ui->batchPicture->setText(LangStr(QStringLiteral("lisbnpic")));
    ui->batchCamera->setText(LangStr(QStringLiteral("lisbncam")));
    ui->batchClose->setText(LangStr(QStringLiteral("lbatchclose")));
    ui->batchAgain->setText(LangStr(QStringLiteral("lbatchagain")));
    ui->batchRemove->setText(LangStr(QStringLiteral("lbatchremove")));
    ui->batchFill->setText(LangStr(QStringLiteral("limpfill"))); // the import's own choice
    QStringList headers;
    for (const char *key : kHeaderKeys)
        headers << LangStr(QLatin1String(key));
    ui->batchList->setHorizontalHeaderLabels(headers);
    // Redrawn so result texts and notes follow the new language.
    showAll();
}

// Resizes the table to the batch and rebuilds every row. Needed after anything that changes the
// row count or shifts indexes.
void BatchEntryWindow::showAll()
{
    ui->batchList->setRowCount(static_cast<int>(m_batch.items().size()));
    for (int i = 0; i < m_batch.items().size(); ++i)
        showItem(i);
}

// Built fresh on each call, so the fill box and the current language's unknown and none words
// always apply.
BookImport::Options BatchEntryWindow::options() const
{
    BookImport::Options options;
    options.fillEmpty = ui->batchFill->isChecked();
    options.unknownWord = LangStr(QStringLiteral("funknown"));
    options.noneWord = LangStr(QStringLiteral("fnone"));
    return options;
}

void BatchEntryWindow::showEvent(QShowEvent *event)
{
    DialogBase::showEvent(event);
    ui->batchCamera->setVisible(CameraScanWindow::cameraPresent());
    // The list of catalogues may have changed meanwhile; a lookup under way goes on with the old one.
    if (!m_lookup->running())
        m_lookup->setSources(SourceList::read(AppState::baseDirectory() + SourceList::fileName()));
    // Returns early when this library's list is already shown, so showing the window again keeps
    // the list in memory.
    load();
    ui->batchIsbn->setFocus();
}

void BatchEntryWindow::load()
{
    FbDatabase *db = mainApi()->IBDatabase1();
    // Skipped while a lookup runs, because m_lookingUp indexes the current list. Also skipped when
    // no library is open, or when this library's list is already loaded.
    if (m_lookingUp >= 0 || !db->connected() || db->databaseName() == m_loadedFrom)
        return;
    // Here the names differ, so this only drops the keys queued for the previous list; they are
    // never written into this library.
    writeUnsaved();
    m_loadedFrom = db->databaseName();
    // A fresh batch; restore() appends each row at the end in kLoadSql's order.
    m_batch = BatchEntry(ownerText);
    try {
        FbQuery query(db);
        query.setSqlText(QLatin1String(BatchEntry::kLoadSql));
        query.open();
        query.fetchAll();
        for (int row = 0; row < query.fetchedCount(); ++row) {
            QList<QVariant> values;
            for (int c = 0; c < query.fieldCount(); ++c)
                values << query.value(row, c);
            m_batch.restore(values);
        }
    } catch (const FbError &e) {
        // Rows restored before the failure stay. m_loadedFrom is already set, so showing the
        // window again does not retry the read.
        keepFailed(e.message());
    }
    showAll();
    // Starts on restored rows still waiting for their lookup.
    lookUpNext();
}

// The list is the window's own state: kept as it changes, without a console line per scan.
void BatchEntryWindow::save(int index)
{
    // Out-of-range indexes, such as -1 when an answer had no row, are ignored. The queue holds
    // keys rather than indexes, so removing rows does not shift queued writes.
    if (index < 0 || index >= m_batch.items().size())
        return;
    m_unsaved.insert(m_batch.items().at(index).key);
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

void BatchEntryWindow::writeUnsaved()
{
    m_saveTimer.stop();
    FbDatabase *db = mainApi()->IBDatabase1();
    // Another library since the list was read: its own list is read when the window shows next.
    if (m_unsaved.isEmpty() || db->databaseName() != m_loadedFrom) {
        m_unsaved.clear();
        return;
    }
    try {
        db->runAttached([&] {
            FbPrepared statement(db, QLatin1String(BatchEntry::kSaveSql));
            // Only rows whose key is queued are written, each whole, then all are committed
            // together.
            for (const BatchEntry::Item &item : m_batch.items())
                if (m_unsaved.contains(item.key))
                    statement.execute(BatchEntry::saveParameters(item));
            db->defaultTransaction()->commitRetaining();
        });
    } catch (const FbError &e) {
        keepFailed(e.message());
    }
    // Cleared even after a failure: those rows are written again only when they change again.
    m_unsaved.clear();
}

void BatchEntryWindow::hideEvent(QHideEvent *event)
{
    // Pending changes are written now instead of waiting for the timer.
    writeUnsaved();
    DialogBase::hideEvent(event);
}

void BatchEntryWindow::keepFailed(const QString &error)
{
    ui->batchStatus->setText(LangStr(QStringLiteral("cbatchnokeep")) + error);
}

// Indexed by the enum's number, so the keys must follow the order of BatchEntry::Result.
QString BatchEntryWindow::resultText(BatchEntry::Result result) const
{
    static const char *const keys[] = {"lbatchwait",    "lbatchfound",  "lbatchnone",
                                       "lbatchowned",   "lbatchrefused", "lbatchoffline"};
    return LangStr(QLatin1String(keys[static_cast<int>(result)]));
}

void BatchEntryWindow::scanEntered()
{
    // The field is emptied first so the next scan starts blank; blank input adds no row.
    const QString typed = ui->batchIsbn->text();
    ui->batchIsbn->clear();
    if (typed.trimmed().isEmpty())
        return;
    const int index = m_batch.scan(typed);
    save(index);
    // The new row is appended, so the table grows to the batch size before the row is drawn.
    ui->batchList->setRowCount(static_cast<int>(m_batch.items().size()));
    showItem(index);
    ui->batchList->scrollToBottom();
    lookUpNext();
}

// A photo of a book's barcode counts as a scan, as in the add window.
void BatchEntryWindow::pictureClick()
{
    const std::optional<QString> digits = BarcodeImage::askPhoto(this);
    // No value leaves everything as it was; an empty one is reported in the status line.
    if (!digits)
        return;
    if (digits->isEmpty()) {
        ui->batchStatus->setText(LangStr(QStringLiteral("cisbnnobar")));
        return;
    }
    ui->batchIsbn->setText(*digits);
    scanEntered();
}

void BatchEntryWindow::cameraClick()
{
    if (const std::optional<QString> digits = CameraScanWindow::scan(this)) {
        ui->batchIsbn->setText(*digits);
        scanEntered();
    }
}

// One lookup at a time: this returns while one runs, and the answer handlers call it again. The
// charset is passed on each start because the open library may have changed.
void BatchEntryWindow::lookUpNext()
{
    if (m_lookingUp >= 0)
        return;
    const int next = m_batch.nextWaiting();
    if (next < 0)
        return;
    m_lookingUp = next;
    m_lookup->setLibraryCharset(mainApi()->IBDatabase1()->charset());
    m_lookup->start(m_batch.items().at(next).isbn13);
}

// Rebuilds every cell of one row. Signals are blocked and m_filling is set so that building cells
// never reaches cellEdited as a user edit.
void BatchEntryWindow::showItem(int index)
{
    if (index < 0)
        return;
    const BatchEntry::Item &item = m_batch.items().at(index);
    const QSignalBlocker quiet(ui->batchList);
    m_filling = true;
    // A ticked row says what keeps it from being stored, and marks the cells concerned.
    BookImport::Rejected problem;
    // Only ticked rows are checked. An unticked row shows its own note; a ticked one that cannot
    // be stored shows why instead.
    const bool blocked = m_batch.toStore().contains(index) &&
                         !m_batch.checked(index, options(), mainApi()->IBDatabase1()->charset(), &problem);
    const QString texts[] = {item.isbn13.isEmpty() ? item.typed : item.isbn13,
                             resultText(item.result),
                             item.book.title,
                             item.book.author,
                             item.book.year,
                             item.book.publisher,
                             item.book.genre,
                             blocked ? BookImport::problemText(problem) : item.note};
    for (int c = 0; c < ColCount; ++c) {
        auto *cell = new QTableWidgetItem(texts[c]);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Books not found (or owned already) can be finished by hand; the result cell says whether to store.
        if (kWidths[c] > 0 && item.result != BatchEntry::Result::Refused && item.result != BatchEntry::Result::Waiting)
            flags |= Qt::ItemIsEditable;
        // Waiting and refused rows get no check box, so they can never be ticked.
        if (c == ColResult && item.result != BatchEntry::Result::Refused && item.result != BatchEntry::Result::Waiting) {
            flags |= Qt::ItemIsUserCheckable;
            cell->setCheckState(item.store ? Qt::Checked : Qt::Unchecked);
        }
        cell->setFlags(flags);
        if (blocked && problem.labelKeys.contains(QLatin1String(kHeaderKeys[c])))
            cell->setBackground(kMarked);
        if (c == ColNote)
            cell->setToolTip(texts[c]); // a long note does not fit its column
        ui->batchList->setItem(index, c, cell);
    }
    m_filling = false;
}

void BatchEntryWindow::cellEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_batch.items().size())
        return;
    BatchEntry::Item &item = m_batch.item(row);
    QTableWidgetItem *cell = ui->batchList->item(row, column);
    // Cut to the width BOOK holds; columns without a width keep their full text. A 70-character
    // title keeps its first 65.
    const QString text = cell->text().left(kWidths[column] > 0 ? kWidths[column] : cell->text().size());
    switch (column) {
    case ColResult:
        // A tick change only records the choice. The row is redrawn so the note shows any refusal
        // that now applies.
        item.store = cell->checkState() == Qt::Checked;
        save(row);
        showItem(row);
        return;
    case ColTitle:
        item.book.title = text;
        break;
    case ColAuthor:
        item.book.author = text;
        break;
    case ColYear:
        item.book.year = text;
        break;
    case ColPublisher:
        item.book.publisher = text;
        break;
    case ColGenre:
        item.book.genre = text;
        break;
    default:
        return;
    }
    // A book finished by hand is meant to be stored.
    if (item.result == BatchEntry::Result::NotFound || item.result == BatchEntry::Result::Offline)
        item.store = true;
    save(row);
    showItem(row);
}

void BatchEntryWindow::storeClick()
{
    // Nothing is stored while a lookup runs or any row still waits for one.
    if (m_lookingUp >= 0 || m_batch.nextWaiting() >= 0) {
        UserPrompts::message(UserPrompts::Kind::Warning, LangStr(QStringLiteral("cbatchbusy")));
        return;
    }
    FbDatabase *db = mainApi()->IBDatabase1();
    const QList<int> ticked = m_batch.toStore();
    QStringList statements, blocked;
    for (const int i : ticked) {
        if (const std::optional<QStringList> values = m_batch.checked(i, options(), db->charset()))
            statements << m_batch.statements(i, *values);
        else
            blocked << QString::number(i + 1);
    }
    if (!blocked.isEmpty()) {
        UserPrompts::message(UserPrompts::Kind::Warning,
                             LangStr(QStringLiteral("cbatchincomplete")).arg(blocked.join(QStringLiteral(", "))));
        return;
    }
    // Nothing ticked: nothing to do.
    if (statements.isEmpty())
        return;
    // Everything is checked before the first statement, so a refusal stores nothing.
    for (const QString &sql : statements)
        if (db->charset().firstUnencodable(sql) >= 0) {
            UserPrompts::message(UserPrompts::Kind::Warning, LangStr(QStringLiteral("cbatchchar")).arg(sql.left(80)));
            return;
        }
    storeRows(ticked, statements);
}

// The books and the removal of their rows from the library's list go in one batch: a book is
// never both stored and still waiting in the list.
void BatchEntryWindow::storeRows(const QList<int> &rows, const QStringList &statements)
{
    // Pending list changes are written first, so the removal below acts on rows already kept.
    writeUnsaved();
    FbDatabase *db = mainApi()->IBDatabase1();
    QString error;
    try {
        if (!db->connected())
            db->open();
        FbBatch batch(db->defaultTransaction());
        FbQuery query(db);
        for (const QString &sql : statements) {
            LogSql(sql);
            query.setSqlText(sql);
            query.execSQL();
        }
        // Rows are taken out of the library's list only when that list is the one shown; otherwise
        // only the books are added.
        for (const QString &sql : m_loadedFrom == db->databaseName() ? m_batch.removeSql(rows) : QStringList()) {
            query.setSqlText(sql);
            query.execSQL();
        }
        batch.commit();
    } catch (const FbError &e) {
        error = e.message();
    }
    if (!error.isEmpty()) {
        LogEvent(LangStr(QStringLiteral("cbatchfailed")) + error);
        UserPrompts::message(UserPrompts::Kind::Warning, LangStr(QStringLiteral("cbatchfailed")) + error);
        return;
    }
    const QString report = LangCount(QStringLiteral("cbatchstored"), rows.size());
    LogEvent(report);
    // Rows leave the window only after the commit. On an error above they stay listed and ticked.
    m_batch.remove(rows);
    showAll();
    ui->batchStatus->setText(report);
    emit booksStored();
    UserPrompts::message(UserPrompts::Kind::Information, report);
}

void BatchEntryWindow::lookUpAgainClick()
{
    // Each row reset to waiting is queued for writing and redrawn before the lookups restart.
    for (const int i : m_batch.lookUpAgain()) {
        save(i);
        showItem(i);
    }
    lookUpNext();
}

void BatchEntryWindow::removeClick()
{
    QList<int> rows;
    // The row under lookup is never removed, so its answer still finds it.
    for (const QModelIndex &index : ui->batchList->selectionModel()->selectedRows())
        if (index.row() != m_lookingUp)
            rows << index.row();
    // removeSql() and remove() take ascending indexes.
    std::sort(rows.begin(), rows.end());
    writeUnsaved();
    FbDatabase *db = mainApi()->IBDatabase1();
    try {
        db->runAttached([&] {
            FbQuery query(db);
            for (const QString &sql : m_batch.removeSql(rows)) {
                query.setSqlText(sql);
                query.execSQL();
            }
        });
    } catch (const FbError &e) {
        keepFailed(e.message());
        // On failure the window keeps its rows too, so it still matches the library's list.
        return;
    }
    // The row being looked up keeps its place: later ones move up by those removed before it.
    if (m_lookingUp >= 0)
        m_lookingUp -= static_cast<int>(std::count_if(rows.begin(), rows.end(), [this](int i) { return i < m_lookingUp; }));
    m_batch.remove(rows);
    showAll();
}
