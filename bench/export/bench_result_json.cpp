// The result writers as the command line and the evidence export use them: object and compact
// text of the reference liquid result, of a solid result with a long burn curve and flight, of a
// six-level mesh-trust report, and of a long steady flowfield march, alone and attached.
#include "export/flowfield_result_json.h"
#include "export/json_text.h"
#include "export/mesh_trust_json.h"
#include "export/solve_result_json.h"

#include "engine/liquid_solver.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/project_data.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>

#include <cmath>

using namespace thlm;

namespace {

// As --solve prints it: the object, then its compact text.
void toCompactText(benchmark::State& state, const EngineSolveResult& result)
{
    // The object is built again in each iteration, so the time is the sum of conversion and text.
    // The result itself comes in ready solved and is not part of it.
    for (auto _ : state)
        benchmark::DoNotOptimize(compactJsonText(solveResultToJson(result)));
    // The size comes from one more conversion after the loop, so taking it adds nothing to the
    // measured time.
    state.counters["text_bytes"] = double(compactJsonText(solveResultToJson(result)).size());
}

void BM_ReferenceLiquidToText(benchmark::State& state)
{
    // The solve runs once, while the argument is evaluated, before the timed loop is entered.
    toCompactText(state, Solver().solve(ProjectData(), nullptr));
}

// Sets a column to count values, where fill receives the index as a double and returns the value
// for that place. Whatever the column held before is overwritten, and a longer column is cut to
// count.
template <typename Fill>
void fillColumn(std::vector<double>& column, size_t count, Fill fill)
{
    column.resize(count);
    for (size_t i = 0; i < count; ++i)
        column[i] = fill(double(i));
}

// The example solid motor with its curves resampled to 10,000 points and a flight of 20,000 samples.
EngineSolveResult longSolidResult()
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.solid = exampleSolidMotorInputs();
    // A real solve supplies the fields that are not touched below. The columns are then
    // overwritten with formulas, so the curves no longer follow from the solved motor and serve as
    // bulk for the writer.
    EngineSolveResult r = solveSolidMotor(project);
    // Each burn and grain column set below gets this one length, so that an index names the same
    // point in all of them.
    constexpr size_t burnPoints = 10000;
    BurnCurve& c = r.burn.curve;
    // Time runs from 0 to 1e-4 * 9999 = 0.9999 s.
    fillColumn(c.timeS, burnPoints, [](double i) { return 1e-4 * i; });
    // The sine of a whole number of radians gives values with many digits, which cost a writer
    // more text than round constants such as the burn rate below.
    fillColumn(c.chamberPressurePa, burnPoints, [](double i) { return 5e6 + 1e3 * std::sin(i); });
    fillColumn(c.thrustVacN, burnPoints, [](double i) { return 900.0 + std::cos(i); });
    fillColumn(c.thrustAmbientN, burnPoints, [](double i) { return 850.0 + std::cos(i); });
    fillColumn(c.massFlowKgS, burnPoints, [](double i) { return 0.5 + 1e-6 * i; });
    // The slope is chosen against the point count: the last value is 0.5 - 5e-5 * 9999 = 0.00005
    // kg, still above zero. More points with the same slope would make the mass negative.
    fillColumn(c.propellantMassKg, burnPoints, [](double i) { return 0.5 - 5e-5 * i; });
    SolidGrainBurnCurve& g = r.solid.grainBurn.curve;
    fillColumn(g.webM, burnPoints, [](double i) { return 1e-6 * i; });
    fillColumn(g.burningAreaM2, burnPoints, [](double i) { return 0.02 + 1e-7 * i; });
    fillColumn(g.kn, burnPoints, [](double i) { return 300.0 + 1e-3 * i; });
    fillColumn(g.burnRateMS, burnPoints, [](double) { return 0.008; });
    fillColumn(g.portMassFluxKgM2S, burnPoints, [](double i) { return 100.0 - 1e-3 * i; });
    fillColumn(g.erosiveRatio, burnPoints, [](double) { return 1.0; });
    // These two columns do not go through fillColumn, which takes vectors of double. They are
    // given the same length as the others.
    g.burnRateRangeIndex.assign(burnPoints, 0);
    g.phase.assign(burnPoints, 0);

    constexpr size_t flightSamples = 20000;
    // No flight is integrated here, so the flags and the reason that a solved flight would carry
    // are set by hand.
    r.flight.attempted = true;
    r.flight.solved = true;
    r.flight.termination_reason = QStringLiteral("landed");
    FlightCurve& f = r.flight.curve;
    // The list holds pointers so that the loop fills the columns inside the flight curve; a list
    // of vectors would fill copies. Twelve columns of 20,000 samples make 240,000 numbers, each
    // column a ramp from 0 to 199.99.
    for (std::vector<double>* column : {&f.time_s, &f.altitude_m, &f.downrange_m, &f.crossrange_m, &f.velocity_m_s,
                                        &f.airspeed_m_s, &f.acceleration_m_s2, &f.mach, &f.thrust_n, &f.drag_n,
                                        &f.mass_kg, &f.drag_coefficient})
        fillColumn(*column, flightSamples, [](double i) { return 0.01 * i; });
    return r;
}

void BM_LongSolidResultToText(benchmark::State& state)
{
    toCompactText(state, longSolidResult());
}

// The object alone, without its text.
void BM_LongSolidResultObject(benchmark::State& state)
{
    // Built once before the loop, because the solve and the column filling would otherwise be
    // counted as conversion.
    const EngineSolveResult result = longSolidResult();
    for (auto _ : state)
        benchmark::DoNotOptimize(solveResultToJson(result));
}

// The text alone, of an object built once.
void BM_LongSolidObjectText(benchmark::State& state)
{
    // With the object ready beforehand, this time and that of the object-only benchmark above are
    // the two parts of the full text benchmark.
    const QJsonObject object = solveResultToJson(longSolidResult());
    for (auto _ : state)
        benchmark::DoNotOptimize(compactJsonText(object));
}

// The same object through Qt's own writer, for comparison.
void BM_LongSolidResultToQtText(benchmark::State& state)
{
    // The object is built inside the loop here, so the fair partner is the full text benchmark and
    // not the one that writes a ready object.
    const EngineSolveResult result = longSolidResult();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(solveResultToJson(result)).toJson(QJsonDocument::Compact));
}

// Fills a mesh-trust report by hand, with no solver or mesh study run. Levels, ratios and
// quantities must agree in length: six levels, five ratios between them, and six values in each
// quantity.
MeshTrustReport sixLevelReport()
{
    MeshTrustReport r;
    r.available = true;
    r.levelCount = 6;
    r.comparisonAvailable = true;
    r.sourcesVerified = true;
    r.constantRefinementRatio = true;
    r.meanRefinementRatio = 1.414;
    r.gciEligible = true;
    r.overall = MeshTrustClass::MildSensitivity;
    r.gciNote = QStringLiteral("GCI computed on the three finest levels.");
    r.verdict = QStringLiteral("Mild sensitivity between the two finest levels.");
    // Cells double from 4,000 at the first level to 4,000 * 2^5 = 128,000 at the sixth. In two
    // dimensions, twice the cells means a refinement of sqrt(2) in each direction, which is the
    // ratio stored below and the 1.414 given as the mean.
    std::int64_t cells = 4000;
    for (int i = 0; i < 6; ++i, cells *= 2) {
        MeshTrustReportLevel level;
        level.label = QStringLiteral("%1x%2 (%3 cells)").arg(100 * (i + 1)).arg(40 * (i + 1)).arg(cells);
        level.totalCells = cells;
        level.axialCells = 100 * (i + 1);
        level.radialCells = 40 * (i + 1);
        level.converged = true;
        level.nozzleExit = true;
        r.levels.push_back(level);
        // A ratio compares a level with the one before it, so the first level adds none.
        if (i > 0)
            r.refinementRatios.push_back(std::sqrt(2.0));
    }
    const char* keys[] = {"vacuum_thrust_n", "ambient_thrust_n", "cf_vacuum", "isp_vacuum_s", "mass_flow_kg_s",
                          "exit_mach", "separation_x_over_l", "sea_level_thrust_n", "mass_imbalance_pct",
                          "convergence_residual"};
    // Ten quantities are added, alike except for their key, so the object grows by ten equal
    // entries of six values.
    for (const char* key : keys) {
        MeshTrustQoi q;
        q.key = QString::fromLatin1(key);
        q.unit = QStringLiteral("-");
        q.inVerdict = true;
        for (int i = 0; i < 6; ++i) {
            // Value and presence flag are added together, one pair per level in the order of the
            // levels. The values run from 1000 to 1005, so the last step is 1/1004, close to the
            // 0.1 percent stored below.
            q.values.push_back(1000.0 + i);
            q.present.push_back(true);
        }
        q.changeAvailable = true;
        q.lastChangePct = 0.1;
        q.classification = MeshTrustClass::GridStable;
        q.gciAvailable = true;
        q.gciFinePct = 0.05;
        q.apparentOrder = 2.0;
        q.extrapolatedValue = 1005.5;
        q.asymptotic = true;
        r.qois.push_back(q);
    }
    return r;
}

void BM_SixLevelMeshTrustObject(benchmark::State& state)
{
    // The report is built before the loop, so the time is that of the conversion to an object.
    const MeshTrustReport report = sixLevelReport();
    for (auto _ : state)
        benchmark::DoNotOptimize(meshTrustReportToJson(report));
}

void BM_SixLevelMeshTrustToText(benchmark::State& state)
{
    const MeshTrustReport report = sixLevelReport();
    // This text comes from Qt's writer in its indented form, unlike the compact text of the solid
    // benchmarks, so the two kinds of timing are not directly comparable.
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(meshTrustReportToJson(report)).toJson(QJsonDocument::Indented));
}

// A 20,000-iteration viscous march: its CFL history, 2,000 live-monitor samples, five boundary
// entries, 400 wall stations, ten warnings and a nozzle-exit plane with its altitude study.
EulerSolverResult longSteadyResult()
{
    // Nothing is marched: the state flags, histories and stations are set by hand to the size of a
    // long run, which keeps the setup short.
    EulerSolverResult r;
    r.valid = r.converged = r.marched = r.physical = true;
    r.viscousUsed = true;
    r.status = QStringLiteral("Converged after 20000 iterations.");
    r.resultState = QStringLiteral("Converged");
    EulerResidualHistory& h = r.residualHistory;
    h.iterations = 20000;
    h.finalDensity = h.finalMomentum = h.finalEnergy = h.finalTotal = 1e-6;
    // One CFL value per iteration, the same 20,000 as the iteration count above, rising from 0.5
    // to just under 0.7.
    fillColumn(h.cflHistory, 20000, [](double i) { return 0.5 + 1e-5 * i; });
    constexpr size_t monitor = 2000;
    h.monitorIterations.resize(monitor);
    // Samples stand ten iterations apart: the first is at 10 and the last at 10 * 2000 = 20000,
    // the final iteration. Changing the sample count or the spacing alone would break that match.
    for (size_t i = 0; i < monitor; ++i)
        h.monitorIterations[i] = int(10 * (i + 1));
    // The imbalance falls from 0.1 at the first sample to 0.1 / 2000 = 0.00005 at the last. This
    // and the four columns after it have the length of monitorIterations, so one index reads one
    // sample.
    fillColumn(h.monitorMassImbalance, monitor, [](double i) { return 0.1 / (1.0 + i); });
    fillColumn(h.monitorOutletMomentumFluxN, monitor, [](double i) { return 9000.0 + std::sin(i); });
    fillColumn(h.monitorOutletMassFlowKgS, monitor, [](double i) { return 4.0 + 1e-4 * std::cos(i); });
    fillColumn(h.monitorOutletMeanPressurePa, monitor, [](double i) { return 20000.0 + std::sin(i); });
    fillColumn(h.monitorPeakMach, monitor, [](double i) { return 3.1 + 1e-4 * i; });
    // The entries are filled by position, so the order of the values has to follow the order of
    // the fields. Apart from the label, the five are alike.
    for (const char* label : {"Inlet", "Outlet", "Farfield", "Axis", "Wall"})
        r.boundaryConditions.push_back({QString::fromLatin1(label), QStringLiteral("type"),
                                        QStringLiteral("pressure"), QStringLiteral("temperature"),
                                        QStringLiteral("velocity"), QStringLiteral("note"), {}, 120, true, false,
                                        false});
    // The first value steps by 1e-3 from 0 to 0.399, while the other seven are the same at each
    // station.
    for (int i = 0; i < 400; ++i)
        r.wallStations.push_back({1e-3 * i, 0.05, 120.0, 1e6, 2e4, 1e-6, 20.0, 1.2});
    for (int i = 0; i < 10; ++i)
        r.warnings.push_back({QStringLiteral("Warning %1 about the near-wall mesh.").arg(i), false});
    r.yPlusAvailable = true;
    r.exitPlaneIntegrals.available = r.exitPlaneIntegrals.isNozzleExit = true;
    r.exitPlaneIntegrals.areaM2 = 0.01;
    r.exitPlaneIntegrals.massFlowKgS = 4.0;
    r.exitPlaneIntegrals.vacuumThrustN = 10000.0;
    // These numbers fit together: 2e6 Pa on a throat of 0.0025 m2 is 5,000 N, so a vacuum thrust
    // of 10,000 N gives a thrust coefficient of 2, and the exit area of 0.01 m2 gives an area
    // ratio of 4.
    r.exitPlaneIntegrals.massAvgPressurePa = 20000.0;
    r.exitPlaneIntegrals.referenceChamberPressurePa = 2e6;
    r.exitPlaneIntegrals.referenceThroatAreaM2 = 0.0025;
    r.wallSeparationScreen.minDownstreamWallPressurePa = 15000.0;
    return r;
}

void BM_LongSteadyResultObject(benchmark::State& state)
{
    const EulerSolverResult result = longSteadyResult();
    for (auto _ : state)
        benchmark::DoNotOptimize(eulerSolverResultToJson(result));
}

// As the evidence folder writes "flowfield_result.json".
void BM_LongSteadyResultToIndentedText(benchmark::State& state)
{
    // The result is prepared once, so the loop measures the conversion and the indented writing
    // together. Subtracting the object benchmark above leaves the cost of the text.
    const EulerSolverResult result = longSteadyResult();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(eulerSolverResultToJson(result)).toJson(QJsonDocument::Indented));
}

// The reference liquid result with the steady result attached, as compact text.
void BM_LiquidWithSteadyResultToText(benchmark::State& state)
{
    const EngineSolveResult liquid = Solver().solve(ProjectData(), nullptr);
    const EulerSolverResult steady = longSteadyResult();
    // The steady result is passed by address and has to outlive the call, which it does as a local
    // of this function. Compared with the plain reference benchmark, the extra time is the cost of
    // the attachment.
    for (auto _ : state)
        benchmark::DoNotOptimize(compactJsonText(solveResultToJson(liquid, &steady)));
}

}  // namespace

BENCHMARK(BM_ReferenceLiquidToText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongSolidResultToText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongSolidResultObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongSolidObjectText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongSolidResultToQtText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixLevelMeshTrustObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixLevelMeshTrustToText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongSteadyResultObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongSteadyResultToIndentedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiquidWithSteadyResultToText)->Unit(benchmark::kMillisecond);
