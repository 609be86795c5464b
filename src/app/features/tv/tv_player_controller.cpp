/*
 * Tracks which verse of the playing chapter belongs to the clock's position. A new chapter id or
 * source runs reload, which empties the verses and, for a Bible chapter, starts the coroutine
 * loadVerses. Once the verses are in, each positionChanged of the clock leads to updateVerse,
 * which signals only when the index changes. m_generation links reload and the coroutine, so a
 * late result cannot replace newer state.
 */
#include "tv_player_controller.h"

#include "scripture/chapter_text.h"
#include "state/player_clock.h"

namespace lumora {

TvPlayerController::TvPlayerController(QObject *parent)
    : QObject(parent)
{
}

TvPlayerController::~TvPlayerController() = default;

void TvPlayerController::setClock(PlayerClock *clock)
{
    if (clock == m_clock)
        return;
    if (m_clock)
        disconnect(m_clock, nullptr, this, nullptr);
    m_clock = clock;
    if (m_clock)
        connect(m_clock, &PlayerClock::positionChanged, this, &TvPlayerController::updateVerse);
    emit clockChanged();
    // A clock that arrives in the middle of a chapter gives the verse at once, without waiting for
    // its next signal.
    if (m_clock)
        updateVerse(m_clock->position());
}

void TvPlayerController::setCurrentChapter(const BibleChapter &chapter)
{
    // Equality is by id: a chapter that only changed its fields is the same.
    if (chapter.id() == m_chapter.id()) {
        // The new fields can change the labels, but the loaded verses and the current index stay.
        m_chapter = chapter;
        emit inputsChanged();
        return;
    }
    m_chapter = chapter;
    emit inputsChanged();
    reload();
}

void TvPlayerController::setSource(Source::Value source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit inputsChanged();
    // The chapter and the source change one after the other when a song
    // follows a chapter; whichever comes last decides.
    reload();
}

QString TvPlayerController::title() const
{
    const QString book = m_chapter.bookNameFormatted();
    return book.isEmpty() ? QStringLiteral("—") : book;
}

QString TvPlayerController::subtitle() const
{
    if (!hasChapter())
        return {};
    if (!isBible())
        return m_chapter.chapterNumberFormatted();
    return QStringLiteral("Глава ") + chapterNumberLabel(m_chapter.chapterNumberFormatted());
}

QString TvPlayerController::reference() const
{
    if (!hasVerse())
        return {};
    return title() + QLatin1Char(' ') + chapterNumberLabel(m_chapter.chapterNumberFormatted()) + QLatin1Char(':')
           + QString::number(m_verses.at(m_verseIndex).number());
}

QString TvPlayerController::verseText() const { return hasVerse() ? m_verses.at(m_verseIndex).text() : QString(); }

void TvPlayerController::clearVerses()
{
    // Clearing what is already empty sends no signal.
    const bool had = !m_verses.isEmpty() || m_verseIndex != -1;
    m_verses.clear();
    m_timings.clear();
    m_verseIndex = -1;
    if (had)
        emit verseChanged();
}

void TvPlayerController::reload()
{
    // Whatever was loading belongs to another item now.
    ++m_generation;
    clearVerses();
    // The generation has gone up even when nothing is loaded here, so a chapter still on its way
    // cannot land on a song.
    if (!hasChapter() || !isBible())
        return;
    loadVerses(m_chapter, m_generation);
}

QCoro::Task<> TvPlayerController::loadVerses(BibleChapter chapter, int generation)
{
    const std::optional<ChapterRef> ref = chapterRefOf(chapter);
    if (!ref)
        co_return;
    // The controller may be destroyed during the wait. `self` has to be tested before
    // m_generation, which is read through `this`.
    QPointer<TvPlayerController> self(this);
    ChapterText text = co_await loadChapterText(*ref);
    if (!self || generation != m_generation)
        co_return;
    m_verses = std::move(text.verses);
    m_timings = std::move(text.timings);
    // Announces the new verse count while the index is still -1; updateVerse signals again if it
    // finds a verse.
    emit verseChanged();
    updateVerse(m_clock ? m_clock->position() : 0);
}

void TvPlayerController::updateVerse(qint64 positionMs)
{
    if (m_verses.isEmpty())
        return;
    // Whole seconds, rounded down: 125900 ms gives 125. Without a clock the duration is 0.
    const int durationSeconds = m_clock ? int(m_clock->duration() / 1000) : 0;
    const int index = currentVerseIndex(m_verses, m_timings, double(positionMs) / 1000.0, durationSeconds,
                                        m_verseIndex);
    if (index == m_verseIndex)
        return;
    m_verseIndex = index;
    emit verseChanged();
}

} // namespace lumora
