/*
 * Follows the player and shows the Bible verse or song stanza that belongs to the current
 * position, in the main window and, if there is one, on a second display. start() asks for a
 * display and then begins listening; from there a new item goes through takeItem() and
 * onTrackChanged() to a load, and each new position goes through updateVerse() to a new index and
 * sendCurrent(). m_loadGeneration ties an asynchronous load to the item it was started for, so a
 * late result is dropped. close() is final: a closed controller does not start again.
 */
#include "projection_controller.h"

#include "desktop_projection_host.h"
#include "platform/time_scale.h"
#include "services/lyrics_service.h"
#include "services/lyrics_stanzas.h"
#include "services/projection_service.h"

#include <algorithm>

namespace lumora {

namespace {

// Joins all digits of the label, so "Глава 12" gives 12. A label without digits, or with a number
// too large for int, gives none, because toInt() fails.
std::optional<int> chapterNumberOf(const QString &label)
{
    QString digits;
    for (const QChar c : label) {
        if (c.isDigit())
            digits += c;
    }
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

ProjectionController::ProjectionController(QObject *parent)
    : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { setControlsVisible(false); });
}

ProjectionController::~ProjectionController() { close(); }

// Removes leading zeros, "007" becoming "7"; a label that is not a plain number is returned
// unchanged.
QString ProjectionController::displayLabel(const QString &chapterNumberFormatted)
{
    bool ok = false;
    const int n = chapterNumberFormatted.toInt(&ok);
    return ok ? QString::number(n) : chapterNumberFormatted;
}

QVariant ProjectionController::currentChapter() const
{
    return m_chapter ? QVariant::fromValue(*m_chapter) : QVariant();
}

QObject *ProjectionController::serviceObject() const { return m_service.data(); }

void ProjectionController::setCurrentItemId(const QString &id)
{
    if (id == m_itemId)
        return;
    m_itemId = id;
    emit inputsChanged();
    // m_itemId is what the player reports, m_currentItemId the item whose content is shown. Before
    // listening starts the id is only stored, and startListening() takes it up. An empty id leaves
    // the shown content in place.
    if (m_listening && !id.isEmpty() && id != m_currentItemId)
        takeItem(id);
}

void ProjectionController::setCurrentItemTitle(const QString &title)
{
    if (title == m_itemTitle)
        return;
    m_itemTitle = title;
    emit inputsChanged();
    emit contentChanged();
}

void ProjectionController::setCurrentChapter(const QVariant &chapter)
{
    std::optional<BibleChapter> next;
    if (chapter.canConvert<BibleChapter>()) {
        const auto c = chapter.value<BibleChapter>();
        if (!c.id().isEmpty())
            next = c;
    }
    // Chapters are compared by id alone, so another object with the same id is not a change. A
    // value that is no chapter, or one with an empty id, counts as none.
    if (next.has_value() == m_chapter.has_value() && (!next || next->id() == m_chapter->id()))
        return;
    m_chapter = next;
    emit inputsChanged();
    // The window may tell of the playing chapter after the handler told of
    // the item: its book and chapter are what the verses need.
    if (m_listening && m_chapter && m_chapter->id() == m_currentItemId && !m_labelsFromChapter)
        takeItem(m_currentItemId);
}

void ProjectionController::setWorship(bool worship)
{
    if (worship == m_worship)
        return;
    m_worship = worship;
    emit worshipChanged();
    emit viewChanged();
    // The window may tell of the new source before or after the new item.
    // Once both have settled, an item read for the other source is read
    // again for this one.
    QTimer::singleShot(0, this, [this] {
        if (m_listening && !m_currentItemId.isEmpty() && m_trackWorship != m_worship)
            onTrackChanged();
    });
}

void ProjectionController::setPosition(qint64 ms)
{
    if (ms == m_position)
        return;
    m_position = ms;
    emit positionChanged();
    if (m_listening)
        updateVerse();
}

void ProjectionController::setDuration(qint64 ms)
{
    if (ms == m_duration)
        return;
    m_duration = ms;
    emit durationChanged();
}

void ProjectionController::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    if (m_ownHost)
        m_ownHost->setMainWindow(window);
    emit windowChanged();
}

void ProjectionController::setService(QObject *service)
{
    // An object of another type casts to null and leaves the controller without a service.
    auto *next = qobject_cast<ProjectionService *>(service);
    if (next == m_service)
        return;
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_service = next;
    if (m_service)
        connect(m_service, &ProjectionService::projectionEnded, this, &ProjectionController::onProjectionEnded);
    emit serviceChanged();
}

// Makes a desktop host and a service over it only if none was set from outside. The host comes
// first because the service is built on its pointer.
ProjectionService *ProjectionController::ensureService()
{
    if (!m_service) {
        m_ownHost = std::make_unique<DesktopProjectionHost>();
        m_ownHost->setMainWindow(m_window);
        m_ownService = std::make_unique<ProjectionService>(m_ownHost.get());
        setService(m_ownService.get());
    }
    return m_service;
}

// Book, chapter label and the verse's own number, in the form "Йоан 3:16"; the number comes from
// the verse, not from its place in the list.
QString ProjectionController::reference() const
{
    if (!hasVerse())
        return {};
    return m_bookName + QLatin1Char(' ') + chapterLabel() + QLatin1Char(':')
           + QString::number(m_verses.at(m_verseIndex).number());
}

QString ProjectionController::stanzaText() const
{
    return m_stanzaIndex >= 0 && m_stanzaIndex < m_stanzas.size() ? m_stanzas.at(m_stanzaIndex) : QString();
}

QString ProjectionController::songTitle() const { return m_labelsFromChapter ? m_chapterLabel : m_itemTitle; }

// The window's chapter counts only while its id matches the item taken; otherwise it belongs to
// the item before or after.
std::optional<BibleChapter> ProjectionController::playingChapter() const
{
    if (m_chapter && m_chapter->id() == m_currentItemId)
        return m_chapter;
    return std::nullopt;
}

// --- opening and closing ---

void ProjectionController::start()
{
    // m_starting stays set after the first call, so the start sequence runs once at most.
    if (m_starting || m_started || m_closed)
        return;
    m_starting = true;
    checkAndStart();
}

QCoro::Task<> ProjectionController::checkAndStart()
{
    // The controller or the service may be destroyed while the coroutine waits, so both are held
    // by QPointer, and self is tested before any member is read.
    QPointer<ProjectionController> self(this);
    QPointer<ProjectionService> service(ensureService());
    const bool has = co_await service->hasSecondaryDisplay();
    if (!self || m_closed)
        co_return;
    m_hasSecondDisplay = has;
    m_started = true;
    if (!has)
        enterFullScreen();
    emit displayChanged();
    emit viewChanged();
    // Loading starts before the display is taken, so the text need not wait for it. sendCurrent()
    // sends nothing until m_projecting is set; the call at the end delivers what was found in the
    // meantime.
    startListening();
    if (!has || !service)
        co_return;
    const bool projecting = co_await service->startProjection();
    if (!self)
        co_return;
    // close() could not do this itself: m_projecting was still false when it ran.
    if (m_closed) {
        // Closed while the display was being taken: give it back.
        if (projecting && service)
            co_await service->stopProjection();
        co_return;
    }
    m_projecting = projecting;
    emit displayChanged();
    sendCurrent();
}

void ProjectionController::startListening()
{
    m_listening = true;
    if (!m_itemId.isEmpty())
        takeItem(m_itemId);
    // The controls hide by themselves only when they share the one screen with the text.
    if (!m_hasSecondDisplay)
        scheduleHide();
}

void ProjectionController::close()
{
    if (m_closed)
        return;
    // Set before anything else, so that a checkAndStart() still waiting sees it when it resumes.
    // Raising the generation makes loads under way drop their results.
    m_closed = true;
    m_listening = false;
    ++m_loadGeneration;
    m_hideTimer.stop();
    if (m_hasSecondDisplay && m_projecting && m_service)
        m_service->stopProjection();
    m_projecting = false;
    leaveFullScreen();
    emit displayChanged();
}

void ProjectionController::onProjectionEnded()
{
    // Only the projecting state ends here; the controller goes on following the player in its own
    // window.
    if (!m_projecting)
        return;
    m_projecting = false;
    emit displayChanged();
}

// --- following the player ---

void ProjectionController::takeItem(const QString &id)
{
    // Must come first: playingChapter() compares the chapter's id with it. The labels are copied,
    // so they stay with this item even if the window reports another chapter.
    m_currentItemId = id;
    const std::optional<BibleChapter> chapter = playingChapter();
    m_bookName = chapter ? chapter->bookNameFormatted() : QString();
    m_chapterLabel = chapter ? chapter->chapterNumberFormatted() : QString();
    m_labelsFromChapter = chapter.has_value();
    emit contentChanged();
    onTrackChanged();
}

void ProjectionController::clearContent()
{
    // Makes any load still running stale. The caller emits contentChanged.
    ++m_loadGeneration;
    m_loading = false;
    m_verses.clear();
    m_timings.clear();
    m_verseIndex = -1;
    m_hasLyrics = false;
    m_stanzas.clear();
    m_stanzaIndex = -1;
    m_stanzaByHand = false;
}

void ProjectionController::onTrackChanged()
{
    // What the last item showed never stays on screen under another one:
    // a congregation would read a verse that is not being spoken.
    clearContent();
    // Remembers which source this item was read for; setWorship() compares it later to decide
    // whether to read again.
    m_trackWorship = m_worship;
    emit contentChanged();
    if (m_worship) {
        loadLyricsForSong(m_currentItemId);
        return;
    }
    // An empty slide has to be sent explicitly, because sendCurrent() sends nothing while there is
    // no verse, and the old one would stay on the display until the new chapter is loaded.
    if (m_projecting && m_service)
        m_service->updateVerse({}, {}, m_fontSize);
    if (const auto chapter = playingChapter())
        loadVerses(*chapter, m_loadGeneration);
}

// Gives an item with nothing loaded one more try when a position arrives.
void ProjectionController::ensureTrackLoaded()
{
    const QString id = m_itemId;
    if (id.isEmpty() || id == m_checkedItemId)
        return;
    const bool nothingLoaded = !m_loading && (m_worship ? m_stanzas.isEmpty() : m_verses.isEmpty());
    if (!nothingLoaded)
        return;
    // Marked before takeItem(), which can come back here through loadLyricsForSong() and
    // updateVerse(); otherwise a song without lyrics would recurse without end, and a chapter
    // without text would be reloaded at every position.
    m_checkedItemId = id;
    takeItem(id);
}

QCoro::Task<> ProjectionController::loadVerses(BibleChapter chapter, int generation)
{
    // The book is looked up by its display name first, then by its folder name. Without a book
    // code or a chapter number above zero nothing is loaded and the content stays empty.
    std::optional<QString> code = findBookCode(chapter.bookNameFormatted());
    if (!code)
        code = findBookCode(chapter.folderName());
    const std::optional<int> number = chapterNumberOf(chapter.chapterNumberFormatted());
    if (!code || !number || *number == 0)
        co_return;
    m_loading = true;
    emit contentChanged();
    QPointer<ProjectionController> self(this);
    const QList<BibleVerse> verses = co_await parseUsxChapter(*code, *number);
    // Checked after each wait, since the item may have changed during either one.
    if (!self || generation != m_loadGeneration)
        co_return;
    const VerseTimings timings = co_await loadVerseTimings(*code, *number);
    // A later chapter's load, or the closing, makes this one stale.
    if (!self || generation != m_loadGeneration)
        co_return;
    // Verses and timings are stored together, so no verse is chosen from the new text with the
    // timings missing.
    m_verses = verses;
    m_timings = timings;
    m_loading = false;
    emit contentChanged();
    updateVerse();
}

void ProjectionController::loadLyricsForSong(const QString &id)
{
    if (id.isEmpty())
        return;
    // Cleared here too, because reloadLyrics() comes in without clearContent(). This also ends
    // stepping by hand.
    m_hasLyrics = false;
    m_stanzas.clear();
    m_stanzaIndex = -1;
    m_stanzaByHand = false;
    const std::optional<QString> lyrics = LyricsService().load(id);
    if (lyrics) {
        m_hasLyrics = true;
        m_stanzas = splitLyricsStanzas(*lyrics);
        // Set directly, so the first stanza shows even while the duration is unknown.
        m_stanzaIndex = m_stanzas.isEmpty() ? -1 : 0;
    }
    emit contentChanged();
    updateVerse();
    // setStanzaIndex() sends only when the index changes. A song that stays at stanza 0, or has no
    // lyrics, would otherwise leave the previous slide on the display.
    sendCurrent();
}

void ProjectionController::updateVerse()
{
    ensureTrackLoaded();
    const int durationSeconds = int(m_duration / 1000);
    // A duration under one second counts as not yet known, and the index stays as it is.
    if (durationSeconds == 0)
        return;
    const double p = double(m_position) / 1000.0;
    if (m_worship) {
        // Once the user has stepped by hand, the position no longer moves the stanza until the
        // lyrics are loaded again.
        if (m_stanzas.isEmpty() || m_stanzaByHand)
            return;
        // Each stanza gets an equal share of the song. With 4 stanzas in 200 s, 120 s gives 0.6 *
        // 4 = 2.4, so index 2; at the very end 4.0 is held to index 3.
        const double f = std::clamp(p / double(durationSeconds), 0.0, 1.0);
        const double n = double(m_stanzas.size());
        setStanzaIndex(int(std::clamp(f * n, 0.0, n - 1)));
        return;
    }
    setVerseIndex(currentVerseIndex(m_verses, m_timings, p, durationSeconds, m_verseIndex));
}

void ProjectionController::setVerseIndex(int index)
{
    if (index == m_verseIndex)
        return;
    m_verseIndex = index;
    emit contentChanged();
    sendCurrent();
}

void ProjectionController::setStanzaIndex(int index)
{
    if (index == m_stanzaIndex)
        return;
    m_stanzaIndex = index;
    emit contentChanged();
    sendCurrent();
}

void ProjectionController::sendCurrent()
{
    if (!m_projecting || !m_service)
        return;
    if (m_worship)
        m_service->updateVerse(songTitle(), stanzaText(), m_fontSize);
    else if (hasVerse())
        m_service->updateVerse(reference(), verseText(), m_fontSize);
}

// --- what the user changes ---

void ProjectionController::stepFontSize(int direction)
{
    // Only the sign of the direction counts, and zero steps up.
    const int next = std::clamp(m_fontSize + kFontStep * (direction < 0 ? -1 : 1), minFontSize(), maxFontSize());
    if (next != m_fontSize) {
        m_fontSize = next;
        emit fontSizeChanged();
    }
    if (!m_hasSecondDisplay || !m_service)
        return;
    // The size goes out with the verse shown, whether or not the host said
    // it projects: it may still be showing the last one.
    if (hasVerse() && !m_worship)
        m_service->updateVerse(reference(), verseText(), m_fontSize);
    else if (m_worship && m_stanzaIndex >= 0)
        m_service->updateVerse(songTitle(), stanzaText(), m_fontSize);
}

void ProjectionController::stepStanza(int direction)
{
    if (m_stanzas.isEmpty())
        return;
    // With no stanza chosen yet, stepping counts from the first one.
    const int base = std::max(m_stanzaIndex, 0);
    const int next = std::clamp(base + (direction < 0 ? -1 : 1), 0, int(m_stanzas.size()) - 1);
    if (!m_stanzaByHand) {
        m_stanzaByHand = true;
        // Reported separately, since at either end of the song the index does not change and
        // setStanzaIndex() stays silent.
        emit contentChanged();
    }
    setStanzaIndex(next);
}

// Does not move the verse itself: it asks the player to seek, and the position that comes back
// selects the verse in updateVerse().
void ProjectionController::stepVerse(int direction)
{
    if (m_verses.isEmpty())
        return;
    const int n = int(m_verses.size());
    const int target = std::clamp(std::max(m_verseIndex, 0) + (direction < 0 ? -1 : 1), 0, n - 1);
    // The verse's recorded time is used if there is one; otherwise the verses are spread evenly
    // over the duration. Index 5 of 20 verses in 300 s gives 5 / 20 * 300 = 75 s, sent as 75000
    // ms. Without a timing or a known duration no seek is requested.
    const auto timed = m_timings.constFind(m_verses.at(target).number());
    double seconds = 0;
    if (timed != m_timings.constEnd())
        seconds = *timed;
    else if (m_duration / 1000 > 0)
        seconds = double(target) / double(n) * double(m_duration / 1000);
    else
        return;
    emit seekRequested(qint64(seconds * 1000.0));
}

void ProjectionController::step(int direction)
{
    if (m_worship)
        stepStanza(direction);
    else
        stepVerse(direction);
}

void ProjectionController::toggleControls()
{
    setControlsVisible(!m_controlsVisible);
    if (m_controlsVisible)
        scheduleHide();
    else
        m_hideTimer.stop();
}

void ProjectionController::setControlsVisible(bool visible)
{
    if (visible == m_controlsVisible)
        return;
    m_controlsVisible = visible;
    emit controlsVisibleChanged();
}

// Starting a timer that already runs restarts it, so the full delay counts from the latest call.
void ProjectionController::scheduleHide() { m_hideTimer.start(TimeScale::scaled(kHideControlsMs)); }

void ProjectionController::reloadLyrics()
{
    if (m_listening && m_worship)
        loadLyricsForSong(m_currentItemId);
}

// --- the main window's full-screen state ---

void ProjectionController::enterFullScreen()
{
    // A window that is already full screen is left alone and nothing is remembered, so
    // leaveFullScreen() will not take it out of a state it had before.
    if (!m_window || m_window->visibility() == QWindow::FullScreen)
        return;
    m_windowBefore = m_window->visibility();
    m_window->showFullScreen();
}

void ProjectionController::leaveFullScreen()
{
    if (!m_window || !m_windowBefore)
        return;
    const QWindow::Visibility before = *m_windowBefore;
    // Cleared so that a second call, for example from close() after the user has already left full
    // screen, does nothing.
    m_windowBefore.reset();
    if (before == QWindow::Maximized)
        m_window->showMaximized();
    else
        m_window->showNormal();
}

void ProjectionController::toggleFullScreen()
{
    if (!m_window)
        return;
    if (m_window->visibility() == QWindow::FullScreen) {
        // Full screen entered here returns to the earlier state, maximized or normal; entered in
        // another way, it goes to normal.
        if (m_windowBefore)
            leaveFullScreen();
        else
            m_window->showNormal();
    } else {
        enterFullScreen();
    }
}

} // namespace lumora
