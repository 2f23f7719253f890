#pragma once
// main() of the benchmarks that need a Qt application (App: QApplication for
// widgets, QGuiApplication for images and fonts): offscreen unless a
// platform is chosen.

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

template <class App> int runQtBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
