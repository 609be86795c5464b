// Qt's own dialogs as the program sets them up at start: they speak Bulgarian
// (Qt's catalogues and the project's own for the labels those lack), the
// picture picker opens in the user's Pictures folder, and it is drawn in the
// window's dark colours rather than Qt's light default.

#include "screen_host.h"

#include "features/desktop/desktop_start.h"
#include "features/desktop/stock_dialog_look.h"
#include "features/desktop/stock_translations.h"
#include "log_capture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>

using namespace lumora;
using test::ScreenHost;

namespace {

// The window's topmost item, which holds the page and the overlay (where a
// dialog's items live).
QQuickItem *topItem(QQuickWindow *window)
{
    QQuickItem *item = window->contentItem();
    while (item && item->parentItem())
        item = item->parentItem();
    return item;
}

// Every visible item of a type under item, in tree order.
void collect(QQuickItem *item, const char *type, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible())
        return;
    if (item->inherits(type))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, type, out);
}

QList<QQuickItem *> itemsOfType(QQuickItem *item, const char *type)
{
    QList<QQuickItem *> out;
    collect(item, type, out);
    return out;
}

QStringList texts(QQuickWindow *window, const char *type)
{
    QStringList out;
    for (QQuickItem *item : itemsOfType(topItem(window), type))
        out.append(item->property("text").toString());
    return out;
}

QQuickItem *itemWithText(QQuickItem *item, const char *type, const QString &text)
{
    for (QQuickItem *found : itemsOfType(item, type))
        if (found->property("text").toString() == text)
            return found;
    return nullptr;
}

QQuickItem *itemOfType(QQuickItem *item, const char *type)
{
    const QList<QQuickItem *> found = itemsOfType(item, type);
    return found.isEmpty() ? nullptr : found.first();
}

QQuickItem *buttonWithText(QQuickItem *item, const QString &text)
{
    return itemWithText(item, "QQuickAbstractButton", text);
}

QColor paletteColour(QQuickItem *control, const char *role)
{
    QObject *palette = control ? control->property("palette").value<QObject *>() : nullptr;
    return palette ? palette->property(role).value<QColor>() : QColor();
}

} // namespace

class TestStockDialogs : public QObject
{
    Q_OBJECT

private slots:
    // As the program does before its window opens.
    void initTestCase() { prepareDesktopStart(*qGuiApp); }

    void stockTextsSpeakBulgarian_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("bulgarian");
        // Buttons of every stock dialog (Qt's catalogue).
        QTest::newRow("cancel button") << "QPlatformTheme"
                                       << "Cancel"
                                       << "Отказ";
        QTest::newRow("open button") << "QPlatformTheme"
                                     << "Open"
                                     << "Отваряне";
        QTest::newRow("text field menu") << "QWidgetTextControl"
                                         << "Select All"
                                         << "Избиране на всичко";
        // Labels of Qt Quick's own file dialog (the project's catalogue).
        QTest::newRow("file dialog filter") << "FileDialog"
                                            << "Filter"
                                            << "Филтър";
        QTest::newRow("file dialog file name") << "FileDialog"
                                               << "File name"
                                               << "Име на файла";
    }

    void stockTextsSpeakBulgarian()
    {
        QFETCH(QString, context);
        QFETCH(QString, english);
        QFETCH(QString, bulgarian);
        QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), english.toUtf8().constData()), bulgarian);
    }

    void missingQtCataloguesAreSaidOnce()
    {
        test::TestEnv env;
        test::startCapture();
        // The project's own catalogue is built in and always there.
        QCOMPARE(installStockTranslations(*qGuiApp, env.root()), 1);
        test::stopCapture();
        QCOMPARE(test::capturedLog(),
                 QStringList{QStringLiteral("[Desktop] Няма български превод на Qt (qtbase, qtdeclarative) в ")
                             + env.root()});
    }

    void picturePickerOpensInPicturesInTheDarkAndInBulgarian()
    {
        ScreenHost host;
        // The user's desktop names its Pictures folder in user-dirs.dirs.
        const QString pictures = host.env.root() + QStringLiteral("/Моите снимки");
        const QString xdg = host.env.root() + QStringLiteral("/xdg-config");
        QVERIFY(QDir().mkpath(pictures));
        QVERIFY(QDir().mkpath(xdg));
        QFile dirs(xdg + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write(QByteArrayLiteral("XDG_PICTURES_DIR=\"") + pictures.toUtf8() + "\"\n");
        dirs.close();
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", xdg.toUtf8());
        auto restore = qScopeGuard([&before] { qputenv("XDG_CONFIG_HOME", before); });
        QFile picture(pictures + QStringLiteral("/изгрев.png"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();

        QVERIFY(host.show(QStringLiteral("SettingsScreen")));
        StockDialogLook::attach(host.window); // as the program does with its window
        QObject *dialog = host.find<QObject>(QStringLiteral("galleryDialog"));
        QVERIFY(dialog);
        QVERIFY(host.click(QStringLiteral("pickFromGallery")));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(pictures));

        QQuickItem *root = topItem(host.window);
        QQuickItem *open = nullptr;
        QTRY_VERIFY((open = buttonWithText(root, QStringLiteral("Отваряне"))) != nullptr);
        QVERIFY(buttonWithText(root, QStringLiteral("Отказ")));
        const QStringList shown = texts(host.window, "QQuickText");
        QVERIFY(shown.contains(QStringLiteral("Филтър")));
        QVERIFY(!shown.contains(QStringLiteral("Filter")));
        // The picture in the folder is listed.
        QTRY_VERIFY(texts(host.window, "QQuickText").contains(QStringLiteral("изгрев.png")));

        // Dark and light as the window, not Qt's light grey and black: the
        // dialog's ground, its labels, and its buttons (Open is disabled
        // until a picture is chosen, and looks it).
        QQuickItem *filter = nullptr;
        QTRY_VERIFY((filter = itemWithText(root, "QQuickLabel", QStringLiteral("Филтър"))) != nullptr);
        QVERIFY2(paletteColour(filter, "window").lightness() < 60, qPrintable(paletteColour(filter, "window").name()));
        QCOMPARE(paletteColour(filter, "windowText"), QColor(Qt::white));
        QQuickItem *cancel = buttonWithText(root, QStringLiteral("Отказ"));
        QCOMPARE(paletteColour(cancel, "buttonText"), QColor(Qt::white));
        QVERIFY(paletteColour(cancel, "button").lightness() < 80);
        // The path bar, which Qt draws on white, takes the dark field colour,
        // so the folder names on it stay readable.
        QQuickItem *pathBar = itemOfType(root, "QQuickFolderBreadcrumbBar");
        QVERIFY(pathBar);
        auto *pathGround = pathBar->property("background").value<QQuickItem *>();
        QVERIFY(pathGround);
        QVERIFY2(pathGround->property("color").value<QColor>().lightness() < 60,
                 qPrintable(pathGround->property("color").value<QColor>().name()));
        QVERIFY(!open->isEnabled());
        QCOMPARE(paletteColour(open, "buttonText").rgb(), QColor(Qt::white).rgb());
        QVERIFY(paletteColour(open, "buttonText").alpha() < 128);

        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
};

QTEST_MAIN(TestStockDialogs)
#include "test_stock_dialogs.moc"
