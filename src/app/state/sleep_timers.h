#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QTimer;

namespace lumora {

class BibleAudioHandler;

// The sleep timer, after a number of minutes or of items. The pause after
// minutes comes from the handler's one deadline; the countdown here is for
// display only and never decides anything. The item count is taken down by
// the ends of items.
class SleepTimers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LumoraAppState")
    Q_PROPERTY(int minutesLeft READ minutesLeft NOTIFY changed)
    Q_PROPERTY(int chaptersLeft READ chaptersLeft NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)

public:
    // The handler must outlive the timers.
    explicit SleepTimers(BibleAudioHandler &handler, QObject *parent = nullptr);
    ~SleepTimers() override;

    int minutesLeft() const { return m_minutesLeft; }
    int chaptersLeft() const { return m_chaptersLeft; }
    bool active() const { return m_minutesLeft > 0 || m_chaptersLeft > 0; }
    bool tickerRunning() const { return m_ticker != nullptr; }

    // Pauses after the minutes; 0 or less cancels both kinds.
    Q_INVOKABLE void setMinutes(int minutes);
    // Pauses after that many items have played to their end.
    Q_INVOKABLE void setChapters(int chapters);
    Q_INVOKABLE void cancel();

    // An item has played to its end: true when that was the last item the
    // timer allowed, and playback must stop now.
    bool countItemEnd();
    // The handler's pause after minutes has happened.
    void onFired();
    // The window goes: no countdown outlives it.
    void stop();

signals:
    void changed();

private:
    void stopTicker();
    void tick();

    BibleAudioHandler &m_handler;
    int m_minutesLeft = 0;
    int m_chaptersLeft = 0;
    QTimer *m_ticker = nullptr;
};

} // namespace lumora
