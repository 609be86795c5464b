/*
 * Shows the settings page in a ScreenHost, works it by the object names of its items and checks
 * both the page and what lies behind it: the view state, the saved preferences, the posted notices
 * and the folders on disk. Each test builds its own host and so starts from the defaults. The
 * system's picture picker is answered by raising its signals, while the delete dialog is really
 * opened and clicked. The small helpers at the top turn the frames around the pictures into values
 * that can be compared.
 */
#include "screen_host.h"

#include "features/settings/settings_controller.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace lumora;
using test::ScreenHost;
using test::ScreenSetup;

namespace {

// False for a missing tile, a missing frame and a hidden frame alike, so a false result alone does
// not prove that the tile exists.
bool framed(const ScreenHost &host, const QString &objectName)
{
    QQuickItem *tile = host.find(objectName);
    auto *frame = tile ? ScreenHost::findUnder(tile, QStringLiteral("chosenFrame")) : nullptr;
    return frame && frame->isVisible();
}

// Comparing the four tiles as one list also catches a second frame left behind when the choice
// moves.
QList<bool> tileFrames(const ScreenHost &host)
{
    QList<bool> out;
    for (int i = 0; i < 4; ++i)
        out << framed(host, QStringLiteral("picture_%1").arg(i));
    return out;
}

// Answers the image picker as the user would.
void answerGallery(const ScreenHost &host, const QUrl &file)
{
    QObject *dialog = host.find<QObject>(QStringLiteral("galleryDialog"));
    QVERIFY(dialog);
    // An empty address stands for Cancel. Otherwise the file is set before the signal is raised,
    // since whoever handles "accepted" can only then read the new choice.
    if (file.isEmpty()) {
        QMetaObject::invokeMethod(dialog, "rejected");
        return;
    }
    dialog->setProperty("selectedFile", file);
    QMetaObject::invokeMethod(dialog, "accepted");
}

} // namespace

// The settings page: background pictures, the sleep-timer line and the
// deleting of downloaded folders.
class TestSettingsScreen : public QObject
{
    Q_OBJECT

private slots:
    void defaultPictureIsFramedAndLabelled()
    {
        ScreenHost host;
        QVERIFY(host.show(QStringLiteral("SettingsScreen")));
        QCOMPARE(host.text(QStringLiteral("settingsTitle")), QStringLiteral("Настройки"));
        QCOMPARE(tileFrames(host), (QList<bool>{true, false, false, false}));
        auto *original = ScreenHost::findUnder(host.find(QStringLiteral("picture_0")), QStringLiteral("originalLabel"));
        QVERIFY(original && original->isVisible());
        // The label exists in this tile too and is merely hidden, so its visibility has to be
        // checked, not its presence.
        auto *other = ScreenHost::findUnder(host.find(QStringLiteral("picture_3")), QStringLiteral("originalLabel"));
        QVERIFY(other && !other->isVisible());
        QVERIFY(!host.shows(QStringLiteral("ownPicturePreview")));
        QVERIFY(!host.shows(QStringLiteral("restoreOriginal")));

        // A tap moves the frame and hands the choice to the window.
        QVERIFY(host.click(QStringLiteral("picture_3")));
        QTRY_COMPARE(tileFrames(host), (QList<bool>{false, false, false, true}));
        QCOMPARE(host.state->view()->background(), QStringLiteral("assets/bg.jpg"));
        // The choice must reach two places: the live view, which changes the window now, and the
        // preferences, which keep it.
        QCOMPARE(host.services->prefs().stringValue(SettingsKeys::background), QStringLiteral("assets/bg.jpg"));
    }

    void ownPictureAndBackToTheOriginal()
    {
        ScreenHost host;
        QVERIFY(host.show(QStringLiteral("SettingsScreen")));
        // The folder and file names are Cyrillic on purpose of the path check: the same text must
        // come back after the trip through a file URL.
        const QString own = host.env.root() + QStringLiteral("/Снимки/залез.png");
        // Saving an image does not create missing folders, so the folder is made first.
        QDir().mkpath(QFileInfo(own).absolutePath());
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(QColor(200, 60, 30));
        QVERIFY(image.save(own));

        // Cancelling the picker changes nothing.
        QVERIFY(host.click(QStringLiteral("pickFromGallery")));
        answerGallery(host, {});
        QCOMPARE(host.state->view()->background(), QStringLiteral("assets/app_background1.jpg"));
        QCOMPARE(tileFrames(host), (QList<bool>{true, false, false, false}));

        QVERIFY(host.click(QStringLiteral("pickFromGallery")));
        answerGallery(host, QUrl::fromLocalFile(own));
        // The own picture is kept as a plain path, while the preview further down takes the same
        // file as a URL. The built-in ones are kept as "assets/..." names.
        QTRY_COMPARE(host.state->view()->background(), own);
        QCOMPARE(host.services->prefs().stringValue(SettingsKeys::background), own);
        // An own picture belongs to none of the four tiles, so they all lose the frame and the
        // preview carries it.
        QCOMPARE(tileFrames(host), (QList<bool>{false, false, false, false}));
        QTRY_VERIFY(host.shows(QStringLiteral("ownPicturePreview")));
        QVERIFY(framed(host, QStringLiteral("ownPicturePreview")));
        QCOMPARE(host.find(QStringLiteral("ownPicturePreview"))->property("source").toUrl(), QUrl::fromLocalFile(own));
        QVERIFY(host.shows(QStringLiteral("restoreOriginal")));

        QVERIFY(host.click(QStringLiteral("restoreOriginal")));
        QTRY_COMPARE(host.state->view()->background(), QStringLiteral("assets/app_background1.jpg"));
        QVERIFY(!host.shows(QStringLiteral("ownPicturePreview")));
        QCOMPARE(tileFrames(host), (QList<bool>{true, false, false, false}));
    }

    void sleepTimerLine_data()
    {
        // At most one of the two limits is set in a row. One chapter and three have separate rows
        // because the Bulgarian noun changes: "глава", "глави".
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("chapters");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("off") << 0 << 0 << "Изключен";
        QTest::newRow("1 chapter") << 0 << 1 << "Спира след 1 глава";
        QTest::newRow("3 chapters") << 0 << 3 << "Спира след 3 глави";
        QTest::newRow("45 minutes") << 45 << 0 << "Спира след 45 мин";
    }

    void sleepTimerLine()
    {
        QFETCH(int, minutes);
        QFETCH(int, chapters);
        QFETCH(QString, subtitle);
        ScreenHost host;
        QVERIFY(host.show(QStringLiteral("SettingsScreen")));
        // The limit is set with the page already open, so the line has to follow the change by
        // itself. A zero is not passed on, which leaves the "off" row with an untouched timer.
        if (minutes > 0)
            host.state->sleep()->setMinutes(minutes);
        if (chapters > 0)
            host.state->sleep()->setChapters(chapters);
        QTRY_COMPARE(host.text(QStringLiteral("sleepTimerRowSubtitle")), subtitle);

        // The signal is named by text because it is looked up on the page at run time and has no
        // C++ member to point to.
        QSignalSpy asked(host.page(), SIGNAL(sleepTimerRequested()));
        QVERIFY(host.click(QStringLiteral("sleepTimerRow")));
        QCOMPARE(asked.size(), 1);
    }

    void deletingDownloads_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("notice");
        // Confirming with no folder on disk still ends in the same notice as a real deletion.
        QTest::newRow("worship, never downloaded")
            << "deleteWorshipRow"
            << "worship_audio" << false << "Сигурен ли си, че искаш да изтриеш всички Хваление файлове?"
            << "Хваление файловете са изтрити";
        QTest::newRow("background, on disk")
            << "deleteBgmRow"
            << "bgm_audio" << true << "Сигурен ли си, че искаш да изтриеш всички Фонова музика файлове?"
            << "Фонова музика файловете са изтрити";
    }

    void deletingDownloads()
    {
        QFETCH(QString, row);
        QFETCH(QString, folder);
        QFETCH(bool, exists);
        QFETCH(QString, question);
        QFETCH(QString, notice);
        ScreenHost host;
        QVERIFY(host.show(QStringLiteral("SettingsScreen")));
        const QString dir = host.env.dataDir() + QLatin1Char('/') + folder;
        // A file in a neighbouring folder of the same data directory, which has to survive the
        // deletion.
        const QString keep = host.env.dataDir() + QStringLiteral("/bible_audio/0001_Битие_01.mp3");
        QVERIFY(test::copyFixture(QStringLiteral("tone_1s.mp3"), keep));
        if (exists)
            QVERIFY(test::copyFixture(QStringLiteral("tone_1s.mp3"), dir + QStringLiteral("/Пад.mp3")));
        QSignalSpy notices(host.state->notices(), &Notices::posted);
        auto *dialog = host.find<QObject>(QStringLiteral("settingsDeleteDialog"));

        // "Отказ" deletes nothing and says nothing.
        QVERIFY(host.click(row));
        // A popup counts as opened only when its opening animation is over, so the click on its
        // button does not hit a moving target.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(host.text(QStringLiteral("deleteDialogText")), question);
        QVERIFY(host.click(QStringLiteral("deleteDialogCancel")));
        // Waiting until it is fully gone keeps the next click on the row from arriving while the
        // dialog is still closing.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Compared with the starting state, so the row without a folder also proves that
        // cancelling creates none.
        QCOMPARE(QDir(dir).exists(), exists);
        QVERIFY(notices.isEmpty());

        QVERIFY(host.click(row));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(host.click(QStringLiteral("deleteDialogConfirm")));
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(0).value<Notice>().text, notice);
        QVERIFY(!QDir(dir).exists());
        // Only that folder goes.
        QVERIFY(QFile::exists(keep));
    }

    void onlyTheTwoDownloadFoldersCanBeDeleted()
    {
        ScreenHost host;
        QVERIFY(host.show(QStringLiteral("SettingsScreen")));
        // The controller is called directly, as the page offers no row for these folders.
        auto *settings = host.controller<SettingsController>();
        const QString bible = host.env.dataDir() + QStringLiteral("/bible_audio/x.mp3");
        QVERIFY(test::copyFixture(QStringLiteral("tone_1s.mp3"), bible));
        // The folder exists and holds a file, so the false answer is a refusal and not a sign that
        // nothing was found.
        QVERIFY(!settings->deleteFolder(QStringLiteral("bible_audio"), QStringLiteral("Библия")));
        // A path that climbs out of the data directory is turned down as well.
        QVERIFY(!settings->deleteFolder(QStringLiteral("../data"), QStringLiteral("x")));
        QVERIFY(QFile::exists(bible));
    }

    void televisionStartsWithTheSleepTimer()
    {
        ScreenSetup setup;
        // The flag goes into the setup before the host is built from it.
        setup.tv = true;
        ScreenHost host(setup);
        QVERIFY(host.show(QStringLiteral("SettingsScreen"), 1280, 720));
        QVERIFY(!host.shows(QStringLiteral("backgroundSection")));
        QVERIFY(!host.shows(QStringLiteral("picture_0")));
        QVERIFY(host.shows(QStringLiteral("sleepSection")));
        QQuickItem *section = host.find(QStringLiteral("sleepSection"));
        QQuickItem *list = host.find(QStringLiteral("settingsList"));
        // The first thing in the list, 20 below its top margin.
        QCOMPARE(section->mapToItem(list, QPointF(0, 0)).y(), 8.0 + 20.0);
        QCOMPARE(section->property("font").value<QFont>().pixelSize(), 16);
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "test_settings_screen.moc"
