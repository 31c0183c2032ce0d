// Opening the catalogue dialog on the shipped catalogue: the copy, the filters and the full table.
#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/offline_catalog_transport.h"
#include "pages/catalog/motor_catalog_dialog.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_pages_catalog";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

void openDialog(benchmark::State& state)
{
    application();
    thlm::bundledMotorCatalog();  // first use is measured on its own
    for (auto _ : state) {
        thlm::MotorCatalogDialog dialog(QString(), thlm::makeOfflineTransport(), nullptr);
        benchmark::DoNotOptimize(dialog.shownMotorCount());
    }
}
BENCHMARK(openDialog)->Unit(benchmark::kMillisecond);

void typeASearch(benchmark::State& state)
{
    application();
    thlm::MotorCatalogDialog dialog(QString(), thlm::makeOfflineTransport(), nullptr);
    bool flip = false;
    for (auto _ : state) {
        dialog.setSearchText((flip = !flip) ? QStringLiteral("C6-5") : QString());
        benchmark::DoNotOptimize(dialog.shownMotorCount());
    }
}
BENCHMARK(typeASearch)->Unit(benchmark::kMillisecond);

}  // namespace
