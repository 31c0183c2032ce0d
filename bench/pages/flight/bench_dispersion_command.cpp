// What the Run dispersion command costs on top of the flights themselves: the same 400 flights
// flown by flightDispersion directly and through the command's worker, progress posts and modal
// dialog. The command should add no more than a few per cent.
#include "app/window/main_window.h"
#include "bench/pages/flight/bench_application.h"
#include "bench/pages/flight/quick_flight_project.h"
#include "flight/flight_dispersion.h"
#include "pages/flight/dispersion_run.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr int kFlights = 400;

struct SolvedQuickFlight {
    thlm::ProjectData project;
    thlm::EngineSolveResult baseline;
};

const SolvedQuickFlight& solvedQuickFlight()
{
    static const SolvedQuickFlight solved = [] {
        thlm::bench::application();
        QTemporaryDir folder;
        thlm::MainWindow window(folder.filePath(QStringLiteral("bench.sqlite3")));
        window.project = thlm::bench::quickFlightProject();
        thlm::DispersionSpreads& spread = window.project.flight.dispersion;
        spread.flights = kFlights;
        spread.thrustPercent = 5.0;
        spread.dragPercent = 10.0;
        spread.massPercent = 3.0;
        window.solveVehicleFlightCase();
        if (!window.lastResult.flight.solved)
            throw std::runtime_error("the benchmark's quick flight did not solve: " +
                                     window.lastResult.flight.errors.join(QLatin1Char(' ')).toStdString());
        SolvedQuickFlight s{window.project, window.lastResult};
        window.projectModified = false;
        return s;
    }();
    return solved;
}

void dispersionFlownDirectly(benchmark::State& state)
{
    const SolvedQuickFlight& s = solvedQuickFlight();
    for (auto _ : state) {
        const thlm::FlightDispersionResult r =
            thlm::flightDispersion(s.project, s.baseline, [](int, int) { return true; });
        if (!r.ok)
            state.SkipWithError(r.error.toStdString().c_str());
        benchmark::DoNotOptimize(r.solvedCount);
    }
}
BENCHMARK(dispersionFlownDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

void dispersionThroughTheCommand(benchmark::State& state)
{
    const SolvedQuickFlight& s = solvedQuickFlight();
    for (auto _ : state) {
        const thlm::FlightDispersionResult r = thlm::runDispersionWithProgress(nullptr, s.project, s.baseline);
        if (!r.ok)
            state.SkipWithError(r.error.toStdString().c_str());
        benchmark::DoNotOptimize(r.solvedCount);
    }
}
BENCHMARK(dispersionThroughTheCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// The dialog, its worker and its event loop around a run that flies nothing.
void dispersionDialogAlone(benchmark::State& state)
{
    const SolvedQuickFlight& s = solvedQuickFlight();
    for (auto _ : state) {
        const thlm::FlightDispersionResult r = thlm::runDispersionWithProgress(
            nullptr, s.project, s.baseline,
            [](const thlm::ProjectData&, const thlm::EngineSolveResult&, const thlm::DispersionProgress&) {
                return thlm::FlightDispersionResult{};
            });
        benchmark::DoNotOptimize(r.solvedCount);
    }
}
BENCHMARK(dispersionDialogAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
