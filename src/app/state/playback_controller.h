#pragma once

#include "models/bible_chapter.h"
#include "models/enums.h"
#include "qml_types.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <qcorotask.h>

namespace lumora {

class BackgroundMusic;
class BibleAudioHandler;
class LibraryLists;
class Notices;
class PlayerDb;
class SettingsStore;
class SleepTimers;
class WindowState;

// What the one handler plays: the active source and its list, the current
// item, the loop mode, the speed of each source, the alternating mode, and
// every way the screens start something (a pick, a favourite, the history,
// the text overlay, the transport). It alone tells the handler which list to
// play; every load hands the handler the list its index refers to first.
class PlaybackController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LumoraAppState")
    Q_PROPERTY(lumora::Source::Value source READ sourceValue NOTIFY sourceChanged)
    Q_PROPERTY(lumora::LoopMode::Value loopMode READ loopModeValue NOTIFY loopModeChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    Q_PROPERTY(lumora::BibleChapter currentChapter READ currentChapterValue NOTIFY currentChanged)
    Q_PROPERTY(bool hasCurrentChapter READ hasCurrentChapter NOTIFY currentChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY streamingChanged)
    Q_PROPERTY(double positionSec READ positionSec NOTIFY positionChanged)
    Q_PROPERTY(double speed READ currentSpeed NOTIFY speedChanged)
    Q_PROPERTY(double speedBible READ speedBible NOTIFY speedChanged)
    Q_PROPERTY(double speedWorship READ speedWorship NOTIFY speedChanged)
    Q_PROPERTY(bool altEnabled READ altEnabled WRITE setAltEnabled NOTIFY alternatingChanged)
    Q_PROPERTY(int altBibleTarget READ altBibleTarget WRITE setAltBibleTarget NOTIFY alternatingChanged)
    Q_PROPERTY(int altWorshipTarget READ altWorshipTarget WRITE setAltWorshipTarget NOTIFY alternatingChanged)

public:
    // The parts it works with; all must outlive it.
    struct Parts
    {
        BibleAudioHandler &handler;
        LibraryLists &lists;
        SettingsStore &prefs;
        PlayerDb &db;
        SleepTimers &sleep;
        WindowState &view;
        Notices &notices;
        BackgroundMusic &music;
    };

    explicit PlaybackController(const Parts &parts, QObject *parent = nullptr);
    ~PlaybackController() override;

    // Takes the handler's reports; done before anything can load.
    void wireHandler();
    // The source, speeds, alternating mode and the last index of each list.
    void readSettings();

    // --- values ---
    PlaybackSource source() const { return m_source; }
    Source::Value sourceValue() const { return Source::of(m_source); }
    PlayerLoopMode loopMode() const { return m_loopMode; }
    LoopMode::Value loopModeValue() const { return LoopMode::of(m_loopMode); }
    const ChapterList &activePlaylist() const;
    int currentIndex() const { return m_currentIndex; }
    std::optional<BibleChapter> currentChapter() const;
    BibleChapter currentChapterValue() const { return currentChapter().value_or(BibleChapter()); }
    bool hasCurrentChapter() const { return currentChapter().has_value(); }
    bool isPlaying() const { return m_isPlaying; }
    // There is an item for "next" / "previous" to go to.
    bool hasNext() const;
    bool hasPrevious() const;
    bool isStreaming() const { return m_streaming; }
    double positionSec() const { return m_positionSec; }
    double currentSpeed() const { return speedOf(m_source); }
    double speedOf(PlaybackSource source) const
    {
        return source == PlaybackSource::bible ? m_speedBible : m_speedWorship;
    }
    double speedBible() const { return m_speedBible; }
    double speedWorship() const { return m_speedWorship; }
    bool altEnabled() const { return m_altEnabled; }
    int altBibleTarget() const { return m_altBibleTarget; }
    int altWorshipTarget() const { return m_altWorshipTarget; }
    int altBibleCount() const { return m_altBibleCount; }
    int altWorshipCount() const { return m_altWorshipCount; }
    int lastBibleIndex() const { return m_lastBibleIndex; }
    int lastWorshipIndex() const { return m_lastWorshipIndex; }

    void setAltEnabled(bool on);
    void setAltBibleTarget(int n);
    void setAltWorshipTarget(int n);

    // --- for the restore ---
    // Makes the item at index of the active list current without loading it,
    // the handler holding that list. The restore gives the second it is to
    // start at: a play pressed before its load begins loads it from there,
    // and a seek meanwhile moves it.
    void placeAt(int index, std::optional<double> startSeconds = std::nullopt);
    // The second the item placed is to start at, while no load of it began.
    std::optional<double> placedStartSeconds() const { return m_placedStart; }
    // Where the list of a source was left, for the alternating mode.
    void rememberIndex(PlaybackSource source, int index);

    // --- what the screens start ---
    Q_INVOKABLE void select(int index, lumora::Source::Value source);
    QCoro::Task<> selectChapter(int index, PlaybackSource source);
    // As selectChapter, from the second given; true when the pick was not
    // overtaken by a newer one and its item is open: it started, or a pause
    // pressed while it loaded left it paused.
    QCoro::Task<bool> selectChapterNewest(int index, PlaybackSource source, double startSeconds = 0);
    // The chapter of the Bible list with the same id, played as a chapter.
    Q_INVOKABLE void selectBibleChapter(const lumora::BibleChapter &chapter);
    void switchSourceAndPlay(int index, PlaybackSource source);
    Q_INVOKABLE void playFavorite(const lumora::BibleChapter &chapter, double seconds);
    QCoro::Task<> playFavoriteTask(BibleChapter chapter, double seconds);
    Q_INVOKABLE void playFromHistory(const lumora::BibleChapter &chapter, double seconds);
    QCoro::Task<> playFromHistoryTask(BibleChapter chapter, double seconds);
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void toggleRepeat();
    Q_INVOKABLE void toggleAlternate();
    // For the source that played when the speed dialog opened.
    Q_INVOKABLE void setSpeedFor(lumora::Source::Value source, double rate);
    Q_INVOKABLE void saveFavorite();

    Q_INVOKABLE void playPause();
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void seekTo(qint64 positionMs);
    Q_INVOKABLE void seekRelative(int seconds);
    Q_INVOKABLE void skipNext();
    Q_INVOKABLE void skipPrevious();

    // The end of an item, before the handler acts on it: the item sleep
    // timer and the alternating mode. True when this took the end over.
    bool onBeforeCompletion();

    static QString favoriteNoticeText(double positionSeconds);
    static QString onlineNoticeText();

signals:
    void sourceChanged();
    void loopModeChanged();
    void currentChanged();
    void isPlayingChanged();
    void streamingChanged();
    void positionChanged();
    void speedChanged();
    void alternatingChanged();
    void placedStartChanged();

private:
    // Something sounds, or the item asked for is on its way to sound: for
    // the user playback goes on.
    bool playbackGoesOn() const;
    // The item named has no load of its own yet (the restore placed it and
    // waits for its link, or a switch of source is setting the speed): the
    // engine holds another item, or none.
    bool namedItemNotLoading() const;
    void setPlacedStart(std::optional<double> seconds);
    // A skip to index while the item named has no load of its own yet.
    void skipFromPlaced(int index);
    void onSessionState(bool playing);
    // Nothing sounds: the button shows play again and the user is told why,
    // once for each load.
    void onFailure(const QString &itemId, const QString &reason);
    // True when the play started.
    QCoro::Task<bool> playOrSay();
    // True when no newer load overtook this one.
    QCoro::Task<bool> loadNewest(int index, double seekSeconds);
    // The item that could not be had is loaded again, then played.
    QCoro::Task<> retryThenPlay();
    void onPosition(qint64 ms);
    void onListsChanged();
    void updateStreaming();
    void setCurrentIndex(int index);
    // The row the item after the current one follows: where the list goes
    // on from when the source comes back to it.
    int placeInList() const;
    void setIsPlaying(bool playing);
    void handActiveList();
    void storeSource();
    // index: the item picked in the new source's list (-1: not known yet).
    QCoro::Task<> switchSourceTo(PlaybackSource source, int index);
    // Every pick of the user takes a number; a pick that waited checks that
    // no newer one came meanwhile before it loads or moves anything.
    quint64 m_pickSerial = 0;
    QCoro::Task<> loadThenPlay(int index, double seekSeconds);

    BibleAudioHandler &m_handler;
    LibraryLists &m_lists;
    SettingsStore &m_prefs;
    PlayerDb &m_db;
    SleepTimers &m_sleep;
    WindowState &m_view;
    Notices &m_notices;
    BackgroundMusic &m_music;

    PlaybackSource m_source = PlaybackSource::bible;
    PlayerLoopMode m_loopMode = PlayerLoopMode::none;
    int m_currentIndex = -1;
    bool m_isPlaying = false;
    bool m_streaming = false;
    double m_positionSec = 0;
    double m_speedBible = 1.0;
    double m_speedWorship = 1.0;
    bool m_altEnabled = false;
    int m_altBibleTarget = 3;
    int m_altWorshipTarget = 1;
    int m_lastBibleIndex = -1;
    int m_lastWorshipIndex = -1;
    int m_altBibleCount = 0;
    int m_altWorshipCount = 0;
    bool m_onlineNoticeShown = false;
    // The load whose failure the user was last told about.
    int m_failureToldFor = -1;
    // The load the user asked to hear (a pick, a play).
    int m_askedLoad = -1;
    // The item the handler holds after it left the active list (hidden,
    // gone from a listing or a folder): still the one that sounds and is
    // named, while no row of the list is current.
    std::optional<BibleChapter> m_offList;
    std::optional<double> m_placedStart;
};

} // namespace lumora
