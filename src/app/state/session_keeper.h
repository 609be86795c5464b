#pragma once

#include <QDateTime>
#include <QObject>
#include <optional>

#include <qcorotask.h>

namespace lumora {

class BackgroundMusic;
class BibleAudioHandler;
class LibraryLists;
class PlaybackController;
class PlayerDb;
class SettingsStore;
class WindowState;

// The session across runs: the start (settings, the lists of the last run or
// the shipped Bible, the user's own folders, the restore, the refresh from
// pCloud), the restore of where the user stopped, paused, and the saving of
// that place while something plays.
class SessionKeeper : public QObject
{
    Q_OBJECT

public:
    // The parts it works with; all must outlive it.
    struct Parts
    {
        BibleAudioHandler &handler;
        SettingsStore &prefs;
        PlayerDb &db;
        LibraryLists &lists;
        PlaybackController &playback;
        BackgroundMusic &music;
        WindowState &view;
    };

    explicit SessionKeeper(const Parts &parts, QObject *parent = nullptr);

    // Runs to its first wait at once; startFinished follows when the first
    // lists are shown (and their restore started), before the refresh ends.
    QCoro::Task<> start();
    bool started() const { return m_started; }

    // Puts the player back on the saved item of the active source at its
    // saved position, paused. Only the newest restore may load: one started
    // later, or any other load meanwhile (a pick), ends an earlier one.
    QCoro::Task<> restorePosition();
    // At every position report: at most every 5 s, once the item has played
    // 30 s or was restored.
    void saveProgress();
    // Where the listening stops (a pause, the end of the program): saved at
    // once, however soon after the last save, on the same conditions.
    void saveStoppingPlace();
    bool progressArmed() const { return m_progressArmed; }
    // A restore is between its start and the start of its load.
    bool restoring() const { return m_restoring > 0; }

signals:
    void startFinished();

private:
    void afterRefresh(int kinds);
    void save(bool whateverTheTime);
    // Something the user chose (a pick, a skip, the next item after an end)
    // stands loaded and paused in the list as it is now.
    bool holdsTheUsersItem() const;

    BibleAudioHandler &m_handler;
    SettingsStore &m_prefs;
    PlayerDb &m_db;
    LibraryLists &m_lists;
    PlaybackController &m_playback;
    BackgroundMusic &m_music;
    WindowState &m_view;

    bool m_started = false;
    bool m_progressArmed = false;
    int m_restores = 0;
    int m_restoring = 0;
    // The load the last restore started; a newer one is the user's.
    int m_restoredLoad = 0;
    // The newest load that has been heard (played); -1 before any.
    int m_heardLoad = -1;
    std::optional<QDateTime> m_lastSaveTime;
};

} // namespace lumora
