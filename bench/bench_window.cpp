// Start-up and memory of the main window, beside a bare Qt Quick window.
//   bench_window prepare <data dir> <audio file>   1189 cached chapters, a saved chapter, tutorial seen
//   bench_window app-frame                         the program's start sequence; exits at the first drawn frame
//   bench_window bare-frame                        a bare Qt Quick window; exits at its first drawn frame
//   bench_window controls-frame                    the least window of Qt Quick Controls and Layouts; same
//   bench_window app-rss <seconds>                 the program's window; prints its RSS after that time
//   bench_window bare-rss <seconds>                a bare Qt Quick window holding two libmpv handles
// The folders come from LUMORA_DATA_DIR / LUMORA_CONFIG_DIR as in the program.

#include "app_services.h"
#include "audio/audio_handler.h"
#include "audio/mpv_library.h"
#include "database/player_db.h"
#include "database/playlist_cache.h"
#include "lumora_app_state.h"
#include "main_window.h"
#include "process_memory.h"
#include "program_start.h"
#include "program_window.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

int prepare(const QString &audioFile)
{
    ChapterList chapters;
    for (int i = 1; i <= 1189; ++i) {
        const QString serial = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        chapters.append(BibleChapter(QStringLiteral("ch-") + serial, serial, QStringLiteral("Книга"),
                                     QStringLiteral("Глава ") + serial, QStringLiteral("Книга"), serial, audioFile));
    }
    PlayerDb db;
    PlaylistCache(db).store(CachedList::bible, chapters);
    SettingsStore prefs;
    prefs.setString(SettingsKeys::lastChapterNameBible, QStringLiteral("Глава 0500"));
    prefs.setDouble(SettingsKeys::lastPositionBible, 5.0);
    prefs.setBool(SettingsKeys::tutorialShown, true);
    return 0;
}

// The clock the driver read just before starting this process, in ns
// (LUMORA_BENCH_T0); 0 when not given.
qint64 startStamp() { return qEnvironmentVariable("LUMORA_BENCH_T0").toLongLong(); }

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Prints the time from the driver's stamp to the first swapped frame, read
// as the frame is swapped: what runs after it (deferred loads, teardown)
// is not the start's.
void exitAtFirstFrame(QQuickWindow *window)
{
    auto done = std::make_shared<bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [done] {
            if (*done)
                return;
            *done = true;
            const qint64 t0 = startStamp();
            // The work behind the frame, which a busy machine does not
            // stretch as it stretches the wall time: CPU time of all the
            // process's threads, and the pages first touched.
            rusage use{};
            getrusage(RUSAGE_SELF, &use);
            const qint64 cpuUs = qint64(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000000 + use.ru_utime.tv_usec
                                 + use.ru_stime.tv_usec;
            QTextStream(stdout) << "frame_us=" << (t0 > 0 ? (nowNs() - t0) / 1000 : -1) << "\n"
                                << "frame_cpu_us=" << cpuUs << "\n"
                                << "frame_minflt=" << use.ru_minflt << "\n";
            // For a profiler's record of the start alone: ends the process at
            // the frame, so neither the deferred loads nor the teardown are in it.
            if (qEnvironmentVariableIsSet("LUMORA_BENCH_EXIT_NOW")) {
                fflush(stdout);
                _exit(0);
            }
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void printRssAfter(int seconds)
{
    QTimer::singleShot(seconds * 1000, [] {
        QTextStream(stdout) << residentKiB() << "\n";
        QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode.startsWith("app"))
        prepareProgramProcess();
    QGuiApplication app(argc, argv);
    if (mode.startsWith("app") || mode == "run")
        prepareProgramStart(app);
    else
        describeAsTheProgram();
    if (mode == "prepare")
        return argc > 3 ? prepare(QString::fromLocal8Bit(argv[3])) : 2;

    const bool rss = mode.endsWith("-rss");
    const int seconds = rss && argc > 2 ? std::atoi(argv[2]) : 10;
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    if (mode.startsWith("bare") || mode == "controls-frame") {
        // The peer: a window with the same size and colour, and for memory
        // the two players the program holds (libmpv opened as the program
        // opens it, so the window alone does not load it).
        const MpvLibrary *mpv = rss ? MpvLibrary::open() : nullptr;
        mpv_handle *players[2] = {nullptr, nullptr};
        if (mpv) {
            for (auto &p : players) {
                p = mpv->create();
                mpv->setOptionString(p, "vo", "null");
                mpv->setOptionString(p, "ao", "null");
                mpv->initialize(p);
            }
        }
        QQmlApplicationEngine engine;
        if (mode == "controls-frame") {
            // The floor of the toolkit the program's window is made of: its
            // modules loaded, one control of each common kind, nothing else.
            engine.loadData("import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Layouts\n"
                            "ApplicationWindow { width: 420; height: 860; visible: true; color: \"#020617\"\n"
                            "  ColumnLayout { anchors.fill: parent\n"
                            "    Label { text: \"Lumora\" }\n"
                            "    Button { text: \"Пусни\" }\n"
                            "    Slider { Layout.fillWidth: true } } }");
        } else {
            engine.loadData("import QtQuick\nWindow { width: 420; height: 860; visible: true; color: \"#020617\" }");
        }
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window)
            return 1;
        rss ? printRssAfter(seconds) : exitAtFirstFrame(window);
        const int rc = app.exec();
        for (auto *p : players) {
            if (p)
                mpv->terminateDestroy(p);
        }
        return rc;
    }

    ProgramWindow program;
    if (!program.window())
        return 1;
    rss ? printRssAfter(seconds) : exitAtFirstFrame(program.window());
    return app.exec();
}
