#pragma once

#include "chapter_list_model.h"
#include "features/bible_text/verse_list_model.h"
#include "features/bible_text/whole_bible_search.h"
#include "models/bible_chapter.h"
#include "scripture/lrc_parser.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <qcorotask.h>

namespace lumora {

// What the Bible text screen shows, apart from the drawing: the chapter's
// verses and timings read off the event loop, the verse being spoken by the
// following rule on every position report, the chapter filter and the
// whole-Bible search with their query and mode, and the start of each verse
// for "play from here". The screen binds the chapter, the Bible list and the
// window's time of that chapter (its start while it is on its way, then the
// player's own position and duration).
class BibleTextController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariant chapter READ chapterValue WRITE setChapter NOTIFY chapterChanged)
    Q_PROPERTY(
        lumora::ChapterListModel *chapterModel READ chapterModel WRITE setChapterModel NOTIFY chapterModelChanged)
    Q_PROPERTY(qint64 positionMs READ positionMs WRITE setPositionMs NOTIFY positionMsChanged)
    Q_PROPERTY(qint64 durationMs READ durationMs WRITE setDurationMs NOTIFY durationMsChanged)

    Q_PROPERTY(QString title READ title NOTIFY chapterChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int verseCount READ verseCount NOTIFY versesChanged)
    Q_PROPERTY(bool timed READ timed NOTIFY versesChanged)
    Q_PROPERTY(lumora::VerseListModel *verses READ verses CONSTANT)
    // An index into the whole chapter; -1 before the rule has marked one.
    Q_PROPERTY(int currentVerse READ currentVerse NOTIFY currentVerseChanged)

    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(bool wholeBible READ wholeBible NOTIFY wholeBibleChanged)
    Q_PROPERTY(lumora::WholeBibleSearch *search READ search CONSTANT)

public:
    explicit BibleTextController(QObject *parent = nullptr);
    ~BibleTextController() override;

    QVariant chapterValue() const;
    void setChapter(const QVariant &chapter);
    ChapterListModel *chapterModel() const { return m_chapterModel; }
    void setChapterModel(ChapterListModel *model);
    qint64 positionMs() const { return m_positionMs; }
    void setPositionMs(qint64 ms);
    qint64 durationMs() const { return m_durationMs; }
    void setDurationMs(qint64 ms);

    QString title() const;
    bool loading() const { return m_loading; }
    int verseCount() const { return int(m_verses->verses().size()); }
    bool timed() const { return !m_timings.isEmpty(); }
    VerseListModel *verses() const { return m_verses; }
    int currentVerse() const { return m_verses->currentVerse(); }
    QString query() const { return m_query; }
    bool wholeBible() const { return m_wholeBible; }
    WholeBibleSearch *search() const { return m_search; }

    // Every edit of the search field, with the field's text.
    Q_INVOKABLE void setSearchText(const QString &text);
    // The mode chip: the chapter or the whole Bible.
    Q_INVOKABLE void toggleWholeBible();
    // All verses again, chapter mode, no query, no results.
    Q_INVOKABLE void closeSearch();

    // The search as it stands, for a screen built anew to take up: the
    // query, the mode and the whole-Bible hits (final only once no search
    // runs or waits).
    struct SearchState
    {
        QString query;
        bool wholeBible = false;
        QList<GlobalResult> results;
        bool resultsFinal = true;
    };
    SearchState searchState() const;
    // Takes up a search kept from another screen: its hits are shown again
    // without searching anew; one that had not ended starts again.
    void restoreSearch(const SearchState &state);

    // The verse sheet of a verse (an index into the whole chapter): number,
    // text (cut for the sheet), reference, and where "play from here"
    // starts: offered (only while the duration is known), seekMs (whole
    // seconds), estimated, time ("Приблизително 01:05" or "01:05").
    Q_INVOKABLE QVariantMap verseSheet(int verseIndex) const;
    // Puts "Битие 1:3" and the verse's text on the clipboard.
    Q_INVOKABLE void copyVerse(int verseIndex) const;

    // The chapter being loaded or shown.
    const std::optional<BibleChapter> &chapter() const { return m_chapter; }
    const VerseTimings &timings() const { return m_timings; }

signals:
    void chapterChanged();
    void chapterModelChanged();
    void positionMsChanged();
    void durationMsChanged();
    void loadingChanged();
    // A chapter's verses are in (or it has none).
    void versesChanged();
    void currentVerseChanged();
    void queryChanged();
    void wholeBibleChanged();

private:
    static QCoro::Task<> loadVerses(QPointer<BibleTextController> self, BibleChapter chapter);
    void showVerses(const QList<BibleVerse> &verses, const VerseTimings &timings);
    void setLoading(bool loading);
    void updateCurrentVerse();
    QString reference(int verseIndex) const;

    VerseListModel *m_verses;
    WholeBibleSearch *m_search;
    QPointer<ChapterListModel> m_chapterModel;
    std::optional<BibleChapter> m_chapter;
    QString m_loadingId; // guards against the late result of an older chapter
    VerseTimings m_timings;
    bool m_loading = false;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    QString m_query;
    bool m_wholeBible = false;
};

} // namespace lumora
