/*
 * Shows one book's details in a translucent, always-on-top window with no close buttons, its
 * fields bound to the main window's data source, with the book's loan history below. The instance
 * registers itself in the global ViewF and clears it when destroyed. Each show centres the window
 * on the main window once, paints it in the theme colour, rebinds the fields, turns the main
 * window's view link red and reloads the history. Hiding turns the link grey.
 */
#include "ViewBookWindow.h"

#include "AppState.h"
#include "ClickableLabel.h"
#include "DataSource.h"
#include "FbQuery.h"
#include "LangStr.h"
#include "LoanRecords.h"
#include "ui_ViewBookWindow.h"

#include <QKeyEvent>

TViewF *ViewF = nullptr;

namespace
{
// About 78% opaque: 200 of the 255 steps.
constexpr double kOpacity = 200.0 / 255.0;

struct HistoryColumn {
    const char *field;
    const char *titleKey;
    int width;
};
// Narrow enough that all four fit the window's width without scrolling.
const HistoryColumn kHistoryColumns[] = {
    {"GIVEN_TO", "lcolto", 8},
    {"GIVEN_DATE", "lcolgiven", 8},
    {"DUE_DATE", "fgvndue", 8},
    {"RETURNED_DATE", "fgvnret", 9},
};
} // namespace

TViewF::TViewF(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TViewF>())
{
    // Set before setupUi, so the global points at this window from construction on.
    ViewF = this;
    ui->setupUi(this);
    // A title bar without buttons and without a caption.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QString());
    setWindowOpacity(kOpacity);
    bindFields();
    connect(ui->getTitle, &QLineEdit::textChanged, this, &TViewF::getTitleChange);
    // Id changes while the window is hidden are ignored, because showEvent reloads the history
    // anyway.
    connect(ui->getId, &QLineEdit::textChanged, this, [this] {
        if (isVisible())
            showLoanHistory();
    });
    // Fills the title line once, before any title change has fired.
    getTitleChange();
}

void TViewF::keyPressEvent(QKeyEvent *event)
{
    // The window has no close button: Escape closes it, as a dialog.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

TViewF::~TViewF()
{
    // Clears the global only while it still points here, so destroying an older window does not
    // unregister a newer one.
    if (ViewF == this)
        ViewF = nullptr;
}

void TViewF::bindFields()
{
    // Without the main API the fields get no source. The source is set only when it differs, so
    // the rebind at each show leaves an unchanged binding alone.
    DataSource *source = mainApi() ? mainApi()->DataSource1() : nullptr;
    const std::pair<DBEdit *, const char *> bound[] = {
        {ui->getTitle, "TITLE"}, {ui->getAuthor, "AUTHOR"},       {ui->getYear, "IYEAR"},
        {ui->getSeria, "SERIA"}, {ui->getPublisher, "PUBLISHER"}, {ui->getPlace, "PLACE"},
        {ui->getGenre, "GENRE"}, {ui->getClas, "CLAS"},           {ui->getId, "ID"},
    };
    for (const auto &[field, column] : bound) {
        field->setDataField(QLatin1String(column));
        if (field->dataSource() != source)
            field->setDataSource(source);
    }
    ui->DBMemo1->setDataField(QStringLiteral("DESCRIPTION"));
    if (ui->DBMemo1->dataSource() != source)
        ui->DBMemo1->setDataSource(source);
}

QString TViewF::titleLine() const
{
    return ui->Label3->text();
}

void TViewF::centreOnMainWindow()
{
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    // m_placed limits centring to the first show that has a main window; later shows keep wherever
    // the user moved the window.
    if (m_placed || !main)
        return;
    m_placed = true;
    // Puts the window's frame centre on the main window's frame centre; for example, a main window
    // centred at (800, 450) and a 400×300 frame give a top left of (600, 300).
    move(main->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void TViewF::showEvent(QShowEvent *event)
{
    centreOnMainWindow();
    FormShow();
    QWidget::showEvent(event);
}

void TViewF::hideEvent(QHideEvent *event)
{
    FormHide();
    QWidget::hideEvent(event);
}

void TViewF::FormShow()
{
    const QColor color = AppState::themeColor();
    // The window, its title line and the panel each get the theme colour as background; auto fill
    // makes that colour paint.
    for (QWidget *w :
         {static_cast<QWidget *>(this), static_cast<QWidget *>(ui->Label3), static_cast<QWidget *>(ui->Panel1)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, color);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    bindFields();
    colourViewLink(Qt::red);
    getTitleChange();
    showLoanHistory();
}

void TViewF::showLoanHistory()
{
    // The history query and its source are made on first use, once the main API exists, and are
    // reused at later shows.
    if (!m_historyQuery) {
        if (!mainApi())
            return;
        m_historyQuery = new FbQuery(mainApi()->IBDatabase1(), this);
        m_historySource = new DataSource(this);
        m_historySource->setDataSet(m_historyQuery);
        ui->LoanHistoryGrid->setDataSource(m_historySource);
    }
    QVector<GridColumn> columns;
    for (const HistoryColumn &c : kHistoryColumns)
        columns.append({QString::fromLatin1(c.field), LangStr(QString::fromLatin1(c.titleKey)), c.width});
    ui->LoanHistoryGrid->setColumns(columns);
    const QString id = ui->getId->text().trimmed();
    // The old result is closed first, so an empty Id or a failed load leaves the grid empty and
    // the label saying there is no history.
    m_historyQuery->close();
    if (!id.isEmpty()) {
        try {
            m_historyQuery->setSqlText(LoanRecords::bookHistoryStatement(id));
            m_historyQuery->open();
            // fetchAll reads every row, so fetchedCount is the full number of past loans.
            m_historyQuery->fetchAll();
        } catch (const std::exception &) {
            // A library without the history: the window shows the book as before.
            m_historyQuery->close();
        }
    }
    applyLoanHistoryLanguage();
}

void TViewF::applyLoanHistoryLanguage()
{
    if (!m_historyQuery)
        return;
    // Titles are set by position, in the order of kHistoryColumns.
    for (int column = 0; column < int(std::size(kHistoryColumns)); ++column)
        ui->LoanHistoryGrid->setColumnTitle(column, LangStr(QString::fromLatin1(kHistoryColumns[column].titleKey)));
    // The history read (the query open) or none to read.
    ui->LoanHistoryLabel->setText(m_historyQuery->active()
                                      ? LangStr(QStringLiteral("lpastloans")).arg(m_historyQuery->fetchedCount())
                                      : LangStr(QStringLiteral("lnohistory")));
}

void TViewF::FormHide()
{
    colourViewLink(Qt::gray);
}

void TViewF::getTitleChange()
{
    // The title is framed by " ::: " on both sides, so an empty title still shows the marks.
    ui->Label3->setText(QStringLiteral(" ::: ") + ui->getTitle->text() + QStringLiteral(" ::: "));
}

void TViewF::colourViewLink(const QColor &color)
{
    // The link is found by object name among the parent's descendants; without a parent or such a
    // link, nothing changes.
    if (!parentWidget())
        return;
    if (auto *link = parentWidget()->findChild<ClickableLabel *>(QStringLiteral("LeftViewLnk")))
        link->setTextColor(color);
}
