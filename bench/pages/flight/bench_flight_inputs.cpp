// Putting the solid example's flight inputs into the Flight tab and reading them back: the one
// mapping between the project and the tab's widgets, timed on a real window.
#include "bench_application.h"

#include "app/window/main_window.h"
#include "project/project_json.h"
#include "project/units.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_FlightApplyAndRead(benchmark::State& state)
{
    thlm::bench::application();
    QTemporaryDir folder;
    auto window = std::make_unique<thlm::MainWindow>(folder.filePath(QStringLiteral("bench.sqlite3")));
    thlm::engineeringUnitSystemStorage() = thlm::EngineeringUnitSystem::Si;
    QFile file(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    file.open(QIODevice::ReadOnly);
    window->project = thlm::projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
    for (auto _ : state) {
        window->applyFlightToUi();
        window->readFlightFromUi();
        benchmark::DoNotOptimize(window->project.flight.vehicle.body.size());
    }
    window->projectModified = false;
}
BENCHMARK(BM_FlightApplyAndRead)->Unit(benchmark::kMillisecond);

} // namespace
