// The flowfield status texts as the page refreshes them: all cards with the verification box, run
// strip, boundary summary and capability list on a full plume result; the boundary summary alone
// (it runs for every played-back frame); the axial profiles and field ranges on a million cells;
// and the whole analysis-workspace content on a 132,000-cell field.
#include "bench/pages/flowfield_status/status_bench_fixtures.h"

#include "flowfield/euler/euler_state.h"
#include "pages/flowfield_status/boundary_summary.h"
#include "pages/flowfield_status/capability_status.h"
#include "pages/flowfield_status/diagnostics_workspace.h"
#include "pages/flowfield_status/flowfield_ambient_study_card.h"
#include "pages/flowfield_status/flowfield_guidance_card.h"
#include "pages/flowfield_status/flowfield_mesh_trust_card.h"
#include "pages/flowfield_status/flowfield_monitor_card.h"
#include "pages/flowfield_status/flowfield_status_cards.h"
#include "pages/flowfield_status/run_strip.h"
#include "pages/flowfield_status/verification_status.h"

#include <benchmark/benchmark.h>

namespace thlm {
namespace {

using namespace bench;

// Makes 120 stations 0.01 m apart, from x = 0 to 1.19 m. Each column follows its own formula in i,
// so Mach number, pressure and temperature are plausible trends but do not satisfy the nozzle
// relations among themselves.
FlowfieldSolution referenceField()
{
    FlowfieldSolution s;
    s.valid = true;
    s.chamberPressurePa = 0.841e6;
    s.chamberTemperatureK = 3200.0;
    s.massFlowKgS = 30.6;
    for (int i = 0; i < 120; ++i) {
        FlowfieldStation st;
        st.xM = 0.01 * i;
        st.wallRadiusM = 0.1 + 0.002 * i;
        st.mach = 0.1 + 0.033 * i;
        // Starts at the chamber pressure for i = 0 and falls steadily: i = 10 gives 0.841e6 / 11,
        // about 76,500 Pa. The denominator is at least 1, so no station divides by zero.
        st.pressurePa = 0.841e6 / (1.0 + 0.1 * i * i);
        st.temperatureK = 3200.0 / (1.0 + 0.01 * i);
        s.stations.push_back(st);
    }
    return s;
}

// An nx x nr structured block with a smooth supersonic state in every cell.
struct Field {
    FlowfieldMesh mesh;
    EulerSolverResult result;
};

// Lays out nodes and cells by hand with i as the outer and j as the inner loop. Node (i, j)
// therefore sits at index i * (nr + 1) + j and cell (i, j) at i * nr + j, and cell states share
// the cell index.
Field structuredField(int nx, int nr)
{
    Field f;
    f.mesh.valid = true;
    f.mesh.axialCells = nx;
    f.mesh.radialCells = nr;
    // There is one more node than cells in each direction, so 1000 x 1000 cells need 1001 x 1001 =
    // 1,002,001 nodes. Casting the first factor makes the whole product std::size_t instead of
    // int.
    f.mesh.nodes.reserve(static_cast<std::size_t>(nx + 1) * (nr + 1));
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nr; ++j)
            f.mesh.nodes.push_back({1e-3 * i, 1e-3 * j, i, j});
    f.mesh.cells.reserve(static_cast<std::size_t>(nx) * nr);
    f.result.cellStates.reserve(static_cast<std::size_t>(nx) * nr);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nr; ++j) {
            FlowfieldMeshCell c;
            // The four corners run around the cell: (i, j), (i + 1, j), (i + 1, j + 1), (i, j +
            // 1). With nr = 240, cell (1, 2) gets nodes 243, 484, 485 and 244. The indices hold
            // only while the node loop above keeps j innermost.
            c.nodes = {i * (nr + 1) + j, (i + 1) * (nr + 1) + j, (i + 1) * (nr + 1) + j + 1, i * (nr + 1) + j + 1};
            c.i = i;
            c.j = j;
            // The half step puts the centre midway between the nodes, so cell 0 is at 0.0005.
            // Centre, area (1e-3 x 1e-3 = 1e-6) and node coordinates all depend on the same
            // spacing and have to change together.
            c.x = 1e-3 * (i + 0.5);
            c.r = 1e-3 * (j + 0.5);
            c.area = 1e-6;
            f.mesh.cells.push_back(c);
            // For cell (0, 0) the sound speed is sqrt(1.22 * 1e5 / 1.0), about 349 m/s, against
            // 800 m/s axially, or about Mach 2.3. Pressure drops by 10 Pa per column, so it is
            // still 90,010 Pa at i = 999 and stays positive for nx up to 10,000.
            f.result.cellStates.push_back(primitiveToConserved({1.0 + 1e-4 * j, 800.0 + 0.5 * i, 2.0 * j, 1e5 - 10.0 * i}, 1.22));
        }
    EulerSolverResult& r = f.result;
    r.valid = r.marched = r.converged = true;
    r.gamma = 1.22;
    r.gasConstantJKgK = 330.0;
    // The three histories are given the same length, so an iteration index is valid in each of
    // them.
    r.residualHistory.densityResidualHistory.assign(2000, 1e-4);
    r.residualHistory.totalResidualHistory.assign(2000, 2e-4);
    r.residualHistory.updateNormHistory.assign(2000, 1e-5);
    return f;
}

// All inputs are assembled before the loop, so the timing covers the building of the texts and the
// setup checks, not the fixtures.
void BM_FlowfieldStatusFullRefresh(benchmark::State& state)
{
    const EulerSolverResult r = fullResult();
    const FlowfieldMesh mesh = meshRecord();
    const std::vector<MeshTrustLevel> captured = levels();
    const FlowfieldSolution reference = referenceField();
    const FlowfieldCardFlags flags{true, false, false};
    FlowfieldSteadyVerificationInputs verification;
    // The input structs hold pointers to the locals above, not copies. Those locals must stay in
    // scope, unmoved, until the loop has finished.
    verification.result = &r;
    verification.mesh = &mesh;
    verification.solution = &reference;
    verification.eulerViewActive = true;
    FlowfieldSetupInputs setup;
    setup.solution = &reference;
    setup.meshPreview = &mesh;
    setup.meshSettings.includePlume = true;
    setup.ambientPressurePa = 101325.0;
    FlowfieldRunStripInputs strip;
    strip.engineName = QStringLiteral("NTO/Aerozine50");
    strip.chamberPressurePa = 0.841e6;
    strip.expansionRatio = 45.6;
    strip.meshSettings.includePlume = true;
    strip.steady = &r;
    FlowfieldBoundarySummaryInputs boundary;
    boundary.meshSettings.includePlume = true;
    boundary.solution = &reference;
    boundary.ambientPressurePa = 101325.0;
    boundary.steady = &r;
    boundary.mesh = &mesh;
    FlowfieldCapabilityInputs capability;
    capability.viewMode = 2;
    capability.plumeDomain = true;
    for (auto _ : state) {
        // DoNotOptimize makes the compiler treat each returned text as used; otherwise it could
        // drop work whose result nobody reads.
        benchmark::DoNotOptimize(buildFlowfieldMonitorHtml(r, true, false, false));
        benchmark::DoNotOptimize(flowfieldMissionControlCardHtml(r, mesh, flags, captured));
        benchmark::DoNotOptimize(buildFlowfieldGuidanceHtml(r, mesh, true, false, false));
        benchmark::DoNotOptimize(buildFlowfieldMeshTrustHtml(buildMeshTrustReport(captured)));
        benchmark::DoNotOptimize(buildFlowfieldAmbientStudyHtml(r, true, false, false));
        // The setup checks are recomputed on each pass because they are part of the refresh, and
        // they must be stored before the verification text is built from the same struct.
        verification.setup = flowfieldSetupChecks(setup);
        benchmark::DoNotOptimize(flowfieldSteadyVerificationHtml(verification));
        benchmark::DoNotOptimize(flowfieldRunStripTexts(strip));
        benchmark::DoNotOptimize(flowfieldBoundarySummaryHtml(boundary));
        benchmark::DoNotOptimize(flowfieldCapabilityHtml(r, capability));
    }
}
BENCHMARK(BM_FlowfieldStatusFullRefresh)->Unit(benchmark::kMicrosecond);

// Uses the same boundary inputs as the full refresh, so its time can be read as that card's share
// of the whole.
void BM_FlowfieldBoundarySummary(benchmark::State& state)
{
    const EulerSolverResult r = fullResult();
    const FlowfieldMesh mesh = meshRecord();
    const FlowfieldSolution reference = referenceField();
    FlowfieldBoundarySummaryInputs in;
    in.meshSettings.includePlume = true;
    in.solution = &reference;
    in.ambientPressurePa = 101325.0;
    in.steady = &r;
    in.mesh = &mesh;
    for (auto _ : state)
        benchmark::DoNotOptimize(flowfieldBoundarySummaryHtml(in));
}
BENCHMARK(BM_FlowfieldBoundarySummary)->Unit(benchmark::kMicrosecond);

// Returns one shared, read-only field for the profile and range benchmarks. Both take the
// reference before their timed loops, which keeps the costly build out of the measurement.
const Field& millionCells()
{
    static const Field field = structuredField(1000, 1000);  // built once for the process's benchmarks
    return field;
}

void BM_FlowfieldProfileCharts1M(benchmark::State& state)
{
    const Field& f = millionCells();
    FlowfieldDiagnosticsInputs in;
    in.mesh = &f.mesh;
    in.result = &f.result;
    in.eulerViewShown = true;
    // The flags are derived from the inputs, so this has to follow the assignments above. It runs
    // once and is not part of the measured time.
    const FlowfieldDiagnosticsFlags flags = flowfieldDiagnosticsFlags(in);
    for (auto _ : state) {
        // A new content object per pass keeps results from piling up over the passes; its
        // construction and destruction are timed along with the charts.
        FlowfieldDiagnosticsContent content;
        flowfieldProfileCharts(in, flags, content);
        benchmark::DoNotOptimize(content);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.result.cellStates.size()));
}
BENCHMARK(BM_FlowfieldProfileCharts1M)->Unit(benchmark::kMillisecond);

// The field ranges as the page asks for them: the six primitive fields from one walk over the
// cells, the gradient and vorticity ranges from the picture's per-cell lists.
void BM_FlowfieldFieldRanges1M(benchmark::State& state)
{
    const Field& f = millionCells();
    // Both lists have one entry per cell state and are declared before the inputs, which only
    // point at them.
    const std::vector<double> gradient(f.result.cellStates.size(), 1.0);
    const std::vector<double> vorticity(f.result.cellStates.size(), 2.0);
    FlowfieldDiagnosticsInputs in;
    in.mesh = &f.mesh;
    in.result = &f.result;
    in.eulerViewShown = true;
    in.densityGradient = &gradient;
    in.vorticity = &vorticity;
    // Taken after the two list pointers are set, so the flags are worked out from the complete
    // inputs.
    const FlowfieldDiagnosticsFlags flags = flowfieldDiagnosticsFlags(in);
    for (auto _ : state)
        benchmark::DoNotOptimize(flowfieldFieldRangeRows(in, flags));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.result.cellStates.size()));
}
BENCHMARK(BM_FlowfieldFieldRanges1M)->Unit(benchmark::kMillisecond);

void BM_FlowfieldDiagnosticsContent132k(benchmark::State& state)
{
    // 550 x 240 = 132,000 cells. The field is a local, so it is rebuilt outside the timed loop
    // each time the library calls this function to settle its iteration count.
    const Field f = structuredField(550, 240);
    const FlowfieldSolution reference = referenceField();
    FlowfieldDiagnosticsInputs in;
    in.solution = &reference;
    in.mesh = &f.mesh;
    in.result = &f.result;
    in.eulerViewShown = true;
    // No flags are passed here, unlike in the two benchmarks above, and the gradient and vorticity
    // lists are left unset.
    for (auto _ : state)
        benchmark::DoNotOptimize(flowfieldDiagnosticsContent(in));
}
BENCHMARK(BM_FlowfieldDiagnosticsContent132k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace thlm
