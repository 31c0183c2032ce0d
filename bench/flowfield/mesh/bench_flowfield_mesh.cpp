// Mesh generation, wall distances, the size estimate and the adequacy check on the reference
// engine's contour.
#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/mesh/plume_domain_adequacy.h"
#include "flowfield/mesh/plume_domain_presets.h"
#include "flowfield/mesh/wall_distance.h"
#include "project/project_data.h"

#include <benchmark/benchmark.h>

namespace {

// Holds only what mesh generation needs; the project and the engine result are dropped once these
// two are built.
struct Case {
    thlm::NozzleContourSpec contour;
    thlm::EngineProfile profile;
};

// Solves the default project once and keeps the outcome for every later caller, so all meshes here
// share one contour and one profile.
const Case& referenceCase()
{
    static const Case c = [] {
        const thlm::ProjectData project;
        const thlm::EngineSolveResult result = thlm::Solver().solve(project, nullptr);
        // Aggregate initialisation follows the declaration order of Case, so reordering its
        // members means reordering these two expressions.
        return Case{thlm::nozzleContourSpec(project, result), thlm::buildEngineProfile(project, result)};
    }();
    return c;
}

thlm::FlowfieldMeshSettings presetSettings(thlm::FlowfieldPlumeDomainPreset preset)
{
    // The two numeric arguments are the same for every preset, so the mesh benchmarks that use
    // presets differ only in the preset itself.
    return thlm::flowfieldPlumeDomainPresetConfig(preset, 3.0, 1.0).settings;
}

void meshBenchmark(benchmark::State& state, const thlm::FlowfieldMeshSettings& settings)
{
    // Fetched before the loop so that the first call's engine solve is not timed as mesh
    // generation.
    const Case& c = referenceCase();
    for (auto _ : state) {
        // The mesh lives inside the loop body, so each timed pass covers both building it and
        // freeing its memory.
        thlm::FlowfieldMesh mesh = thlm::generateAxisymmetricMesh(c.contour, c.profile, settings);
        // Passing the cell pointer to the benchmark library keeps the optimiser from treating the
        // mesh as unused.
        benchmark::DoNotOptimize(mesh.cells.data());
        if (!mesh.valid)
            state.SkipWithError("mesh invalid");
        // Set here because the mesh is gone after the loop. It is assigned, not summed, so repeats
        // leave the size of a single mesh.
        state.counters["cells"] = static_cast<double>(mesh.cells.size());
    }
}

void BM_MeshDefault(benchmark::State& state)
{
    // Default-constructed settings, with no plume preset applied.
    meshBenchmark(state, thlm::FlowfieldMeshSettings());
}
BENCHMARK(BM_MeshDefault)->Unit(benchmark::kMillisecond);

void BM_MeshFineMeshPlume(benchmark::State& state)
{
    meshBenchmark(state, presetSettings(thlm::FlowfieldPlumeDomainPreset::FineMeshPlume));
}
BENCHMARK(BM_MeshFineMeshPlume)->Unit(benchmark::kMillisecond);

void BM_MeshExtremePlume(benchmark::State& state)
{
    meshBenchmark(state, presetSettings(thlm::FlowfieldPlumeDomainPreset::ExtremePlumeDetail));
}
BENCHMARK(BM_MeshExtremePlume)->Unit(benchmark::kMillisecond);

void BM_MeshShearLayerMultiblock(benchmark::State& state)
{
    meshBenchmark(state, presetSettings(thlm::FlowfieldPlumeDomainPreset::ShearLayerPlume));
}
BENCHMARK(BM_MeshShearLayerMultiblock)->Unit(benchmark::kMillisecond);

// One mesh shared by the indexed and the exhaustive wall-distance benchmarks, so their times
// compare the two searches on identical input. Both fetch it before timing starts.
const thlm::FlowfieldMesh& extremeMesh()
{
    static const thlm::FlowfieldMesh mesh = thlm::generateAxisymmetricMesh(
        referenceCase().contour, referenceCase().profile, presetSettings(thlm::FlowfieldPlumeDomainPreset::ExtremePlumeDetail));
    return mesh;
}

void BM_WallDistanceExtremePlume(benchmark::State& state)
{
    const thlm::FlowfieldMesh& mesh = extremeMesh();
    for (auto _ : state) {
        thlm::WallDistanceField field = thlm::computeWallDistances(mesh);
        benchmark::DoNotOptimize(field.distances.data());
    }
}
BENCHMARK(BM_WallDistanceExtremePlume)->Unit(benchmark::kMillisecond);

// The search without the index, for scale: about 5e8 segment tests.
void BM_WallDistanceExtremePlumeExhaustive(benchmark::State& state)
{
    const thlm::FlowfieldMesh& mesh = extremeMesh();
    for (auto _ : state) {
        thlm::WallDistanceField field = thlm::computeWallDistancesExhaustive(mesh);
        benchmark::DoNotOptimize(field.distances.data());
    }
}
// A single pass is long enough to time by itself, so the library is told not to repeat it.
BENCHMARK(BM_WallDistanceExtremePlumeExhaustive)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SizeEstimate(benchmark::State& state)
{
    // The estimate works from the settings alone, so no contour, profile or mesh is prepared. The
    // preset lookup stays outside the loop to keep it out of the time.
    const thlm::FlowfieldMeshSettings settings = presetSettings(thlm::FlowfieldPlumeDomainPreset::ShearLayerPlume);
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::estimateAxisymmetricMeshSize(settings));
}
BENCHMARK(BM_SizeEstimate);

void BM_Adequacy(benchmark::State& state)
{
    const thlm::FlowfieldMeshSettings settings = presetSettings(thlm::FlowfieldPlumeDomainPreset::StandardPlume);
    for (auto _ : state) {
        // The inputs are constants, so each pass assesses the same case; like the size estimate,
        // it takes settings and no mesh.
        thlm::FlowfieldPlumeDomainAdequacy a = thlm::assessFlowfieldPlumeDomainAdequacy(settings, 3.0, 2e5, 101325.0, 0.5);
        benchmark::DoNotOptimize(a.readiness);
    }
}
BENCHMARK(BM_Adequacy);

}  // namespace
