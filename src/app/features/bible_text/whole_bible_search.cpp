#include "features/bible_text/whole_bible_search.h"

#include "chapter_list_model.h"
#include "features/bible_text/chapter_locator.h"
#include "scripture/bible_search.h"

#include <qcoro/qcoroasyncgenerator.h>

namespace lumora {

WholeBibleSearch::WholeBibleSearch(QObject *parent)
    : QObject(parent)
    , m_results(new GlobalResultModel(this))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &WholeBibleSearch::begin);
}

WholeBibleSearch::~WholeBibleSearch() = default;

void WholeBibleSearch::setChapterModel(ChapterListModel *chapters)
{
    if (m_chapters == chapters)
        return;
    if (m_chapters)
        disconnect(m_chapters, nullptr, this, nullptr);
    m_chapters = chapters;
    m_indexValid = false;
    if (m_chapters)
        connect(m_chapters, &QAbstractItemModel::modelReset, this, [this] { m_indexValid = false; });
}

const QHash<QString, BibleChapter> &WholeBibleSearch::chapterIndex()
{
    if (!m_indexValid) {
        m_index = m_chapters ? ChapterLocator::index(m_chapters->chapters()) : QHash<QString, BibleChapter>();
        m_indexValid = true;
    }
    return m_index;
}

void WholeBibleSearch::edited(const QString &query)
{
    m_query = query;
    ++m_generation;
    if (query.isEmpty()) {
        m_debounce.stop();
        m_results->clear();
        setRunning(false);
        return;
    }
    // A search under way is stale now; the pause shows as searching.
    m_debounce.start();
    setRunning(false);
}

void WholeBibleSearch::startNow(const QString &query)
{
    m_query = query;
    m_debounce.stop();
    begin();
}

void WholeBibleSearch::clear()
{
    ++m_generation;
    m_debounce.stop();
    m_results->clear();
    setRunning(false);
}

void WholeBibleSearch::begin()
{
    ++m_generation;
    if (m_query.isEmpty()) {
        setRunning(false);
        return;
    }
    ++m_started;
    m_results->clear();
    setRunning(true);
    doGlobalSearch(this, m_query, m_generation);
}

void WholeBibleSearch::setRunning(bool running)
{
    m_running = running;
    const bool shown = searching();
    if (shown == m_searchingShown)
        return;
    m_searchingShown = shown;
    emit searchingChanged();
}

QCoro::Task<> WholeBibleSearch::doGlobalSearch(QPointer<WholeBibleSearch> self, QString query, quint64 generation)
{
    const QHash<QString, BibleChapter> index = self->chapterIndex();
    QList<GlobalResult> found;
    auto stream = searchAllBooksStream(query);
    auto it = co_await stream.begin();
    while (it != stream.end()) {
        // The screen closed, or the user typed on: leaving ends the stream,
        // so no book after this batch is read.
        if (!self || self->m_generation != generation)
            co_return;
        for (const BibleVerseRef &hit : *it) {
            const auto chapter = index.constFind(ChapterLocator::key(hit.bookCode(), hit.chapter()));
            if (chapter != index.cend())
                found.append({*chapter, BibleVerse(hit.verse(), hit.text())});
        }
        co_await ++it;
    }
    if (!self || self->m_generation != generation)
        co_return;
    self->m_results->setResults(std::move(found), query);
    self->setRunning(false);
    emit self->finished();
}

} // namespace lumora
