// The Bible text screen's figures, each beside a peer run the same way:
//   bench_text open-screen    opening on Psalm 119 to the first frame that shows its verses
//   bench_text open-plain     the peer: a plain ListView of the same 176 texts, read the same way
//   bench_text search <runs>  whole-Bible search for "god": the screen (from the search starting to
//                             the results drawn) and the core search alone, taking turns; the longest
//                             gap between frames while the screen's search runs
//   bench_text follow         10 position reports a second over Psalm 119: GUI-thread time per report,
//                             beside a bare Text bound to the same position
// Folders and assets come from the LUMORA_* variables, as in the program.

#include "app_services.h"
#include "chapter_list_model.h"
#include "features/bible_text/bible_text_controller.h"
#include "features/bible_text/whole_bible_search.h"
#include "font_warmup.h"
#include "lumora_app_state.h"
#include "main_window.h"
#include "platform/app_paths.h"
#include "scripture/bible_search.h"
#include "scripture/fallback_library.h"
#include "scripture/usx_parser.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <ctime>
#include <qcoro/qcoroasyncgenerator.h>
#include <qcoro/qcorotask.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

QTextStream out(stdout);

BibleChapter psalm119()
{
    return BibleChapter(QStringLiteral("0597_Псалми_119"), QStringLiteral("0597"), QStringLiteral("Псалми"),
                        QStringLiteral("Псалми 119"), QStringLiteral("Псалми"), QStringLiteral("119"));
}

// The window with the screen or with the peer, both handed their input as
// initial properties before anything is created.
const char *kScreenWindow = "import QtQuick\nimport QtQuick.Controls.Basic\nimport Lumora\n"
                            "ApplicationWindow {\n  id: w\n"
                            "  width: 420; height: 860; visible: true; color: Theme.pageBackground\n"
                            "  property var chapter\n  property ChapterListModel chapters\n"
                            "  property real positionMs: 0\n  property real durationMs: 0\n"
                            "  BibleTextScreen { objectName: 'screen'; anchors.fill: parent; chapter: w.chapter;"
                            " chapters: w.chapters; positionMs: w.positionMs; durationMs: w.durationMs }\n"
                            "}\n";
const char *kPlainWindow
    = "import QtQuick\nimport QtQuick.Controls.Basic\n"
      "ApplicationWindow {\n  id: w\n"
      "  width: 420; height: 860; visible: true; color: '#020617'\n"
      "  property var texts: []\n  property real positionMs: 0\n"
      "  ListView { objectName: 'plain'; anchors.fill: parent; model: w.texts\n"
      "    delegate: Text { width: ListView.view.width; text: modelData; wrapMode: Text.Wrap;"
      " font.pixelSize: 16; lineHeight: 1.7; color: 'white' } }\n"
      "  Text { anchors.bottom: parent.bottom; color: 'white'; text: Math.floor(w.positionMs / 1000) }\n"
      "}\n";

QQuickWindow *load(QQmlApplicationEngine &engine, const char *qml, const QVariantMap &properties)
{
    engine.setInitialProperties(properties);
    engine.loadData(QByteArray(qml), QUrl(QStringLiteral("qrc:/Lumora/BenchTextWindow.qml")));
    return qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
}

qint64 threadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Prints the time from t0 to the first frame swapped after `armed` was set
// with the GUI thread already past it: the frame synchronised after arming
// carries what was armed for.
struct FrameClock
{
    std::atomic<bool> armed{false};
    std::atomic<bool> synced{false};
    QElapsedTimer clock;
    qint64 cpuStartUs = 0;

    void start()
    {
        cpuStartUs = threadCpuUs();
        clock.start();
        // For a profile recorded on the wall clock (perf -k CLOCK_REALTIME):
        // where the opening begins among the start's samples.
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        out << "start_realtime_ns=" << qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec << Qt::endl;
    }

    void watch(QQuickWindow *window, const char *label)
    {
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [this] {
                if (armed)
                    synced = true;
            },
            Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this, label] {
                if (!synced.exchange(false))
                    return;
                armed = false;
                out << label << "=" << clock.nsecsElapsed() / 1000 << Qt::endl;
                // Where the frame is drawn on the GUI thread (the software
                // renderer), this is all the GUI thread spent on the opening.
                if (QThread::currentThread() == qApp->thread())
                    out << "cpu_us=" << threadCpuUs() - cpuStartUs << Qt::endl;
                QMetaObject::invokeMethod(
                    qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }
};

// What is opened over it: the screen on Psalm 119, or the peer, a plain
// ListView of the same texts read the same way.
const char *kScreen = "import QtQuick\nimport Lumora\n"
                      "BibleTextScreen { anchors.fill: parent }\n";
const char *kPlain = "import QtQuick\n"
                     "ListView { anchors.fill: parent; property var texts: []; model: texts\n"
                     "  delegate: Text { width: ListView.view.width; text: modelData; wrapMode: Text.Wrap;"
                     " font.pixelSize: 16; lineHeight: 1.7; color: 'white' } }\n";

// One opening per process, over the program's own window started as the
// program starts it: the time from creating what is opened to the first
// frame that shows the verses.
int open(bool screen)
{
    warmFontConfiguration();
    AppServices services;
    services.prefs().setBool(SettingsKeys::tutorialShown, true);
    LumoraAppState state(services);
    QQmlApplicationEngine engine;
    QQuickWindow *window = loadMainWindow(engine, state);
    if (!window)
        return 1;
    // The window is up, and what it loads after its first frame is in,
    // before anything is opened.
    QEventLoop settled;
    QTimer::singleShot(1500, &settled, &QEventLoop::quit);
    settled.exec();
    ChapterListModel chapters;
    chapters.setChapters(buildFallbackBibleLibrarySync());

    FrameClock frames;
    frames.watch(window, "open_us");
    // A tree without its assets has no text to show: say so and stop
    // instead of waiting for a frame that never comes.
    QTimer::singleShot(20000, qApp, [] {
        QTextStream(stderr) << "bench_text: no frame with the verses within 20 s (are the assets built?)" << Qt::endl;
        QCoreApplication::exit(1);
    });
    QQmlComponent component(&engine);
    frames.start();
    component.setData(QByteArray(screen ? kScreen : kPlain), QUrl(QStringLiteral("qrc:/Lumora/BenchTextOpened.qml")));
    QObject *opened = component.beginCreate(engine.rootContext());
    auto *item = qobject_cast<QQuickItem *>(opened);
    if (!item)
        return 1;
    item->setParentItem(window->contentItem());
    if (screen) {
        opened->setProperty("chapters", QVariant::fromValue(&chapters));
        opened->setProperty("chapter", QVariant::fromValue(psalm119()));
    }
    component.completeCreate();
    if (screen) {
        auto *controller = qvariant_cast<BibleTextController *>(opened->property("controller"));
        QObject::connect(controller, &BibleTextController::versesChanged,
                         [&frames, controller] { frames.armed = controller->verseCount() > 0; });
        // A read that finished before it was awaited hands its verses over
        // while the screen is still being made, before the line above.
        frames.armed = controller->verseCount() > 0;
    } else {
        // The same reading as the screen's, off the event loop.
        [](QPointer<QObject> list, FrameClock *f) -> QCoro::Task<> {
            const QList<BibleVerse> verses = co_await parseUsxChapter(QStringLiteral("PSA"), 119);
            QStringList texts;
            for (const BibleVerse &v : verses)
                texts << v.text();
            if (!list)
                co_return;
            list->setProperty("texts", texts);
            f->armed = !texts.isEmpty();
        }(opened, &frames);
    }
    return QCoreApplication::exec();
}

void waitUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

qint64 coreSearchUs(const QString &query)
{
    QElapsedTimer t;
    bool done = false;
    qsizetype hits = 0;
    t.start();
    [](QString q, bool *finished, qsizetype *count) -> QCoro::Task<> {
        QCORO_FOREACH (const QList<BibleVerseRef> &portion, searchAllBooksStream(q))
            *count += portion.size();
        *finished = true;
    }(query, &done, &hits);
    waitUntil([&] { return done; });
    return t.nsecsElapsed() / 1000;
}

// The screen alone on Psalm 119 over the whole Bible list, once its verses
// are in: its controller, or null.
BibleTextController *openPsalm119(QQmlApplicationEngine &engine, ChapterListModel &chapters, QQuickWindow **window,
                                  QObject **screen)
{
    chapters.setChapters(buildFallbackBibleLibrarySync());
    *window = load(engine, kScreenWindow,
                   {{QStringLiteral("chapter"), QVariant::fromValue(psalm119())},
                    {QStringLiteral("chapters"), QVariant::fromValue(&chapters)}});
    *screen = *window ? (*window)->findChild<QObject *>(QStringLiteral("screen")) : nullptr;
    auto *controller = *screen ? qvariant_cast<BibleTextController *>((*screen)->property("controller")) : nullptr;
    if (controller)
        waitUntil([&] { return controller->verseCount() == 176; });
    return controller;
}

int search(int runs)
{
    ChapterListModel chapters;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    QObject *screen = nullptr;
    BibleTextController *controller = openPsalm119(engine, chapters, &window, &screen);
    if (!controller)
        return 1;
    QMetaObject::invokeMethod(screen, "openSearch");

    // Every swapped frame, on the GUI thread's clock.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> frames;
    std::atomic<bool> resultsShown{false};
    std::atomic<qint64> shownAt{-1};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const qint64 now = clock.nsecsElapsed() / 1000;
            frames.append(now);
            if (resultsShown && shownAt < 0)
                shownAt = now;
        },
        Qt::DirectConnection);

    // The results are in the model as the search stops showing progress;
    // the next frame swapped after that draws them. (Polling for the end
    // would miss that frame when nothing else is drawn after it.)
    QObject::connect(controller->search(), &WholeBibleSearch::searchingChanged, window, [&] {
        if (!controller->search()->searching())
            resultsShown = true;
    });

    const QString query = QStringLiteral("god");
    // The first turn warms both alike (the file cache; the results view,
    // made when first wanted) and is printed apart.
    for (int i = 0; i <= runs; ++i) {
        const qint64 core = coreSearchUs(query);

        controller->closeSearch();
        controller->setSearchText(query); // in the chapter, before the clock starts
        resultsShown = false;
        shownAt = -1;
        frames.clear();
        const qint64 t0 = clock.nsecsElapsed() / 1000;
        controller->toggleWholeBible(); // the search starts as when the pause ends
        waitUntil([&] { return !controller->search()->searching(); });
        const qint64 doneAt = clock.nsecsElapsed() / 1000;
        waitUntil([&] { return shownAt >= 0; });
        qint64 gap = 0;
        qint64 previous = t0;
        for (const qint64 f : std::as_const(frames)) {
            if (f > shownAt)
                break;
            gap = std::max(gap, f - previous);
            previous = f;
        }
        out << (i == 0 ? "warm-up " : "") << "ours_us=" << (shownAt - t0) << " core_us=" << core << " gap_us=" << gap
            << " results=" << controller->search()->results()->count() << " searched_us=" << (doneAt - t0)
            << " frames=" << frames.size() << Qt::endl;
        controller->toggleWholeBible();
    }
    return 0;
}

// GUI-thread time of one position report, in microseconds on average: the
// bindings it sets off and the layout they ask for, reports 100 ms of
// playback apart; between them the loop runs now and then as it would.
double perReportUs(QQuickWindow *window, QQuickItem *polished, qint64 durationMs)
{
    window->setProperty("durationMs", double(durationMs));
    QElapsedTimer t;
    qint64 total = 0;
    int reports = 0;
    for (qint64 ms = 0; ms <= durationMs; ms += 100) {
        t.start();
        window->setProperty("positionMs", double(ms));
        QCoreApplication::sendPostedEvents();
        if (polished)
            polished->ensurePolished();
        total += t.nsecsElapsed();
        ++reports;
        if (ms % 2000 == 0)
            QCoreApplication::processEvents();
    }
    return double(total) / reports / 1000.0;
}

int follow()
{
    // Psalm 119 timed verse by verse, five seconds each.
    const QString lrc = AppPaths::userAssetsDir() + QStringLiteral("/lrc");
    QDir().mkpath(lrc);
    QFile f(lrc + QStringLiteral("/PSA_119.lrc"));
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    for (int v = 1; v <= 176; ++v) {
        const int s = (v - 1) * 5;
        f.write(QStringLiteral("[%1:%2]%3 verse\n").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0')).arg(v).toUtf8());
    }
    f.close();
    const qint64 durationMs = 176 * 5000;

    ChapterListModel chapters;
    double ours = 0;
    {
        QQmlApplicationEngine engine;
        QQuickWindow *window = nullptr;
        QObject *screen = nullptr;
        BibleTextController *controller = openPsalm119(engine, chapters, &window, &screen);
        if (!controller)
            return 1;
        int moves = 0;
        QObject::connect(controller, &BibleTextController::currentVerseChanged, [&] { ++moves; });
        ours = perReportUs(window, window->findChild<QQuickItem *>(QStringLiteral("verseList")), durationMs);
        out << "marker_moves=" << moves << Qt::endl;
    }
    double peer = 0;
    {
        QQmlApplicationEngine engine;
        QQuickWindow *window = load(engine, kPlainWindow, {});
        if (!window)
            return 1;
        peer = perReportUs(window, nullptr, durationMs);
    }
    out << "ours_us=" << ours << " peer_us=" << peer << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "open-screen" || mode == "open-plain")
        return open(mode == "open-screen");
    if (mode == "search")
        return search(argc > 2 ? std::atoi(argv[2]) : 5);
    if (mode == "follow")
        return follow();
    return 2;
}
