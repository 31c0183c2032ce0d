// One flight of each example project on its solved motor, with the integration's work as counters:
// derivative evaluations per flight, their cost, and how deep the step halving went.
#include "flight/flight_dispersion.h"
#include "flight/flight_sensitivity.h"
#include "flight/flight_solve.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/project_json.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>

namespace {

using namespace thlm;

// Loads an example project by its file name in the resources. A name that cannot be opened gives a
// default project instead of an error, so a misspelled name goes unreported here.
ProjectData example(const char* fileName)
{
    QFile file(QStringLiteral(":/examples/") + QString::fromUtf8(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

// Works on its own copy and returns it, so the caller's project keeps its wind and launch angle.
ProjectData stillVertical(ProjectData project)
{
    project.flight.windSpeedMS = 0.0;
    // The winds aloft are stored apart from the single wind speed, so both have to be cleared for
    // still air.
    project.flight.windAloft.clear();
    project.flight.launchAngleDeg = 0.0;
    return project;
}

// The solid example's airframe as three numbers.
ProjectData quickVehicle(ProjectData project)
{
    // Resets the detailed vehicle to its defaults, so that no part of the example's airframe
    // remains beside the three numbers below.
    project.flight.vehicle = VehicleInputs{};
    project.flight.vehicleMassKg = 1.13;
    project.flight.bodyDiameterM = 0.066;
    project.flight.dragCoefficient = 0.45;
    return project;
}

void flyRepeatedly(benchmark::State& state, const ProjectData& project)
{
    // The motor is solved once, outside the timing. Any engine type other than Hybrid goes to the
    // solid solver.
    const EngineSolveResult motor =
        project.engineType == EngineType::Hybrid ? solveHybridMotor(project) : solveSolidMotor(project);
    // Shared by all the flights of the loop and divided by their number afterwards, which gives
    // averages per flight.
    FlightIntegrationStats stats;
    long long flights = 0;
    for (auto _ : state) {
        // solveFlight writes into the result it is given, so each flight starts from a fresh copy
        // of the solved motor. The copying is part of the measured time.
        EngineSolveResult result = motor;
        solveFlight(project, result, FlightVariation{}, stats);
        benchmark::DoNotOptimize(result.flight.apogee_m);
        if (!result.flight.solved)
            state.SkipWithError(result.flight.termination_reason.toStdString().c_str());
        ++flights;
    }
    // The lower bound of 1 avoids a division by zero when no flight was flown. As an example,
    // 12,000 evaluations in 4 flights give 3,000.
    const double perFlight = double(stats.evaluations) / double(std::max(flights, 1LL));
    state.counters["evaluations"] = perFlight;
    // Seconds of flight work per evaluation (the set-up and the after-flight checks included).
    state.counters["time_per_evaluation"] =
        benchmark::Counter(double(stats.evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Adds a counter such as "depth0" for each depth at which steps were accepted, as an average
    // per flight. Depths without accepted steps are left out, so the set of counters can differ
    // between the examples.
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

// A test-stand curve of 5,000 points (flown as 160,000) on the quick vehicle: the powered flight's
// one step per curve interval.
void BM_DenseMotorFileQuickVehicle(benchmark::State& state)
{
    // Starts from the solid example for its launch settings; the thrust comes from the file data
    // filled in below.
    ProjectData project = quickVehicle(example("solid_rocket_knsb.json"));
    MotorFileData& motor = project.flight.motorFile;
    motor.name = QStringLiteral("dense");
    motor.diameterM = 0.029;
    motor.lengthM = 0.2;
    motor.propellantMassKg = 0.1;
    motor.loadedMassKg = 0.25;
    const size_t points = 5000;
    for (size_t i = 0; i < points; ++i) {
        // Dividing by points - 1 puts the first point at 0 and the last exactly at 2.0 s, about
        // 0.0004 s apart.
        motor.timeS.push_back(2.0 * double(i) / double(points - 1));
        // Thrust is a constant 60 N, with the last point at zero so that the curve ends without
        // thrust. The impulse is close to 60 * 2 = 120 N s.
        motor.thrustN.push_back(i + 1 == points ? 0.0 : 60.0);
    }
    // Makes the flight use the file's motor. flyRepeatedly still solves the example's own solid
    // motor once, before the timing starts.
    project.flight.motorSource = FlightMotorSource::File;
    flyRepeatedly(state, project);
}

BENCHMARK(BM_SolidRocketKnsb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidRocketKnsbStillVertical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidRocketKnsbQuickVehicle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HybridRocketNitrous)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoStageRocket)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseMotorFileQuickVehicle)->Unit(benchmark::kMillisecond);

// The dispersion runs: the drag-free quick vehicle of the tests and the solid example with spreads
// in every input, the flight count as the argument, on the hardware's workers or on one.
ProjectData quickDragFree()
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.projectPurpose = ProjectPurpose::VehicleFlight;
    FlightInputs& f = project.flight;
    f.motorSource = FlightMotorSource::File;
    f.vehicleMassKg = 0.6;
    f.bodyDiameterM = 0.04;
    f.dragCoefficient = 0.0;
    MotorFileData& m = f.motorFile;
    m.format = QStringLiteral("eng");
    m.name = QStringLiteral("TEST-H");
    m.diameterM = 0.029;
    m.lengthM = 0.2;
    m.propellantMassKg = 0.11;
    m.loadedMassKg = 0.2;
    // Times and thrusts are paired by index and need equal lengths. Joined by straight lines they
    // give 4.5 + 47.5 + 126 + 20 + 2 = 200 N s.
    m.timeS = {0, 0.05, 0.3, 1.0, 1.2, 1.3};
    m.thrustN = {0, 180, 200, 160, 40, 0};
    // Sets the thrust spread alone; the other spreads keep their default values.
    f.dispersion.thrustPercent = 5;
    return project;
}

ProjectData dispersedExampleSolid()
{
    ProjectData project = example("solid_rocket_knsb.json");
    // The values are matched to the dispersion fields by position. The flight count among these
    // settings is replaced by the benchmark argument in disperse.
    project.flight.dispersion = {1.0, 10.0, 3.0, 5.0, 2.0, 1.0, 100};
    return project;
}

// Gives the flown result that the dispersion and sensitivity runs take as their baseline. With a
// motor file there is no motor to solve, so an empty result is enough; otherwise the solid solver
// runs first. The flight comes second because it is flown on that result.
EngineSolveResult flownBaseline(const ProjectData& project)
{
    EngineSolveResult result = project.flight.motorSource == FlightMotorSource::File ? EngineSolveResult{}
                                                                                      : solveSolidMotor(project);
    solveFlight(project, result);
    return result;
}

void disperse(benchmark::State& state, ProjectData project, int workers)
{
    // The argument decides the number of flights, so one project serves both the 100 and the 2,000
    // flight runs. It is set before the baseline is flown, so both calls see the same project.
    project.flight.dispersion.flights = int(state.range(0));
    const EngineSolveResult baseline = flownBaseline(project);
    DispersionRunOptions options;
    options.workers = workers;
    // Kept outside the loop so that the counters can show the statistics of the last run.
    FlightDispersionResult last;
    for (auto _ : state) {
        last = flightDispersion(project, baseline, {}, options);
        if (!last.ok)
            state.SkipWithError(last.error.toStdString().c_str());
    }
    state.counters["solved"] = last.solvedCount;
    state.counters["apogee_mean_m"] = last.apogeeMeanM;
    state.counters["apogee_std_m"] = last.apogeeStdM;
    // Shows the number of workers that goes with this flight count and request, which explains
    // timings that differ between machines: a request of 0 leaves the number to the hardware.
    state.counters["workers"] = dispersionWorkerCount(project.flight.dispersion.flights, workers);
}

void BM_Dispersion_Q(benchmark::State& state) { disperse(state, quickDragFree(), 0); }
void BM_Dispersion_QOneWorker(benchmark::State& state) { disperse(state, quickDragFree(), 1); }
void BM_Dispersion_ExampleSolid(benchmark::State& state) { disperse(state, dispersedExampleSolid(), 0); }
void BM_Dispersion_ExampleSolidOneWorker(benchmark::State& state) { disperse(state, dispersedExampleSolid(), 1); }

BENCHMARK(BM_Dispersion_Q)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dispersion_QOneWorker)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is the measure because the flights may run on worker threads, whose work the main
// thread's CPU time would not show. Comparing 100 with 2,000 flights shows how the cost grows with
// the count.
BENCHMARK(BM_Dispersion_ExampleSolid)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Held to one iteration, as a single worker has to fly all 100 flights by itself.
BENCHMARK(BM_Dispersion_ExampleSolidOneWorker)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The five re-flights of the sensitivity table on the solid example, against one flight above.
void BM_Sensitivity_ExampleSolid(benchmark::State& state)
{
    const ProjectData project = example("solid_rocket_knsb.json");
    // The baseline is solved and flown before the loop, so the time covers the re-flights and not
    // the flight they are compared with.
    const EngineSolveResult baseline = flownBaseline(project);
    size_t rows = 0;
    for (auto _ : state) {
        const FlightSensitivityResult r = flightSensitivity(project, baseline);
        rows = r.rows.size();
        benchmark::DoNotOptimize(r.rows.data());
    }
    // The row count is taken from the last table, so a change in the number of re-flights shows up
    // beside the time it costs.
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Sensitivity_ExampleSolid)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
