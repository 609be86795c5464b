// Figures for the stored files and the database, run by bench/persistence.sh
// beside `openssl enc -d` and the sqlite3 command line on the same inputs.
//
//   LUMORA_BENCH_ENC_FILE  an encrypted file (made by openssl with the storage key)
//   LUMORA_BENCH_OUT_DIR   where the decrypted copy and player.db are written

#include "crypto/decrypt_util.h"
#include "database/player_db.h"
#include "qt_benchmark_main.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <benchmark/benchmark.h>

using namespace lumora;

namespace {

QString env(const char *name) { return qEnvironmentVariable(name); }

// Runs the task to its end on a nested loop, as the application's loop would.
template <typename T> void await(QCoro::Task<T> task, benchmark::State &state)
{
    QEventLoop loop;
    bool done = false;
    std::string error;
    auto body = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const std::exception &e) {
            error = e.what();
        }
        done = true;
        loop.quit();
    };
    auto running = body();
    if (!done)
        loop.exec();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

void BM_DecryptToFile(benchmark::State &state)
{
    const QString source = env("LUMORA_BENCH_ENC_FILE");
    const QString target = env("LUMORA_BENCH_OUT_DIR") + QStringLiteral("/decrypted.mp3");
    for (auto _ : state)
        await(DecryptUtil::decryptToFile(source, target), state);
    state.SetBytesProcessed(state.iterations() * QFileInfo(source).size());
}
BENCHMARK(BM_DecryptToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

ChapterList bibleChapters()
{
    ChapterList items;
    for (int i = 1; i <= 1189; ++i) {
        const QString serial = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString book = QStringLiteral("Книга %1").arg((i - 1) / 20 + 1);
        const QString chap = QStringLiteral("%1").arg((i - 1) % 20 + 1, 2, 10, QLatin1Char('0'));
        items.append(BibleChapter(QStringLiteral("1234567%1_%2").arg(i).arg(serial), serial, book,
                                  book + QLatin1Char(' ') + chap, book, chap, QString(), 7000000000LL + i));
    }
    return items;
}

void BM_SaveLoadPlaylist(benchmark::State &state)
{
    const ChapterList items = bibleChapters();
    PlayerDb db(env("LUMORA_BENCH_OUT_DIR") + QStringLiteral("/player.db"));
    for (auto _ : state) {
        db.savePlaylist(items, QStringLiteral("cached_playlist_v1"));
        const ChapterList back = db.loadPlaylist(QStringLiteral("cached_playlist_v1"));
        if (back.size() != items.size())
            state.SkipWithError("wrong number of rows");
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_SaveLoadPlaylist)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

LUMORA_QT_BENCHMARK_MAIN()
