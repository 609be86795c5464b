#pragma once

#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// A still field of 400 white stars behind the television player. The stars
// are made once per process (seed 42); the field never asks to repaint.
class StarfieldPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    struct Star
    {
        double x;
        double y;
        double radius;
        double brightness;
    };
    static constexpr int kStars = 400;

    explicit StarfieldPainter(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    static const QList<Star> &stars();
    // Alpha 0...255 of a star: (0.7 + 0.3 sin(10 x)) x brightness, clamped.
    static int alphaOf(const Star &star);
    static void paintStars(QPainter *painter, QSizeF size);

private:
    static QList<Star> generateStars();
};

} // namespace lumora
