/*
 * Builds the bar above the book list: a text box, a "Search by" field list, an "Arrange by" list,
 * and a status line under the list that holds the hint to pick a field and the forgiving search's
 * offer. A search turns the field and text into a statement from BookStatements and runs it
 * through the main window's book query. When the result is empty, nothingFound fires and
 * ForgivingSearch counts and offers a looser result. Ordering rewrites the base statement kept by
 * the last search. An event filter keeps the status line visible only while one of its children
 * is.
 */
#include "BookSearchBar.h"

#include "BookListOpen.h"

#include <QStyle>

#include "AppState.h"
#include "BookStatements.h"
#include "Catalogue.h"
#include "EventConsole.h"
#include "ForgivingSearch.h"
#include "FbQuery.h"
#include "LangStr.h"
#include "StyleIcon.h"
#include "UserPrompts.h"
#include "ui_BookSearchBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace
{
// Shown when the Id field's text gives no statement; it holds the English and the Russian wording
// together, whatever the interface language.
const QString kValidId = QStringLiteral("Please enter a valid ID value!\rВведите корректное значение ID!");
}

BookSearchBar::BookSearchBar(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::BookSearchBar>())
{
    ui->setupUi(this);
    // Placed into an empty frame, the bar fills it.
    if (parent && !parent->layout()) {
        auto *layout = new QHBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(this);
    }
    // Index -1 leaves no entry chosen, so the edit text set next shows as a caption; NoInsert
    // keeps that caption, or anything typed, from becoming an entry.
    for (QComboBox *list : {ui->SelList2, ui->SelList3}) {
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setCurrentIndex(-1);
    }
    ui->SelList3->setEditText(QStringLiteral("Arrange by"));
    ui->SelList2->setEditText(QStringLiteral("Search by"));
    // The filter turns clicks and focus loss on the box into edSel2Click and edSel2Exit, which
    // clear and restore the prompt.
    ui->edSel2->installEventFilter(this);
    // The magnifier glyph is missing from common fonts; the style's own picture always shows.
    ui->SearchImg->setText(QString());
    showStandardPixmapWhenShown(ui->SearchImg, QStyle::SP_FileDialogContentsView, 16);
    ui->SearchImg->installEventFilter(this);
    connect(ui->SearchImg, &ClickableLabel::clicked, this, &BookSearchBar::SearchImgClick);
    connect(ui->ArrangeDownImg, &ClickableLabel::clicked, this, &BookSearchBar::ArrangeDownImgClick);
    connect(ui->ArrangeUpImg, &ClickableLabel::clicked, this, &BookSearchBar::ArrangeUpImgClick);
    // Enter in the search box searches, as the search picture does.
    connect(ui->edSel2, &QLineEdit::returnPressed, this, &BookSearchBar::SearchImgClick);
    makeStatusLine();
    // The forgiving search puts its case toggle into the bar's layout and its offer into the
    // status line's layout, so makeStatusLine must run first.
    m_forgiving = new ForgivingSearch(this, ui->edSel2, ui->SelList2, ui->BarLayout,
                                      qobject_cast<QBoxLayout *>(m_statusLine->layout()));
    // Each direct child of the status line (the field hint and the offer) is watched, so its
    // showing or hiding updates the line's own visibility.
    for (QWidget *said : m_statusLine->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        said->installEventFilter(this);
}

void BookSearchBar::makeStatusLine()
{
    m_statusLine = new QWidget(this);
    m_statusLine->setObjectName(QStringLiteral("BookStatusLine"));
    m_statusLine->hide();
    auto *layout = new QHBoxLayout(m_statusLine);
    layout->setContentsMargins(2, 0, 2, 0);
    // The hint's text is read once, in the language set when the bar is made.
    m_chooseField = new QLabel(LangStr(QStringLiteral("lsrchfirst")), m_statusLine);
    m_chooseField->setObjectName(QStringLiteral("SearchHintLb"));
    // Never wider than the window: a long text is cut, the window keeps its size.
    m_chooseField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_chooseField->hide();
    layout->addWidget(m_chooseField);
    // Choosing a field hides the hint; through the filter, the status line then hides too unless
    // the offer is showing.
    connect(ui->SelList2, &QComboBox::currentIndexChanged, m_chooseField, &QWidget::hide);
}

BookSearchBar::~BookSearchBar() = default;

bool BookSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    // ShowToParent and HideToParent arrive when a child's own visibility changes. The line is
    // shown if any direct child is visible to it, so hiding the offer while the hint shows keeps
    // the line up.
    if (watched->parent() == m_statusLine &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        bool says = false;
        for (const QWidget *said : m_statusLine->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            says = says || said->isVisibleTo(m_statusLine);
        m_statusLine->setVisible(says);
    }
    if (watched == ui->SearchImg && event->type() == QEvent::ToolTip)
        return true; // its hint is set, but never shown
    if (watched == ui->edSel2) {
        if (event->type() == QEvent::MouseButtonPress)
            edSel2Click();
        else if (event->type() == QEvent::FocusOut)
            edSel2Exit();
    }
    // Apart from the tooltip, no event is consumed here, so the watched widgets still handle
    // clicks and focus themselves.
    return QWidget::eventFilter(watched, event);
}

bool isSearchPrompt(const QString &text)
{
    // The prompts the program shows in each language, whichever language wrote them, and the
    // older wordings of the same prompt.
    static const QStringList older{QStringLiteral("Search for?"), QStringLiteral("Искать что?"),
                                   QStringLiteral("Шукати що?")};
    // The current catalogue prompt of each language is compared, so a prompt written under another
    // interface language is still recognised and cleared.
    for (const char *language : {"en", "ru", "ua"})
        if (text == Catalogue::text(QStringLiteral("lsrchw"), QLatin1String(language)))
            return true;
    return older.contains(text);
}

void BookSearchBar::edSel2Click()
{
    // Only a prompt is cleared; real search text stays in place on a click.
    if (isSearchPrompt(ui->edSel2->text()))
        ui->edSel2->clear();
}

void BookSearchBar::edSel2Exit()
{
    // Putting the prompt back in the current language lets isSearchPrompt later tell it from a
    // search text.
    if (ui->edSel2->text().isEmpty())
        ui->edSel2->setText(LangStr(QStringLiteral("lsrchw")));
}

void BookSearchBar::SearchImgClick()
{
    const int field = chosenEntry(ui->SelList2);
    if (!ui->edSel2->text().isEmpty())
        ui->edSel2->setFocus();
    if (field < 0) {
        ui->SelList2->setFocus();
        m_chooseField->show();
        return;
    }
    m_chooseField->hide();
    m_forgiving->hideOffer();
    // With ignore case on, the forgiving statement replaces the exact one. The exact search below
    // runs only when the forgiving statement cannot be built, that is for the Id field or for
    // letters the database's character set cannot encode.
    if (m_forgiving->ignoreCase() && m_forgiving->showForgiving(field, ui->edSel2->text())) {
        // The forgiving run has set the book query, so an active, empty query means nothing was
        // found; no offer follows, since the search was already forgiving.
        if (mainApi()->IBQuery1()->active() && mainApi()->IBQuery1()->isEmpty())
            emit nothingFound();
        return;
    }
    const std::optional<QString> statement = BookStatements::searchSql(field, ui->edSel2->text());
    if (!statement) {
        // An identifier that is no number would only make the database reject the statement.
        UserPrompts::message(UserPrompts::Kind::Warning, kValidId);
        ui->edSel2->setFocus();
        return;
    }
    showStatement(*statement);
    FbQuery *query = mainApi()->IBQuery1();
    // Only an active, empty result counts as nothing found; a query that is not active neither
    // signals nor offers.
    if (query->active() && query->isEmpty()) {
        emit nothingFound();
        m_forgiving->offer(field, ui->edSel2->text());
    }
}

void BookSearchBar::showStatement(const QString &statement)
{
    MainWindowApi *api = mainApi();
    LogSql(statement);
    FbQuery *query = api->IBQuery1();
    const FbQuery::CloseHold rerun(query);
    query->setSqlText(statement);
    // The base statement is read back from the query's text and kept for later orderings; the
    // orderings replace only the current statement.
    api->setBookBaseSql(query->text());
    api->setCurrentBookSql(statement);
    openBookList();
}

void BookSearchBar::ArrangeDownImgClick()
{
    arrange(true);
}

void BookSearchBar::ArrangeUpImgClick()
{
    arrange(false);
}

void BookSearchBar::arrangeByColumn(const QString &column)
{
    const int field = BookStatements::orderFieldOfColumn(column);
    if (field < 0)
        return;
    // The direction comes from m_titleOrder.click for that field; setting the Arrange by index
    // makes arrange order by it.
    const bool ascending = m_titleOrder.click(field);
    ui->SelList3->setCurrentIndex(field);
    arrange(ascending);
}

void BookSearchBar::arrange(bool ascending)
{
    const int field = chosenEntry(ui->SelList3);
    if (field < 0) {
        ui->SelList3->setFocus();
        return;
    }
    m_forgiving->hideOffer();
    MainWindowApi *api = mainApi();
    // Orderings are built from the base statement kept by the last search, not from the current
    // statement. An empty result means no ordering applies, and the list is left as it is.
    const QString statement = BookStatements::orderSql(api->BookBaseSql(), field, ascending);
    if (statement.isEmpty())
        return;
    LogSql(statement);
    const FbQuery::CloseHold rerun(api->IBQuery1());
    api->IBQuery1()->setSqlText(statement);
    api->setCurrentBookSql(statement);
    openBookList();
}

// A statement the database rejects is shown by the general error handler, as a reload does.
void BookSearchBar::openBookList()
{
    runGuarded([this] { BookListOpen::open(window()); });
}
