#pragma once

#include "chapter_list_model.h"
#include "models/bible_chapter.h"
#include "models/enums.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace lumora {

class BgmPlayer;
class BibleAudioHandler;
class LocalBgmService;
class LocalWorshipService;
class PCloudService;
class PlaybackEngine;
class QmlFolderPicker;
class SettingsStore;
class StreamSource;

// The state of the main window: the lists, the active source, the current
// item, the modes, the timers and the page shown. It alone tells the handler
// what to play. Every field a screen shows is a property with a change
// signal; every action of a screen is an invokable operation. The work is
// split by concern over app_state_*.cpp files.
class LumoraAppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once by the entry point")

    // The player and its parts (live position and duration come from engine).
    Q_PROPERTY(QObject *handler READ handlerObject CONSTANT)
    Q_PROPERTY(QObject *engine READ engineObject CONSTANT)
    Q_PROPERTY(QObject *bgm READ bgmObject CONSTANT)
    Q_PROPERTY(lumora::ChapterListModel *bibleModel READ bibleModel CONSTANT)
    Q_PROPERTY(lumora::ChapterListModel *worshipModel READ worshipModel CONSTANT)

    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    Q_PROPERTY(bool hasCurrentChapter READ hasCurrentChapter NOTIFY currentChanged)
    Q_PROPERTY(QVariant currentChapter READ currentChapterValue NOTIFY currentChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QString source READ sourceName NOTIFY sourceChanged)
    Q_PROPERTY(QString loopMode READ loopModeName NOTIFY loopModeChanged)
    Q_PROPERTY(double speedBible READ speedBible NOTIFY speedChanged)
    Q_PROPERTY(double speedWorship READ speedWorship NOTIFY speedChanged)
    Q_PROPERTY(double speed READ currentSpeed NOTIFY speedChanged)
    Q_PROPERTY(double positionSec READ positionSec NOTIFY positionChanged)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isPlayingChanged)

    Q_PROPERTY(bool altEnabled READ altEnabled WRITE setAltEnabled NOTIFY alternatingChanged)
    Q_PROPERTY(int altBibleTarget READ altBibleTarget WRITE setAltBibleTarget NOTIFY alternatingChanged)
    Q_PROPERTY(int altWorshipTarget READ altWorshipTarget WRITE setAltWorshipTarget NOTIFY alternatingChanged)
    Q_PROPERTY(int sleepMinutesLeft READ sleepMinutesLeft NOTIFY sleepChanged)
    Q_PROPERTY(int sleepChaptersLeft READ sleepChaptersLeft NOTIFY sleepChanged)

    Q_PROPERTY(QString background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(QUrl backgroundUrl READ backgroundUrl NOTIFY backgroundChanged)
    Q_PROPERTY(QString localWorshipFolder READ localWorshipFolder NOTIFY foldersChanged)
    Q_PROPERTY(QString localBgmFolder READ localBgmFolder NOTIFY foldersChanged)

    // The window's own state.
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(bool showText READ showText WRITE setShowText NOTIFY showTextChanged)
    Q_PROPERTY(bool searchActive READ searchActive WRITE setSearchActive NOTIFY searchChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchChanged)
    Q_PROPERTY(bool showTutorial READ showTutorial WRITE setShowTutorial NOTIFY showTutorialChanged)
    Q_PROPERTY(bool favoriteFlash READ favoriteFlash NOTIFY favoriteFlashChanged)

public:
    // Builds and wires every service of the window around the one handler.
    explicit LumoraAppState(BibleAudioHandler &handler, QObject *parent = nullptr);
    ~LumoraAppState() override;

    // --- start, restore and saving ---
    // Wires the handler's callbacks, then starts the session (not awaited).
    void initState();
    QCoro::Task<> init();
    QCoro::Task<> restorePosition();
    void saveProgress();
    Q_INVOKABLE void loadFromPCloud();
    QCoro::Task<> loadFromPCloudTask();
    void loadLocalWorship();
    void loadLocalBgm();
    void didHaveMemoryPressure();
    void dispose();
    // Completes when the start (the cached lists, or the fallback list) is in.
    bool started() const { return m_started; }

    // --- playback orchestration ---
    QCoro::Task<> selectChapter(int index, PlaybackSource source);
    void switchSourceAndPlay(int index, PlaybackSource source);
    bool onBeforeCompletion();
    Q_INVOKABLE void select(int index, const QString &source);
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void toggleRepeat();
    Q_INVOKABLE void setSleepTimer(int minutes);
    Q_INVOKABLE void setChaptersTimer(int chapters);
    Q_INVOKABLE void cancelSleepTimers();
    Q_INVOKABLE void saveFavorite();
    // For the source that was playing when the speed dialog opened.
    Q_INVOKABLE void setSpeedFor(const QString &source, double rate);
    Q_INVOKABLE void toggleAlternate();
    Q_INVOKABLE void playFavorite(const QVariant &chapter, double seconds);
    Q_INVOKABLE void playFromHistory(const QVariant &chapter, double seconds);
    Q_INVOKABLE void openFromTextOverlay(const QVariant &chapter);
    void replaceList(const ChapterList &list, PlaybackSource source);
    Q_INVOKABLE void pickLocalWorshipFolder();
    Q_INVOKABLE void clearLocalWorshipFolder();
    Q_INVOKABLE void hideWorshipTrack(const QString &id);
    Q_INVOKABLE void pickLocalBgmFolder();
    Q_INVOKABLE void clearLocalBgmFolder();
    Q_INVOKABLE void hideBgmTrack(const QString &path);
    Q_INVOKABLE void toggleBgmEnabled();
    Q_INVOKABLE void toggleBgmPause();
    // The history rows, newest first, as maps for the history dialog.
    Q_INVOKABLE QVariantList historyEntries() const;
    Q_INVOKABLE void finishTutorial();
    // A transient notice's action was chosen ("download" opens the library).
    Q_INVOKABLE void noticeAction(const QString &key);

    // Transport for the screens.
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void seekTo(qint64 positionMs);
    Q_INVOKABLE void seekRelative(int seconds);
    Q_INVOKABLE void skipNext();
    Q_INVOKABLE void skipPrevious();

    // The window's answer to folderRequested: a folder, or an empty URL.
    Q_INVOKABLE void answerFolderRequest(const QUrl &folder);

    // --- values ---
    BibleAudioHandler &handler() const { return m_handler; }
    BgmPlayer &bgmPlayer() const { return *m_bgm; }
    SettingsStore &prefs() const { return *m_prefs; }
    QObject *handlerObject() const;
    QObject *engineObject() const;
    QObject *bgmObject() const;
    ChapterListModel *bibleModel() const { return m_bibleModel; }
    ChapterListModel *worshipModel() const { return m_worshipModel; }

    const ChapterList &bibleList() const { return m_bibleList; }
    const ChapterList &onlineWorship() const { return m_onlineWorship; }
    // The worship songs as shown: online then local, without the hidden ones.
    // Kept in the worship model, refreshed whenever one of its parts changes.
    const ChapterList &allWorship() const { return m_worshipModel->chapters(); }
    const ChapterList &activePlaylist() const { return m_source == PlaybackSource::bible ? m_bibleList : allWorship(); }
    std::optional<BibleChapter> currentChapter() const;
    QVariant currentChapterValue() const;
    bool hasCurrentChapter() const { return currentChapter().has_value(); }

    int currentIndex() const { return m_currentIndex; }
    bool isPlaying() const { return m_isPlaying; }
    PlaybackSource source() const { return m_source; }
    QString sourceName() const { return playbackSourceName(m_source); }
    PlayerLoopMode loopMode() const { return m_loopMode; }
    QString loopModeName() const { return lumora::loopModeName(m_loopMode); }
    double speedBible() const { return m_speedBible; }
    double speedWorship() const { return m_speedWorship; }
    double currentSpeed() const { return m_source == PlaybackSource::bible ? m_speedBible : m_speedWorship; }
    double positionSec() const { return m_positionSec; }
    bool progressArmed() const { return m_progressArmed; }
    bool isStreaming() const;
    bool altEnabled() const { return m_altEnabled; }
    int altBibleTarget() const { return m_altBibleTarget; }
    int altWorshipTarget() const { return m_altWorshipTarget; }
    int altBibleCount() const { return m_altBibleCount; }
    int altWorshipCount() const { return m_altWorshipCount; }
    int lastBibleIndex() const { return m_lastBibleIndex; }
    int lastWorshipIndex() const { return m_lastWorshipIndex; }
    int sleepMinutesLeft() const { return m_sleepMinutesLeft; }
    int sleepChaptersLeft() const { return m_sleepChaptersLeft; }
    bool sleepTickerRunning() const { return m_sleepTicker != nullptr; }
    QString background() const { return m_background; }
    QUrl backgroundUrl() const;
    // The picture shown until the user picks another, by its asset path.
    static const QString kDefaultBackground;
    // The file of a picture: a shipped one by its asset path ("assets/…"),
    // found among the assets, or the user's own by its path; empty when it
    // is missing.
    static QUrl pictureUrl(const QString &path);
    QString localWorshipFolder() const { return m_localWorshipFolder.value_or(QString()); }
    QString localBgmFolder() const { return m_localBgmFolder.value_or(QString()); }
    QSet<QString> hiddenWorshipIds() const { return m_hiddenWorshipIds; }
    int tabIndex() const { return m_tabIndex; }
    bool showText() const { return m_showText; }
    bool searchActive() const { return m_searchActive; }
    QString searchQuery() const { return m_searchQuery; }
    bool showTutorial() const { return m_showTutorial; }
    bool favoriteFlash() const { return m_favoriteFlash; }
    bool onlineNoticeShown() const { return m_onlineNoticeShown; }

    void setAltEnabled(bool on);
    void setAltBibleTarget(int n);
    void setAltWorshipTarget(int n);
    void setBackground(const QString &path);
    void setTabIndex(int index);
    void setShowText(bool show);
    void setSearchActive(bool active);
    void setSearchQuery(const QString &query);
    void setShowTutorial(bool show);

    // The notice texts, for the window and for tests.
    static QString favoriteNoticeText(double positionSeconds);
    static QString onlineNoticeText();

signals:
    void currentChanged();
    void isPlayingChanged();
    void sourceChanged();
    void loopModeChanged();
    void speedChanged();
    void positionChanged();
    void alternatingChanged();
    void sleepChanged();
    void backgroundChanged();
    void foldersChanged();
    void listsChanged();
    void tabIndexChanged();
    void showTextChanged();
    void searchChanged();
    void showTutorialChanged();
    void favoriteFlashChanged();
    // A transient notice for the window to draw. actionKey is empty when the
    // notice has no action; persistent notices stay until closed or acted on.
    void notice(const QString &text, const QString &color, int durationMs, const QString &actionLabel,
                const QString &actionKey, bool persistent, bool withCloseButton, const QString &icon);
    // The window should ask the user for a folder ("worship" or "bgm") and
    // answer with answerFolderRequest.
    void folderRequested(const QString &kind);
    // Ended the start: lists and restore are in place.
    void startFinished();
    // A refresh from pCloud has ended (whatever it brought).
    void libraryRefreshed();

private:
    // start and saving (app_state_start.cpp)
    void wireHandler();
    void onSessionState(bool playing);
    void onPosition(qint64 ms);
    void readSettings();
    void setBibleList(const ChapterList &list);
    void setOnlineWorship(const ChapterList &list);
    void setLocalWorship(const ChapterList &list);
    void refreshWorshipModel();
    void handActiveListToHandler();
    void setCurrentIndex(int index);
    void setIsPlaying(bool playing);

    // orchestration (app_state_playback.cpp)
    QCoro::Task<> switchSourceTo(PlaybackSource source);
    QCoro::Task<> playFavoriteTask(BibleChapter chapter, double seconds);
    QCoro::Task<> playFromHistoryTask(BibleChapter chapter, double seconds);
    QCoro::Task<> loadThenPlay(int index, double seekSeconds);
    void storeSource();
    void stopSleepTicker();
    void sleepTick();

    // folders and background music (app_state_folders.cpp)
    QCoro::Task<> pickLocalWorshipFolderTask();
    QCoro::Task<> pickLocalBgmFolderTask();
    QCoro::Task<> toggleBgmEnabledTask();

    BibleAudioHandler &m_handler;
    std::unique_ptr<SettingsStore> m_prefs;
    std::unique_ptr<PCloudService> m_pcloud;
    std::unique_ptr<StreamSource> m_handlerMedia;
    std::unique_ptr<StreamSource> m_bgmMedia;
    std::unique_ptr<BgmPlayer> m_bgm;
    std::unique_ptr<QmlFolderPicker> m_worshipPicker;
    std::unique_ptr<QmlFolderPicker> m_bgmPicker;
    std::unique_ptr<LocalWorshipService> m_localWorshipService;
    std::unique_ptr<LocalBgmService> m_localBgmService;
    ChapterListModel *m_bibleModel = nullptr;
    ChapterListModel *m_worshipModel = nullptr;
    QPointer<QmlFolderPicker> m_pendingPicker;

    ChapterList m_bibleList;
    ChapterList m_onlineWorship;
    ChapterList m_localWorship;
    std::optional<QString> m_localWorshipFolder;
    QSet<QString> m_hiddenWorshipIds;
    std::optional<QString> m_localBgmFolder;
    int m_currentIndex = -1;
    bool m_isPlaying = false;
    PlaybackSource m_source = PlaybackSource::bible;
    PlayerLoopMode m_loopMode = PlayerLoopMode::none;
    double m_speedBible = 1.0;
    double m_speedWorship = 1.0;
    double m_positionSec = 0;
    bool m_progressArmed = false;
    bool m_altEnabled = false;
    int m_altBibleTarget = 3;
    int m_altWorshipTarget = 1;
    int m_lastBibleIndex = -1;
    int m_lastWorshipIndex = -1;
    int m_altBibleCount = 0;
    int m_altWorshipCount = 0;
    int m_sleepMinutesLeft = 0;
    int m_sleepChaptersLeft = 0;
    QString m_background;
    int m_tabIndex = 0;
    bool m_showText = false;
    bool m_searchActive = false;
    QString m_searchQuery;
    QTimer *m_sleepTicker = nullptr;
    bool m_showTutorial = false;
    bool m_favoriteFlash = false;
    bool m_onlineNoticeShown = false;
    std::optional<QDateTime> m_lastSaveTime;
    bool m_started = false;
    bool m_disposed = false;
};

} // namespace lumora
