#pragma once

// A LumoraAppState over its services in hermetic folders. By default both
// players run on test engines the test drives (tests/support/test_engine.h)
// and the pCloud API is a closed loopback port; a stand-in's address, the
// real libmpv engines, or stand-in media sources can be asked for.

#include "app_services.h"
#include "audio/audio_handler.h"
#include "chapter_list_model.h"
#include "database/player_db.h"
#include "database/playlist_cache.h"
#include "fake_stream_source.h"
#include "lumora_app_state.h"
#include "settings/settings_store.h"
#include "state/session_keeper.h"
#include "test_engine.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace lumora::test {

inline BibleChapter localChapter(int i, const QString &book = QStringLiteral("Битие"),
                                 const QString &file = QStringLiteral("tone_1s.mp3"))
{
    const QString serial = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    const QString chap = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    return BibleChapter(QStringLiteral("bible-%1").arg(i), serial, book, book + QLatin1Char(' ') + chap, book, chap,
                        fixture(file));
}

inline BibleChapter localSong(int i, const QString &file = QStringLiteral("tone_1s.mp3"))
{
    const QString title = QStringLiteral("Песен %1").arg(i + 1);
    return BibleChapter(QStringLiteral("song-%1").arg(i), QString::number(i + 1), QStringLiteral("Нови"), title,
                        QStringLiteral("Нови"), title, fixture(file));
}

// n local chapters of one book, or n local songs, all playing one file.
// A chapter of Изход that only pCloud has (file id 1000 + i).
inline BibleChapter pcloudChapter(int i)
{
    const QString n = QString::number(i + 1);
    return BibleChapter(QStringLiteral("pc-%1").arg(i), n, QStringLiteral("Изход"), QStringLiteral("Изход ") + n,
                        QStringLiteral("Изход"), n, QString(), 1000 + i);
}

inline ChapterList localChapters(int n, const QString &file = QStringLiteral("tone_1s.mp3"))
{
    ChapterList out;
    for (int i = 0; i < n; ++i)
        out << localChapter(i, QStringLiteral("Битие"), file);
    return out;
}

inline ChapterList localSongs(int n)
{
    ChapterList out;
    for (int i = 0; i < n; ++i)
        out << localSong(i);
    return out;
}

struct AppSetup
{
    ChapterList bible; // cached from an "earlier run"
    ChapterList worship;
    QString api; // a stand-in's address; empty: a closed port
    bool realEngines = false; // libmpv on the null output instead of test engines
    bool fakeMedia = false; // stand-in media sources (links, copies) instead of pCloud's
};

class AppFixture
{
public:
    AppFixture(const ChapterList &bible = {}, const ChapterList &worship = {}, const QString &api = {})
        : AppFixture(AppSetup{bible, worship, api})
    {
    }

    explicit AppFixture(const AppSetup &setup)
    {
        qputenv("LUMORA_PCLOUD_API", setup.api.isEmpty() ? QByteArray("http://127.0.0.1:1") : setup.api.toUtf8());
        // A code, so the refresh really asks (and finds the port closed).
        if (!qEnvironmentVariableIsSet("LUMORA_PCLOUD_CODE"))
            qputenv("LUMORA_PCLOUD_CODE", "kZLumoraNoSuchLink000000000000000000");
        AppServices::Parts parts;
        if (!setup.realEngines) {
            auto main = std::make_unique<TestEngine>();
            auto background = std::make_unique<TestEngine>();
            mainEngine = main.get();
            bgmEngine = background.get();
            parts.mainEngine = std::move(main);
            parts.backgroundEngine = std::move(background);
        }
        if (setup.fakeMedia) {
            auto main = std::make_unique<FakeStreamSource>();
            auto background = std::make_unique<FakeStreamSource>();
            mainMedia = main.get();
            bgmMedia = background.get();
            parts.mainMedia = std::move(main);
            parts.backgroundMedia = std::move(background);
        }
        services = std::make_unique<AppServices>(std::move(parts));
        PlaylistCache cache(services->db());
        cache.store(CachedList::bible, setup.bible);
        cache.store(CachedList::worship, setup.worship);
        state = std::make_unique<LumoraAppState>(*services);
    }

    ~AppFixture()
    {
        state.reset();
        services.reset();
        qunsetenv("LUMORA_PCLOUD_API");
        qunsetenv("LUMORA_PCLOUD_CODE");
    }

    // Starts the session and waits until the first lists are in and the
    // first refresh from pCloud has answered.
    bool start()
    {
        QSignalSpy refreshed(state.get(), &LumoraAppState::libraryRefreshed);
        state->initState();
        return refreshed.count() > 0 || refreshed.wait(15000);
    }

    // Waits until no restore is under way and the engine has opened what it
    // was asked to.
    bool settle() const
    {
        return QTest::qWaitFor(
            [this] { return !state->session()->restoring() && (!mainEngine || mainEngine->pendingOpens() == 0); },
            10000);
    }

    BibleAudioHandler &handler() const { return services->handler(); }
    PlaybackController &playback() const { return *state->playback(); }
    LibraryLists &lists() const { return *state->library(); }
    SleepTimers &sleep() const { return *state->sleep(); }
    WindowState &view() const { return *state->view(); }
    SessionKeeper &session() const { return *state->session(); }
    SettingsStore &prefs() const { return services->prefs(); }
    PlayerDb &db() const { return services->db(); }

    TestEnv env; // first: the folders exist before anything opens a file
    std::unique_ptr<AppServices> services;
    std::unique_ptr<LumoraAppState> state;
    // The engines and media sources the test drives; null when real ones run.
    TestEngine *mainEngine = nullptr;
    TestEngine *bgmEngine = nullptr;
    FakeStreamSource *mainMedia = nullptr;
    FakeStreamSource *bgmMedia = nullptr;
};

} // namespace lumora::test
