// Time from loadChapter of a local MP3 to the first position report while
// playing, through the real handler and libmpv. Prints the median of runs.
#include "audio/audio_handler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace lumora;

// Sets up one handler with a one-item playlist, then times the same item again and again. Each run
// connects the position listener before it issues loadChapter and play, spins a nested loop until
// the listener ends it, and pauses the handler before the next run.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_engine <file.mp3> [runs]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    BibleAudioHandler handler;
    handler.setPlaylist({BibleChapter(QStringLiteral("b"), QStringLiteral("0001"), QStringLiteral("Bench"),
                                      QStringLiteral("Bench"), QStringLiteral("Bench"), QStringLiteral("01"), file)},
                        PlaybackSource::bible);
    QList<double> samples;
    for (int i = 0; i < runs; ++i) {
        QEventLoop loop;
        QElapsedTimer timer;
        auto conn = QObject::connect(handler.engine(), &PlaybackEngine::positionChanged, &loop, [&](qint64 ms) {
            if (ms > 0 && handler.engine()->playing())
                loop.quit();
        });
        // A run without such a report ends here, with a sample of about 10000 ms.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        timer.start();
        // The handler comes in as an argument, not a capture: the closure dies at once, while the
        // coroutine may still be suspended.
        [](BibleAudioHandler *h) -> QCoro::Task<> {
            co_await h->loadChapter(0);
            co_await h->play();
        }(&handler);
        loop.exec();
        samples << double(timer.nsecsElapsed()) / 1e6;
        QObject::disconnect(conn);
        QEventLoop settle;
        [](BibleAudioHandler *h, QEventLoop *l) -> QCoro::Task<> {
            co_await h->pause();
            l->quit();
        }(&handler, &settle);
        settle.exec();
    }
    std::sort(samples.begin(), samples.end());
    // With 15 samples this is index 7, the eighth smallest.
    std::printf("%.2f\n", samples.at(samples.size() / 2));
    return 0;
}
