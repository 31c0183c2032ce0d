// The exports' hot paths on large fields: the cell-field table built and written, the legacy VTK
// field file, and the whole evidence folder.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "pages/flowfield_exports/flowfield_evidence_folder.h"
#include "pages/flowfield_exports/flowfield_field_csv.h"

#include "flowfield/euler/euler_state.h"
#include "flowfield/euler/euler_vtk_export.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace thlm {
namespace {

struct Field {
    FlowfieldMesh mesh;
    EulerSolverResult result;
};

// Builds the mesh first and then derives one state per cell from that cell's own centre, so the
// numbers vary across the field and the result always matches the mesh it was made for.
Field makeField(int nx, int nr)
{
    Field f;
    f.mesh = test::rectangleMesh(nx, nr, 0.0, 2.0, 0.0, 0.5);
    EulerSolverResult& r = f.result;
    r.valid = r.marched = r.converged = true;
    r.gamma = 1.22965;
    r.gasConstantJKgK = 350.0;
    r.resultState = QStringLiteral("Converged");
    r.cellStates.reserve(f.mesh.cells.size());
    // States are pushed in mesh order, so cellStates[k] belongs to cells[k]. The last primitive,
    // 2e5 - 5e4 x, is 1e5 at x = 2 and would reach zero at x = 4, so a longer mesh needs a
    // different slope.
    for (const FlowfieldMeshCell& c : f.mesh.cells)
        r.cellStates.push_back(primitiveToConserved({0.5 + c.x, 1000.0 + 500.0 * c.x, 30.0 * c.r, 2e5 - 5e4 * c.x}, r.gamma));
    r.cellCount = static_cast<int>(r.cellStates.size());
    r.exitPlaneIntegrals.available = r.exitPlaneIntegrals.isNozzleExit = true;
    r.exitPlaneIntegrals.areaM2 = 0.46903;
    r.exitPlaneIntegrals.vacuumThrustN = 16000.0;
    return f;
}

const Field& million()
{
    // Holds 2000 x 500 = 1,000,000 cells, built on the first call and then shared by the CSV and
    // VTK benchmarks. Both fetch it before their loops, so the build is not timed.
    static const Field f = makeField(2000, 500);
    return f;
}

void BM_CellFieldCsvMillionCells(benchmark::State& state)
{
    const Field& f = million();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.csv"));
    for (auto _ : state) {
        const FlowfieldFieldCsvOutcome out = writeFlowfieldFieldCsv(path, true, f.mesh, f.result, false, {}, false);
        if (!out.ok || !out.eulerVariant)
            state.SkipWithError(out.statusText.toStdString().c_str());
    }
    // Counts cells rather than files, so the reported rate is cells per second: two passes over a
    // million cells make 2,000,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.mesh.cells.size()));
}
// The pass count is fixed at two instead of being chosen by the library, and wall-clock time is
// used so that waiting on the disk counts as well.
BENCHMARK(BM_CellFieldCsvMillionCells)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_VtkMillionCells(benchmark::State& state)
{
    const Field& f = million();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.vtk"));
    for (auto _ : state)
        benchmark::DoNotOptimize(exportFlowfieldVtk(f.mesh, f.result, path, {}).ok);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.mesh.cells.size()));
}
BENCHMARK(BM_VtkMillionCells)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_EvidenceFolder132kCells(benchmark::State& state)
{
    // 528 x 250 = 132,000 cells. Being static, the field survives repeated calls of this function.
    static const Field f = makeField(528, 250);
    FlowfieldEvidenceInputs inputs;
    inputs.mesh = f.mesh;
    inputs.result = f.result;
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(writeFlowfieldEvidenceFolder(dir.path(), inputs).written);
}
BENCHMARK(BM_EvidenceFolder132kCells)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace thlm
