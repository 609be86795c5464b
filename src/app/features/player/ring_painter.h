#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The track and progress arc of one ring of the player screen. It repaints
// only when its progress or colours change.
class RingPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY colorChanged)
    Q_PROPERTY(bool drawsArc READ drawsArc NOTIFY progressChanged)

public:
    static constexpr double kStroke = 5.0;

    explicit RingPainter(QQuickItem *parent = nullptr);

    double progress() const { return m_progress; }
    QColor color() const { return m_color; }
    QColor trackColor() const { return m_trackColor; }
    bool drawsArc() const;
    void setProgress(double progress);
    void setColor(const QColor &color);
    void setTrackColor(const QColor &color);

    void paint(QPainter *painter) override;
    // The drawing itself, for any painter and size.
    static void paintRing(QPainter *painter, QSizeF size, double progress, const QColor &color,
                          const QColor &trackColor);

signals:
    void progressChanged();
    void colorChanged();

private:
    double m_progress = 0.0;
    QColor m_color;
    QColor m_trackColor;
};

} // namespace lumora
