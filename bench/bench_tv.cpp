// Television player figures: fitting the longest verse of the shipped text
// to the space the player leaves for it at 1920x1080 (ten layouts) beside a
// single plain layout of the same text, and the GUI-thread work of following
// the spoken verse at one position report.
#include "features/tv/tv_player_controller.h"
#include "features/tv/verse_fitter.h"
#include "models/bible_chapter.h"
#include "scripture/usx_parser.h"
#include "scripture/usx_text.h"
#include "test_engine.h"

#include <QGuiApplication>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

using namespace lumora;

namespace {

// At 1920x1080 the player's verse gets the width less the sidebar (200),
// the column's margins (2 x 64) and its own (2 x 24), and the height less
// the reference, the progress row, the buttons and the attribution.
constexpr double kVerseWidth = 1920 - 200 - 2 * 64 - 2 * 24;
constexpr double kVerseHeight = 820;

QString esther89()
{
    const QList<BibleVerse> verses = parseUsxChapterXml(UsxText::readFile(UsxText::bookPath(QStringLiteral("EST"))), 8);
    for (const BibleVerse &v : verses) {
        if (v.number() == 9)
            return v.text();
    }
    return {};
}

void BM_FitLongestVerse(benchmark::State &state)
{
    const QString text = esther89();
    VerseFitter::Fit fit;
    for (auto _ : state) {
        fit = VerseFitter::fit(text, QFont(), kVerseWidth, kVerseHeight);
        benchmark::DoNotOptimize(fit);
    }
    state.counters["size"] = fit.fontSize;
    state.counters["chars"] = double(text.size());
    state.counters["scrollable"] = fit.scrollable ? 1 : 0;
}

void BM_PlainLayout(benchmark::State &state)
{
    const QString text = esther89();
    for (auto _ : state)
        benchmark::DoNotOptimize(VerseFitter::layoutHeight(text, QFont(), VerseFitter::kMaxSize, kVerseWidth));
}

// One report of the engine's position on a chapter of 31 verses without
// timings (the share of the time), the verse changing at every report (the
// worst case), with the new verse fitted to its space as the screen does.
void BM_FollowReport(benchmark::State &state)
{
    test::TestEngine engine;
    TvPlayerController controller;
    controller.setEngine(&engine);
    controller.setCurrentChapter(BibleChapter(QStringLiteral("gen-1"), QStringLiteral("0001"),
                                              QStringLiteral("01_Битие"), QStringLiteral("Битие 01"),
                                              QStringLiteral("Битие"), QStringLiteral("01"), QString()));
    QTest::qWaitFor([&] { return controller.verseCount() > 0; }, 10000);
    VerseFitter fitter;
    fitter.setAvailableWidth(kVerseWidth);
    fitter.setAvailableHeight(kVerseHeight);
    QObject::connect(&controller, &TvPlayerController::verseChanged, &fitter, [&] {
        fitter.setText(controller.verseText());
        benchmark::DoNotOptimize(fitter.fontSize());
    });
    engine.reportDuration(31000);
    qint64 position = 0;
    for (auto _ : state) {
        position = (position + 1000) % 31000;
        engine.reportPosition(position);
    }
    state.counters["verses"] = controller.verseCount();
}

} // namespace

BENCHMARK(BM_FitLongestVerse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FollowReport)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
