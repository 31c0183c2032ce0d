// One refresh of the flowfield status cards on a fully populated plume-and-nozzle result: the five
// card builders as the page calls them after a solve.
#include "pages/flowfield_status/flowfield_ambient_study_card.h"
#include "pages/flowfield_status/flowfield_guidance_card.h"
#include "pages/flowfield_status/flowfield_mesh_trust_card.h"
#include "pages/flowfield_status/flowfield_mission_control_card.h"
#include "pages/flowfield_status/flowfield_monitor_card.h"
#include "pages/flowfield_status/flowfield_status_cards.h"

#include "bench/pages/flowfield_status/status_bench_fixtures.h"

#include <benchmark/benchmark.h>

namespace thlm {
namespace {

using namespace bench;

// Makes the same five calls, with the same arguments, that open each pass of
// BM_FlowfieldStatusFullRefresh. The difference between the two times is therefore roughly the
// cost of the verification box, run strip, boundary summary and capability list.
void BM_FlowfieldStatusCardsRefresh(benchmark::State& state)
{
    const EulerSolverResult r = fullResult();
    const FlowfieldMesh mesh = meshRecord();
    const std::vector<MeshTrustLevel> captured = levels();
    // The monitor, guidance and ambient study builders take true, false, false as loose arguments;
    // change these flags and those arguments together to keep the inputs alike.
    const FlowfieldCardFlags flags{true, false, false};
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildFlowfieldMonitorHtml(r, true, false, false));
        benchmark::DoNotOptimize(flowfieldMissionControlCardHtml(r, mesh, flags, captured));
        benchmark::DoNotOptimize(buildFlowfieldGuidanceHtml(r, mesh, true, false, false));
        // The trust report is rebuilt from the captured levels on each pass, so its cost counts
        // towards the refresh.
        benchmark::DoNotOptimize(buildFlowfieldMeshTrustHtml(buildMeshTrustReport(captured)));
        benchmark::DoNotOptimize(buildFlowfieldAmbientStudyHtml(r, true, false, false));
    }
}
BENCHMARK(BM_FlowfieldStatusCardsRefresh)->Unit(benchmark::kMicrosecond);

// The monitor card alone, with the arguments used in the refresh above, so its share can be read
// off directly.
void BM_FlowfieldMonitorCard(benchmark::State& state)
{
    const EulerSolverResult r = fullResult();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildFlowfieldMonitorHtml(r, true, false, false));
}
BENCHMARK(BM_FlowfieldMonitorCard)->Unit(benchmark::kMicrosecond);

void BM_FlowfieldAmbientStudyCard(benchmark::State& state)
{
    const EulerSolverResult r = fullResult();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildFlowfieldAmbientStudyHtml(r, true, false, false));
}
BENCHMARK(BM_FlowfieldAmbientStudyCard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace thlm
