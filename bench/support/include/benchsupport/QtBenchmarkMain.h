#pragma once
// The main of a benchmark of widgets: a QApplication (offscreen unless QT_QPA_PLATFORM says
// otherwise) around the registered benchmarks. Header-only, so that the support library
// needs no Qt; the benchmarks that include it link the widget libraries anyway.

#include <QApplication>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace Vostra::BenchSupport {

// Sizes Qt's global pool from VEXOR_POOL_THREADS where it names a count above 0, so that the
// widgets' background work can be timed on one core as on all of them.
inline void sizeGlobalPoolFromEnvironment()
{
    bool given = false;
    const int poolThreads = qEnvironmentVariableIntValue("VEXOR_POOL_THREADS", &given);
    if (given && poolThreads > 0) {
        QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
    }
}

namespace Detail {

inline int runWithApplication(int argc, char** argv, bool sizedPool)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // Only now: the application's start-up sizes the pool to the process's cores.
    if (sizedPool) {
        sizeGlobalPoolFromEnvironment();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

} // namespace Detail

inline int runWithApplication(int argc, char** argv)
{
    return Detail::runWithApplication(argc, argv, false);
}

// The same for benchmarks of widgets that work in Qt's global pool, with the pool sized from
// the environment.
inline int runWithApplicationAndSizedPool(int argc, char** argv)
{
    return Detail::runWithApplication(argc, argv, true);
}

} // namespace Vostra::BenchSupport
