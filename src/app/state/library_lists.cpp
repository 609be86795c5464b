/*
 * Gathers the Bible, worship and background lists from the cache, pCloud and a local folder, and
 * publishes them through two models and signals. Bible chapters go straight to their model, while
 * a change to the online songs, the local songs or the hidden ids rebuilds the worship model in
 * refreshWorshipModel(). Background tracks are not kept here, only cached and announced with
 * bgmListed(). Listeners to listsChanged() can read the new content at once, since the models are
 * set before it is emitted.
 */
#include "library_lists.h"

#include "chapter_list_model.h"
#include "network/pcloud_service.h"
#include "platform/app_config.h"
#include "platform/log.h"
#include "platform/task_watch.h"
#include "services/local_worship_service.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QPointer>

namespace lumora {

LibraryLists::LibraryLists(SettingsStore &prefs, PlayerDb &db, PCloudService &pcloud, FolderPicker *worshipPicker,
                           QObject *parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_pcloud(pcloud)
    , m_cache(db)
    , m_localWorshipService(std::make_unique<LocalWorshipService>(prefs, worshipPicker))
    , m_bibleModel(new ChapterListModel(this))
    , m_worshipModel(new ChapterListModel(this))
{
}

// Defined here because deleting the LocalWorshipService member needs its complete type, which the
// header only declares.
LibraryLists::~LibraryLists() = default;

const ChapterList &LibraryLists::allWorship() const { return m_worshipModel->chapters(); }

void LibraryLists::readSettings()
{
    const QStringList hidden = m_prefs.stringListValue(SettingsKeys::hiddenWorshipIds);
    m_hiddenWorshipIds = QSet<QString>(hidden.begin(), hidden.end());
    refreshWorshipModel();
}

bool LibraryLists::showCached()
{
    const ChapterList cachedBible = m_cache.load(CachedList::bible);
    const ChapterList cachedWorship = m_cache.load(CachedList::worship);
    const ChapterList cachedBgm = m_cache.load(CachedList::bgm);
    // Announced before the early return, so cached background tracks are delivered even when the
    // result is false.
    if (!cachedBgm.isEmpty())
        emit bgmListed(cachedBgm);
    if (cachedBible.isEmpty() && cachedWorship.isEmpty())
        return false;
    m_bible = cachedBible;
    m_bibleModel->setChapters(m_bible);
    // This also emits listsChanged(), after the Bible list is in place, so one signal covers both
    // lists.
    setOnlineWorship(cachedWorship);
    return true;
}

void LibraryLists::setBible(const ChapterList &list)
{
    m_bible = list;
    m_bibleModel->setChapters(m_bible);
    emit listsChanged();
}

void LibraryLists::replace(const ChapterList &list, PlaybackSource source)
{
    if (source == PlaybackSource::bible)
        setBible(list);
    else
        setOnlineWorship(list);
}

QCoro::Task<> LibraryLists::refreshFromPCloud(int kinds)
{
    QPointer<LibraryLists> self(this);
    PCloudLibrary library;
    // Without a public-link code there is no online library to ask for; the
    // refresh then ends as an empty listing would.
    if (!AppConfig::pcloudCode().isEmpty()) {
        try {
            library = co_await m_pcloud.loadLibrary();
        } catch (const std::exception &e) {
            logLine(QStringLiteral("[_loadFromPCloud] ГРЕШКА: ") + QString::fromUtf8(e.what()));
        }
    }
    // The listing may outlast this object, so no member is touched after the wait until this check
    // has passed.
    if (!self)
        co_return;
    // The kinds are bits: with 5 (bible 1 + bgm 4), 5 & 2 is 0 and the worship songs are left
    // alone.
    const auto wanted = [kinds](Kind kind) { return (kinds & int(kind)) != 0; };
    if (wanted(Kind::bible) && !library.bibleChapters.isEmpty()) {
        m_cache.store(CachedList::bible, library.bibleChapters);
        setBible(library.bibleChapters);
    }
    if (wanted(Kind::worship) && !library.worshipSongs.isEmpty()) {
        m_cache.store(CachedList::worship, library.worshipSongs);
        setOnlineWorship(library.worshipSongs);
    }
    if (wanted(Kind::bgm) && !library.bgmTracks.isEmpty()) {
        m_cache.store(CachedList::bgm, library.bgmTracks);
        emit bgmListed(library.bgmTracks);
    }
    // Sent after a failed or empty listing too, so whoever waits for the end of a refresh is not
    // left waiting.
    emit refreshed(kinds);
}

void LibraryLists::loadLocalWorship()
{
    m_localWorshipFolder = m_localWorshipService->savedFolderPath();
    emit foldersChanged();
    if (m_localWorshipFolder)
        setLocalWorship(m_localWorshipService->rescanSavedFolder());
}

void LibraryLists::refresh() { startWatched(refreshFromPCloud(), QStringLiteral("[_loadFromPCloud]")); }

void LibraryLists::pickLocalWorshipFolder()
{
    startWatched(pickLocalWorshipFolderTask(), QStringLiteral("[Local] pickFolder"));
}

QCoro::Task<bool> LibraryLists::pickLocalWorshipFolderTask()
{
    QPointer<LibraryLists> self(this);
    const std::optional<ChapterList> songs = co_await m_localWorshipService->pickAndScan();
    // No result leaves the previous folder and its songs in place.
    if (!self || !songs)
        co_return false;
    m_localWorshipFolder = m_localWorshipService->savedFolderPath();
    emit foldersChanged();
    setLocalWorship(*songs);
    co_return true;
}

void LibraryLists::clearLocalWorshipFolder()
{
    m_localWorshipService->clearFolder();
    m_localWorshipFolder.reset();
    emit foldersChanged();
    setLocalWorship({});
}

void LibraryLists::hideWorshipTrack(const QString &id)
{
    // A set, so hiding the same id twice stores it once; the order of the stored ids carries no
    // meaning.
    m_hiddenWorshipIds.insert(id);
    const QStringList ids(m_hiddenWorshipIds.begin(), m_hiddenWorshipIds.end());
    m_prefs.setStringList(SettingsKeys::hiddenWorshipIds, ids);
    refreshWorshipModel();
}

void LibraryLists::setOnlineWorship(const ChapterList &list)
{
    m_onlineWorship = list;
    refreshWorshipModel();
}

void LibraryLists::setLocalWorship(const ChapterList &list)
{
    m_localWorship = list;
    refreshWorshipModel();
}

void LibraryLists::refreshWorshipModel()
{
    ChapterList shown;
    // The sum is an upper bound, reached when no song is hidden.
    shown.reserve(m_onlineWorship.size() + m_localWorship.size());
    for (const ChapterList *list : {&m_onlineWorship, &m_localWorship}) {
        for (const BibleChapter &c : *list) {
            // Hidden songs are left out only here; the source lists keep them, so each rebuild
            // starts from the full lists.
            if (!m_hiddenWorshipIds.contains(c.id()))
                shown.append(c);
        }
    }
    m_worshipModel->setChapters(shown);
    emit listsChanged();
}

} // namespace lumora
