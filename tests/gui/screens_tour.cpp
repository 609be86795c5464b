// Pictures of the library, favourites and settings pages for review:
//   screens_tour <output folder>      (bash scripts/screenshots runs it)
// Each page is shown over a real started state in hermetic folders; the
// download picture is taken while a real download from the stand-in runs.

#include "component_window.h"
#include "projection_window_body.h"

#include "database/player_db.h"
#include "download/download_service.h"
#include "fake_pcloud_server.h"
#include "features/desktop/desktop_start.h"
#include "features/desktop/stock_dialog_look.h"
#include "features/library/library_controller.h"
#include "features/projection/projection_controller.h"
#include "features/projection/projection_window.h"
#include "features/settings/settings_controller.h"
#include "recording_projection_host.h"
#include "services/lyrics_service.h"
#include "services/projection_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <functional>

using namespace lumora;
using test::ScreenHost;
using test::ScreenSetup;

namespace {

// Set once in main before the first tour runs. Both shot() overloads put it before the picture's
// name and add the slash themselves.
QString g_out;
// Counts pictures that could not be saved. A failed save does not stop the run: the remaining
// pictures are still taken, and main turns a count above zero into exit code 1.
int g_failures = 0;

// Keeps the event loop running for the given time, so that bindings, loaders and animations move
// on before a picture is taken.
void settle(int ms = 400) { QTest::qWait(ms); }

// Tests the condition before the first wait, so one that already holds costs nothing, then polls
// every 50 ms while events are handled. The condition is evaluated once more at the end, so it
// must be free of side effects, and one that comes true during the last wait still counts.
bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(50);
    return done();
}

void shot(const ScreenHost &host, const QString &name)
{
    settle();
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    // grab() is also false when the host has no window, so a page that could not be built is
    // counted here too.
    if (host.grab(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        ++g_failures;
    }
}

// The second folder starts at id 20, so the ids are song-1 to song-4 and then song-20 and song-21.
// Folders that both started at 1 would share ids.
ChapterList demoSongs()
{
    return test::songs(QStringLiteral("Нови"), {QStringLiteral("Алилуя"), QStringLiteral("Благодат"),
                                                QStringLiteral("Велик си Ти"), QStringLiteral("Свят, свят, свят")})
           + test::songs(QStringLiteral("Стари"), {QStringLiteral("Исус е жив"), QStringLiteral("Хвали, душе моя")},
                         20);
}

// The last argument is the serial number before the book's first chapter: 50 for Изход gives 0051
// to 0090, and 478 for Псалми gives 0479 to 0628. The gaps stand for books left out.
ChapterList demoBible()
{
    return test::book(QStringLiteral("Битие"), 50, 0) + test::book(QStringLiteral("Изход"), 40, 50)
           + test::book(QStringLiteral("Псалми"), 150, 478) + test::book(QStringLiteral("Йоан"), 21, 997);
}

// Ids song-50 to song-52 keep clear of those in demoSongs(), because one host caches both lists.
ChapterList demoBgm()
{
    return test::songs(QStringLiteral("Инструментали"),
                       {QStringLiteral("Тиха молитва"), QStringLiteral("Утринна светлина"), QStringLiteral("Покой")},
                       50);
}

// Each host lives in a scope of its own. Its destructor clears the service address from the
// environment, so a host that outlived the making of the next one would wipe the address the next
// had set.
void libraryTour()
{
    {
        ScreenSetup setup;
        // An empty setup alone would still bring up the shipped Bible list; only an unstarted
        // state leaves the pages with nothing to list.
        setup.start = false;
        ScreenHost host(setup);
        host.show(QStringLiteral("LibraryScreen"));
        shot(host, QStringLiteral("library_bible_empty"));
        host.page()->setProperty("currentTab", 1);
        shot(host, QStringLiteral("library_bgm_empty"));
        host.page()->setProperty("currentTab", 2);
        shot(host, QStringLiteral("library_worship_empty"));
    }
    {
        ScreenSetup setup;
        setup.bible = demoBible();
        setup.worship = demoSongs();
        setup.bgm = demoBgm();
        ScreenHost host(setup);
        host.show(QStringLiteral("LibraryScreen"));
        // A Bible file is named after its chapter's id: chapter 5 of a book starting from serial 0
        // is 0005_Битие_05. Another name would not match the list made by demoBible().
        test::copyFixture(QStringLiteral("tone_1s.mp3"),
                          host.env.dataDir() + QStringLiteral("/bible_audio/0005_Битие_05.mp3"));
        test::copyFixture(QStringLiteral("tone_1s.mp3"),
                          host.env.dataDir() + QStringLiteral("/bible_audio/0006_Битие_06.mp3"));
        // Something downloaded, to show the marks (read when the page is built).
        test::copyFixture(QStringLiteral("tone_1s.mp3"), host.env.dataDir() + QStringLiteral("/bgm_audio/Покой.mp3"));
        // Background and worship files carry only the title, which has to match one in demoBgm()
        // or demoSongs().
        test::copyFixture(QStringLiteral("tone_1s.mp3"),
                          host.env.dataDir() + QStringLiteral("/worship_audio/Алилуя.mp3"));
        // Takes down the page built before the files were copied. The state stays, so the next
        // page stands over the same lists without a second start.
        host.engine.reset();
        host.show(QStringLiteral("LibraryScreen"));
        // The index counts from 0, so 2 is the third chapter. The wait below lets the selection
        // take effect before the picture.
        host.state->playback()->select(2, Source::Bible);
        waitFor([&] { return host.state->playback()->currentIndex() == 2; });
        shot(host, QStringLiteral("library_bible"));
        host.state->view()->setSearchQuery(QStringLiteral("йоан"));
        shot(host, QStringLiteral("library_bible_search"));
        // The query belongs to the state and not to the page, so building a new page would not
        // clear it.
        host.state->view()->setSearchQuery({});
        host.engine.reset();
        host.show(QStringLiteral("LibraryScreen"));
        host.page()->setProperty("currentTab", 1);
        shot(host, QStringLiteral("library_bgm_online"));
        host.page()->setProperty("currentTab", 2);
        host.state->playback()->select(1, Source::Worship);
        // Waits on the source, since the Bible was playing until now and an index alone would not
        // tell the two lists apart.
        waitFor([&] { return host.state->playback()->source() == PlaybackSource::worship; });
        shot(host, QStringLiteral("library_worship"));

        const QString folder = host.env.root() + QStringLiteral("/Моята музика");
        for (const QString &name :
             {QStringLiteral("Тихо.mp3"), QStringLiteral("Утро.mp3"), QStringLiteral("Вечер.mp3")})
            test::copyFixture(QStringLiteral("tone_1s.mp3"), folder + QLatin1Char('/') + name);
        // Answers in place of a folder dialog. It has to be connected before pickLocalFolder() is
        // called, or the request would find nobody listening.
        QObject::connect(host.state.get(), &LumoraAppState::folderRequested, host.state.get(),
                         [&](const QString &) { host.state->answerFolderRequest(QUrl::fromLocalFile(folder)); });
        host.state->backgroundMusic()->pickLocalFolder();
        waitFor([&] { return !host.state->backgroundMusic()->localFolder().isEmpty(); });
        host.page()->setProperty("currentTab", 1);
        shot(host, QStringLiteral("library_bgm_local"));
    }
    {
        test::TestEnv libraryDir;
        const QString root = libraryDir.root() + QStringLiteral("/lib");
        for (int i = 1; i <= 6; ++i)
            test::copyFixture(QStringLiteral("tone_1s.mp3"), root
                                                                 + QStringLiteral("/Аудио Библия/Битие/%1_Битие_%2.mp3")
                                                                       .arg(i, 4, 10, QLatin1Char('0'))
                                                                       .arg(i, 2, 10, QLatin1Char('0')));
        auto server = std::make_unique<fake::FakePCloudServer>(root);
        // The server listens before the host is made, because the host's constructor already
        // starts the state and waits for its library refresh from this address.
        server->listen();
        ScreenSetup setup;
        setup.api = server->apiUrl();
        setup.code = server->code();
        auto host = std::make_unique<ScreenHost>(setup);
        host->show(QStringLiteral("LibraryScreen"));
        auto *lib = host->controller<LibraryController>();
        waitFor([&] { return host->state->library()->bible().size() == 6; });
        // The third file hangs, so the picture catches the download midway.
        server->failNext(
            fake::FakePCloudServer::filePath() + QLatin1Char('/')
                + QString::number(server->fileIdOf(QStringLiteral("Аудио Библия/Битие/0003_Битие_03.mp3"))),
            fake::Fault::stall());
        lib->startDownload({QStringLiteral("bible")});
        // The stalled third file keeps the download from finishing, so this state still holds
        // while shot() settles.
        waitFor([&] { return lib->dlCurrent() >= 2; });
        shot(*host, QStringLiteral("library_downloading"));
        // The download is still under way here, so it is cancelled while its server and its host
        // both exist. The controller came from the page and must not be used once the host is
        // gone.
        lib->cancelDownload();
        server.reset();
        host.reset();
    }
}

void favoritesTour()
{
    {
        ScreenSetup setup;
        setup.start = false;
        ScreenHost host(setup);
        host.show(QStringLiteral("FavoritesScreen"));
        shot(host, QStringLiteral("favorites_empty"));
    }
    {
        ScreenSetup setup;
        setup.bible = demoBible();
        setup.worship = demoSongs();
        ScreenHost host(setup);
        host.show(QStringLiteral("FavoritesScreen"));
        shot(host, QStringLiteral("favorites_empty_with_current"));
        // These rows go straight into the database, behind the back of the page that is already
        // open, which is why its controller is told to load again below.
        PlayerDb &db = host.services->db();
        db.addFavorite({QStringLiteral("Битие 01"), QStringLiteral("Битие"), 59.9});
        db.addFavorite({QStringLiteral("Йоан 03"), QStringLiteral("Йоан"), 754.0});
        db.addFavorite({QStringLiteral("Псалми 23"), QStringLiteral("Псалми"), 95.0});
        db.addFavorite({QStringLiteral("Благодат"), QStringLiteral("Нови"), 42.0});
        // Called by name through the meta-object, so the controller's type need not be known here;
        // load has to stay a slot or an invokable method.
        host.controller<QObject>()->metaObject()->invokeMethod(host.controller<QObject>(), "load");
        shot(host, QStringLiteral("favorites_list"));
    }
}

void settingsTour()
{
    {
        ScreenHost host;
        host.show(QStringLiteral("SettingsScreen"));
        shot(host, QStringLiteral("settings_default"));
        const QString own = host.env.root() + QStringLiteral("/own.png");
        QImage image(640, 360, QImage::Format_RGB32);
        // A gradient whose colours stay in range: red runs from 40 to 199 across 640 columns,
        // green from 30 to 149 down 360 rows, and blue stays at 90.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor(40 + x / 4, 30 + y / 3, 90));
        image.save(own);
        // Set before the same picture, so that one shot shows both a sleep timer in use and a
        // picture of the user's own.
        host.state->sleep()->setChapters(3);
        host.controller<SettingsController>()->pickFile(QUrl::fromLocalFile(own));
        shot(host, QStringLiteral("settings_own_picture"));
        // Qt's own picture picker, in Bulgarian and the window's colours.
        StockDialogLook::attach(host.window);
        host.click(QStringLiteral("pickFromGallery"));
        shot(host, QStringLiteral("settings_picture_picker"));
    }
    {
        ScreenSetup setup;
        setup.tv = true;
        ScreenHost host(setup);
        host.show(QStringLiteral("SettingsScreen"), 1280, 720);
        shot(host, QStringLiteral("settings_tv"));
    }
}

// The same for a ComponentWindow, which has no grab() of its own, so the missing window is checked
// here and counted as a failure.
void shot(const test::ComponentWindow &w, const QString &name)
{
    settle();
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    if (w.window && w.window->grabWindow().save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        ++g_failures;
    }
}

// Three stanzas of four lines, parted by empty lines.
const QString kSongLyrics = QStringLiteral(
    "Велик си Ти, Господи,\nвелик и свят е Твоят път,\nнебе и земя Те славят\nи всички ангели мълвят.\n\n"
    "Свят, свят, свят,\nСвят е Господ Бог,\nцялата земя е пълна\nс Неговата слава.\n\n"
    "Ти си моята скала,\nмоят щит и мой покров,\nв Тебе аз ще уповавам\nи ще пея за любов.");

// The id ties the tours together: the lyrics are saved under it, and the editor and the projection
// screen are given the same id.
const BibleChapter kTourSong(QStringLiteral("song-tour"), QStringLiteral("1"), QStringLiteral("Нови"),
                             QStringLiteral("Велик си Ти"), QStringLiteral("Нови"), QStringLiteral("Велик си Ти"));
// Neither this chapter nor the song names an audio source. The projection window only receives
// playback values as properties, so nothing has to be played.
const BibleChapter kTourChapter(QStringLiteral("0997_Йоан_01"), QStringLiteral("0997"), QStringLiteral("Йоан"),
                                QStringLiteral("Йоан 01"), QStringLiteral("Йоан"), QStringLiteral("01"));

void lyricsTour()
{
    const QString body = QStringLiteral(R"(
  property string songId
  LyricsEditorScreen { objectName: "editorScreen"; anchors.fill: parent; songId: win.songId; title: "Велик си Ти" }
)");
    // A ComponentWindow brings no folders of its own, so these must exist before the lyrics are
    // saved and must outlive the windows that read them.
    test::TestEnv env;
    LyricsService().save(kTourSong.id(), kSongLyrics);
    {
        test::ComponentWindow w;
        w.show(body, {{QStringLiteral("songId"), kTourSong.id()}});
        shot(w, QStringLiteral("lyrics_view"));
        // The three pictures build on each other: viewing, then editing with the field focused,
        // then the question before deleting, which is left unanswered.
        w.click(QStringLiteral("lyricsEdit"));
        w.click(QStringLiteral("lyricsField"));
        shot(w, QStringLiteral("lyrics_edit"));
        w.click(QStringLiteral("lyricsDelete"));
        shot(w, QStringLiteral("lyrics_delete_confirmation"));
    }
    {
        test::ComponentWindow w;
        w.show(body, {{QStringLiteral("songId"), QStringLiteral("song-without-lyrics")}});
        shot(w, QStringLiteral("lyrics_placeholder"));
    }
}

// What plays in the projection pictures.
void playIn(const test::ComponentWindow &w, const BibleChapter &chapter, bool worship, double positionMs)
{
    // Each property reaches the screen's bindings as soon as it is set. The id comes after the
    // kind, chapter and title, so a screen reacting to a new id finds them in place, and the
    // duration comes before the position that lies within it.
    w.window->setProperty("worship", worship);
    w.window->setProperty("chapter", QVariant::fromValue(chapter));
    w.window->setProperty("itemTitle", chapter.chapterNumberFormatted());
    w.window->setProperty("itemId", chapter.id());
    w.window->setProperty("duration", 180000.0);
    w.window->setProperty("position", positionMs);
    w.window->setProperty("playing", true);
    // A chapter is ready when it has a verse and a song when it has a stanza, whose index is
    // negative until then. A missing controller counts as not ready.
    waitFor([&w] {
        auto *c = qvariant_cast<ProjectionController *>(w.value(QStringLiteral("screen"), "controller"));
        return c && !c->loading() && (c->hasVerse() || c->stanzaIndex() >= 0);
    });
}

void projectionTour()
{
    test::TestEnv env;
    LyricsService().save(kTourSong.id(), kSongLyrics);
    for (const bool projecting : {true, false}) {
        // Host, service and window are declared in the order they depend on each other, so the
        // window goes first on leaving the scope and never holds a service that is gone.
        test::RecordingProjectionHost host;
        host.startAnswer = projecting;
        ProjectionService service(&host);
        test::ComponentWindow w;
        w.show(test::kProjectionWindowBody, {{QStringLiteral("projection"), QVariant::fromValue<QObject *>(&service)}});
        playIn(w, kTourChapter, false, 21000);
        shot(w, projecting ? QStringLiteral("projection_control_projecting")
                           : QStringLiteral("projection_control_no_display"));
        if (projecting) {
            playIn(w, kTourSong, true, 70000);
            shot(w, QStringLiteral("projection_control_song"));
        }
    }
    {
        // Without a projection service the property keeps its null default.
        test::ComponentWindow w;
        w.show(test::kProjectionWindowBody, {}, {1280, 720});
        playIn(w, kTourChapter, false, 21000);
        shot(w, QStringLiteral("projection_fullscreen_verse"));
    }
    {
        test::ComponentWindow w;
        w.show(test::kProjectionWindowBody, {}, {1280, 720});
        // 70 s of the 180 s that playIn() sets falls well inside the song, neither at its start
        // nor at its end.
        playIn(w, kTourSong, true, 70000);
        shot(w, QStringLiteral("projection_fullscreen_lyrics"));
    }
    // The second screen's window, drawn as a 1080p television shows it.
    ProjectionWindow second(nullptr);
    second.setSlide(QStringLiteral("Йоан 1:3"),
                    QStringLiteral("All things were made through him. Without him, nothing was made that has "
                                   "been made."),
                    48);
    const QString path = g_out + QStringLiteral("/projection_second_screen.png");
    // The picture comes from snapshot() at a size chosen here and not from a window grab, so
    // shot() cannot be used and its saving and counting are done again.
    if (second.snapshot(QSize(1920, 1080)).save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        ++g_failures;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // As the program sets itself up (Qt's texts in Bulgarian).
    prepareDesktopStart(app);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    // Makes missing parent folders too; saving an image does not create its folder.
    QDir().mkpath(g_out);
    libraryTour();
    favoritesTour();
    settingsTour();
    lyricsTour();
    projectionTour();
    return g_failures == 0 ? 0 : 1;
}
