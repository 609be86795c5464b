/*
 * Draws a row of rounded bars that is coloured up to the playback progress and sways while the
 * item plays. An endlessly looping animation advances the phase, and painting derives each bar's
 * height from its stored base height, its index and that phase. The setters and the animation tick
 * only store values, emit signals and request repaints; the static functions do the geometry and
 * drawing from their arguments alone.
 */
#include "features/player/animated_audio_waveform.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>

namespace lumora {

namespace {
const QColor kPlayed(0xC5, 0xA0, 0x59);
const QColor kUnplayed(255, 255, 255, 38);
} // namespace

AnimatedAudioWaveform::AnimatedAudioWaveform(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_baseHeights(generateBaseHeights())
{
    setAntialiasing(true);
    m_ctrl.setStartValue(0.0);
    m_ctrl.setEndValue(1.0);
    m_ctrl.setDuration(kCycleMs);
    m_ctrl.setLoopCount(-1);
    connect(&m_ctrl, &QVariantAnimation::valueChanged, this, &AnimatedAudioWaveform::onTick);
    // The cycle runs from construction on, playing or not, so the phase keeps moving and
    // phaseChanged keeps being emitted.
    m_ctrl.start();
}

AnimatedAudioWaveform::~AnimatedAudioWaveform() { m_ctrl.stop(); }

void AnimatedAudioWaveform::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void AnimatedAudioWaveform::setIsPlaying(bool playing)
{
    if (playing == m_isPlaying)
        return;
    m_isPlaying = playing;
    emit isPlayingChanged();
    // Stopping needs this repaint: onTick() asks for none once playing is false, so the bars would
    // freeze in mid-sway instead of returning to their base heights.
    update();
}

void AnimatedAudioWaveform::onTick(const QVariant &value)
{
    m_phase = value.toDouble();
    emit phaseChanged();
    // A still waveform does not depend on the phase: no repaint is needed.
    if (m_isPlaying)
        update();
}

void AnimatedAudioWaveform::paint(QPainter *painter)
{
    paintWaveform(painter, size(), m_progress, m_isPlaying, m_phase, m_baseHeights, kPlayed, kUnplayed);
}

QList<double> AnimatedAudioWaveform::generateBaseHeights()
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    QList<double> heights;
    heights.reserve(kBars);
    for (int i = 0; i < kBars; ++i)
        heights.append(0.3 + 0.6 * u(rng));
    return heights;
}

// The count must be at least 1; paintWaveform() returns early on an empty list.
QRectF AnimatedAudioWaveform::barRect(int index, int count, QSizeF size, double heightFactor)
{
    // A bar takes two thirds of its share of the width, and the rest is spread over the gaps so
    // that the last bar ends at the right edge. With 50 bars in 75 px, w is 1 and step is 25 / 49
    // + 1, about 1.51, so bar 49 runs from 74 to 75.
    const double w = size.width() / (1.5 * count);
    // A single bar has no gaps; the lower bound of 1 avoids dividing by zero.
    const int k = std::clamp(count - 1, 1, count);
    const double step = (size.width() - w * count) / k + w;
    const double h = heightFactor * size.height();
    return QRectF(index * step, (size.height() - h) / 2.0, w, h);
}

double AnimatedAudioWaveform::heightFactor(double base, int index, bool playing, double phase)
{
    if (!playing)
        return base;
    // The factor swings between 0.2 and 1.0 of the base. 4 pi times the phase is two whole sine
    // periods per cycle, so phase 1 matches phase 0 and the loop shows no jump. The index term
    // shifts neighbouring bars by 0.4 radian, which makes the sway travel along the row.
    return base * (0.6 + 0.4 * std::sin(0.4 * index + 4.0 * M_PI * phase));
}

void AnimatedAudioWaveform::paintWaveform(QPainter *painter, QSizeF size, double progress, bool playing, double phase,
                                          const QList<double> &baseHeights, const QColor &played,
                                          const QColor &unplayed)
{
    const int n = int(baseHeights.size());
    if (n == 0 || size.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const QRectF bar = barRect(i, n, size, heightFactor(baseHeights.at(i), i, playing, phase));
        // Bar 0 has the played colour even at progress 0, as 0 <= 0. At 0.5 with 50 bars, bars 0
        // to 25 are coloured.
        painter->setBrush(double(i) / n <= progress ? played : unplayed);
        painter->drawRoundedRect(bar, bar.width() / 2.0, bar.width() / 2.0);
    }
}

} // namespace lumora
