// Draws the player's four background pictures: painted scenes made of
// gradients and simple shapes, so no picture from elsewhere is shipped.
// Usage: make_backgrounds <output folder>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <random>

namespace {

// Scenes place things by fractions of this size, but radii, ridge heights and streak widths are in
// pixels, so another size changes the proportions.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// Stops run from 0 at the top to 1 at the bottom. The fill covers the whole canvas, so a scene has
// to call it first.
void fillVertical(QPainter &p, const QList<QPair<double, QColor>> &stops)
{
    QLinearGradient g(0, 0, 0, kHeight);
    for (const auto &[at, colour] : stops)
        g.setColorAt(at, colour);
    p.fillRect(0, 0, kWidth, kHeight, g);
}

void glow(QPainter &p, QPointF centre, double radius, QColor colour)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    // The rim has the same colour with alpha 0, so the light fades out with no visible edge where
    // the ellipse ends.
    QColor edge = colour;
    edge.setAlpha(0);
    g.setColorAt(1, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// The fixed seed gives the same sky on each run. Every star takes four numbers in a set order (x,
// y, radius, alpha), so adding or moving a draw shifts all the stars after it.
void stars(QPainter &p, int count, double maxY, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = u(rng) * kWidth;
        const double y = u(rng) * maxY;
        // Radii run from 0.8 to just under 3 pixels, and the alpha below from 60 to 229.
        const double r = 0.8 + 2.2 * u(rng);
        p.setBrush(QColor(255, 255, 255, int(60 + 170 * u(rng))));
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

// A ridge of hills: a smooth curve across the width, filled down to the bottom.
void ridge(QPainter &p, double baseY, double amplitude, double waves, double phase, QColor top, QColor bottom)
{
    QPainterPath path(QPointF(0, kHeight));
    // 1080 is a multiple of 8, so the last point falls exactly on the right edge. With another
    // width the curve could stop short and slope down to the corner.
    for (int x = 0; x <= kWidth; x += 8) {
        const double t = double(x) / kWidth;
        // The weights 0.6 and 0.4 add up to 1, which keeps the curve within baseY plus or minus
        // amplitude. The second, faster sine breaks the regularity. waves counts half periods: 2.0
        // gives one full slow wave across the picture.
        const double y = baseY
                         - amplitude
                               * (0.6 * std::sin(t * waves * M_PI + phase)
                                  + 0.4 * std::sin(t * waves * 2.3 * M_PI + phase * 1.7));
        path.lineTo(x, y);
    }
    path.lineTo(kWidth, kHeight);
    path.closeSubpath();
    // Starts at the highest point the curve can reach: baseY 1344 and amplitude 60 give 1284.
    QLinearGradient g(0, baseY - amplitude, 0, kHeight);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
}

// A canvas of the pictures' size, antialiased, painted by one scene.
QImage draw(void (*scene)(QPainter &))
{
    // A new QImage has undefined pixels, so each scene must paint the whole canvas.
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    scene(p);
    // The painter would otherwise still be active on img while it is being returned.
    p.end();
    return img;
}

// Dawn over hills: the default picture.
void dawnHills(QPainter &p)
{
    fillVertical(p, {{0.0, QColor(0x0B, 0x10, 0x2A)},
                     {0.35, QColor(0x2B, 0x25, 0x4F)},
                     {0.55, QColor(0x9A, 0x5B, 0x4A)},
                     {0.68, QColor(0xE3, 0xA8, 0x62)},
                     {1.0, QColor(0x1A, 0x12, 0x0E)}});
    stars(p, 140, kHeight * 0.35, 7);
    // A wide halo and a small bright core share one centre. The ridges are painted later and cover
    // the lower part of this sun.
    glow(p, QPointF(kWidth * 0.5, kHeight * 0.66), 520, QColor(255, 214, 140, 200));
    glow(p, QPointF(kWidth * 0.5, kHeight * 0.66), 120, QColor(255, 240, 200, 255));
    // Ridges go from back to front, each lower and darker than the one before, so the nearer ones
    // must come last.
    ridge(p, kHeight * 0.70, 60, 2.0, 0.4, QColor(0x4A, 0x30, 0x2C), QColor(0x1B, 0x12, 0x10));
    ridge(p, kHeight * 0.78, 80, 1.4, 2.1, QColor(0x2A, 0x1C, 0x1A), QColor(0x0C, 0x08, 0x08));
    ridge(p, kHeight * 0.88, 50, 2.6, 4.0, QColor(0x14, 0x0E, 0x0D), QColor(0x05, 0x04, 0x04));
}

// A still lake under the night sky, with the moon's reflection.
void nightLake(QPainter &p)
{
    fillVertical(p, {{0.0, QColor(0x02, 0x06, 0x17)},
                     {0.5, QColor(0x0F, 0x2A, 0x4A)},
                     {0.62, QColor(0x1E, 0x3E, 0x5C)},
                     {1.0, QColor(0x02, 0x06, 0x12)}});
    stars(p, 260, kHeight * 0.55, 11);
    const QPointF moon(kWidth * 0.68, kHeight * 0.26);
    glow(p, moon, 260, QColor(200, 220, 255, 90));
    // The pen is still off from glow(), so the moon's disc has no outline.
    p.setBrush(QColor(0xF4, 0xF1, 0xE4));
    p.drawEllipse(moon, 70, 70);
    ridge(p, kHeight * 0.60, 70, 1.2, 1.0, QColor(0x0A, 0x18, 0x2A), QColor(0x06, 0x0E, 0x1A));
    // Water: a darker band with broken streaks of moonlight.
    QLinearGradient water(0, kHeight * 0.62, 0, kHeight);
    water.setColorAt(0, QColor(0x0C, 0x22, 0x3A));
    water.setColorAt(1, QColor(0x01, 0x04, 0x0C));
    // A ridge is filled down to the bottom edge. Painting the water over it from y 1190 cuts it
    // off in a straight shore line.
    p.fillRect(QRectF(0, kHeight * 0.62, kWidth, kHeight * 0.38), water);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // The streaks narrow and fade on the way down: the first is 90 to 270 pixels wide with alpha
    // 140, the last about 14 to 42 with alpha 2. Each is shifted sideways by up to 20 pixels.
    for (int i = 0; i < 60; ++i) {
        const double y = kHeight * 0.63 + i * 9.0;
        const double w = 180 * (1.0 - i / 70.0) * (0.5 + u(rng));
        p.fillRect(QRectF(moon.x() - w / 2 + (u(rng) - 0.5) * 40, y, w, 3),
                   QColor(230, 235, 255, int(140 * (1.0 - i / 60.0))));
    }
}

// Light falling through clouds onto a plain at evening.
void eveningRays(QPainter &p)
{
    fillVertical(p, {{0.0, QColor(0x1C, 0x14, 0x2E)},
                     {0.3, QColor(0x5A, 0x36, 0x4E)},
                     {0.55, QColor(0xC5, 0x80, 0x4F)},
                     {0.75, QColor(0x6B, 0x3E, 0x2A)},
                     {1.0, QColor(0x0E, 0x08, 0x06)}});
    const QPointF source(kWidth * 0.42, kHeight * 0.22);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        // Angles grow clockwise because y points down, so 90 degrees is straight down. The nine
        // rays run from 27 to about 157 degrees in steps of 16.2.
        const double a = (-0.35 + i * 0.09) * M_PI + M_PI / 2;
        QPainterPath ray(source);
        // 2400 is more than the distance from the source to the farthest corner, about 1620, so
        // the rays' ends stay outside the picture.
        ray.lineTo(source + QPointF(std::cos(a - 0.025) * 2400, std::sin(a - 0.025) * 2400));
        ray.lineTo(source + QPointF(std::cos(a + 0.025) * 2400, std::sin(a + 0.025) * 2400));
        ray.closeSubpath();
        p.setBrush(QColor(255, 226, 170, 26));
        p.drawPath(ray);
    }
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 14; ++i)
        glow(p, QPointF(u(rng) * kWidth, kHeight * (0.08 + 0.22 * u(rng))), 140 + 120 * u(rng),
             QColor(60, 40, 70, 150));
    // Painted after the dark clouds, so the source shines over them, while the clouds still dim
    // the rays behind.
    glow(p, source, 200, QColor(255, 236, 200, 170));
    ridge(p, kHeight * 0.80, 30, 1.0, 0.2, QColor(0x3A, 0x22, 0x18), QColor(0x0A, 0x06, 0x04));
}

// Deep blue and gold light without a scene: a calm abstract picture.
void goldenMist(QPainter &p)
{
    fillVertical(p,
                 {{0.0, QColor(0x03, 0x07, 0x1E)}, {0.5, QColor(0x0B, 0x1B, 0x3A)}, {1.0, QColor(0x02, 0x04, 0x10)}});
    // The low alphas let the three lights blend where they overlap. The stars come last and cover
    // the full height.
    glow(p, QPointF(kWidth * 0.2, kHeight * 0.3), 700, QColor(0xC5, 0xA0, 0x59, 110));
    glow(p, QPointF(kWidth * 0.85, kHeight * 0.55), 600, QColor(0x9C, 0x27, 0xB0, 70));
    glow(p, QPointF(kWidth * 0.45, kHeight * 0.8), 650, QColor(0x26, 0xA6, 0x9A, 60));
    stars(p, 90, kHeight, 19);
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to exist before pictures are saved, as Qt looks for image format plugins along the
    // application's library paths.
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: make_backgrounds <output folder>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Also succeeds when the folder is already there.
    if (!QDir().mkpath(out)) {
        err << "cannot create " << out << "\n";
        return 1;
    }
    // All four pictures are held in memory before the first is written, about 8 MB each.
    const QList<QPair<QString, QImage>> pictures = {
        {QStringLiteral("app_background1.jpg"), draw(dawnHills)},
        {QStringLiteral("app_background1-1.jpg"), draw(nightLake)},
        {QStringLiteral("app_background1-2.jpg"), draw(eveningRays)},
        {QStringLiteral("bg.jpg"), draw(goldenMist)},
    };
    for (const auto &[name, image] : pictures) {
        const QString path = out + QLatin1Char('/') + name;
        // A failure stops the run; pictures written before it stay on disk.
        if (!image.save(path, "JPG", 88)) {
            err << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
