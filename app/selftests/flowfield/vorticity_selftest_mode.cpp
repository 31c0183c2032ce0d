// --flowfield-vorticity-selftest: the vorticity magnitude on analytic velocity fields, on degenerate
// inputs and on a real Euler solution.
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_solver.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Checks the vorticity magnitude routine against flows whose answer is known by hand, then against
// an Euler solution. A small rectangular grid is built in memory and each cell is given a linear
// velocity, so the expected |omega| is one constant over the whole grid. The same seeding, with a
// flag or a few densities spoiled afterwards, shows that cells without usable data come out as NaN
// instead of zero. Each outcome goes through one shared flag, which decides the RESULT line and
// the exit code.
constexpr double kGamma = 1.4;
constexpr double kGas = 287.0;
constexpr double kPressure = 101325.0;

// 24 × nr cells over x in [0, 0.24] m and r in [0.05, 0.05 + 0.01·nr] m, laid out as the generator
// lays out a single block.
FlowfieldMesh verificationGrid(int nr, bool structured)
{
    const int nx = 24;
    FlowfieldMesh m;
    m.valid = true;
    m.description = QStringLiteral("vorticity verification grid");
    m.axialCells = nx;
    m.radialCells = nr;
    m.axialNodes = nx + 1;
    m.radialNodes = nr + 1;
    m.singleBlock = structured;
    // Nodes are numbered with the radial index fastest, matching the push order below; with nr =
    // 8, node(2, 3) is 2 * 9 + 3 = 21.
    auto node = [&](int i, int j) { return i * (nr + 1) + j; };
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nr; ++j)
            m.nodes.push_back({0.01 * i, 0.05 + 0.01 * j, i, j});
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nr; ++j) {
            FlowfieldMeshCell c;
            // Corners run counter-clockwise in the (x, r) plane. Cells are pushed radial index
            // fastest as well, so cell (i, j) sits at i * nr + j, which the edge owners and the
            // neighbour checks below rely on.
            c.nodes = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
            c.i = i;
            c.j = j;
            // Both spacings are 0.01 m, so the area is 0.01 * 0.01; a change to either spacing
            // must be carried here and into the centroids.
            c.area = 1e-4;
            c.x = 0.01 * (i + 0.5);
            c.r = 0.05 + 0.01 * (j + 0.5);
            m.cells.push_back(c);
        }
    for (int j = 0; j < nr; ++j) {
        // Each edge runs so that its cell lies on the left, the same sense as the cell corners,
        // and the last entry is the index of that owning cell.
        m.boundaryEdges.push_back({node(0, j + 1), node(0, j), FlowfieldBoundaryLabel::Inlet, j});
        m.boundaryEdges.push_back({node(nx, j), node(nx, j + 1), FlowfieldBoundaryLabel::Outlet, (nx - 1) * nr + j});
    }
    for (int i = 0; i < nx; ++i) {
        m.boundaryEdges.push_back({node(i, 0), node(i + 1, 0), FlowfieldBoundaryLabel::Axis, i * nr});
        m.boundaryEdges.push_back({node(i + 1, nr), node(i, nr), FlowfieldBoundaryLabel::Wall, i * nr + nr - 1});
    }
    m.cellCount = nx * nr;
    return m;
}

// A valid result holding the analytic velocity (ux, ur) at every centroid.
EulerSolverResult seedVorticityField(const FlowfieldMesh& mesh, double dUxDr, double dUrDx)
{
    EulerSolverResult r;
    r.valid = true;
    r.gamma = kGamma;
    r.gasConstantJKgK = kGas;
    // States are pushed in cell order, so index c means the same cell in mesh and result. The
    // velocity is linear, which makes the exact vorticity dUrDx - dUxDr in every cell; with dUxDr
    // = 130, a centroid at r = 0.055 gets ux = 50 + 7.15 = 57.15.
    for (const FlowfieldMeshCell& c : mesh.cells)
        r.cellStates.push_back(primitiveToConserved({1.2, 50.0 + dUxDr * c.r, dUrDx * c.x, kPressure}, kGamma));
    r.cellCount = static_cast<int>(r.cellStates.size());
    return r;
}

bool everyWithin(const std::vector<double>& v, double target, double tolerance)
{
    // The empty test matters because all_of is true for an empty range. A NaN entry fails too,
    // since its comparison with the tolerance is false.
    return !v.empty() && std::all_of(v.begin(), v.end(), [&](double x) { return std::fabs(x - target) <= tolerance; });
}

bool allNaN(const std::vector<double>& v)
{
    return !v.empty() && std::all_of(v.begin(), v.end(), [](double x) { return std::isnan(x); });
}

}  // namespace

int runFlowfieldVorticitySelftestMode(const CliContext&)
{
    bool ok = true;
    // Nothing else in this function writes ok, so the final RESULT line rests on reportCheck being
    // called through here.
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-vorticity-selftest] (analytic |omega| from solved velocity)\n"));
    const FlowfieldMesh grid = verificationGrid(8, true);
    check("hand-built grid is valid + structured", grid.valid && grid.singleBlock && grid.axialNodes == 25);
    check("uniform flow: |omega| ~ 0 everywhere", everyWithin(eulerVorticityMagnitude(grid, seedVorticityField(grid, 0.0, 0.0)), 0.0, 1e-6));
    // The tolerance is one part in ten thousand of the expected value, here and in the two shear
    // checks that follow.
    check("radial shear ux=S*r: |omega| ~ S on all cells",
          everyWithin(eulerVorticityMagnitude(grid, seedVorticityField(grid, 130.0, 0.0)), 130.0, 0.013));
    check("axial shear ur=T*x: |omega| ~ |T| on all cells",
          everyWithin(eulerVorticityMagnitude(grid, seedVorticityField(grid, 0.0, 90.0)), 90.0, 0.009));
    // The two slopes have opposite signs so that their contributions add: |-45 - 70| = 115. A sign
    // slip in the curl would give 25 and fail.
    check("combined shear: |omega| ~ S+T on all cells",
          everyWithin(eulerVorticityMagnitude(grid, seedVorticityField(grid, 70.0, -45.0)), 115.0, 0.0115));
    // The cell states stay good and only the flag changes, so the NaNs must come from the routine
    // honouring valid.
    EulerSolverResult invalid = seedVorticityField(grid, 130.0, 0.0);
    invalid.valid = false;
    check("invalid result -> all-NaN (never fabricated)", allNaN(eulerVorticityMagnitude(grid, invalid)));
    // With one cell across the radius there is no radial neighbour to difference against, so the
    // shear cannot be found and a zero would be misleading.
    const FlowfieldMesh thin = verificationGrid(1, true);
    check("degenerate 1-radial-cell mesh -> all-NaN (no fabricated 0)",
          allNaN(eulerVorticityMagnitude(thin, seedVorticityField(thin, 130.0, 0.0))));
    // Same geometry and cells as before; only singleBlock differs.
    const FlowfieldMesh unstructured = verificationGrid(8, false);
    const std::vector<double> gg = eulerVorticityMagnitude(unstructured, seedVorticityField(unstructured, 130.0, 0.0));
    // No cell may be NaN, but the value is compared only away from the outer ring, i from 1 to 22
    // and j from 1 to 6. The allowance of 2.2 in 130 is about 1.7 percent, far wider than for the
    // structured grid.
    bool interior = gg.size() == unstructured.cells.size();
    for (size_t c = 0; interior && c < gg.size(); ++c) {
        const FlowfieldMeshCell& cell = unstructured.cells[c];
        if (std::isnan(gg[c]))
            interior = false;
        else if (cell.i > 0 && cell.i < 23 && cell.j > 0 && cell.j < 7)
            interior = std::fabs(gg[c] - 130.0) <= 2.2;
    }
    check("Green-Gauss (unstructured) radial shear: interior |omega| ~ S, no NaN", interior);

    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 60, 16));
    const EulerSolverResult r = unlessOutOfMemory(
        solveEuler(mesh, study.reference, flowfieldStudyEulerSettings(study, 4000)));
    const std::vector<double> w = eulerVorticityMagnitude(mesh, r);
    check("real Euler solve: vorticity sized to mesh + result valid", w.size() == mesh.cells.size() && r.valid);
    const auto finite = std::count_if(w.begin(), w.end(), [](double x) { return std::isfinite(x); });
    // Doubling the count avoids integer division and demands strictly more than half: of 192
    // cells, 96 finite would fail and 97 pass. An empty vector fails as well.
    check("real Euler solve: vorticity mostly finite (>half the cells)", 2 * finite > static_cast<long>(w.size()));
    // NaN compares false with zero, so unresolved cells do not trip this check; their number is
    // bounded by the one before.
    check("real Euler solve: |omega| is a non-negative magnitude (no negatives)",
          std::none_of(w.begin(), w.end(), [](double x) { return x < 0.0; }));
    check("real Euler solve: genuine shear -> nonzero vorticity somewhere",
          std::any_of(w.begin(), w.end(), [](double x) { return x > 0.0; }));
    // Cell (5, 3) physical, its four neighbours not.
    EulerSolverResult isolated = seedVorticityField(grid, 130.0, 0.0);
    const int nr = grid.radialCells;
    // With nr = 8 the centre is cell 43, its axial neighbours are 35 and 51 and its radial ones 42
    // and 44. A negative density makes those four states nonphysical.
    const int centre = 5 * nr + 3;
    for (int n : {centre - nr, centre + nr, centre - 1, centre + 1})
        isolated.cellStates[static_cast<size_t>(n)].rho = -1.0;
    check("isolated physical cell amid nonphysical neighbours -> NaN (not fabricated)",
          std::isnan(eulerVorticityMagnitude(grid, isolated)[static_cast<size_t>(centre)]));
    // Seeded afresh so the spoiled neighbours above do not carry over. Now only cell 43 is bad,
    // and its neighbours 35 and 44 must still find a finite value.
    EulerSolverResult mixed = seedVorticityField(grid, 130.0, 0.0);
    mixed.cellStates[static_cast<size_t>(centre)].rho = -1.0;
    const std::vector<double> mv = eulerVorticityMagnitude(grid, mixed);
    check("mixed validity: bad cell is NaN, physical neighbours not poisoned",
          std::isnan(mv[static_cast<size_t>(centre)]) && std::isfinite(mv[static_cast<size_t>(centre - nr)])
              && std::isfinite(mv[static_cast<size_t>(centre + 1)]));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    // A failed check exits with 2 here, whereas the VTK self-test uses 1 for that.
    return ok ? 0 : 2;
}

}  // namespace thlm
