#include "lumora_app_state.h"

#include "audio/audio_handler.h"
#include "audio/bgm_player.h"
#include "audio/pcloud_stream_source.h"
#include "database/player_db.h"
#include "network/pcloud_service.h"
#include "platform/app_paths.h"
#include "player_format.h"
#include "qml_folder_picker.h"
#include "services/local_bgm_service.h"
#include "services/local_worship_service.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QFileInfo>

namespace lumora {

const QString LumoraAppState::kDefaultBackground = QStringLiteral("assets/app_background1.jpg");

QUrl LumoraAppState::pictureUrl(const QString &path)
{
    // Shipped pictures are named by their asset path; the user's own by a
    // file path.
    if (path.startsWith(QLatin1String("assets/"))) {
        const QString found = AppPaths::findAsset(path.mid(int(qstrlen("assets/"))));
        return found.isEmpty() ? QUrl() : QUrl::fromLocalFile(found);
    }
    return QFileInfo::exists(path) ? QUrl::fromLocalFile(path) : QUrl();
}

LumoraAppState::LumoraAppState(BibleAudioHandler &handler, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
    , m_prefs(std::make_unique<SettingsStore>())
    , m_pcloud(std::make_unique<PCloudService>())
    , m_handlerMedia(std::make_unique<PCloudStreamSource>(*m_pcloud, PCloudStreamSource::Kind::main))
    , m_bgmMedia(std::make_unique<PCloudStreamSource>(*m_pcloud, PCloudStreamSource::Kind::background))
    , m_bgm(std::make_unique<BgmPlayer>())
    , m_worshipPicker(std::make_unique<QmlFolderPicker>(QStringLiteral("worship")))
    , m_bgmPicker(std::make_unique<QmlFolderPicker>(QStringLiteral("bgm")))
    , m_localWorshipService(std::make_unique<LocalWorshipService>(*m_prefs, m_worshipPicker.get()))
    , m_localBgmService(std::make_unique<LocalBgmService>(*m_prefs, m_bgmPicker.get()))
    , m_bibleModel(new ChapterListModel(this))
    , m_worshipModel(new ChapterListModel(this))
    , m_background(kDefaultBackground)
{
    m_handler.setStreamSource(m_handlerMedia.get());
    m_bgm->setStreamSource(m_bgmMedia.get());
    for (QmlFolderPicker *picker : {m_worshipPicker.get(), m_bgmPicker.get()}) {
        connect(picker, &QmlFolderPicker::requested, this, [this, picker](const QString &kind) {
            m_pendingPicker = picker;
            emit folderRequested(kind);
        });
    }
}

LumoraAppState::~LumoraAppState()
{
    dispose();
    if (m_handler.streamSource() == m_handlerMedia.get())
        m_handler.setStreamSource(nullptr);
    m_handler.onIndexChanged = nullptr;
    m_handler.onPlaylistEnd = nullptr;
    m_handler.onBeforeCompletion = nullptr;
    m_handler.onSleepTimerFired = nullptr;
}

QObject *LumoraAppState::handlerObject() const { return &m_handler; }

QObject *LumoraAppState::engineObject() const { return m_handler.engine(); }

QObject *LumoraAppState::bgmObject() const { return m_bgm.get(); }

std::optional<BibleChapter> LumoraAppState::currentChapter() const
{
    const ChapterList &list = activePlaylist();
    if (m_currentIndex < 0 || m_currentIndex >= list.size())
        return std::nullopt;
    return list.at(m_currentIndex);
}

QVariant LumoraAppState::currentChapterValue() const
{
    if (auto c = currentChapter())
        return QVariant::fromValue(*c);
    return {};
}

bool LumoraAppState::isStreaming() const { return m_handler.isStreaming(); }

QUrl LumoraAppState::backgroundUrl() const { return pictureUrl(m_background); }

void LumoraAppState::setAltEnabled(bool on)
{
    if (m_altEnabled != on) {
        m_altEnabled = on;
        emit alternatingChanged();
    }
    m_prefs->setBool(SettingsKeys::altEnabled, on);
}

void LumoraAppState::setAltBibleTarget(int n)
{
    n = std::clamp(n, 1, 50);
    if (n == m_altBibleTarget)
        return;
    m_altBibleTarget = n;
    m_prefs->setInt(SettingsKeys::altBibleTarget, n);
    emit alternatingChanged();
}

void LumoraAppState::setAltWorshipTarget(int n)
{
    n = std::clamp(n, 1, 50);
    if (n == m_altWorshipTarget)
        return;
    m_altWorshipTarget = n;
    m_prefs->setInt(SettingsKeys::altWorshipTarget, n);
    emit alternatingChanged();
}

void LumoraAppState::setBackground(const QString &path)
{
    if (path == m_background)
        return;
    m_background = path.isEmpty() ? kDefaultBackground : path;
    m_prefs->setString(SettingsKeys::background, m_background);
    emit backgroundChanged();
}

void LumoraAppState::setTabIndex(int index)
{
    if (index != m_tabIndex) {
        m_tabIndex = index;
        emit tabIndexChanged();
    }
    // Leaving the library closes the search; leaving the player the text.
    if (index != 1 && (m_searchActive || !m_searchQuery.isEmpty())) {
        m_searchActive = false;
        m_searchQuery.clear();
        emit searchChanged();
    }
    if (index != 0)
        setShowText(false);
}

void LumoraAppState::setShowText(bool show)
{
    if (show == m_showText)
        return;
    m_showText = show;
    emit showTextChanged();
}

void LumoraAppState::setSearchActive(bool active)
{
    if (active == m_searchActive && (active || m_searchQuery.isEmpty()))
        return;
    m_searchActive = active;
    if (!active)
        m_searchQuery.clear();
    emit searchChanged();
    if (active && m_tabIndex != 1)
        setTabIndex(1);
}

void LumoraAppState::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    emit searchChanged();
}

void LumoraAppState::setShowTutorial(bool show)
{
    if (show == m_showTutorial)
        return;
    m_showTutorial = show;
    emit showTutorialChanged();
}

void LumoraAppState::finishTutorial()
{
    m_prefs->setBool(SettingsKeys::tutorialShown, true);
    setShowTutorial(false);
}

void LumoraAppState::noticeAction(const QString &key)
{
    if (key == QLatin1String("download"))
        setTabIndex(1);
}

QVariantList LumoraAppState::historyEntries() const
{
    QVariantList out;
    try {
        for (const HistoryEntry &e : PlayerDb::instance().getHistory())
            out.append(e.toMap());
    } catch (...) {
        // An unreadable database shows an empty history.
    }
    return out;
}

void LumoraAppState::answerFolderRequest(const QUrl &folder)
{
    QmlFolderPicker *picker = m_pendingPicker;
    m_pendingPicker = nullptr;
    if (!picker)
        return;
    // Only folders of this machine can be scanned; anything else cancels.
    picker->answer(folder.isLocalFile() ? folder.toLocalFile() : QString());
}

QString LumoraAppState::favoriteNoticeText(double positionSeconds)
{
    return QStringLiteral("Добавено в Любими на ") + PlayerFormat::minutesSeconds(positionSeconds);
}

QString LumoraAppState::onlineNoticeText()
{
    return QStringLiteral("Слушате онлайн. Препоръчваме да свалите файловете за офлайн слушане.");
}

} // namespace lumora
