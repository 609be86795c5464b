/*
 * Keeps one of two countdowns, minutes or item ends, and setting either clears the other. The
 * minutes are handed to the handler, while a ticker of one scaled minute lowers a copy for
 * display. Item ends are counted here, and the caller has to stop playback when countItemEnd
 * returns true.
 */
#include "sleep_timers.h"

#include "audio/audio_handler.h"
#include "platform/time_scale.h"

#include <QTimer>
#include <algorithm>

namespace lumora {

SleepTimers::SleepTimers(BibleAudioHandler &handler, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
{
}

SleepTimers::~SleepTimers() { stopTicker(); }

void SleepTimers::setMinutes(int minutes)
{
    stopTicker();
    m_handler.setSleepTimer(minutes);
    m_minutesLeft = std::max(0, minutes);
    m_chaptersLeft = 0;
    emit changed();
    if (minutes > 0) {
        m_ticker = new QTimer(this);
        m_ticker->setTimerType(Qt::PreciseTimer);
        connect(m_ticker, &QTimer::timeout, this, &SleepTimers::tick);
        m_ticker->start(TimeScale::scaled(60 * 1000));
    }
}

void SleepTimers::setChapters(int chapters)
{
    stopTicker();
    m_handler.cancelSleepTimer();
    m_chaptersLeft = std::max(0, chapters);
    m_minutesLeft = 0;
    emit changed();
}

void SleepTimers::cancel()
{
    // Setting no minutes ends the item count as well.
    setMinutes(0);
}

bool SleepTimers::countItemEnd()
{
    if (m_chaptersLeft <= 0)
        return false;
    // With 2 set, the first end leaves 1 and returns false; the second leaves 0 and returns true.
    --m_chaptersLeft;
    emit changed();
    return m_chaptersLeft == 0;
}

void SleepTimers::onFired()
{
    stopTicker();
    m_minutesLeft = 0;
    emit changed();
}

void SleepTimers::stop() { stopTicker(); }

void SleepTimers::stopTicker()
{
    if (!m_ticker)
        return;
    m_ticker->stop();
    // tick gets here from the timer's own timeout, so deleting it at once would destroy the sender
    // during its signal.
    m_ticker->deleteLater();
    m_ticker = nullptr;
}

void SleepTimers::tick()
{
    if (m_minutesLeft > 0) {
        --m_minutesLeft;
        emit changed();
    }
    if (m_minutesLeft == 0)
        stopTicker();
}

} // namespace lumora
