// The program's own start (ProgramWindow, as the entry point makes it) on a
// private session bus: the window draws its first frame before the desktop's
// side is set up, and the media session is on the bus shortly after, showing
// the chapter the start restored.

#include "database/player_db.h"
#include "database/playlist_cache.h"
#include "features/desktop/mpris_service.h"
#include "lumora_app_state.h"
#include "private_bus.h"
#include "program_start.h"
#include "program_window.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "test_env.h"
#include "window_placement.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

bool mediaSessionOnTheBus()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(MprisService::kServiceName).value();
}

QVariantMap mediaSessionMetadata()
{
    QDBusInterface props(MprisService::kServiceName, MprisService::kPath,
                         QStringLiteral("org.freedesktop.DBus.Properties"));
    const QDBusReply<QDBusVariant> reply = props.call(
        QStringLiteral("Get"), QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Metadata"));
    if (!reply.isValid())
        return {};
    return qdbus_cast<QVariantMap>(reply.value().variant());
}

} // namespace

class TestProgramWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Never the real service: a closed loopback port.
        qputenv("LUMORA_PCLOUD_API", "http://127.0.0.1:9");
        qputenv("LUMORA_PCLOUD_CODE", "");
    }

    void mediaSessionComesAfterTheFirstFrame()
    {
        test::TestEnv env;
        // A cached list and a saved chapter, as a returning user has them.
        {
            ChapterList chapters;
            for (int i = 1; i <= 3; ++i) {
                const QString n = QString::number(i);
                chapters.append(BibleChapter(QStringLiteral("ch-") + n, n, QStringLiteral("Битие"),
                                             QStringLiteral("Битие ") + n, QStringLiteral("Битие"), n,
                                             test::fixture(QStringLiteral("tone_60s.mp3"))));
            }
            PlayerDb db;
            PlaylistCache(db).store(CachedList::bible, chapters);
            SettingsStore prefs;
            prefs.setString(SettingsKeys::lastChapterNameBible, QStringLiteral("Битие 2"));
            prefs.setBool(SettingsKeys::tutorialShown, true);
        }
        prepareProgramStart(*qGuiApp);

        ProgramWindow program;
        QVERIFY(program.window());
        // Nothing of the desktop's side before the event loop has drawn.
        QVERIFY(!program.mediaSession());
        QVERIFY(!mediaSessionOnTheBus());

        std::atomic<int> framesSwapped{0};
        connect(
            program.window(), &QQuickWindow::frameSwapped, this, [&framesSwapped] { ++framesSwapped; },
            Qt::DirectConnection);
        int framesAtSession = -1;
        connect(&program, &ProgramWindow::desktopSessionReady, this,
                [&framesAtSession, &framesSwapped] { framesAtSession = framesSwapped.load(); });
        QSignalSpy ready(&program, &ProgramWindow::desktopSessionReady);
        QVERIFY(ready.wait(20000));
        QCOMPARE(ready.count(), 1);
        QVERIFY2(framesAtSession >= 1, "the desktop's side was set up before the first frame");

        QVERIFY(program.mediaSession());
        QCOMPARE(program.mediaSession()->serviceName(), MprisService::kServiceName);
        QVERIFY(mediaSessionOnTheBus());
        // The session shows what the start restored.
        QTRY_COMPARE_WITH_TIMEOUT(mediaSessionMetadata().value(QStringLiteral("xesam:title")).toString(),
                                  QStringLiteral("Битие 2"), 20000);

        // Made once: later frames leave it as it is.
        MprisService *session = program.mediaSession();
        program.window()->requestUpdate();
        QTRY_VERIFY(framesSwapped.load() > framesAtSession);
        QCoreApplication::processEvents();
        QCOMPARE(program.mediaSession(), session);
        QCOMPARE(ready.count(), 1);
    }

    // The window opens as the user left it: maximised again when it was,
    // else at its ordinary place.
    void opensAsItWasLeft_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("ordinary") << false;
        QTest::newRow("maximised") << true;
    }
    void opensAsItWasLeft()
    {
        QFETCH(bool, maximized);
        test::TestEnv env;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect ordinary(available.topLeft() + QPoint(40, 30), QSize(430, 500));
        {
            SettingsStore prefs;
            prefs.setBool(SettingsKeys::tutorialShown, true);
            WindowPlacement::save(prefs, ordinary);
            WindowPlacement::saveMaximized(prefs, maximized);
        }
        prepareProgramStart(*qGuiApp);

        ProgramWindow program;
        QQuickWindow *window = program.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowStates().testFlag(Qt::WindowMaximized), maximized);
        QCOMPARE(window->visibility(), maximized ? QWindow::Maximized : QWindow::Windowed);
        if (!maximized)
            QCOMPARE(window->geometry(), ordinary);
        window->showNormal();
        QTRY_COMPARE(window->windowStates(), Qt::WindowNoState);
        QCOMPARE(window->geometry(), ordinary);
    }
};

LUMORA_TEST_MAIN_ON_PRIVATE_BUS(TestProgramWindow, QGuiApplication)
#include "test_program_window.moc"
