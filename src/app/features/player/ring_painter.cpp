/*
 * Paints a full track circle and, over it, an arc for the progress. The setters drop unchanged
 * values, so a signal and a repaint follow only a real change. Whether an arc is drawn is decided
 * by one shared test, used by both the property and the painting, so the two agree.
 */
#include "features/player/ring_painter.h"

#include "player_format.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace lumora {

RingPainter::RingPainter(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_color(0xC5, 0xA0, 0x59)
    , m_trackColor(255, 255, 255, 31) // white at 12 %
{
    setAntialiasing(true);
}

bool RingPainter::drawsArc() const { return PlayerFormat::ringDrawsArc(m_progress); }

void RingPainter::setProgress(double progress)
{
    // Clamped before the comparison, so a value of 1.2 arriving when the ring is already full
    // counts as no change.
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void RingPainter::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void RingPainter::setTrackColor(const QColor &color)
{
    if (color == m_trackColor)
        return;
    m_trackColor = color;
    emit colorChanged();
    update();
}

void RingPainter::paint(QPainter *painter) { paintRing(painter, size(), m_progress, m_color, m_trackColor); }

void RingPainter::paintRing(QPainter *painter, QSizeF size, double progress, const QColor &color,
                            const QColor &trackColor)
{
    // The pen straddles the circle, so the radius leaves room for half the stroke plus half a
    // pixel. At width 100 the radius is 47 and the outer edge lies at 47 + 2.5 = 49.5. Only the
    // width sets the radius; at a width of 6 or less nothing is drawn.
    const double radius = (size.width() - 6.0) / 2.0;
    if (radius <= 0)
        return;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(trackColor, kStroke));
    painter->drawEllipse(circle);
    if (!PlayerFormat::ringDrawsArc(progress))
        return;
    // The round cap reaches half a stroke beyond each end of the arc. A progress of 0.25 sweeps
    // 0.25 * 360 * 16 = 1440 units, negated to run clockwise.
    QPen arc(color, kStroke);
    arc.setCapStyle(Qt::RoundCap);
    painter->setPen(arc);
    // Qt counts angles anticlockwise in 1/16 degree from three o'clock: start
    // at twelve and sweep clockwise.
    painter->drawArc(circle, 90 * 16, -int(std::round(progress * 360.0 * 16.0)));
}

} // namespace lumora
