#pragma once

// A started LumoraAppState on the real handler, in hermetic folders, with the
// pCloud API pointed at a closed loopback port unless a stand-in is given.

#include "audio/audio_handler.h"
#include "database/player_db.h"
#include "lumora_app_state.h"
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

class AppFixture
{
public:
    // Lists cached from an earlier run, put into the database before start.
    AppFixture(const ChapterList &bible = {}, const ChapterList &worship = {}, const QString &api = {})
    {
        qputenv("LUMORA_PCLOUD_API", api.isEmpty() ? QByteArray("http://127.0.0.1:1") : api.toUtf8());
        // A code, so the refresh really asks (and finds the port closed).
        if (!qEnvironmentVariableIsSet("LUMORA_PCLOUD_CODE"))
            qputenv("LUMORA_PCLOUD_CODE", "kZLumoraNoSuchLink000000000000000000");
        if (!bible.isEmpty())
            PlayerDb::instance().savePlaylist(bible, QStringLiteral("cached_playlist_v1"));
        if (!worship.isEmpty())
            PlayerDb::instance().savePlaylist(worship, QStringLiteral("cached_worship_v1"));
        handler = std::make_unique<BibleAudioHandler>();
        state = std::make_unique<LumoraAppState>(*handler);
    }

    ~AppFixture()
    {
        state.reset();
        handler.reset();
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

    TestEnv env; // first: the folders exist before anything opens a file
    std::unique_ptr<BibleAudioHandler> handler;
    std::unique_ptr<LumoraAppState> state;
};

} // namespace lumora::test
