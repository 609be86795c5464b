/*
 * Feeds the library page from three sources: the window state's lists, search and playback, the
 * files on disk, and the messages of the download runner. attach connects them and then fills
 * everything once, disk first. List and search changes pass through filterGroups into the two
 * group models and end in updateCurrent, which checks the playing index against the new lists.
 * Download messages enter at onDownloadData; a finished run goes on to onDownloadComplete, which
 * refreshes the lists, reads the folders again and passes the stems to the models. Coroutines and
 * the listener hold guarded pointers, because the page can be destroyed while they wait.
 */
#include "features/library/library_controller.h"

#include "app_services.h"
#include "audio/bgm_player.h"
#include "download/download_layout.h"
#include "download/download_queue.h"
#include "download/download_service.h"
#include "lumora_app_state.h"
#include "platform/app_paths.h"
#include "platform/log.h"
#include "platform/task_watch.h"
#include "state/background_music.h"
#include "state/library_lists.h"
#include "state/notices.h"
#include "state/playback_controller.h"
#include "state/window_state.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace lumora {

namespace {

// Takes out every ".mp3", not just a final one, and is case-sensitive: "a.mp3.mp3" gives "a",
// while "A.MP3" stays as it is. LibraryGroupModel::downloadStem removes the same text, and both
// must agree or the marks on the items would not match the files.
QString stemOf(QString fileName) { return fileName.remove(QStringLiteral(".mp3")); }

// A missing folder gives an empty set, so nothing of that kind counts as downloaded. File types
// are not checked: a name without ".mp3" goes in whole.
QSet<QString> stemsIn(const QString &folder)
{
    QSet<QString> stems;
    const QDir dir(AppPaths::dataDir() + QLatin1Char('/') + folder);
    if (!dir.exists())
        return stems;
    // Without QDir::Hidden, files whose names begin with a dot on Unix would be left out and their
    // items shown as not downloaded.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        stems.insert(stemOf(name));
    return stems;
}

// The name comes from the download layout and not from the title, so the result has the same form
// as the names stemsIn reads from the folder.
QString bgmStem(const BibleChapter &track)
{
    return stemOf(DownloadLayout::downloadedFileName(track, DownloadLayout::kBgm));
}

// True when there are items and each one's file stem is among those on disk.
template <typename Stem> bool allOnDisk(const ChapterList &items, const QSet<QString> &onDisk, Stem stem)
{
    // std::all_of is true for an empty range, so without the first test an empty list would count
    // as fully downloaded.
    return !items.isEmpty()
           && std::all_of(items.begin(), items.end(), [&](const BibleChapter &c) { return onDisk.contains(stem(c)); });
}

} // namespace

// Both models are children of the controller, so Qt deletes them with it and they have no delete
// of their own.
LibraryController::LibraryController(QObject *parent)
    : PageController(parent)
    , m_bibleGroups(new LibraryGroupModel(LibraryGroupModel::Kind::bible, this))
    , m_worshipGroups(new LibraryGroupModel(LibraryGroupModel::Kind::worship, this))
{
}

// The listener must not outlive the page. m_downloads is null here if detach has already removed
// the listener or if the service was destroyed first.
LibraryController::~LibraryController()
{
    if (m_downloads)
        m_downloads->removeProgressListener(m_listenerHandle);
}

void LibraryController::attach(LumoraAppState &state)
{
    connect(state.library(), &LibraryLists::listsChanged, this, &LibraryController::rebuildGroups);
    // The search changes what the groups show, never what is on disk.
    connect(state.view(), &WindowState::searchChanged, this, &LibraryController::filterGroups);
    // Both signals are needed: the same index means another item once the source changes between
    // the Bible and worship lists.
    connect(state.playback(), &PlaybackController::currentChanged, this, &LibraryController::updateCurrent);
    connect(state.playback(), &PlaybackController::sourceChanged, this, &LibraryController::updateCurrent);
    // The track lists feed the rows and title, and allBgmDownloaded as well, so both signals go
    // out.
    connect(state.bgm(), &BgmPlayer::listsChanged, this, [this] {
        emit bgmChanged();
        emit downloadedChanged();
    });
    // A download outlives the page that started it (the page may be rebuilt
    // or left), so the runner is the application's; the page listens to it.
    m_downloads = &state.services().downloads();
    // The listener is a plain callback and not a Qt connection, so Qt does not drop it when the
    // controller dies. The guarded pointer turns a late message into a no-op.
    QPointer<LibraryController> self(this);
    m_listenerHandle = m_downloads->addProgressListener([self](const QVariantMap &message) {
        if (self)
            self->onDownloadData(message);
    });
    // The download can also be paused or stopped from outside the page (the
    // notification's buttons): a stop ends the strip, which no message says,
    // and a pause shows on it.
    connect(m_downloads, &DownloadService::runningChanged, this, [this] {
        // Acts only when a run has ended while the strip is still shown. If a done or error
        // message or cancelDownload closed it first, there is nothing left to do.
        if (m_downloads->running() || !m_downloading)
            return;
        m_downloading = false;
        m_dlName.clear();
        emit downloadChanged();
    });
    // progressText asks the service for its paused state each time it is read, so passing the
    // signal on is enough and no copy of the state is kept.
    connect(m_downloads, &DownloadService::pausedChanged, this, &LibraryController::downloadChanged);
    // A download started from an earlier page still runs: show its strip
    // until its next message says more.
    if (m_downloads->running()) {
        m_downloading = true;
        emit downloadChanged();
    }
    // The disk is read before the groups are built, so the models already hold the marks when
    // their first rows appear.
    readDownloadedFromDisk();
    rebuildGroups();
    emit bgmChanged();
}

void LibraryController::detach(LumoraAppState &state)
{
    disconnect(state.library(), nullptr, this, nullptr);
    disconnect(state.view(), nullptr, this, nullptr);
    disconnect(state.playback(), nullptr, this, nullptr);
    disconnect(state.bgm(), nullptr, this, nullptr);
    if (m_downloads)
        m_downloads->removeProgressListener(m_listenerHandle);
    m_downloads = nullptr;
}

// The "all downloaded" properties compare the lists with the stems on disk, so a changed list can
// alter them although no file changed. A search cannot, which is why filterGroups leaves this
// signal out.
void LibraryController::rebuildGroups()
{
    filterGroups();
    emit downloadedChanged();
}

void LibraryController::filterGroups()
{
    if (!m_state)
        return;
    const QString query = m_state->view()->searchQuery();
    m_bibleGroups->setContent(m_state->library()->bible(), query);
    m_worshipGroups->setContent(m_state->library()->allWorship(), query);
    updateCurrent();
}

void LibraryController::updateCurrent()
{
    if (!m_state)
        return;
    const PlaybackController &playback = *m_state->playback();
    const bool bible = playback.source() == PlaybackSource::bible;
    const int size = int(m_state->library()->forSource(playback.source()).size());
    // An index past the end of the list, such as 7 after a refresh left 5 items, becomes -1, so no
    // group is marked active.
    const int index = playback.currentIndex() < size ? playback.currentIndex() : -1;
    // At least one of the two models gets -1, so the tab that is not playing loses its mark when
    // the source changes.
    m_bibleGroups->setCurrentIndex(bible ? index : -1);
    m_worshipGroups->setCurrentIndex(bible ? -1 : index);
    // The group of what plays opens when the item changes (and when the page
    // is first built, so that it shows where the user is).
    const QString source = playbackSourceName(playback.source());
    // This method also runs on every search and list change. Without the comparison, a group the
    // user closed would open again each time. m_lastIndex starts at -2, so a first call with index
    // -1 or higher counts as a change.
    if (source != m_lastSource || playback.currentIndex() != m_lastIndex) {
        m_lastSource = source;
        m_lastIndex = playback.currentIndex();
        autoExpandActive();
    }
}

// Opens the playing item's folder and leaves the other open groups alone. It uses m_state
// unchecked, so the caller must have tested it, as updateCurrent does. One set serves both tabs: a
// folder name found in both is open in both.
void LibraryController::autoExpandActive()
{
    const std::optional<BibleChapter> current = m_state->playback()->currentChapter();
    if (!current || m_expanded.contains(current->folderName()))
        return;
    m_expanded.insert(current->folderName());
    m_bibleGroups->setExpanded(m_expanded);
    m_worshipGroups->setExpanded(m_expanded);
}

void LibraryController::toggleGroup(const QString &folderName)
{
    // remove returns false when the name was not in the set, which means the group was closed and
    // is now to be opened.
    if (!m_expanded.remove(folderName))
        m_expanded.insert(folderName);
    m_bibleGroups->setExpanded(m_expanded);
    m_worshipGroups->setExpanded(m_expanded);
}

// --- downloads ---

QString LibraryController::progressText() const
{
    const QString paused = m_downloads && m_downloads->paused() ? QStringLiteral("На пауза · ") : QString();
    if (m_dlTotal < 1)
        return paused + QStringLiteral("Подготовка за сваляне...");
    // Integer division drops the fraction: 3 of 8 gives 300 / 8 = 37, shown as "3 / 8  (37%)". The
    // total is at least 1 here, so there is no division by zero.
    return paused
           + QStringLiteral("Сваляне %1 / %2  (%3%)")
                 .arg(m_dlCurrent)
                 .arg(m_dlTotal)
                 .arg(m_dlCurrent * 100 / m_dlTotal);
}

// Uses the same limit as progressText, so the value is -1 exactly while the text speaks of
// preparing. For 3 of 8 it is 0.375.
double LibraryController::progressValue() const { return m_dlTotal < 1 ? -1.0 : double(m_dlCurrent) / m_dlTotal; }

void LibraryController::startDownload(const QStringList &types)
{
    if (!m_downloads)
        return;
    if (m_downloads->running()) {
        showNotice(QStringLiteral("Свалянето вече е в ход"), 4000);
        return;
    }
    // The strip is reset before the runner is started, so a message that arrives during that call
    // is not overwritten by the zeros.
    m_downloading = true;
    m_dlCurrent = 0;
    m_dlTotal = 0;
    m_dlError.clear();
    emit downloadChanged();
    m_downloads->startDownload(types);
}

void LibraryController::cancelDownload()
{
    if (m_downloads)
        startWatched(m_downloads->cancel(), QStringLiteral("[DL] cancel"));
    // The strip closes at once, without waiting for the cancel task to finish.
    m_downloading = false;
    m_dlName.clear();
    emit downloadChanged();
}

// A message takes the first form that fits: error, then done, then progress. One that carries both
// "error" and "done" therefore counts as an error and starts no list refresh.
void LibraryController::onDownloadData(const QVariantMap &message)
{
    if (message.contains(QStringLiteral("error"))) {
        m_downloading = false;
        m_dlError = message.value(QStringLiteral("error")).toString();
        emit downloadChanged();
        return;
    }
    if (message.value(QStringLiteral("done")).toBool()) {
        // A runner that does not count leaves the counts out: nothing failed.
        const bool counted = message.contains(QStringLiteral("saved"));
        // The returned task is not kept. A QCoro coroutine starts running at once and goes on
        // after its task object is dropped.
        onDownloadComplete(message.value(QStringLiteral("types")).toStringList(),
                           int(message.value(QStringLiteral("saved")).toDouble()),
                           int(message.value(QStringLiteral("failed")).toDouble()), counted);
        return;
    }
    // A progress message also opens the strip, which covers a run this page did not start. Counts
    // missing from a message keep their last values, while a missing name clears the old one.
    m_downloading = true;
    // Numbers may come as doubles; they count files, so they are truncated.
    if (message.contains(QStringLiteral("current")))
        m_dlCurrent = int(message.value(QStringLiteral("current")).toDouble());
    if (message.contains(QStringLiteral("total")))
        m_dlTotal = int(message.value(QStringLiteral("total")).toDouble());
    m_dlName = message.value(QStringLiteral("name")).toString();
    emit downloadChanged();
}

// The parameters are taken by value because the coroutine continues after the caller has returned;
// references could be left dangling across the wait.
QCoro::Task<> LibraryController::onDownloadComplete(QStringList types, int saved, int failed, bool counted)
{
    QPointer<LibraryController> self(this);
    m_downloading = false;
    emit downloadChanged();

    QStringList names;
    if (types.contains(DownloadLayout::kBible))
        names << QStringLiteral("Библия");
    if (types.contains(DownloadLayout::kWorship))
        names << QStringLiteral("Хваление");
    if (types.contains(DownloadLayout::kBgm))
        names << QStringLiteral("Инструментали");
    const QString finished = QStringLiteral("Свалянето завърши: ") + names.join(QStringLiteral(", "));
    // With counts, 0 saved and 0 failed is reported as nothing to fetch, and 8 saved with 2 failed
    // as 2 failures out of 10. Without counts both numbers arrive as 0, so counted has to be
    // tested to reach the plain success notice.
    if (counted && saved + failed == 0) {
        // Nothing was listed: the run found no file to fetch, which is no
        // finished download of the kind.
        showNotice(QStringLiteral("Няма файлове за сваляне: списъкът от pCloud е празен или не се зареди"), 6000,
                   QStringLiteral("error_outline"), NoticeKind::Error);
    } else if (failed > 0) {
        // Files that failed are not on the device; the notice says how many
        // rather than promising the whole kind.
        showNotice(finished + QStringLiteral(". Неуспешни: %1 от %2").arg(failed).arg(fileCount(saved + failed)), 6000,
                   QStringLiteral("error_outline"), NoticeKind::Error);
    } else {
        showNotice(finished, 6000, QStringLiteral("check_circle"));
    }

    // The lists of the kinds just downloaded are listed again (and cached),
    // so that their items name the files now on disk.
    int kinds = 0;
    if (types.contains(DownloadLayout::kBible))
        kinds |= int(LibraryLists::Kind::bible);
    if (types.contains(DownloadLayout::kWorship))
        kinds |= int(LibraryLists::Kind::worship);
    if (types.contains(DownloadLayout::kBgm))
        kinds |= int(LibraryLists::Kind::bgm);
    // With no known kind the refresh is skipped, but the folders are still read. After the wait
    // only the controller itself is checked, because reading the folders does not use the state.
    if (QPointer<LumoraAppState> state = m_state; state && kinds != 0) {
        co_await state->library()->refreshFromPCloud(kinds);
        if (!self)
            co_return;
    }
    // The marks are taken from the files on disk, not from the listing, so a
    // file that failed to download is not shown as downloaded.
    readDownloadedFromDisk();
}

// Each set is replaced as a whole, so a file deleted since the last reading loses its mark too.
void LibraryController::readDownloadedFromDisk()
{
    m_downloadedBible = stemsIn(DownloadLayout::folderFor(DownloadLayout::kBible));
    m_downloadedWorship = stemsIn(DownloadLayout::folderFor(DownloadLayout::kWorship));
    m_downloadedBgm = stemsIn(DownloadLayout::folderFor(DownloadLayout::kBgm));
    pushDownloaded();
}

void LibraryController::pushDownloaded()
{
    m_bibleGroups->setDownloaded(m_downloadedBible);
    m_worshipGroups->setDownloaded(m_downloadedWorship);
    emit downloadedChanged();
    // The background music rows carry a downloaded flag taken from these stems, so they have to be
    // read again too.
    emit bgmChanged();
}

// Tests the whole list, whatever the search shows, with the same stem function the model uses for
// each item's mark, so the two cannot disagree.
bool LibraryController::allBibleDownloaded() const
{
    return m_state && allOnDisk(m_state->library()->bible(), m_downloadedBible, [](const BibleChapter &c) {
               return LibraryGroupModel::downloadStem(c, LibraryGroupModel::Kind::bible);
           });
}

bool LibraryController::allWorshipDownloaded() const
{
    return m_state && allOnDisk(m_state->library()->allWorship(), m_downloadedWorship, [](const BibleChapter &c) {
               return LibraryGroupModel::downloadStem(c, LibraryGroupModel::Kind::worship);
           });
}

bool LibraryController::allBgmDownloaded() const
{
    return m_state && allOnDisk(m_state->bgm()->pcloudTracks(), m_downloadedBgm, bgmStem);
}

// --- background music ---

bool LibraryController::bgmLocalView() const
{
    // Local tracks are shown only when the player is not online and has some; otherwise the title
    // and rows fall back to the pCloud tracks.
    return m_state && !m_state->bgm()->isOnline() && !m_state->bgm()->localTracks().isEmpty();
}

QString LibraryController::bgmTitle() const
{
    if (!m_state)
        return {};
    if (bgmLocalView())
        return QStringLiteral("Локални (%1)").arg(m_state->bgm()->localTracks().size());
    const qsizetype online = m_state->bgm()->pcloudTracks().size();
    return online > 0 ? QStringLiteral("Инструментали (%1)").arg(online) : QStringLiteral("Инструментали");
}

// Follows the same choice as bgmRows, so it is true exactly when that gives at least one row.
bool LibraryController::bgmHasTracks() const
{
    return bgmLocalView() || (m_state && !m_state->bgm()->pcloudTracks().isEmpty());
}

QVariantList LibraryController::bgmRows() const
{
    QVariantList rows;
    if (!m_state)
        return rows;
    if (bgmLocalView()) {
        for (const QString &path : m_state->bgm()->localTracks())
            rows.append(QVariantMap{{QStringLiteral("title"), trackTitle(path)},
                                    {QStringLiteral("path"), path},
                                    {QStringLiteral("downloaded"), true}});
        return rows;
    }
    // Online rows have an empty path, and their mark depends on the folder contents; local rows
    // are files already and are always marked downloaded.
    for (const BibleChapter &t : m_state->bgm()->pcloudTracks())
        rows.append(QVariantMap{{QStringLiteral("title"), t.displayName()},
                                {QStringLiteral("path"), QString()},
                                {QStringLiteral("downloaded"), m_downloadedBgm.contains(bgmStem(t))}});
    return rows;
}

void LibraryController::setBgmEnabled(bool enabled)
{
    if (m_state)
        m_state->backgroundMusic()->setEnabled(enabled);
}

void LibraryController::setBgmVolume(double volume)
{
    if (m_state)
        m_state->backgroundMusic()->setVolume(volume);
}

void LibraryController::playBgmTrack(int index)
{
    if (m_state)
        m_state->backgroundMusic()->playTrack(index);
}

void LibraryController::reloadBgm()
{
    // The flag is set before the task first waits, so a second call during a refresh is dropped
    // and does not start another one.
    if (!m_bgmLoading)
        reloadBgmTask();
}

QCoro::Task<> LibraryController::reloadBgmTask()
{
    QPointer<LibraryController> self(this);
    QPointer<LumoraAppState> state(m_state);
    // Leaves before the flag is set; otherwise it would stay true with no refresh to clear it, and
    // later reloads would be blocked.
    if (!state)
        co_return;
    m_bgmLoading = true;
    emit bgmLoadingChanged();
    // The refresh catches its own failures.
    co_await state->library()->refreshFromPCloud();
    if (!self)
        co_return;
    m_bgmLoading = false;
    emit bgmLoadingChanged();
}

// --- hiding ---

void LibraryController::hideWorshipSong(const QString &id, const QString &displayName)
{
    if (!m_state)
        return;
    // The id alone picks the song; the display name is used only in the notice.
    m_state->library()->hideWorshipTrack(id);
    showNotice(QStringLiteral("Премахната от списъка: ") + displayName, 3000);
}

void LibraryController::hideLocalBgm(const QString &path)
{
    if (!m_state)
        return;
    m_state->backgroundMusic()->hideLocalTrack(path);
    showNotice(QStringLiteral("Премахнато от списъка: ") + trackTitle(path), 3000);
}

QString LibraryController::folderLabel(const QString &path)
{
    // Empty parts are skipped, so a trailing separator does no harm: "/music/old/" gives "old". A
    // lone "/" has no parts and is returned unchanged.
    const QStringList parts = path.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    return parts.isEmpty() ? path : parts.last();
}

QString LibraryController::trackTitle(const QString &path) { return BgmPlayer::localTrackTitle(path); }

// Without a window state the notice is dropped, so callers need not check for one first.
void LibraryController::showNotice(const QString &text, int durationMs, const QString &icon, NoticeKind::Value kind)
{
    if (!m_state)
        return;
    Notice notice;
    notice.kind = kind;
    notice.text = text;
    notice.durationMs = durationMs;
    notice.icon = icon;
    m_state->notices()->post(notice);
}

} // namespace lumora
