#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// Bars of a waveform that fill in gold as the item plays and sway while it
// sounds. The shape is the same at every start (seed 42).
class AnimatedAudioWaveform : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double phase READ phase NOTIFY phaseChanged)

public:
    static constexpr int kBars = 50;
    static constexpr int kCycleMs = 1200;

    explicit AnimatedAudioWaveform(QQuickItem *parent = nullptr);
    ~AnimatedAudioWaveform() override;

    double progress() const { return m_progress; }
    bool isPlaying() const { return m_isPlaying; }
    double phase() const { return m_phase; }
    void setProgress(double progress);
    void setIsPlaying(bool playing);

    void paint(QPainter *painter) override;

    // Each 0.3 + 0.6 u from a generator seeded with 42.
    static QList<double> generateBaseHeights();
    // Bar i's rectangle in a box of the given size, with its height factor.
    static QRectF barRect(int index, int count, QSizeF size, double heightFactor);
    static double heightFactor(double base, int index, bool playing, double phase);
    static void paintWaveform(QPainter *painter, QSizeF size, double progress, bool playing, double phase,
                              const QList<double> &baseHeights, const QColor &played, const QColor &unplayed);

signals:
    void progressChanged();
    void isPlayingChanged();
    void phaseChanged();

private:
    void onTick(const QVariant &value);

    QList<double> m_baseHeights;
    QVariantAnimation m_ctrl;
    double m_progress = 0.0;
    bool m_isPlaying = false;
    double m_phase = 0.0;
};

} // namespace lumora
