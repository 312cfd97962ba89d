/*
 * Prints the rows of a grid as paged tables, with a header band above and a footer band with page
 * numbers below. Preview opens a print preview whose paint requests call Print. Print builds a
 * Layout holding fonts and metrics at printer resolution, then calls readAllRows, which fetches
 * every row in batches and measures column widths. It then calls renderPages, which fits those
 * widths to the page and draws bands and rows page by page. Layout carries the shared state
 * between these steps. Cancelling, a re-run or a closed query ends the print with false.
 */
#include "PrintDBGridEh.h"

#include "FbError.h"
#include "FbQuery.h"
#include "QueryModel.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTextLayout>
#include <algorithm>
#include <numeric>

namespace {

// Rows read from the cursor between two looks at the progress dialog.
constexpr int kReadBatch = 2000;
// The progress dialog appears only if the work lasts longer than this.
constexpr int kProgressDelayMs = 400;
constexpr qreal kCellPaddingMm = 1.0;
constexpr qreal kBandGapMm = 2.0;
constexpr qreal kWidthSlackMm = 0.3;
constexpr int kMinColumnChars = 3;
const QColor kTitleBackground(230, 230, 230);
const QColor kLineColor(160, 160, 160);

// Takes the font by value and returns a bold copy.
QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

// Breaks text into lines of the width, between words where it can and inside a word that is
// wider than the line; the height of the lines.
qreal wrapLines(QTextLayout &layout, qreal width, Qt::Alignment align)
{
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// Gives each column its natural width where the page allows; columns wider than an even share
// of what is left split the rest in proportion to their natural widths, but none narrower than
// its minimum (its title and its longest word), so that words break only where one alone is wider
// than the page allows.
QVector<qreal> fitWidths(const QVector<qreal> &natural, qreal available, QVector<qreal> minimums)
{
    const qreal total = std::accumulate(natural.begin(), natural.end(), 0.0);
    if (total <= available || natural.isEmpty())
        return natural;
    // A column never needs more than its natural width, so its minimum is capped there.
    for (int c = 0; c < natural.size(); ++c)
        minimums[c] = qMin(minimums[c], natural[c]);
    // When even the minimums do not fit, they shrink together: only then do words break.
    const qreal least = std::accumulate(minimums.begin(), minimums.end(), 0.0);
    // Example: minimums totalling 300 on 200 available are each scaled by 2/3.
    if (least > available)
        for (qreal &minimum : minimums)
            minimum *= available / least;
    QVector<bool> fixed(natural.size(), false);
    QVector<qreal> widths = natural;
    // Every pass that changes something fixes at least one more column, so the loop ends after at
    // most one pass per column plus one.
    for (bool changed = true; changed;) {
        changed = false;
        qreal remaining = available;
        int open = 0;
        qreal openNatural = 0;
        for (int c = 0; c < natural.size(); ++c) {
            if (fixed[c]) {
                remaining -= widths[c];
            } else {
                ++open;
                openNatural += natural[c];
            }
        }
        if (open == 0)
            break;
        // A column whose natural width fits in an even share of what is left keeps that natural
        // width, since widths started as the natural ones.
        const qreal share = remaining / open;
        for (int c = 0; c < natural.size(); ++c) {
            if (!fixed[c] && natural[c] <= share) {
                fixed[c] = true;
                changed = true;
            }
        }
        if (changed)
            continue;
        // A column whose proportional part would fall below its minimum is fixed at the minimum,
        // and the rest are shared again.
        for (int c = 0; c < natural.size(); ++c) {
            if (!fixed[c] && remaining * natural[c] / openNatural < minimums[c]) {
                fixed[c] = true;
                widths[c] = minimums[c];
                changed = true;
            }
        }
        // Only when nothing was fixed do the open columns take their proportional parts, which
        // then sum to remaining.
        if (!changed)
            for (int c = 0; c < natural.size(); ++c)
                if (!fixed[c])
                    widths[c] = remaining * natural[c] / openNatural;
    }
    return widths;
}

// The width of the widest word of a text.
qreal widestWord(const QFontMetricsF &metrics, const QString &text)
{
    // Words are split on spaces only; an empty text gives 0.
    qreal widest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    return widest;
}

} // namespace

struct PrintDBGridEh::Layout {
    struct Column {
        int logical = 0;
        QString title;
        qreal width = 0;
    };

    // The fonts and metrics are made for the printer, so every measure is in printer pixels. mm is
    // pixels per millimetre: at 1200 dpi it is about 47.2. screenScale turns grid pixels into
    // printer pixels: a 96 dpi grid on that printer gives 12.5.
    Layout(QPrinter *printer, const QWidget *grid, const PrintBand &header, const PrintBand &footer)
        : bodyFont(grid ? grid->font() : QFont(), printer)
        , titleFont(boldFont(bodyFont))
        , headerFont(header.font, printer)
        , footerFont(footer.font, printer)
        , body(bodyFont, printer)
        , title(titleFont, printer)
        , headerMetrics(headerFont, printer)
        , footerMetrics(footerFont, printer)
        , mm(printer->resolution() / 25.4)
        , padding(kCellPaddingMm * mm)
        , device(printer)
        , screenScale(grid ? printer->resolution() / qreal(grid->logicalDpiX()) : 1.0)
    {
    }

    // The text and alignment of a cell as the grid shows them.
    QString cellText(int row, int c) const { return model ? model->cellText(row, columns[c].logical) : QString(); }
    // Only the horizontal part of the model's alignment is used; drawRow adds top alignment
    // itself.
    Qt::Alignment cellAlignment(int row, int c) const
    {
        const QVariant align = model ? model->data(model->index(row, columns[c].logical), Qt::TextAlignmentRole)
                                     : QVariant();
        return align.isValid() ? (align.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask) : Qt::AlignLeft;
    }

    // The tallest cell of the row, wrapped to its column's width less padding, and never less than
    // one body line. The added padding matches the half padding drawRow leaves above and below the
    // text.
    qreal rowHeight(int row) const
    {
        qreal height = body.height();
        for (int c = 0; c < columns.size(); ++c)
            height = qMax(height, textHeight(body, bodyFont, cellText(row, c), columns[c].width - 2 * padding));
        return height + padding;
    }

    // A text that fits takes one line of the metrics; a longer one is laid out with wrapLines to
    // get its wrapped height.
    qreal textHeight(const QFontMetricsF &metrics, const QFont &font, const QString &text, qreal width) const
    {
        if (metrics.horizontalAdvance(text) <= width)
            return metrics.height();
        QTextLayout lines(text, font, device);
        return wrapLines(lines, width, Qt::AlignLeft);
    }

    // Same as rowHeight for the title row, but with twice the padding added.
    qreal titleHeight() const
    {
        qreal height = title.height();
        for (const Column &c : columns)
            height = qMax(height, textHeight(title, titleFont, c.title, c.width - 2 * padding));
        return height + 2 * padding;
    }

    QFont bodyFont;
    QFont titleFont;
    QFont headerFont;
    QFont footerFont;
    QFontMetricsF body;
    QFontMetricsF title;
    QFontMetricsF headerMetrics;
    QFontMetricsF footerMetrics;
    qreal mm;
    qreal padding;
    QPaintDevice *device;
    qreal screenScale; // grid pixels to printer pixels
    QVector<Column> columns;
    QVector<qreal> natural; // widest text of each column
    QVector<qreal> least;   // each column's title, and its widest word
    QPointer<FbQuery> query;
    QPointer<QueryModel> model;
    int rows = 0;
    bool queryChanged = false;
    // Print removes an unfinished PDF only once this is set.
    bool writing = false; // the printer has begun its output
    // Points to the dialog that lives on Print's stack; valid only during Print.
    QProgressDialog *progress = nullptr;
};

// The header and footer share one bold 8-point font by default.
PrintDBGridEh::PrintDBGridEh(QObject *parent)
    : QObject(parent)
{
    m_header.font = fontOrSansSerif(QStringLiteral("MS Sans Serif"), 8, true);
    m_footer.font = m_header.font;
}

PrintDBGridEh::~PrintDBGridEh() = default;

// readingRows is called with the number of rows read so far; printingPage gets the page number
// through arg.
void PrintDBGridEh::setProgressTexts(const CountText &readingRows, const QString &printingPage, const QString &cancel)
{
    m_readingText = readingRows;
    m_pageText = printingPage;
    m_cancelText = cancel;
}

// The family is matched without regard to case. If it is not installed, the system's general font
// family is used at the same size and weight.
QFont PrintDBGridEh::fontOrSansSerif(const QString &family, int pointSize, bool bold)
{
    QFont font(QFontDatabase::families().contains(family, Qt::CaseInsensitive)
                   ? family
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

void PrintDBGridEh::Preview()
{
    QPrinter printer(QPrinter::HighResolution);
    // The page set-up chosen in the last preview (portrait or landscape) stays for the next.
    printer.setPageOrientation(m_orientation);
    QPrintPreviewDialog dialog(&printer, m_grid ? m_grid->window() : nullptr);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    // The preview may ask for its pages more than once; each request runs a whole Print again.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) { Print(target); });
    // Listeners can set up the dialog before it is shown.
    emit previewOpened(&dialog);
    dialog.exec();
    m_orientation = printer.pageLayout().orientation();
}

bool PrintDBGridEh::Print(QPrinter *printer)
{
    // The margins are set before anything is measured, so renderPages sees the page rectangle
    // inside them.
    printer->setPageMargins(m_margins, QPageLayout::Millimeter);
    Layout layout(printer, m_grid, m_header, m_footer);
    QProgressDialog progress(m_grid ? m_grid->window() : nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setCancelButtonText(m_cancelText);
    // With both off, reaching the maximum neither resets nor hides the dialog.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    layout.progress = &progress;

    layout.query = m_grid ? m_grid->query() : nullptr;
    layout.model = m_grid ? m_grid->queryModel() : nullptr;
    // The watches capture layout by reference and are disconnected before Print returns and layout
    // goes away.
    QList<QMetaObject::Connection> watches;
    if (layout.query) {
        // A re-run or a close while the dialog lets events through would mix two results.
        const auto changed = [&layout] { layout.queryChanged = true; };
        watches << connect(layout.query, &FbQuery::opened, this, changed)
                << connect(layout.query, &FbQuery::closed, this, changed);
    }
    bool done = false;
    try {
        // Pages are drawn only when every row was read without a cancel or a change of query.
        done = readAllRows(layout) && renderPages(printer, layout);
    } catch (const FbError &e) {
        emit failed(e.message());
    } catch (const std::exception &e) {
        emit failed(QString::fromLocal8Bit(e.what()));
    }
    for (const QMetaObject::Connection &watch : std::as_const(watches))
        disconnect(watch);
    // A file half written is no list; one never started keeps what it held.
    if (!done && layout.writing && printer->outputFormat() == QPrinter::PdfFormat
        && !printer->outputFileName().isEmpty())
        QFile::remove(printer->outputFileName());
    return done;
}

// While rows is 0 the query may be absent. Once rows are counted, a deleted query (the QPointer is
// null) makes the print invalid.
bool PrintDBGridEh::stillValid(const Layout &layout) const
{
    return !layout.progress->wasCanceled() && !layout.queryChanged && (layout.rows == 0 || layout.query);
}

// Columns are taken in the header's visual order, skipping hidden ones. With optimal widths, the
// natural width starts at the title's width and grows with each cell. Otherwise it is the grid's
// column width scaled to the printer.
bool PrintDBGridEh::readAllRows(Layout &layout)
{
    QueryModel *model = m_grid ? m_grid->queryModel() : nullptr;
    if (!model)
        return true;
    const QHeaderView *header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (m_grid->isColumnHidden(logical) || logical >= model->columnCount())
            continue;
        const QString title = model->columnTitle(logical);
        layout.columns.append({logical, title, 0});
        layout.natural.append(m_optimalWidths ? layout.title.horizontalAdvance(title)
                                              : m_grid->columnWidth(logical) * layout.screenScale);
        layout.least.append(layout.title.horizontalAdvance(title));
    }

    FbQuery *query = layout.query;
    // With no active query, the columns stay set and rows stays 0, so renderPages prints a page
    // with titles only.
    if (!query || !query->active())
        return true;
    // A range of 0 to 0 shows a busy indicator, since the total is unknown while fetching.
    layout.progress->setRange(0, 0);
    model->catchUp();
    for (int row = 0;;) {
        // row carries over between passes, so each fetched row is measured once. Without optimal
        // widths nothing is measured.
        for (; row < query->fetchedCount() && m_optimalWidths; ++row) {
            for (int c = 0; c < layout.columns.size(); ++c) {
                const QString text = layout.cellText(row, c);
                const qreal width = layout.body.horizontalAdvance(text);
                layout.natural[c] = qMax(layout.natural[c], width);
                // Only a text wider than the column's least width can hold a wider word.
                if (width > layout.least[c])
                    layout.least[c] = qMax(layout.least[c], widestWord(layout.body, text));
            }
        }
        row = query->fetchedCount();
        layout.progress->setLabelText(m_readingText(row));
        layout.progress->setValue(row);
        if (!stillValid(layout))
            return false;
        if (query->allFetched())
            break;
        // Fetches the next kReadBatch rows and lets the model catch up before the next pass
        // measures them.
        query->fetchMore(kReadBatch);
        model->catchUp();
    }
    // The print covers exactly the rows fetched by the time the query reports all fetched.
    layout.rows = query->fetchedCount();
    return true;
}

bool PrintDBGridEh::renderPages(QPrinter *printer, Layout &layout)
{
    const QRectF paper = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRectF page(0, 0, paper.width(), paper.height());
    QVector<qreal> natural = layout.natural;
    QVector<qreal> least = layout.least;
    // A little room over the widest text, so that rounding never wraps a text that fits.
    const qreal room = 2 * layout.padding + kWidthSlackMm * layout.mm;
    for (qreal &width : natural)
        width += room;
    for (qreal &width : least)
        width = qMax(width + room, kMinColumnChars * layout.body.averageCharWidth() + 2 * layout.padding);
    const QVector<qreal> widths = fitWidths(natural, page.width(), least);
    for (int c = 0; c < layout.columns.size(); ++c)
        layout.columns[c].width = widths[c];

    const qreal gap = kBandGapMm * layout.mm;
    // Without header lines the table starts at the top with no gap. The footer always keeps one
    // line for the page number.
    const qreal headerHeight = m_header.centerText.size() * layout.headerMetrics.lineSpacing();
    const qreal footerHeight = qMax<qreal>(1, m_footer.centerText.size()) * layout.footerMetrics.lineSpacing();
    const qreal tableTop = headerHeight > 0 ? headerHeight + gap : 0;
    const qreal tableBottom = page.height() - footerHeight - gap;
    const qreal titleHeight = layout.titleHeight();
    // A row is capped at the room below the titles on a page. drawRow clips its text to that
    // height.
    const qreal maxRowHeight = qMax(layout.body.height(), tableBottom - tableTop - titleHeight);

    QPainter painter;
    // A failed start throws; Print catches it and emits failed.
    if (!painter.begin(printer))
        throw std::runtime_error("The printer could not be started.");
    // Set only after the painter has begun, so a printer that never started keeps its file.
    layout.writing = true;
    layout.progress->setRange(0, qMax(1, layout.rows));
    int row = 0;
    for (int pageNumber = 1;; ++pageNumber) {
        if (pageNumber > 1 && !printer->newPage())
            throw std::runtime_error("The printer could not start a new page.");
        layout.progress->setLabelText(m_pageText.arg(pageNumber));
        layout.progress->setValue(row);
        // On cancel or a changed query, the printer's output is aborted and Print reports false.
        if (!stillValid(layout)) {
            printer->abort();
            return false;
        }
        drawBands(painter, layout, page, pageNumber);
        qreal y = tableTop;
        drawRow(painter, layout, y, titleHeight, -1);
        y += titleHeight;
        // At least one row per page, so a row taller than a page cannot stall the print.
        for (bool first = true; row < layout.rows; ++row, first = false) {
            const qreal height = qMin(layout.rowHeight(row), maxRowHeight);
            if (!first && y + height > tableBottom)
                break;
            drawRow(painter, layout, y, height, row);
            y += height;
        }
        // The loop ends after the page holding the last row; with no rows, that is the first page.
        if (row >= layout.rows)
            break;
    }
    painter.end();
    // Fills the bar, which stays open because auto-reset and auto-close are off.
    layout.progress->setValue(layout.progress->maximum());
    return true;
}

// Header lines are stacked from the page top. Footer lines are stacked up from the bottom, and the
// page number is right-aligned on the first footer line.
void PrintDBGridEh::drawBands(QPainter &painter, const Layout &layout, const QRectF &page, int pageNumber) const
{
    painter.setFont(layout.headerFont);
    painter.setPen(m_header.color);
    qreal y = 0;
    for (const QString &line : m_header.centerText) {
        painter.drawText(QRectF(0, y, page.width(), layout.headerMetrics.lineSpacing()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
        y += layout.headerMetrics.lineSpacing();
    }
    painter.setFont(layout.footerFont);
    painter.setPen(m_footer.color);
    const qreal lineHeight = layout.footerMetrics.lineSpacing();
    y = page.height() - qMax<qreal>(1, m_footer.centerText.size()) * lineHeight;
    const QRectF numberRect(0, y, page.width(), lineHeight);
    painter.drawText(numberRect, Qt::AlignRight | Qt::AlignTop, QString::number(pageNumber));
    // The centred line keeps clear of the page number on its right.
    const qreal numberWidth = layout.footerMetrics.horizontalAdvance(QStringLiteral("00000")) + layout.padding;
    for (const QString &line : m_footer.centerText) {
        // The same number width is cut from both sides, so the centred line stays centred on the
        // page.
        const QRectF lineRect(numberWidth, y, page.width() - 2 * numberWidth, lineHeight);
        painter.drawText(lineRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         layout.footerMetrics.elidedText(line, Qt::ElideMiddle, lineRect.width()));
        y += lineHeight;
    }
}

// row -1 draws the title row in bold on a grey fill. Cell borders use a zero-width (cosmetic) pen,
// and each text is clipped to its cell, so a capped row cannot spill.
void PrintDBGridEh::drawRow(QPainter &painter, const Layout &layout, qreal y, qreal height, int row) const
{
    const bool titles = row < 0;
    painter.setFont(titles ? layout.titleFont : layout.bodyFont);
    qreal x = 0;
    for (int c = 0; c < layout.columns.size(); ++c) {
        const Layout::Column &column = layout.columns[c];
        const QRectF cell(x, y, column.width, height);
        if (titles)
            painter.fillRect(cell, kTitleBackground);
        painter.setPen(QPen(kLineColor, 0));
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        const QRectF inner = cell.adjusted(layout.padding, layout.padding / 2, -layout.padding, -layout.padding / 2);
        const QString text = titles ? column.title : layout.cellText(row, c);
        const Qt::Alignment align = (titles ? Qt::AlignLeft : layout.cellAlignment(row, c)) | Qt::AlignTop;
        painter.save();
        painter.setClipRect(cell);
        const QFontMetricsF &metrics = titles ? layout.title : layout.body;
        // A text that fits is drawn on one line; otherwise it is wrapped to the inner width with
        // the cell's alignment.
        if (metrics.horizontalAdvance(text) <= inner.width()) {
            painter.drawText(inner, int(align) | Qt::TextSingleLine, text);
        } else {
            QTextLayout lines(text, painter.font(), layout.device);
            wrapLines(lines, inner.width(), align);
            lines.draw(&painter, inner.topLeft());
        }
        painter.restore();
        x += column.width;
    }
}
