#pragma once
// The main of a benchmark of widgets: a QApplication (offscreen unless QT_QPA_PLATFORM says
// otherwise) around the registered benchmarks. Header-only, so that the support library
// needs no Qt; the benchmarks that include it link the widget libraries anyway.

#include <QApplication>

#include <benchmark/benchmark.h>

namespace Vostra::BenchSupport {

inline int runWithApplication(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

} // namespace Vostra::BenchSupport
