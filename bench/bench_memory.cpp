// Memory of the program over an hour of use, speeded up:
//   bench_memory prepare                  the tutorial seen, background music on
//   bench_memory run <minutes> <ms>       the program's start and window over the library that
//                                         LUMORA_PCLOUD_API serves; each minute of use takes <ms>
//                                         of wall time. Chapters of a few seconds play at the top
//                                         speed, looping through the list, with the background
//                                         music under them; every tenth of a minute the user does
//                                         one more thing: switches pages, opens and closes the
//                                         text, the dialogs, the settings, refreshes the lists.
//                                         Prints one line per minute:
//                                           minute=<n> rss_kib=<resident memory>
//                                           heap_used_kib=<allocated> heap_free_kib=<freed, kept>
//                                           items=<live items> chapters=<chapters started so far>
// Folders and assets come from the LUMORA_* variables, as in the program.

#include "app_services.h"
#include "audio/audio_handler.h"
#include "chapter_list_model.h"
#include "lumora_app_state.h"
#include "main_window.h"
#include "process_memory.h"
#include "program_start.h"
#include "program_window.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "state/library_lists.h"
#include "state/playback_controller.h"
#include "state/window_state.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>
#include <functional>
#include <malloc.h>
#include <vector>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

QTextStream out(stdout);

int prepare()
{
    SettingsStore prefs;
    prefs.setBool(SettingsKeys::tutorialShown, true);
    prefs.setBool(SettingsKeys::bgmEnabled, true);
    return 0;
}

int liveItems(QQuickItem *item)
{
    int n = 1;
    for (QQuickItem *child : item->childItems())
        n += liveItems(child);
    return n;
}

QObject *named(QQuickWindow *window, const char *name)
{
    return window->findChild<QObject *>(QString::fromLatin1(name));
}

// Closes the dialog a lazy loader of the window made, if it is there.
void closeDialog(QQuickWindow *window, const char *loaderName)
{
    QObject *loader = named(window, loaderName);
    auto *dialog = loader ? loader->property("item").value<QObject *>() : nullptr;
    if (dialog)
        QMetaObject::invokeMethod(dialog, "close");
}

// What the user does, one step every tenth of a minute, round and round.
std::vector<std::function<void()>> userSteps(QQuickWindow *window, LumoraAppState &state)
{
    WindowState &view = *state.view();
    const auto call = [window](const char *method) {
        return [window, method] { QMetaObject::invokeMethod(window, method); };
    };
    return {
        [&view] { view.setTabIndex(1); },
        [&view] { view.setTabIndex(2); },
        [&view] { view.setTabIndex(0); },
        [&view] { view.setShowText(true); },
        [&view] { view.setShowText(false); },
        call("openSpeedDialog"),
        [window] { closeDialog(window, "speedDialogLoader"); },
        call("openHistoryDialog"),
        [window] { closeDialog(window, "historyDialogLoader"); },
        [&state] { state.library()->refresh(); },
        call("openSettings"),
        [window] {
            // The settings page goes back as its own back button does.
            QObject *stack = named(window, "windowStack");
            auto *page = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
            if (page && page->objectName() == QStringLiteral("settingsPage"))
                QMetaObject::invokeMethod(page, "back");
        },
        call("openSleepTimerDialog"),
        [window] { closeDialog(window, "sleepTimerDialogLoader"); },
        call("openHelpDialog"),
        [window] { closeDialog(window, "helpDialogLoader"); },
        [&view] { view.setTabIndex(1); },
        [&view] { view.setTabIndex(0); },
        [&view] { view.setShowText(true); },
        [&view] { view.setShowText(false); },
    };
}

int run(int minutes, int msPerMinute)
{
    ProgramWindow program;
    QQuickWindow *window = program.window();
    if (!window)
        return 1;
    AppServices &services = program.services();
    LumoraAppState &state = program.state();

    int chaptersStarted = 0;
    QObject::connect(&services.handler(), &BibleAudioHandler::currentItemChanged, &state,
                     [&chaptersStarted] { ++chaptersStarted; });

    const auto steps = userSteps(window, state);
    QTimer userTimer;
    userTimer.setInterval(msPerMinute / 10);
    std::size_t next = 0;
    QObject::connect(&userTimer, &QTimer::timeout, &state, [&] { steps[next++ % steps.size()](); });

    QTimer minuteTimer;
    minuteTimer.setInterval(msPerMinute);
    int minute = 0;
    QObject::connect(&minuteTimer, &QTimer::timeout, &state, [&] {
        ++minute;
        // The allocator's own count tells memory in use from memory freed
        // but kept by it.
        const struct mallinfo2 heap = mallinfo2();
        out << "minute=" << minute << " rss_kib=" << residentKiB() << " heap_used_kib=" << heap.uordblks / 1024
            << " heap_free_kib=" << heap.fordblks / 1024 << " items=" << liveItems(window->contentItem())
            << " chapters=" << chaptersStarted << Qt::endl;
        if (minute >= minutes)
            QCoreApplication::exit(0);
    });

    // Once the served lists are in (the start shows the built-in list
    // first): every chapter after another at the top speed, the whole list
    // round and round.
    bool begun = false;
    const auto begin = [&] {
        PlaybackController &playback = *state.playback();
        if (begun || state.library()->bibleModel()->rowCount() == 0)
            return;
        begun = true;
        while (playback.loopModeValue() != LoopMode::All)
            playback.toggleRepeat();
        playback.setSpeedFor(Source::Bible, 2.5);
        playback.select(0, Source::Bible);
        userTimer.start();
        minuteTimer.start();
    };
    QObject::connect(&state, &LumoraAppState::libraryRefreshed, &state, begin);
    QTimer::singleShot(60000, &state, [&] {
        if (!begun) {
            out << "the library never came" << Qt::endl;
            QCoreApplication::exit(1);
        }
    });
    const int rc = QCoreApplication::exec();
    state.dispose();
    return rc;
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "run")
        prepareProgramProcess();
    QGuiApplication app(argc, argv);
    if (mode.startsWith("app") || mode == "run")
        prepareProgramStart(app);
    else
        describeAsTheProgram();
    if (mode == "prepare")
        return prepare();
    if (mode != "run" || argc < 4)
        return 2;
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    return run(std::atoi(argv[2]), std::atoi(argv[3]));
}
