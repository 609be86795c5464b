// Figures of the online library against the stand-in pCloud that
// bench/online.sh starts (LUMORA_PCLOUD_API, LUMORA_PCLOUD_CODE):
//   BM_ListLibrary      one listing of the whole tree into a sorted PCloudLibrary
//   BM_DownloadAndStore one item fetched through its link and stored encrypted
// The item to download is the worship song named by LUMORA_BENCH_SONG.

#include "download/download_layout.h"
#include "network/pcloud_service.h"
#include "qt_benchmark_main.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace lumora;

namespace {

void BM_ListLibrary(benchmark::State &state)
{
    PCloudService service;
    for (auto _ : state) {
        const PCloudLibrary lib = QCoro::waitFor(service.loadLibrary());
        if (lib.bibleChapters.size() != 1189 || lib.worshipSongs.size() != 200 || lib.bgmTracks.size() != 50) {
            state.SkipWithError("the stand-in does not serve 1189 + 200 + 50 files");
            break;
        }
        benchmark::DoNotOptimize(lib.bibleChapters.data());
    }
}

void BM_DownloadAndStore(benchmark::State &state)
{
    PCloudService service;
    const PCloudLibrary lib = QCoro::waitFor(service.loadLibrary());
    const QString name = qEnvironmentVariable("LUMORA_BENCH_SONG");
    BibleChapter song;
    for (const BibleChapter &c : lib.worshipSongs)
        if (c.displayName() == name)
            song = c;
    if (!song.hasPCloudFile()) {
        state.SkipWithError("the song to download is not in the listing");
        return;
    }
    const QString target = DownloadLayout::downloadedPath(song, DownloadLayout::kWorship);
    for (auto _ : state) {
        QFile::remove(target);
        QCoro::waitFor(service.downloadChapter(song, target));
        if (QFile(target).size() < 1000000) {
            state.SkipWithError("the download was not stored");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFile(target).size());
}

} // namespace

BENCHMARK(BM_ListLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DownloadAndStore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

LUMORA_QT_BENCHMARK_MAIN()
