/*
 * A dialog that previews a CSV file, lets the user match its columns to the book fields and stores
 * the rows through BookImportBatch on a background DbWorker. loadFile reads the head of the file
 * into m_head, and fillPreview and fillMapping draw from it; each mapping combo holds a column
 * index as item data, with -1 for none. ImportBtnClick starts importRows, whose worker sends
 * progress and then a finished Outcome or a failure back through signals to showOutcome or
 * importFailed. When duplicates are found, the user's answer starts importRows again with Skip or
 * Add. m_report keeps the last report for SaveReportBtnClick.
 */
#include "ImportBooksWindow.h"

#include "ui_ImportBooksWindow.h"

#include "AppState.h"
#include "DbWorker.h"
#include "EventConsole.h"
#include "ExchangeFiles.h"
#include "FbDatabase.h"
#include "FileError.h"
#include "LangStr.h"
#include "UserPrompts.h"

#include <QProgressDialog>

namespace
{

// Worker counts are scaled to 0..1000 so large totals fit the dialog's int range; 250 of 1000
// gives 250, and 3 of 7 gives 428.
constexpr int kProgressScale = 1000;

QString encodingName(Csv::Encoding encoding)
{
    switch (encoding) {
    case Csv::Encoding::Utf8Bom:
        return QStringLiteral("UTF-8 (BOM)");
    case Csv::Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Csv::Encoding::Windows1251:
        return QStringLiteral("Windows-1251");
    }
    // Reached only for an enum value that has no case above; the label is then left empty.
    return {};
}

} // namespace

ImportBooksWindow::ImportBooksWindow(QWidget *parent)
    : DialogBase(parent), ui(std::make_unique<Ui::ImportBooksWindow>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ImportBooksWindow"));
    setThemedWidgets({ui->Label1, ui->Panel1, ui->MappingBox});
    connect(ui->ImportBtn, &QPushButton::clicked, this, &ImportBooksWindow::ImportBtnClick);
    connect(ui->SaveReportBtn, &QPushButton::clicked, this, &ImportBooksWindow::SaveReportBtnClick);
    connect(ui->CloseBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The worker belongs to the window and uses the main library's connection.
    m_worker = new DbWorker(mainApi()->IBDatabase1(), this);
    m_progress = new QProgressDialog(this);
    m_progress->setObjectName(QStringLiteral("ImportProgress"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setRange(0, kProgressScale);
    m_progress->setMinimumDuration(0);
    // Without auto-reset the dialog stays at its maximum until showOutcome or importFailed calls
    // reset, and auto-close then hides it.
    m_progress->setAutoReset(false);
    // Whatever ends the work (done, refused, stopped, nothing to store) takes the window away.
    m_progress->setAutoClose(true);
    // The dialog stays hidden until importRows shows it.
    m_progress->reset();
    // Cancel only asks the worker to stop; the result still arrives later through finished or
    // failed.
    connect(m_progress, &QProgressDialog::canceled, m_worker, &DbWorker::stop);
    connect(m_worker, &DbWorker::progress, this, [this](qint64 done, qint64 total) {
        // A total of 0 is ignored, so there is never a division by zero.
        if (total > 0)
            m_progress->setValue(static_cast<int>(done * kProgressScale / total));
    });
    connect(m_worker, &DbWorker::finished, this, [this](const QVariant &result) {
        runGuarded([this, &result] { showOutcome(result.value<BookImportBatch::Outcome>()); });
    });
    connect(m_worker, &DbWorker::failed, this, &ImportBooksWindow::importFailed);
    applyLanguage();
}

ImportBooksWindow::~ImportBooksWindow() = default;

void ImportBooksWindow::showEvent(QShowEvent *event)
{
    // Texts are set again on every show, so a language change made while the window was hidden is
    // applied.
    applyLanguage();
    DialogBase::showEvent(event);
}

void ImportBooksWindow::applyLanguage()
{
    const QString caption = LangStr(QStringLiteral("limpcap"));
    setWindowTitle(caption);
    ui->Label1->setText(caption);
    ui->FileLb->setText(LangStr(QStringLiteral("limpfile")));
    ui->EncodingLb->setText(LangStr(QStringLiteral("limpenc")));
    ui->PreviewLb->setText(LangStr(QStringLiteral("limpprev")));
    ui->MappingBox->setTitle(LangStr(QStringLiteral("limpmap")));
    ui->FillEmptyCk->setText(LangStr(QStringLiteral("limpfill")));
    ui->ImportBtn->setText(LangStr(QStringLiteral("limpbtn")));
    ui->SaveReportBtn->setText(LangStr(QStringLiteral("limpsave")));
    ui->CloseBtn->setText(LangStr(QStringLiteral("limpclose")));
    const QList<QComboBox *> boxes = mappingBoxes();
    for (int field = 0; field < BookColumns::FieldCount; ++field) {
        // Each label is found by naming convention, the box's object name plus "Lb", for example
        // MapTitle and MapTitleLb.
        auto *label = findChild<QLabel *>(boxes.at(field)->objectName() + QStringLiteral("Lb"));
        label->setText(LangStr(QString::fromLatin1(BookColumns::column(field).labelKey)));
        // Item 0 is always the "none" entry that fillMapping adds first.
        if (boxes.at(field)->count() > 0)
            boxes.at(field)->setItemText(0, LangStr(QStringLiteral("limpnone")));
    }
}

QList<QComboBox *> ImportBooksWindow::mappingBoxes() const
{
    // The order must follow the BookColumns field numbers, because mapping and fillMapping use the
    // list index as the field.
    return {ui->MapTitle, ui->MapAuthor, ui->MapYear,        ui->MapSeria, ui->MapPublisher,
            ui->MapPlace, ui->MapGenre,  ui->MapDescription, ui->MapClas,  ui->MapIsbn};
}

void ImportBooksWindow::loadFile(const QString &path)
{
    // One record more than the preview shows, because the first record is the header.
    m_head = BookImportBatch::readHead(path, kPreviewRows + 1);
    m_path = path;
    m_report.clear();
    ui->FileNameLb->setText(path);
    ui->FileNameLb->setToolTip(path);
    ui->EncodingNameLb->setText(encodingName(m_head.encoding));
    ui->ReportMemo->clear();
    ui->SaveReportBtn->setEnabled(false);
    // Import needs a header and at least one data row, and a file read as binary is refused.
    ui->ImportBtn->setEnabled(!m_head.binary && m_head.records.size() > 1);
    if (m_head.binary)
        ui->ReportMemo->setPlainText(LangStr(QStringLiteral("cimpnotcsv")));
    fillPreview();
    fillMapping();
}

void ImportBooksWindow::fillPreview()
{
    const auto cell = [](const QString &text) {
        // Longer cells are cut and end with an ellipsis; a 250-character value shows its first 200
        // characters and then "…".
        return text.size() > kPreviewCell ? text.left(kPreviewCell) + QChar(0x2026) : text;
    };
    const QStringList headers = m_head.binary ? QStringList() : m_head.records.value(0).fields;
    ui->PreviewTable->clear();
    ui->PreviewTable->setColumnCount(static_cast<int>(headers.size()));
    for (int c = 0; c < headers.size(); ++c)
        ui->PreviewTable->setHorizontalHeaderItem(c, new QTableWidgetItem(cell(headers.at(c))));
    // The number of data rows is capped at kPreviewRows and never below 0; 3 records give 2 rows,
    // and 10 records give 5.
    const int rows = static_cast<int>(qMin<qsizetype>(kPreviewRows, qMax<qsizetype>(0, m_head.records.size() - 1)));
    ui->PreviewTable->setRowCount(headers.isEmpty() ? 0 : rows);
    for (int r = 0; r < ui->PreviewTable->rowCount(); ++r) {
        const Csv::Record &record = m_head.records.at(r + 1);
        // The row header shows the record's line in the file, which can differ from the row number
        // when quoted fields span lines.
        ui->PreviewTable->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(record.line)));
        // A short record leaves the rest of its row empty, and fields past the last header are not
        // shown.
        for (int c = 0; c < record.fields.size() && c < headers.size(); ++c)
            ui->PreviewTable->setItem(r, c, new QTableWidgetItem(cell(record.fields.at(c))));
    }
}

void ImportBooksWindow::fillMapping()
{
    const QStringList headers = m_head.binary ? QStringList() : m_head.records.value(0).fields;
    // autoMapping gives a column or -1 for each field; adding 1 selects the same column in the
    // box, or item 0 when it is -1.
    const QList<int> automatic = BookColumns::autoMapping(headers);
    const QList<QComboBox *> boxes = mappingBoxes();
    for (int field = 0; field < BookColumns::FieldCount; ++field) {
        QComboBox *box = boxes.at(field);
        box->clear();
        box->addItem(LangStr(QStringLiteral("limpnone")), -1);
        for (int c = 0; c < headers.size(); ++c)
            box->addItem(QStringLiteral("%1: %2").arg(c + 1).arg(headers.at(c)), c);
        box->setCurrentIndex(automatic.at(field) + 1);
    }
}

QList<int> ImportBooksWindow::mapping() const
{
    QList<int> result;
    for (const QComboBox *box : mappingBoxes())
        result << box->currentData().toInt();
    return result;
}

void ImportBooksWindow::ImportBtnClick()
{
    // Every import started by the button first asks about duplicates; only askAboutDuplicates
    // starts it with Skip or Add.
    runGuarded([this] { importRows(BookImportBatch::Duplicates::Ask); });
}

void ImportBooksWindow::importRows(BookImportBatch::Duplicates duplicates)
{
    // A click while an import is running is ignored.
    if (m_worker->running())
        return;
    // Kept so that showOutcome builds the duplicate report for the mode this run used.
    m_duplicates = duplicates;
    BookImportBatch::Request request;
    request.path = m_path;
    request.mapping = mapping();
    request.duplicates = duplicates;
    request.options.fillEmpty = ui->FillEmptyCk->isChecked();
    request.options.unknownWord = LangStr(QStringLiteral("funknown"));
    request.options.noneWord = LangStr(QStringLiteral("fnone"));
    // Disabled until showOutcome or importFailed decides whether the import may run again.
    ui->ImportBtn->setEnabled(false);
    m_progress->setLabelText(LangStr(QStringLiteral("cimpwork")));
    m_progress->setCancelButtonText(LangStr(QStringLiteral("lsqlstop")));
    m_progress->setValue(0);
    m_progress->show();
    // The worker's own attachment stores the rows; its transaction is the one batch: all or none.
    m_worker->start([request](DbWorker::Control &control) {
        const BookImportBatch::Outcome outcome = BookImportBatch::run(
            &control.database(), request, [&control](qint64 done, qint64 total) { control.progress(done, total); },
            [&control] { return control.stopRequested(); });
        return QVariant::fromValue(outcome);
    });
}

void ImportBooksWindow::importFailed(const QString &message, bool stopped)
{
    // reset hides the progress window through auto-close.
    m_progress->reset();
    ui->ImportBtn->setEnabled(true);
    // A stop shows the cancel text in the report instead of the worker's message, and the error
    // box appears only for real failures.
    showReport({stopped ? LangStr(QStringLiteral("cimpcancel")) : message});
    if (!stopped)
        UserPrompts::showError(message);
}

void ImportBooksWindow::showOutcome(const BookImportBatch::Outcome &outcome)
{
    m_progress->reset();
    // The button is enabled again only when nothing was stored.
    ui->ImportBtn->setEnabled(outcome.stored == 0);
    ui->EncodingNameLb->setText(encodingName(outcome.encoding));
    QStringList lines;
    // A file found to be binary at import time only gets the not-CSV line; no log entry is
    // written.
    if (outcome.binary) {
        showReport({LangStr(QStringLiteral("cimpnotcsv"))});
        return;
    }
    // Duplicates found under Ask mean nothing was stored; the question starts a new run.
    if (outcome.askDuplicates) {
        askAboutDuplicates(outcome);
        return;
    }
    // A failed row takes precedence over a cancel; the report then names the file line and the
    // error.
    if (outcome.failedLine > 0)
        lines << LangStr(QStringLiteral("cimpfailed"))
              << LangStr(QStringLiteral("cimpline")) + QLatin1Char(' ') + QString::number(outcome.failedLine) +
                     QLatin1String(": ") + outcome.error;
    else if (outcome.cancelled)
        lines << LangStr(QStringLiteral("cimpcancel"));
    // A quote left open is reported with its starting line, after the failure or cancel line.
    if (outcome.unclosedQuoteLine > 0)
        lines << LangStr(QStringLiteral("cimpline")) + QLatin1Char(' ') + QString::number(outcome.unclosedQuoteLine) +
                     QLatin1String(": ") + LangStr(QStringLiteral("cimpquote"));
    lines << BookImport::report(outcome.tally, outcome.stored) << BookImportBatch::duplicateReport(outcome, m_duplicates);
    // One line for the whole import: a line per book would bury the console.
    LogEvent(LangStr(QStringLiteral("cimplog")) + QLatin1Char(' ') + m_path + QLatin1String(": ") +
             QString::number(outcome.stored));
    showReport(lines);
    // A second click would store every book twice.
    if (outcome.stored > 0)
        mainApi()->RefreshBooks();
}

// Nothing has been stored yet: the user leaves the rows out or adds them, and the import runs
// again with that answer; Cancel stores nothing.
void ImportBooksWindow::askAboutDuplicates(const BookImportBatch::Outcome &outcome)
{
    using BookImportBatch::Duplicates;
    // The list is built in Ask mode; the question leaves out its first line and shows at most
    // kPreviewRows of the rest.
    const QStringList listed = BookImportBatch::duplicateReport(outcome, Duplicates::Ask);
    showReport(listed);
    const auto answer = UserPrompts::message(
        UserPrompts::Kind::Question,
        LangStr(QStringLiteral("cimpdupask")).arg(outcome.duplicateCount) + QLatin1Char('\r') +
            listed.mid(1, kPreviewRows).join(QLatin1Char('\r')),
        QString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Yes leaves the duplicates out (Skip), and No stores them as well (Add).
    if (answer == QMessageBox::Yes || answer == QMessageBox::No) {
        importRows(answer == QMessageBox::Yes ? Duplicates::Skip : Duplicates::Add);
        return;
    }
    // Cancel or closing the box stores nothing; the report keeps the list after the cancel line.
    showReport(QStringList{LangStr(QStringLiteral("cimpcancel"))} + listed);
}

void ImportBooksWindow::showReport(const QStringList &lines)
{
    // Kept so that Save report writes exactly what the memo shows.
    m_report = lines;
    ui->ReportMemo->setPlainText(lines.join(QLatin1Char('\n')));
    ui->SaveReportBtn->setEnabled(true);
}

void ImportBooksWindow::SaveReportBtnClick()
{
    runGuarded([this] {
        const QString path =
            UserPrompts::saveFileName(this, QStringLiteral("*.txt"), LangStr(QStringLiteral("limpsave")));
        if (!path.isEmpty())
            ExchangeFiles::writeText(path, m_report);
    });
}
