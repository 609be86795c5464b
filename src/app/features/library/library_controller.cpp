#include "features/library/library_controller.h"

#include "app_downloads.h"
#include "audio/bgm_player.h"
#include "database/player_db.h"
#include "download/download_layout.h"
#include "download/download_service.h"
#include "lumora_app_state.h"
#include "network/pcloud_service.h"
#include "platform/app_paths.h"
#include "platform/log.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

namespace lumora {

namespace {

QString stemOf(QString fileName) { return fileName.remove(QStringLiteral(".mp3")); }

QSet<QString> stemsIn(const QString &folder)
{
    QSet<QString> stems;
    const QDir dir(AppPaths::dataDir() + QLatin1Char('/') + folder);
    if (!dir.exists())
        return stems;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        stems.insert(stemOf(name));
    return stems;
}

QString bgmStem(const BibleChapter &track)
{
    return stemOf(DownloadLayout::downloadedFileName(track, DownloadLayout::kBgm));
}

// True when there are items and each one's file stem is among those on disk.
template <typename Stem> bool allOnDisk(const ChapterList &items, const QSet<QString> &onDisk, Stem stem)
{
    return !items.isEmpty()
           && std::all_of(items.begin(), items.end(), [&](const BibleChapter &c) { return onDisk.contains(stem(c)); });
}

} // namespace

LibraryController::LibraryController(QObject *parent)
    : PageController(parent)
    , m_bibleGroups(new LibraryGroupModel(LibraryGroupModel::Kind::bible, this))
    , m_worshipGroups(new LibraryGroupModel(LibraryGroupModel::Kind::worship, this))
{
    readDownloadedFromDisk();
    DownloadService &downloads = AppDownloads::service();
    QPointer<LibraryController> self(this);
    m_listenerHandle = downloads.addProgressListener([self](const QVariantMap &message) {
        if (self)
            self->onDownloadData(message);
    });
    // A download started from an earlier page still runs: show its strip
    // until its next message says more.
    if (downloads.running())
        m_downloading = true;
}

LibraryController::~LibraryController() { AppDownloads::service().removeProgressListener(m_listenerHandle); }

void LibraryController::attach(LumoraAppState &state)
{
    connect(&state, &LumoraAppState::listsChanged, this, &LibraryController::rebuildGroups);
    // The search changes what the groups show, never what is on disk.
    connect(&state, &LumoraAppState::searchChanged, this, &LibraryController::filterGroups);
    connect(&state, &LumoraAppState::currentChanged, this, &LibraryController::updateCurrent);
    connect(&state, &LumoraAppState::sourceChanged, this, &LibraryController::updateCurrent);
    connect(&state.bgmPlayer(), &BgmPlayer::listsChanged, this, [this] {
        emit bgmChanged();
        emit downloadedChanged();
    });
    rebuildGroups();
    emit bgmChanged();
}

void LibraryController::detach(LumoraAppState &state) { disconnect(&state.bgmPlayer(), nullptr, this, nullptr); }

void LibraryController::rebuildGroups()
{
    filterGroups();
    emit downloadedChanged();
}

void LibraryController::filterGroups()
{
    if (!m_state)
        return;
    m_bibleGroups->setContent(m_state->bibleList(), m_state->searchQuery());
    m_worshipGroups->setContent(m_state->allWorship(), m_state->searchQuery());
    updateCurrent();
}

void LibraryController::updateCurrent()
{
    if (!m_state)
        return;
    const bool bible = m_state->source() == PlaybackSource::bible;
    const int size = int(bible ? m_state->bibleList().size() : m_state->allWorship().size());
    const int index = m_state->currentIndex() < size ? m_state->currentIndex() : -1;
    m_bibleGroups->setCurrentIndex(bible ? index : -1);
    m_worshipGroups->setCurrentIndex(bible ? -1 : index);
    // The group of what plays opens when the item changes (and when the page
    // is first built, so that it shows where the user is).
    const QString source = m_state->sourceName();
    if (source != m_lastSource || m_state->currentIndex() != m_lastIndex) {
        m_lastSource = source;
        m_lastIndex = m_state->currentIndex();
        autoExpandActive();
    }
}

void LibraryController::autoExpandActive()
{
    const std::optional<BibleChapter> current = m_state->currentChapter();
    if (!current || m_expanded.contains(current->folderName()))
        return;
    m_expanded.insert(current->folderName());
    m_bibleGroups->setExpanded(m_expanded);
    m_worshipGroups->setExpanded(m_expanded);
}

void LibraryController::toggleGroup(const QString &folderName)
{
    if (!m_expanded.remove(folderName))
        m_expanded.insert(folderName);
    m_bibleGroups->setExpanded(m_expanded);
    m_worshipGroups->setExpanded(m_expanded);
}

// --- downloads ---

QString LibraryController::progressText() const
{
    if (m_dlTotal < 1)
        return QStringLiteral("Подготовка за сваляне...");
    return QStringLiteral("Сваляне %1 / %2  (%3%)").arg(m_dlCurrent).arg(m_dlTotal).arg(m_dlCurrent * 100 / m_dlTotal);
}

double LibraryController::progressValue() const { return m_dlTotal < 1 ? -1.0 : double(m_dlCurrent) / m_dlTotal; }

void LibraryController::startDownload(const QStringList &types)
{
    DownloadService &downloads = AppDownloads::service();
    if (downloads.running()) {
        showNotice(QStringLiteral("Свалянето вече е в ход"), 4000);
        return;
    }
    m_downloading = true;
    m_dlCurrent = 0;
    m_dlTotal = 0;
    m_dlError.clear();
    emit downloadChanged();
    downloads.startDownload(types);
}

void LibraryController::cancelDownload()
{
    AppDownloads::service().cancel();
    m_downloading = false;
    m_dlName.clear();
    emit downloadChanged();
}

void LibraryController::onDownloadData(const QVariantMap &message)
{
    if (message.contains(QStringLiteral("error"))) {
        m_downloading = false;
        m_dlError = message.value(QStringLiteral("error")).toString();
        emit downloadChanged();
        return;
    }
    if (message.value(QStringLiteral("done")).toBool()) {
        onDownloadComplete(message.value(QStringLiteral("types")).toStringList());
        return;
    }
    m_downloading = true;
    // Numbers may come as doubles; they count files, so they are truncated.
    if (message.contains(QStringLiteral("current")))
        m_dlCurrent = int(message.value(QStringLiteral("current")).toDouble());
    if (message.contains(QStringLiteral("total")))
        m_dlTotal = int(message.value(QStringLiteral("total")).toDouble());
    m_dlName = message.value(QStringLiteral("name")).toString();
    emit downloadChanged();
}

QCoro::Task<> LibraryController::onDownloadComplete(QStringList types)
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
    showNotice(QStringLiteral("Свалянето завърши: ") + names.join(QStringLiteral(", ")), 6000,
               QStringLiteral("check_circle"));

    try {
        // The listing may outlast the page, so its client is its own. This
        // code runs on from inside the client's reply signal: the client
        // goes only once control is back in the event loop.
        auto *pcloud = new PCloudService(nullptr, PCloudService::kConnectTimeout);
        auto dropClient = qScopeGuard([pcloud] { pcloud->deleteLater(); });
        const PCloudLibrary library = co_await pcloud->loadLibrary();
        if (!self || !m_state)
            co_return;
        if (types.contains(DownloadLayout::kBible) && !library.bibleChapters.isEmpty()) {
            PlayerDb::instance().savePlaylist(library.bibleChapters, QStringLiteral("cached_playlist_v1"));
            m_state->replaceList(library.bibleChapters, PlaybackSource::bible);
        }
        if (types.contains(DownloadLayout::kWorship) && !library.worshipSongs.isEmpty()) {
            PlayerDb::instance().savePlaylist(library.worshipSongs, QStringLiteral("cached_worship_v1"));
            m_state->replaceList(library.worshipSongs, PlaybackSource::worship);
        }
        if (types.contains(DownloadLayout::kBgm) && !library.bgmTracks.isEmpty())
            m_state->bgmPlayer().setOnlineList(library.bgmTracks);
    } catch (const std::exception &e) {
        // The lists stay as they were; the marks below still follow the disk.
        logLine(QStringLiteral("[DL] ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    // The marks are taken from the files on disk, not from the listing, so a
    // file that failed to download is not shown as downloaded.
    readDownloadedFromDisk();
}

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
    emit bgmChanged();
}

bool LibraryController::allBibleDownloaded() const
{
    return m_state && allOnDisk(m_state->bibleList(), m_downloadedBible, [](const BibleChapter &c) {
               return LibraryGroupModel::downloadStem(c, LibraryGroupModel::Kind::bible);
           });
}

bool LibraryController::allWorshipDownloaded() const
{
    return m_state && allOnDisk(m_state->allWorship(), m_downloadedWorship, [](const BibleChapter &c) {
               return LibraryGroupModel::downloadStem(c, LibraryGroupModel::Kind::worship);
           });
}

bool LibraryController::allBgmDownloaded() const
{
    return m_state && allOnDisk(m_state->bgmPlayer().pcloudTracks(), m_downloadedBgm, bgmStem);
}

// --- background music ---

bool LibraryController::bgmLocalView() const
{
    return m_state && !m_state->bgmPlayer().isOnline() && !m_state->bgmPlayer().localTracks().isEmpty();
}

QString LibraryController::bgmTitle() const
{
    if (!m_state)
        return {};
    if (bgmLocalView())
        return QStringLiteral("Локални (%1)").arg(m_state->bgmPlayer().localTracks().size());
    const qsizetype online = m_state->bgmPlayer().pcloudTracks().size();
    return online > 0 ? QStringLiteral("Инструментали (%1)").arg(online) : QStringLiteral("Инструментали");
}

bool LibraryController::bgmHasTracks() const
{
    return bgmLocalView() || (m_state && !m_state->bgmPlayer().pcloudTracks().isEmpty());
}

QVariantList LibraryController::bgmRows() const
{
    QVariantList rows;
    if (!m_state)
        return rows;
    if (bgmLocalView()) {
        for (const QString &path : m_state->bgmPlayer().localTracks())
            rows.append(QVariantMap{{QStringLiteral("title"), trackTitle(path)},
                                    {QStringLiteral("path"), path},
                                    {QStringLiteral("downloaded"), true}});
        return rows;
    }
    for (const BibleChapter &t : m_state->bgmPlayer().pcloudTracks())
        rows.append(QVariantMap{{QStringLiteral("title"), t.displayName()},
                                {QStringLiteral("path"), QString()},
                                {QStringLiteral("downloaded"), m_downloadedBgm.contains(bgmStem(t))}});
    return rows;
}

void LibraryController::setBgmEnabled(bool enabled)
{
    if (m_state)
        m_state->bgmPlayer().setEnabled(enabled);
}

void LibraryController::setBgmVolume(double volume)
{
    if (m_state)
        m_state->bgmPlayer().setVolume(volume);
}

void LibraryController::playBgmTrack(int index)
{
    if (m_state)
        m_state->bgmPlayer().playTrack(index);
}

void LibraryController::reloadBgm()
{
    if (!m_bgmLoading)
        reloadBgmTask();
}

QCoro::Task<> LibraryController::reloadBgmTask()
{
    QPointer<LibraryController> self(this);
    QPointer<LumoraAppState> state(m_state);
    if (!state)
        co_return;
    m_bgmLoading = true;
    emit bgmLoadingChanged();
    // The refresh catches its own failures.
    co_await state->loadFromPCloudTask();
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
    m_state->hideWorshipTrack(id);
    showNotice(QStringLiteral("Премахната от списъка: ") + displayName, 3000);
}

void LibraryController::hideLocalBgm(const QString &path)
{
    if (!m_state)
        return;
    m_state->hideBgmTrack(path);
    showNotice(QStringLiteral("Премахнато от списъка: ") + trackTitle(path), 3000);
}

QString LibraryController::folderLabel(const QString &path)
{
    const QStringList parts = path.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    return parts.isEmpty() ? path : parts.last();
}

QString LibraryController::trackTitle(const QString &path)
{
    QString name = folderLabel(path);
    if (name.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

void LibraryController::showNotice(const QString &text, int durationMs, const QString &icon)
{
    if (m_state)
        emit m_state->notice(text, QString(), durationMs, QString(), QString(), false, false, icon);
}

} // namespace lumora
