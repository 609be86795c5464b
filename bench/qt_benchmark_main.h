/*
 * Lets a benchmark source keep just its BENCHMARK registrations and get its entry point by
 * expanding one macro at file scope.
 */
#pragma once

// The main of a Google Benchmark executable whose code needs Qt's event loop
// (coroutines, network replies) running under a QCoreApplication.

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// The application object is made first and outlives the runs, so event loops and network objects
// inside a benchmark find it. Nothing here calls exec(): a benchmark that waits for a reply or a
// coroutine has to spin the loop itself.
#define LUMORA_QT_BENCHMARK_MAIN()                                                                                     \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
