#pragma once

#include "models/bible_chapter.h"
#include "scripture/lrc_parser.h"
#include "scripture/usx_parser.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include <qcorotask.h>

namespace lumora {

class DesktopProjectionHost;
class ProjectionService;

// The projection screen's state: it follows whatever the main player plays
// (the window binds the handler's current item, the playing chapter, the
// source and the engine's live values), reads the chapter's verses and
// timings or the song's lyrics, keeps the verse or stanza being heard and
// sends it to the second display while projecting. Without a second display
// it turns the main window full-screen and hides its controls after a while.
class ProjectionController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // --- given by the window ---
    Q_PROPERTY(QString currentItemId READ currentItemId WRITE setCurrentItemId NOTIFY inputsChanged)
    Q_PROPERTY(QString currentItemTitle READ currentItemTitle WRITE setCurrentItemTitle NOTIFY inputsChanged)
    Q_PROPERTY(QVariant currentChapter READ currentChapter WRITE setCurrentChapter NOTIFY inputsChanged)
    Q_PROPERTY(bool worship READ worship WRITE setWorship NOTIFY worshipChanged)
    Q_PROPERTY(qint64 position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration WRITE setDuration NOTIFY durationChanged)
    // The main window: its screen is not a second display, and it goes
    // full-screen when there is none.
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    // A ProjectionService; without one the desktop's own host is used.
    Q_PROPERTY(QObject *service READ serviceObject WRITE setService NOTIFY serviceChanged)

    // --- what the screen shows ---
    Q_PROPERTY(bool started READ started NOTIFY displayChanged)
    Q_PROPERTY(bool hasSecondDisplay READ hasSecondDisplay NOTIFY displayChanged)
    Q_PROPERTY(bool projecting READ projecting NOTIFY displayChanged)
    Q_PROPERTY(bool lyricsView READ lyricsView NOTIFY viewChanged)
    Q_PROPERTY(int fontSize READ fontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(int minFontSize READ minFontSize NOTIFY viewChanged)
    Q_PROPERTY(int maxFontSize READ maxFontSize NOTIFY viewChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY contentChanged)
    Q_PROPERTY(QString chapterLabel READ chapterLabel NOTIFY contentChanged)
    Q_PROPERTY(int verseIndex READ verseIndex NOTIFY contentChanged)
    Q_PROPERTY(bool hasVerse READ hasVerse NOTIFY contentChanged)
    Q_PROPERTY(QString reference READ reference NOTIFY contentChanged)
    Q_PROPERTY(QString verseText READ verseText NOTIFY contentChanged)
    Q_PROPERTY(bool hasLyrics READ hasLyrics NOTIFY contentChanged)
    Q_PROPERTY(QStringList stanzas READ stanzas NOTIFY contentChanged)
    Q_PROPERTY(int stanzaIndex READ stanzaIndex NOTIFY contentChanged)
    Q_PROPERTY(QString stanzaText READ stanzaText NOTIFY contentChanged)
    Q_PROPERTY(bool stanzaByHand READ stanzaByHand NOTIFY contentChanged)
    Q_PROPERTY(QString songTitle READ songTitle NOTIFY contentChanged)

public:
    static constexpr int kInitialFontSize = 48;
    static constexpr int kFontStep = 4;
    static constexpr int kVerseFontMin = 20;
    static constexpr int kVerseFontMax = 100;
    static constexpr int kLyricsFontMin = 14;
    static constexpr int kLyricsFontMax = 80;
    static constexpr int kHideControlsMs = 3000;

    explicit ProjectionController(QObject *parent = nullptr);
    ~ProjectionController() override;

    // "005" -> "5"; a text that is not a number stays as it is.
    static QString displayLabel(const QString &chapterNumberFormatted);

    QString currentItemId() const { return m_itemId; }
    QString currentItemTitle() const { return m_itemTitle; }
    QVariant currentChapter() const;
    bool worship() const { return m_worship; }
    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    QWindow *window() const { return m_window; }
    QObject *serviceObject() const;
    void setCurrentItemId(const QString &id);
    void setCurrentItemTitle(const QString &title);
    void setCurrentChapter(const QVariant &chapter);
    void setWorship(bool worship);
    void setPosition(qint64 ms);
    void setDuration(qint64 ms);
    void setWindow(QWindow *window);
    void setService(QObject *service);

    bool started() const { return m_started; }
    bool hasSecondDisplay() const { return m_hasSecondDisplay; }
    bool projecting() const { return m_projecting; }
    bool lyricsView() const { return m_started && !m_hasSecondDisplay && m_worship; }
    int fontSize() const { return m_fontSize; }
    int minFontSize() const { return lyricsView() ? kLyricsFontMin : kVerseFontMin; }
    int maxFontSize() const { return lyricsView() ? kLyricsFontMax : kVerseFontMax; }
    bool controlsVisible() const { return m_controlsVisible; }
    bool loading() const { return m_loading; }
    QString chapterLabel() const { return displayLabel(m_chapterLabel); }
    int verseIndex() const { return m_verseIndex; }
    bool hasVerse() const { return m_verseIndex >= 0 && m_verseIndex < m_verses.size(); }
    QString reference() const;
    QString verseText() const { return hasVerse() ? m_verses.at(m_verseIndex).text() : QString(); }
    bool hasLyrics() const { return m_hasLyrics; }
    QStringList stanzas() const { return m_stanzas; }
    int stanzaIndex() const { return m_stanzaIndex; }
    QString stanzaText() const;
    bool stanzaByHand() const { return m_stanzaByHand; }
    QString songTitle() const;

    // Opening: asks for a second display and starts following the player.
    Q_INVOKABLE void start();
    // Closing: ends the projection or leaves full-screen. Safe to repeat.
    Q_INVOKABLE void close();
    // One step of 4 up (+1) or down (-1), within the bounds of the view.
    Q_INVOKABLE void stepFontSize(int direction);
    // A stanza chosen by hand; automatic following stops for this song.
    Q_INVOKABLE void stepStanza(int direction);
    // The start of the previous or next verse, through seekRequested.
    Q_INVOKABLE void stepVerse(int direction);
    // What Left/Right and Page Up/Down do: stanzas for a song with lyrics,
    // verses otherwise.
    Q_INVOKABLE void step(int direction);
    // A tap on the full-screen views flips the controls.
    Q_INVOKABLE void toggleControls();
    // Reads the playing song's lyrics again (after the editor has closed).
    Q_INVOKABLE void reloadLyrics();
    Q_INVOKABLE void toggleFullScreen();

signals:
    void inputsChanged();
    void worshipChanged();
    void positionChanged();
    void durationChanged();
    void windowChanged();
    void serviceChanged();
    void displayChanged();
    void viewChanged();
    void fontSizeChanged();
    void controlsVisibleChanged();
    void contentChanged();
    // The screen should seek the main player to this position.
    void seekRequested(qint64 positionMs);

private:
    QCoro::Task<> checkAndStart();
    ProjectionService *ensureService();
    void startListening();
    // A new playing item: remembers it and reads what it needs.
    void takeItem(const QString &id);
    void onTrackChanged();
    void ensureTrackLoaded();
    void updateVerse();
    QCoro::Task<> loadVerses(BibleChapter chapter, int generation);
    void loadLyricsForSong(const QString &id);
    void setVerseIndex(int index);
    void setStanzaIndex(int index);
    void clearContent();
    // Sends what the screen shows now to the second display, if projecting.
    void sendCurrent();
    void setControlsVisible(bool visible);
    void scheduleHide();
    void enterFullScreen();
    void leaveFullScreen();
    void onProjectionEnded();
    // The playing chapter, when the chapter given is the playing item.
    std::optional<BibleChapter> playingChapter() const;

    // inputs
    QString m_itemId;
    QString m_itemTitle;
    std::optional<BibleChapter> m_chapter;
    bool m_worship = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    QPointer<QWindow> m_window;
    QPointer<ProjectionService> m_service;
    std::unique_ptr<DesktopProjectionHost> m_ownHost;
    std::unique_ptr<ProjectionService> m_ownService;

    // screen state
    bool m_starting = false;
    bool m_started = false;
    bool m_closed = false;
    bool m_listening = false;
    bool m_hasSecondDisplay = false;
    bool m_projecting = false;
    bool m_controlsVisible = true;
    int m_fontSize = kInitialFontSize;
    QString m_currentItemId; // the item whose content is shown
    QString m_checkedItemId; // the last item loaded by the per-position check
    QString m_bookName;
    QString m_chapterLabel;
    bool m_labelsFromChapter = false;
    bool m_trackWorship = false; // the source the shown item was read for
    QList<BibleVerse> m_verses;
    VerseTimings m_timings;
    int m_verseIndex = -1;
    bool m_loading = false;
    int m_loadGeneration = 0;
    bool m_hasLyrics = false;
    QStringList m_stanzas;
    int m_stanzaIndex = -1;
    bool m_stanzaByHand = false;
    QTimer m_hideTimer;
    // The main window's state before it went full-screen here.
    std::optional<QWindow::Visibility> m_windowBefore;
};

} // namespace lumora
