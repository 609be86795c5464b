// Renders the application icon (an SVG) into the PNG sizes the desktop's icon
// theme asks for, laid out as hicolor expects:
//   <output>/<n>x<n>/apps/<name>.png
// Usage: make_icons <icon.svg> <output folder> <name> <size>...

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    // Four is the least that includes one size: drawing, folder, name, then the sizes from index 3
    // on.
    if (args.size() < 4) {
        err << "usage: make_icons <icon.svg> <output folder> <name> <size>...\n";
        return 2;
    }
    QSvgRenderer svg(args.at(0));
    if (!svg.isValid()) {
        err << "make_icons: cannot read " << args.at(0) << "\n";
        return 1;
    }
    for (const QString &sizeText : args.mid(3)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        // Each size is checked when its turn comes, so a bad one ends the run after the icons
        // before it have been written.
        if (!ok || size < 8 || size > 4096) {
            err << "make_icons: bad size " << sizeText << "\n";
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new image has undefined pixels, and what the drawing leaves uncovered must stay
        // transparent.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // The drawing is stretched to the full square, so one that is not square gets
            // distorted.
            svg.render(&p, QRectF(0, 0, size, size));
        }
        // arg() fills both %2 marks at once: output "icons" and size 48 give "icons/48x48/apps".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, args.at(2));
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            err << "make_icons: cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
