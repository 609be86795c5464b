/*
 * Paints a fixed, pseudo-random field of white dots. The list is generated at the first request
 * and shared by all instances; star positions are fractions of the item's size, so the pattern
 * stretches with it, while radii stay in painter units.
 */
#include "features/player/starfield_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>

namespace lumora {

StarfieldPainter::StarfieldPainter(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StarfieldPainter::paint(QPainter *painter) { paintStars(painter, size()); }

const QList<StarfieldPainter::Star> &StarfieldPainter::stars()
{
    static const QList<Star> list = generateStars();
    return list;
}

QList<StarfieldPainter::Star> StarfieldPainter::generateStars()
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    QList<Star> list;
    list.reserve(kStars);
    for (int i = 0; i < kStars; ++i) {
        Star s{};
        // The order of these four draws is part of the picture: swapping them, or adding one,
        // changes every star that follows. The radius lies between 0.3 and 1.8 and the brightness
        // between 0.2 and 0.8.
        s.x = u(rng);
        s.y = u(rng);
        s.radius = 0.3 + 1.5 * u(rng);
        s.brightness = 0.2 + 0.6 * u(rng);
        list.append(s);
    }
    return list;
}

int StarfieldPainter::alphaOf(const Star &star)
{
    // The sine term varies the factor from 0.4 to 1.0 by horizontal position. A star at x = 0 with
    // brightness 0.5 gets 0.7 * 0.5 = 0.35, which is alpha 89.
    const double a = std::clamp((0.7 + 0.3 * std::sin(10.0 * star.x)) * star.brightness, 0.0, 1.0);
    return int(std::lround(255.0 * a));
}

void StarfieldPainter::paintStars(QPainter *painter, QSizeF size)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const Star &s : stars()) {
        painter->setBrush(QColor(255, 255, 255, alphaOf(s)));
        painter->drawEllipse(QPointF(s.x * size.width(), s.y * size.height()), s.radius, s.radius);
    }
}

} // namespace lumora
