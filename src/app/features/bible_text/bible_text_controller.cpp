#include "features/bible_text/bible_text_controller.h"

#include "chapter_list_model.h"
#include "features/bible_text/chapter_locator.h"
#include "features/bible_text/verse_markup.h"
#include "player_format.h"
#include "scripture/usx_parser.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lumora {

BibleTextController::BibleTextController(QObject *parent)
    : QObject(parent)
    , m_verses(new VerseListModel(this))
    , m_search(new WholeBibleSearch(this))
{
}

BibleTextController::~BibleTextController() = default;

QVariant BibleTextController::chapterValue() const { return m_chapter ? QVariant::fromValue(*m_chapter) : QVariant(); }

void BibleTextController::setChapter(const QVariant &value)
{
    // A value that is no chapter, or one without an id, means none.
    const BibleChapter given = value.canConvert<BibleChapter>() ? value.value<BibleChapter>() : BibleChapter();
    const bool some = !given.id().isEmpty();
    const bool sameItem = some && m_chapter && given.id() == m_chapter->id();
    if (sameItem || (!some && !m_chapter))
        return;
    if (some)
        m_chapter = given;
    else
        m_chapter.reset();
    emit chapterChanged();
    if (m_chapter)
        loadVerses(this, *m_chapter);
}

void BibleTextController::setChapterModel(ChapterListModel *model)
{
    if (m_chapterModel == model)
        return;
    m_chapterModel = model;
    m_search->setChapterModel(model);
    emit chapterModelChanged();
}

void BibleTextController::setPositionMs(qint64 ms)
{
    if (ms == m_positionMs)
        return;
    m_positionMs = ms;
    emit positionMsChanged();
    updateCurrentVerse();
}

void BibleTextController::setDurationMs(qint64 ms)
{
    if (ms == m_durationMs)
        return;
    m_durationMs = ms;
    emit durationMsChanged();
    // Without timings the marker waits for a known duration; it moves as
    // soon as there is one, even while paused.
    updateCurrentVerse();
}

QString BibleTextController::title() const
{
    return m_chapter ? m_chapter->bookNameFormatted() + QLatin1Char(' ') + m_chapter->chapterNumberDisplay()
                     : QString();
}

QCoro::Task<> BibleTextController::loadVerses(QPointer<BibleTextController> self, BibleChapter chapter)
{
    self->m_loadingId = chapter.id();
    const std::optional<QString> code = ChapterLocator::bookCode(chapter);
    const std::optional<int> number = ChapterLocator::chapterNumberOrDisplayName(chapter);
    // Without a place in the text the chapter has none to show; the verses
    // of the chapter before must not stay under this one's title.
    if (!code || !number) {
        self->showVerses({}, {});
        co_return;
    }
    self->setLoading(true);
    // Both files are read at once on workers; the screen waits for the two.
    QCoro::Task<QList<BibleVerse>> reading = parseUsxChapter(*code, *number);
    QCoro::Task<VerseTimings> timing = loadVerseTimings(*code, *number);
    const QList<BibleVerse> verses = co_await std::move(reading);
    const VerseTimings timings = co_await std::move(timing);
    if (!self || self->m_loadingId != chapter.id())
        co_return;
    self->showVerses(verses, timings);
}

void BibleTextController::showVerses(const QList<BibleVerse> &verses, const VerseTimings &timings)
{
    m_timings = timings;
    // The marker of the chapter before means nothing in this one.
    m_verses->setCurrentVerse(-1);
    m_verses->setVerses(verses);
    // A chapter query still set keeps filtering: the summary line counts
    // what the list shows.
    if (!m_wholeBible && !m_query.isEmpty())
        m_verses->filter(m_query);
    setLoading(false);
    emit versesChanged();
    emit currentVerseChanged();
    updateCurrentVerse();
}

void BibleTextController::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void BibleTextController::updateCurrentVerse()
{
    if (m_loading)
        return;
    // The time given is the chapter's own: its start while it is on its way
    // (the player still holds the chapter before), then the player's.
    // Without timings the place is estimated from the length: while it is
    // not known (the chapter on its way) no verse is marked, rather than the
    // one marked from the time of the chapter before.
    const int index = m_timings.isEmpty() && m_durationMs < 1000
                          ? -1
                          : currentVerseIndex(m_verses->verses(), m_timings, double(m_positionMs) / 1000.0,
                                              int(m_durationMs / 1000), m_verses->currentVerse());
    if (index == m_verses->currentVerse())
        return;
    m_verses->setCurrentVerse(index);
    emit currentVerseChanged();
}

void BibleTextController::setSearchText(const QString &text)
{
    const QString query = text.toLower();
    if (query != m_query) {
        m_query = query;
        emit queryChanged();
    }
    m_verses->setHighlight(m_query);
    if (!m_wholeBible)
        m_verses->filter(m_query);
    else
        m_search->edited(m_query);
}

void BibleTextController::toggleWholeBible()
{
    m_wholeBible = !m_wholeBible;
    emit wholeBibleChanged();
    m_search->clear();
    if (m_wholeBible) {
        if (!m_query.isEmpty())
            m_search->startNow(m_query);
    } else {
        m_verses->filter(m_query);
    }
}

void BibleTextController::closeSearch()
{
    m_search->clear();
    if (m_wholeBible) {
        m_wholeBible = false;
        emit wholeBibleChanged();
    }
    if (!m_query.isEmpty()) {
        m_query.clear();
        emit queryChanged();
    }
    m_verses->setHighlight({});
    m_verses->filter({});
}

BibleTextController::SearchState BibleTextController::searchState() const
{
    return {m_query, m_wholeBible, m_search->results()->results(), !m_search->searching()};
}

void BibleTextController::restoreSearch(const SearchState &state)
{
    if (state.query != m_query) {
        m_query = state.query;
        emit queryChanged();
    }
    if (state.wholeBible != m_wholeBible) {
        m_wholeBible = state.wholeBible;
        emit wholeBibleChanged();
    }
    m_verses->setHighlight(m_query);
    if (!m_wholeBible) {
        m_search->clear();
        m_verses->filter(m_query);
    } else if (state.resultsFinal) {
        m_search->restore(m_query, state.results);
    } else {
        m_search->startNow(m_query);
    }
}

QString BibleTextController::reference(int verseIndex) const
{
    const QList<BibleVerse> &all = m_verses->verses();
    if (!m_chapter || verseIndex < 0 || verseIndex >= all.size())
        return {};
    return title() + QLatin1Char(':') + QString::number(all.at(verseIndex).number());
}

QVariantMap BibleTextController::verseSheet(int verseIndex) const
{
    const QList<BibleVerse> &all = m_verses->verses();
    if (verseIndex < 0 || verseIndex >= all.size())
        return {};
    const BibleVerse &verse = all.at(verseIndex);
    QVariantMap sheet{
        {QStringLiteral("number"), verse.number()},
        {QStringLiteral("text"), VerseMarkup::sheetText(verse.text())},
        {QStringLiteral("reference"), reference(verseIndex)},
    };
    const int duration = int(m_durationMs / 1000);
    const auto timing = m_timings.constFind(verse.number());
    const bool estimated = timing == m_timings.cend();
    const double start = estimated ? double(verseIndex) / double(all.size()) * duration : *timing;
    const qint64 seekMs = qint64(start) * 1000;
    sheet.insert(QStringLiteral("offered"), duration > 0);
    sheet.insert(QStringLiteral("estimated"), estimated);
    sheet.insert(QStringLiteral("seekMs"), seekMs);
    sheet.insert(QStringLiteral("time"), (estimated ? QStringLiteral("Приблизително ") : QString())
                                             + PlayerFormat::clock(qint64(start * 1000.0)));
    return sheet;
}

void BibleTextController::copyVerse(int verseIndex) const
{
    const QList<BibleVerse> &all = m_verses->verses();
    if (verseIndex < 0 || verseIndex >= all.size())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(reference(verseIndex) + QLatin1Char('\n') + all.at(verseIndex).text());
}

} // namespace lumora
