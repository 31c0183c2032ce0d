// One flight of each example project on its solved motor, with the integration's work as counters:
// derivative evaluations per flight, their cost, and how deep the step halving went.
#include "flight/flight_solve.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/project_json.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>

namespace {

using namespace thlm;

ProjectData example(const char* fileName)
{
    QFile file(QStringLiteral(":/examples/") + QString::fromUtf8(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

ProjectData stillVertical(ProjectData project)
{
    project.flight.windSpeedMS = 0.0;
    project.flight.windAloft.clear();
    project.flight.launchAngleDeg = 0.0;
    return project;
}

// The solid example's airframe as three numbers.
ProjectData quickVehicle(ProjectData project)
{
    project.flight.vehicle = VehicleInputs{};
    project.flight.vehicleMassKg = 1.13;
    project.flight.bodyDiameterM = 0.066;
    project.flight.dragCoefficient = 0.45;
    return project;
}

void flyRepeatedly(benchmark::State& state, const ProjectData& project)
{
    const EngineSolveResult motor =
        project.engineType == EngineType::Hybrid ? solveHybridMotor(project) : solveSolidMotor(project);
    FlightIntegrationStats stats;
    long long flights = 0;
    for (auto _ : state) {
        EngineSolveResult result = motor;
        solveFlight(project, result, FlightVariation{}, stats);
        benchmark::DoNotOptimize(result.flight.apogee_m);
        if (!result.flight.solved)
            state.SkipWithError(result.flight.termination_reason.toStdString().c_str());
        ++flights;
    }
    const double perFlight = double(stats.evaluations) / double(std::max(flights, 1LL));
    state.counters["evaluations"] = perFlight;
    // Seconds of flight work per evaluation (the set-up and the after-flight checks included).
    state.counters["time_per_evaluation"] =
        benchmark::Counter(double(stats.evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (size_t depth = 0; depth < stats.acceptedAtDepth.size(); ++depth) {
        if (stats.acceptedAtDepth[depth] > 0)
            state.counters["depth" + std::to_string(depth)] = double(stats.acceptedAtDepth[depth]) / double(flights);
    }
    state.counters["failed_steps"] = double(stats.failedSteps) / double(std::max(flights, 1LL));
}

void BM_SolidRocketKnsb(benchmark::State& state) { flyRepeatedly(state, example("solid_rocket_knsb.json")); }
void BM_SolidRocketKnsbStillVertical(benchmark::State& state)
{
    flyRepeatedly(state, stillVertical(example("solid_rocket_knsb.json")));
}
void BM_SolidRocketKnsbQuickVehicle(benchmark::State& state)
{
    flyRepeatedly(state, quickVehicle(example("solid_rocket_knsb.json")));
}
void BM_HybridRocketNitrous(benchmark::State& state) { flyRepeatedly(state, example("hybrid_rocket_nitrous.json")); }
void BM_TwoStageRocket(benchmark::State& state) { flyRepeatedly(state, example("two_stage_rocket.json")); }

BENCHMARK(BM_SolidRocketKnsb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidRocketKnsbStillVertical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidRocketKnsbQuickVehicle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HybridRocketNitrous)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoStageRocket)->Unit(benchmark::kMillisecond);

}  // namespace
