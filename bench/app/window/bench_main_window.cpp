// Time from nothing to a shown main window, as the GUI start pays it.
#include "app/window/main_window.h"
#include "bench/support/widget_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_ConstructAndShowMainWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("projects.sqlite3"));
    for (auto _ : state) {
        thlm::MainWindow window(database);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.isVisible());
    }
}
BENCHMARK(BM_ConstructAndShowMainWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return thlm::bench::runWidgetBenchmarks(argc, argv); }
