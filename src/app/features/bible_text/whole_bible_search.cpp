/*
 * Runs one search at a time across the books and publishes its hits to the result model. An edit
 * passes through the debounce timer to begin(), which takes a new generation and starts the
 * coroutine; startNow() skips the pause. The coroutine maps books on worker threads, then resumes
 * and checks that its generation is still the current one before it touches the results. The
 * atomic generation counter is the only state shared with the workers.
 */
#include "features/bible_text/whole_bible_search.h"

#include "chapter_list_model.h"
#include "features/bible_text/chapter_locator.h"
#include "scripture/bible_search.h"
#include "scripture/book_table.h"

#include <QtConcurrent/QtConcurrentMap>

#include <qcoro/qcorofuture.h>

namespace lumora {

WholeBibleSearch::WholeBibleSearch(QObject *parent)
    : QObject(parent)
    , m_results(new GlobalResultModel(this))
{
    // Each start() during typing restarts the one pending shot, so a burst of edits leads to a
    // single begin().
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &WholeBibleSearch::begin);
}

WholeBibleSearch::~WholeBibleSearch()
{
    // Books not yet read are skipped: no one is left to show them.
    nextGeneration();
}

// A search keeps the value it started with, so raising the counter is enough to make it stale;
// nothing is cancelled or waited for.
void WholeBibleSearch::nextGeneration() { m_generation->fetch_add(1); }

void WholeBibleSearch::setChapterModel(ChapterListModel *chapters)
{
    if (m_chapters == chapters)
        return;
    if (m_chapters)
        disconnect(m_chapters, nullptr, this, nullptr);
    m_chapters = chapters;
    // The index is rebuilt only when the next search asks for it, so several model resets in a row
    // cost one rebuild.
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
    nextGeneration();
    if (query.isEmpty()) {
        m_debounce.stop();
        m_results->clear();
        setRunning(false);
        return;
    }
    // A search under way is stale now; the pause shows as searching.
    m_debounce.start();
    // Comes after the timer has started: searching() is then still true, and searchingChanged is
    // not sent for a moment of false.
    setRunning(false);
}

void WholeBibleSearch::startNow(const QString &query)
{
    m_query = query;
    // Without this a pending pause would run out later and search the same query a second time.
    m_debounce.stop();
    begin();
}

void WholeBibleSearch::clear()
{
    nextGeneration();
    m_debounce.stop();
    m_results->clear();
    setRunning(false);
}

void WholeBibleSearch::restore(const QString &query, QList<GlobalResult> results)
{
    nextGeneration();
    m_debounce.stop();
    m_query = query;
    m_results->setResults(std::move(results), query);
    setRunning(false);
}

void WholeBibleSearch::begin()
{
    nextGeneration();
    if (m_query.isEmpty()) {
        setRunning(false);
        return;
    }
    ++m_started;
    m_results->clear();
    setRunning(true);
    doGlobalSearch(this, m_query, m_generation->load());
}

void WholeBibleSearch::setRunning(bool running)
{
    // searching() also depends on the timer, so the value last announced is compared, not
    // m_running. Going from the pause to the search changes m_running but sends no signal.
    m_running = running;
    const bool shown = searching();
    if (shown == m_searchingShown)
        return;
    m_searchingShown = shown;
    emit searchingChanged();
}

QCoro::Task<> WholeBibleSearch::doGlobalSearch(QPointer<WholeBibleSearch> self, QString query, quint64 generation)
{
    // Every book is handed to the workers at once and each maps its own hits
    // to chapters: nothing waits for this thread between books, so a frame
    // drawn meanwhile does not hold the reading up. A book not yet started
    // when the search goes stale is skipped.
    const QHash<QString, BibleChapter> index = self->chapterIndex();
    // A shared copy keeps the counter alive for workers that outlast this object.
    const std::shared_ptr<const std::atomic<quint64>> live = self->m_generation;
    QFuture<QList<GlobalResult>> future = QtConcurrent::mappedReduced(
        canonicalBookCodes(),
        [query, index, live, generation](const QString &code) {
            QList<GlobalResult> found;
            if (live->load() != generation)
                return found;
            for (const BibleVerseRef &hit : searchBookSync(code, query)) {
                // A hit whose chapter is not in the list is dropped.
                const auto chapter = index.constFind(ChapterLocator::key(hit.bookCode(), hit.chapter()));
                if (chapter != index.cend())
                    found.append({*chapter, BibleVerse(hit.verse(), hit.text())});
            }
            return found;
        },
        [](QList<GlobalResult> &all, const QList<GlobalResult> &book) { all += book; }, QtConcurrent::OrderedReduce);
    // The object may be destroyed while this is suspended, hence the static function, the QPointer
    // and the parameters taken by value.
    QList<GlobalResult> found = co_await future;
    if (!self || self->m_generation->load() != generation)
        co_return;
    self->m_results->setResults(std::move(found), query);
    self->setRunning(false);
    emit self->finished();
}

} // namespace lumora
