#include "app_services.h"
#include "audio/mpv_engine.h"
#include "download/leftover_files.h"
#include "features/desktop/desktop_bus.h"
#include "features/desktop/desktop_start.h"
#include "features/desktop/download_notifier.h"
#include "features/desktop/mpris_service.h"
#include "features/desktop/stock_dialog_look.h"
#include "first_frame.h"
#include "font_warmup.h"
#include "importer/bible_import.h"
#include "lumora_app_state.h"
#include "platform/app_config.h"
#include "platform/device_type.h"
#include "platform/heap_keeper.h"
#include "window_placement.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>
#include <optional>
#include <sqlite3.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("lumora"));
    QCoreApplication::setOrganizationName(QStringLiteral("lumora"));
    QCoreApplication::setApplicationVersion(AppConfig::version());
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Lumora: аудио Библия, хваление и музикален фон"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("tv"), QStringLiteral("Answer the device channel as a television set.")});
    parser.addOption({QStringLiteral("import-bible"),
                      QStringLiteral("Convert a Bible (a folder of USFM files, or an OSIS file) into your own text, "
                                     "which then takes the place of the shipped one."),
                      QStringLiteral("source")});
}

// --help and --version must work without a display.
bool wantsTextOnly(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h" || a == "--help-all" || a == "--version" || a == "-v"
            || a.startsWith("--import-bible"))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (wantsTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        describeApplication();
        QCommandLineParser parser;
        addOptions(parser);
        parser.process(app);
        if (parser.isSet(QStringLiteral("import-bible")))
            return runBibleImport(parser.value(QStringLiteral("import-bible")));
        return 0;
    }

    HeapKeeper::limitArenas();
    warmFontConfiguration();
    QGuiApplication app(argc, argv);
    describeApplication();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lumora"));
    prepareDesktopStart(app);
    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);

    // SQLite is loaded and checked once before anything opens the database.
    sqlite3 *probe = nullptr;
    if (sqlite3_open(":memory:", &probe) == SQLITE_OK)
        sqlite3_close(probe);

    // libmpv parses numbers with the C library and refuses to start otherwise.
    std::setlocale(LC_NUMERIC, "C");

    // Before anything reads the folders: what an interrupted run left behind.
    LeftoverFiles::cleanAtStart();

    // The process-wide services (database, settings, pCloud client, download
    // runner, the one playback handler and both engines) live as long as main.
    // The engines' players start after the window's first frame; what is
    // asked of them before waits for them in order.
    MpvEngine::holdStarts();
    AppServices services;

    DeviceInfo::init(desktopDeviceChannel(parser.isSet(QStringLiteral("tv"))));

    // The interface is Bulgarian text throughout; dates and numbers follow
    // the one locale the window supports.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // The window's state lives as long as the process; it starts the
    // session (cached lists, restore, refresh) without waiting for it.
    LumoraAppState state(services);
    state.initState();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &state, &LumoraAppState::dispose);

    QQmlApplicationEngine engine;
    // A television host fills its screen; a desktop window comes back where
    // it was, or opens at a size its screen can show whole.
    const bool tvHost = DeviceInfo::storedType() == DeviceType::tv;
    QVariantMap initial = WindowPlacement::initialProperties(services.prefs(), tvHost);
    initial.insert(QStringLiteral("appState"), QVariant::fromValue(&state));
    engine.setInitialProperties(initial);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Lumora/Main.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    reportFirstFrame(window);
    releasePlayersAtFirstFrame(window);
    StockDialogLook::attach(window);
    std::optional<WindowPlacement> placement;
    if (!tvHost)
        placement.emplace(window, services.prefs());

    // The desktop's side, once the window is there: the media session (media
    // keys, the shell's controls) and the download's notification.
    const QDBusConnection bus = desktopSessionBus();
    MprisService mediaSession(state, window, bus);
    DownloadNotifier downloadNotifier(services.downloads(), bus);
    return app.exec();
}
