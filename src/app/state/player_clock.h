#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace lumora {

class BibleAudioHandler;
class PlaybackController;

// The time the window shows for the item it names: its position and its
// length, in milliseconds. While that item waits for its link or its open
// (a pick, a skip, a restore), the engine still reports the item before;
// the window shows the new item's start (0, or the second a restore, a
// favourite or an entry of the history starts from) and no length, until
// the engine reports the new item itself.
class PlayerClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LumoraAppState")
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    // The engine reports the item named (the values are its own).
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)

public:
    explicit PlayerClock(QObject *parent = nullptr);
    ~PlayerClock() override;

    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    bool live() const { return m_live; }

    // Follows the handler's engine and loads and the item the controller
    // names; both must outlive the clock.
    void follow(BibleAudioHandler &handler, PlaybackController &playback);
    // Shows these values; following does this at every change.
    void show(qint64 position, qint64 duration, bool live);

signals:
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    void liveChanged();

private:
    void update();

    BibleAudioHandler *m_handler = nullptr;
    PlaybackController *m_playback = nullptr;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    bool m_live = false;
};

} // namespace lumora
