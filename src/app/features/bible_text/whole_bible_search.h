#pragma once

#include "features/bible_text/global_result_model.h"
#include "models/bible_chapter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

#include <qcorotask.h>

namespace lumora {

class ChapterListModel;

// The text screen's search over all 66 books. Edits of the query wait 600 ms
// for the typing to pause; the books are read on worker threads, and
// their hits mapped to chapters of the Bible list there too. Each search
// belongs to one generation: an edit, a clear or a newer search makes every
// older one stale; a stale search reads no further book and touches nothing
// the screen shows.
class WholeBibleSearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by BibleTextController")
    Q_PROPERTY(lumora::GlobalResultModel *results READ results CONSTANT)
    // A search runs, or the typing pause before one is under way.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)

public:
    explicit WholeBibleSearch(QObject *parent = nullptr);
    ~WholeBibleSearch() override;

    static constexpr int kDebounceMs = 600;

    // The chapters hits are turned into.
    void setChapterModel(ChapterListModel *chapters);

    // The query (lower-cased) was edited: a non-empty one is searched once
    // the typing has paused; an empty one clears the results.
    void edited(const QString &query);
    // Searches at once (the mode chip).
    void startNow(const QString &query);
    // No results, nothing searching, nothing pending.
    void clear();
    // The hits of an earlier search of the query, shown again as they were.
    void restore(const QString &query, QList<GlobalResult> results);

    GlobalResultModel *results() const { return m_results; }
    bool searching() const { return m_running || m_debounce.isActive(); }
    bool running() const { return m_running; }
    bool pending() const { return m_debounce.isActive(); }
    // How many searches started, stale ones included.
    int started() const { return m_started; }

signals:
    void searchingChanged();
    // A search ran to its end and its results are shown.
    void finished();

private:
    static QCoro::Task<> doGlobalSearch(QPointer<WholeBibleSearch> self, QString query, quint64 generation);
    void begin();
    void setRunning(bool running);
    // Makes every search under way stale.
    void nextGeneration();
    const QHash<QString, BibleChapter> &chapterIndex();

    GlobalResultModel *m_results;
    QPointer<ChapterListModel> m_chapters;
    QHash<QString, BibleChapter> m_index;
    bool m_indexValid = false;
    QTimer m_debounce;
    QString m_query;
    // Shared with the workers, which skip the books of a stale search.
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
    bool m_running = false;
    bool m_searchingShown = false;
    int m_started = 0;
};

} // namespace lumora
