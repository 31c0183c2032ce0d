// The vehicle model on the solid_rocket_knsb example: the flight's per-evaluation path, the build
// and analysis a flight makes once, and the design tools.
#include "motors/solid/solid_motor_solve.h"
#include "project/project_json.h"
#include "vehicle/fin_sizing.h"
#include "vehicle/vehicle_analysis.h"
#include "vehicle/vehicle_evaluation.h"
#include "vehicle/vehicle_layout.h"
#include "vehicle/vehicle_mass_state.h"
#include "vehicle/vehicle_stability.h"

#include <QFile>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

using namespace thlm;

// Times the vehicle functions on one example rocket that is loaded, solved and built once, then
// shared by every benchmark. Some benchmarks evaluate mass, stability and drag at a single flight
// condition, together or one part at a time; the others repeat a whole build, analysis or design
// search. The evaluations need both the motor solution and the build, while the build and design
// benchmarks start from the project. Those that need a larger vehicle change their own copy of the
// project.
struct Knsb {
    ProjectData project;
    EngineSolveResult motor;
    VehicleBuild build;
    double burnEndS = 0.0;
};

// The lambda runs on the first call, whichever benchmark makes it, and later calls return the same
// object. Call this before the timed loop, as the benchmarks here do, or the first iteration pays
// for loading and solving.
const Knsb& knsb()
{
    static const Knsb k = [] {
        Knsb s;
        QFile file(QStringLiteral(":/examples/solid_rocket_knsb.json"));
        if (file.open(QIODevice::ReadOnly))
            s.project = projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
        s.motor = solveSolidMotor(s.project);
        s.build = buildVehicle(s.project);
        // back() on an empty vector is undefined, so a motor without a burn curve gets a burn end
        // of 0 s.
        s.burnEndS = s.motor.burn.curve.timeS.empty() ? 0.0 : s.motor.burn.curve.timeS.back();
        return s;
    }();
    return k;
}

// One evaluation of mass, stability and drag as the flight's equations ask it, subsonic, part way
// through the burn.
void BM_EvaluateVehicle(benchmark::State& state)
{
    const Knsb& k = knsb();
    if (!k.build.ok)
        state.SkipWithError("the example vehicle did not build");
    VehicleEvaluator evaluator = prepareVehicleEvaluator(k.build, k.motor);
    double t = 0.0;
    for (auto _ : state) {
        // Each iteration moves 1 ms on and starts again at 0 past the burn end, which spreads the
        // evaluations over the burn instead of timing one instant. With a burn end of 0, the step
        // to 0.001 is reset at once and t stays 0.
        t += 0.001;
        if (t > k.burnEndS)
            t = 0.0;
        benchmark::DoNotOptimize(evaluateVehicle(evaluator, t, 0.6, 0.02, 5e6, 1e-4));
    }
}
BENCHMARK(BM_EvaluateVehicle);

// The same numbers through the list functions, which hand back their points and pieces.
void BM_EvaluateVehicleListApi(benchmark::State& state)
{
    const Knsb& k = knsb();
    double t = 0.0;
    for (auto _ : state) {
        t += 0.001;
        if (t > k.burnEndS)
            t = 0.0;
        const VehicleMassState mass = vehicleMassAt(k.build, k.motor, t);
        const VehicleStability stability = vehicleStability(k.build.geometry, 0.6, 0.02);
        // Here 0.02 is the last argument, while evaluateVehicle takes it straight after 0.6. The
        // values match those of BM_EvaluateVehicle, so the two timings can be compared.
        const DragBuildUp drag = vehicleDrag(k.build.geometry, 0.6, 5e6, 1e-4, 0.02);
        // The sum takes one field from each result, so the kept value depends on all three calls.
        benchmark::DoNotOptimize(mass.pitchInertiaKgM2 + stability.cpM + drag.totalCd);
    }
}
BENCHMARK(BM_EvaluateVehicleListApi);

// Supersonic, where each fin set integrates 400 strips.
void BM_EvaluateVehicleSupersonic(benchmark::State& state)
{
    const Knsb& k = knsb();
    VehicleEvaluator evaluator = prepareVehicleEvaluator(k.build, k.motor);
    // Time is fixed at 0.5 s, unlike the subsonic benchmark, so the iterations all repeat the same
    // evaluation.
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluateVehicle(evaluator, 0.5, 2.5, 0.02, 5e6, 1e-4));
}
BENCHMARK(BM_EvaluateVehicleSupersonic);

// Only ok is kept, but the whole build is created and destroyed in each iteration, so releasing it
// is timed too.
void BM_BuildVehicle(benchmark::State& state)
{
    const Knsb& k = knsb();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildVehicle(k.project).ok);
}
BENCHMARK(BM_BuildVehicle)->Unit(benchmark::kMicrosecond);

void BM_AnalyseVehicle(benchmark::State& state)
{
    const Knsb& k = knsb();
    // Declared outside the loop and filled again by each iteration, so constructing it is not
    // timed.
    VehicleResult result;
    for (auto _ : state) {
        analyseVehicle(k.build, k.motor, 300.0, result);
        benchmark::DoNotOptimize(result.margin_liftoff_cal);
    }
}
BENCHMARK(BM_AnalyseVehicle)->Unit(benchmark::kMicrosecond);

void BM_SizeFinsForMargin(benchmark::State& state)
{
    const Knsb& k = knsb();
    for (auto _ : state)
        benchmark::DoNotOptimize(sizeFinsForMargin(k.project, k.motor, 1.5, 0).ok);
}
BENCHMARK(BM_SizeFinsForMargin)->Unit(benchmark::kMillisecond);

void BM_LayOutVehicleAroundMotor(benchmark::State& state)
{
    const Knsb& k = knsb();
    for (auto _ : state)
        benchmark::DoNotOptimize(layOutVehicleAroundMotor(k.project, k.motor, -1.0).ok);
}
BENCHMARK(BM_LayOutVehicleAroundMotor)->Unit(benchmark::kMillisecond);

// Large inputs: a thousand fin sets on a long body, or ten thousand mass items.
void BM_BuildThousandFinSets(benchmark::State& state)
{
    // A copy, because the object behind knsb() is const and shared with the other benchmarks.
    ProjectData p = knsb().project;
    p.flight.vehicle.body[0].lengthM = 160.0;
    // Copied by value before clear(), which would leave a reference dangling. The example must
    // have at least one body part and one fin set for these index accesses.
    const VehicleFinSet fins = p.flight.vehicle.fins[0];
    p.flight.vehicle.fins.clear();
    for (int i = 0; i < 1000; ++i) {
        VehicleFinSet set = fins;
        // Offsets run from 0 to 999 * 0.15 = 149.85 m, which is why the body is lengthened to 160
        // m.
        set.aftOffsetM = i * 0.15;
        p.flight.vehicle.fins.append(set);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(buildVehicle(p).ok);
}
BENCHMARK(BM_BuildThousandFinSets)->Unit(benchmark::kMillisecond);

void BM_BuildTenThousandMassItems(benchmark::State& state)
{
    ProjectData p = knsb().project;
    // These items join the example's own masses. The third value climbs from 0.3 to 0.3 + 9999 *
    // 0.00005 = 0.79995, so no two added items are equal.
    for (int i = 0; i < 10000; ++i)
        p.flight.vehicle.masses.append(VehicleMassItem{QString(), 0.001, 0.3 + i * 0.00005, 0.0});
    for (auto _ : state)
        benchmark::DoNotOptimize(buildVehicle(p).ok);
}
BENCHMARK(BM_BuildTenThousandMassItems)->Unit(benchmark::kMillisecond);

// The three parts of one evaluation on their own.
void BM_MassProperties(benchmark::State& state)
{
    const Knsb& k = knsb();
    VehicleEvaluator evaluator = prepareVehicleEvaluator(k.build, k.motor);
    double t = 0.0;
    for (auto _ : state) {
        // The same time stepping as BM_EvaluateVehicle, so this figure can be set against the full
        // evaluation.
        t += 0.001;
        if (t > k.burnEndS)
            t = 0.0;
        benchmark::DoNotOptimize(evaluateVehicleMass(evaluator, t));
    }
}
BENCHMARK(BM_MassProperties);

void BM_StabilityTotals(benchmark::State& state)
{
    const Knsb& k = knsb();
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluateVehicleStability(k.build.geometry, 0.6, 0.02));
}
BENCHMARK(BM_StabilityTotals);

// Calls vehicleDrag with the arguments used in BM_EvaluateVehicleListApi, so it measures the drag
// share of that benchmark.
void BM_Drag(benchmark::State& state)
{
    const Knsb& k = knsb();
    for (auto _ : state)
        benchmark::DoNotOptimize(vehicleDrag(k.build.geometry, 0.6, 5e6, 1e-4, 0.02));
}
BENCHMARK(BM_Drag);

}  // namespace
