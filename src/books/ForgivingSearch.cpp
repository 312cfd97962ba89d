/*
 * Adds a looser, case-ignoring search to the book search bar: a checkbox saved in the settings, a
 * clickable offer under the list, and a timer that searches after a pause in typing. The forgiving
 * statement comes from BookSearchCopy for the field and text. It is either run at once as the
 * list's statement, or counted first and offered after an exact search found nothing. Clicking the
 * offer runs it, and any later opening of the book query withdraws it.
 */
#include "ForgivingSearch.h"

#include "AppState.h"
#include "BookSearchBar.h"
#include "BookSearchCopy.h"
#include "BookStatements.h"
#include "ChosenEntry.h"
#include "ClickableLabel.h"
#include "EventConsole.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "FileError.h"
#include "LangStr.h"
#include "SettingsList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>

#include "LentMark.h"

ForgivingSearch::ForgivingSearch(BookSearchBar *bar, QLineEdit *text, QComboBox *field, QHBoxLayout *layout,
                                 QBoxLayout *offerPlace)
    : QObject(bar), m_bar(bar), m_text(text), m_field(field)
{
    m_offer = new ClickableLabel(bar);
    m_offer->setObjectName(QStringLiteral("ForgivingOffer"));
    m_offer->setCursor(Qt::PointingHandCursor);
    m_offer->setTextColor(Qt::blue);
    m_offer->hide();
    // The texts are taken in the language set when the bar is made; the box starts from the saved
    // setting.
    m_ignoreCase = new QCheckBox(LangStr(QStringLiteral("lfsignore")), bar);
    m_ignoreCase->setObjectName(QStringLiteral("IgnoreCaseChk"));
    m_ignoreCase->setToolTip(LangStr(QStringLiteral("hfsignore")));
    m_ignoreCase->setChecked(flag(kIgnoreCaseKey));
    // The offer's text is long in every language: it stands under the list, where the window's
    // width never has to grow for it.
    m_offer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Adding the offer to offerPlace makes it a child of the status line, whose visibility the bar
    // then ties to it.
    offerPlace->addWidget(m_offer);
    layout->insertWidget(layout->indexOf(field) + 1, m_ignoreCase);
    connect(m_ignoreCase, &QCheckBox::toggled, this, [](bool on) { setFlag(kIgnoreCaseKey, on); });
    connect(m_offer, &ClickableLabel::clicked, this, [this] {
        // The field and text are copied before hideOffer resets the field to -1, so the run uses
        // the offered values.
        const int offered = m_offerField;
        const QString offeredText = m_offerText;
        hideOffer();
        showForgiving(offered, offeredText);
    });
    // Single-shot and restarted at each edit, the timer fires once, 250 ms after the last key.
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(kFilterPauseMs);
    connect(text, &QLineEdit::textEdited, this, &ForgivingSearch::textEdited);
    connect(&m_filterTimer, &QTimer::timeout, this, &ForgivingSearch::filterPaused);
}

bool ForgivingSearch::ignoreCase() const
{
    return m_ignoreCase->isChecked();
}

bool ForgivingSearch::forgivable(int field)
{
    // Forgivable fields are the indexes 0 to kSearchById - 1; a negative index (no field), Id and
    // anything after it are not.
    return field >= 0 && field < BookStatements::kSearchById;
}

bool ForgivingSearch::flag(const char *key)
{
    // Only the exact text "1" counts as on; a missing key or any other value is off.
    return settingsList().value(QLatin1String(key)) == QLatin1String("1");
}

void ForgivingSearch::setFlag(const char *key, bool on)
{
    SettingsList &list = settingsList();
    list.setValue(QLatin1String(key), on ? QStringLiteral("1") : QStringLiteral("0"));
    // The whole settings list is written to the base directory path with ".settings" appended. A
    // failed write is only logged, and the new value stays in memory for this run.
    try {
        SettingsList::writeFile(AppState::baseDirectory() + QStringLiteral(".settings"), list.lines());
    } catch (const FileError &e) {
        LogEvent(e.message());
    }
}

// Each pause in typing runs one search; keys typed meanwhile only move the pause on.
void ForgivingSearch::textEdited()
{
    // The setting is read at each edit, so toggling the menu item takes effect at once.
    if (flag(kFilterKey))
        m_filterTimer.start();
}

void ForgivingSearch::filterPaused()
{
    const int field = chosenEntry(m_field);
    const QString text = m_text->text();
    // Nothing runs while no field is chosen or while the box still holds a prompt.
    if (field < 0 || isSearchPrompt(text))
        return;
    // An identifier half typed is no reason for a warning box.
    if (field == BookStatements::kSearchById && !BookStatements::parseId(text))
        return;
    // A pause acts as a click on the search picture, including the offer after an empty result.
    m_bar->SearchImgClick();
}

std::optional<QString> ForgivingSearch::forgivingSql(int field, const QString &text) const
{
    if (!forgivable(field))
        return std::nullopt;
    FbDatabase *db = mainApi()->IBDatabase1();
    // A letter the library cannot hold is in none of its books.
    if (db->charset().firstUnencodable(BookSearchCopy::fold(text)) >= 0)
        return std::nullopt;
    return BookSearchCopy::condition(field, text);
}

bool ForgivingSearch::showForgiving(int field, const QString &text)
{
    const std::optional<QString> condition = forgivingSql(field, text);
    if (!condition)
        return false;
    m_bar->showStatement(BookSearchCopy::selectSql(*condition));
    return true;
}

std::optional<qint64> ForgivingSearch::forgivingCount(int field, const QString &text) const
{
    const std::optional<QString> condition = forgivingSql(field, text);
    if (!condition)
        return std::nullopt;
    try {
        FbQuery count(mainApi()->IBDatabase1());
        count.setSqlText(BookSearchCopy::countSql(*condition));
        count.open();
        // An empty count result gives no number, which offer treats as nothing to offer.
        return count.isEmpty() ? std::nullopt : std::optional<qint64>(count.value(0, 0).toLongLong());
    } catch (const FbError &) {
        // A library whose copy is gone (dropped on the SQL page) just offers nothing.
        return std::nullopt;
    }
}

void ForgivingSearch::offer(int field, const QString &text)
{
    hideOffer();
    const std::optional<qint64> found = forgivingCount(field, text);
    // With no count, or a count of zero, the offer stays hidden; hideOffer has already cleared any
    // older one.
    if (!found || *found == 0)
        return;
    m_offerField = field;
    m_offerText = text;
    // Any later run of the list (a reload, "All books", a search) makes the offer stale.
    if (!m_followsList) {
        m_followsList = true;
        connect(mainApi()->IBQuery1(), &FbQuery::opened, this, &ForgivingSearch::hideOffer);
    }
    m_offer->setText(LangStr(QStringLiteral("lfsfound")).arg(*found));
    m_offer->show();
}

void ForgivingSearch::hideOffer()
{
    m_offer->hide();
    // A field of -1 marks that no offer is pending; the offered text is kept until the next offer
    // overwrites it.
    m_offerField = -1;
}

void ForgivingSearch::installMenu(QMenu *library, LentMark *mark)
{
    library->addSeparator();
    QAction *filter = library->addAction(LangStr(QStringLiteral("mfsfilter")));
    filter->setObjectName(QStringLiteral("FilterAsYouType1"));
    filter->setCheckable(true);
    filter->setChecked(flag(kFilterKey));
    // The action is the connection's context, so the connection ends when the action does.
    connect(filter, &QAction::toggled, filter, [](bool on) { setFlag(kFilterKey, on); });
    QAction *lent = library->addAction(LangStr(QStringLiteral("mfslent")));
    lent->setObjectName(QStringLiteral("MarkLent1"));
    lent->setCheckable(true);
    lent->setChecked(mark->shown());
    connect(lent, &QAction::toggled, mark, &LentMark::setShown);
}
