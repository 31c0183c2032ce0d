// The wall and outlet-plane tables: which cells, in which order, with the state of each.
#include "tests/pages/flowfield_exports/export_test_results.h"

#include "pages/flowfield_exports/flowfield_profile_csv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Gives each cell a state that can be traced back to its indices: velocity and pressure change
// with the column i, density and radial velocity with the row j. In column 3 the axial velocity is
// 600 and the pressure 7e4.
EulerPrimitiveState stateOf(const FlowfieldMeshCell& c)
{
    return {1.0 + 0.1 * c.j, 300.0 + 100.0 * c.i, 5.0 * c.j, 1e5 - 1e4 * c.i};
}

TEST(FlowfieldProfileCsv, WallRowsRunDownstreamAlongTheOuterRowOnce)
{
    FlowfieldMesh mesh = test::rectangleMesh(4, 3, 0.0, 2.0, 0.0, 0.3);
    const EulerSolverResult r = test::resultOver(mesh, stateOf);
    // The most downstream wall cell owns a second wall edge (a corner), and two edges name no cell.
    std::reverse(mesh.boundaryEdges.begin(), mesh.boundaryEdges.end());
    // Cells are numbered i * nr + j, so 3 * 3 + 2 = 11 is the top cell of the last column, which
    // already has a wall edge. The mesh has 12 cells, which puts 99 out of range.
    mesh.boundaryEdges.push_back({0, 1, FlowfieldBoundaryLabel::Wall, 3 * 3 + 2});
    mesh.boundaryEdges.push_back({0, 1, FlowfieldBoundaryLabel::Wall, -1});
    mesh.boundaryEdges.push_back({0, 1, FlowfieldBoundaryLabel::Wall, 99});
    const QList<QStringList> rows = flowfieldWallProfileRows(mesh, r, true);
    // One row per column: the reversed order, the repeated cell and the two edges without a cell
    // must not change the count.
    ASSERT_EQ(rows.size(), 4);
    // The domain starts at x = 0, so -1 lies below the first cell centre and the strict comparison
    // also holds for the first row.
    double lastX = -1.0;
    for (int k = 0; k < rows.size(); ++k) {
        const QStringList& row = rows[k];
        ASSERT_EQ(row.size(), flowfieldWallProfileHeaders().size());
        EXPECT_EQ(row[0], QStringLiteral("2D Euler flowfield — nozzle wall"));
        EXPECT_EQ(row[1].toInt(), k);
        EXPECT_GT(row[2].toDouble(), lastX);
        lastX = row[2].toDouble();
        EXPECT_NEAR(row[3].toDouble(), mesh.cells[2].r, 1e-9);  // r of the cells with j = nr − 1
        // The Mach number is worked out again from the row's own pressure, density and velocity
        // columns, with a = sqrt(gamma * p / rho). This ties the columns to one another and not
        // just to the input state.
        const double a = std::sqrt(test::kGamma * row[5].toDouble() / row[7].toDouble());
        EXPECT_NEAR(row[4].toDouble(), std::hypot(row[9].toDouble(), row[10].toDouble()) / a, 1e-6);
        EXPECT_EQ(row[12], QStringLiteral("true"));
    }
}

TEST(FlowfieldProfileCsv, ExitRowsShareXAndRunOutwardFromTheAxis)
{
    const FlowfieldMesh mesh = test::rectangleMesh(4, 3, 0.0, 2.0, 0.0, 0.3);
    EulerSolverResult r = test::resultOver(mesh, stateOf);
    r.sourceModel = QStringLiteral("Axisymmetric Euler");
    const QList<QStringList> rows = flowfieldExitProfileRows(mesh, r, false);
    ASSERT_EQ(rows.size(), 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(rows[j][0], QStringLiteral("Axisymmetric Euler — domain outlet plane"));
        EXPECT_EQ(rows[j][1].toInt(), j);
        // The x cells are compared as text, so they must be printed identically and not merely be
        // close.
        EXPECT_EQ(rows[j][2], rows[0][2]);
        // Three cells over a height of 0.3 are 0.1 tall each, which puts their centres at 0.05,
        // 0.15 and 0.25.
        EXPECT_NEAR(rows[j][3].toDouble(), 0.05 + 0.1 * j, 1e-9);
        EXPECT_NEAR(rows[j][9].toDouble(), 600.0, 1e-9);  // the last column, i = 3
    }
}

TEST(FlowfieldProfileCsv, IneligiblePairsGiveNoRows)
{
    const FlowfieldMesh mesh = test::rectangleMesh(4, 3, 0.0, 2.0, 0.0, 0.3);
    const EulerSolverResult good = test::resultOver(mesh, stateOf);
    FlowfieldMesh plume = mesh;
    plume.singleBlock = false;
    EulerSolverResult unmarched = good;
    unmarched.marched = false;
    EulerSolverResult shortStates = good;
    // Eleven states for twelve cells: the size mismatch must be noticed before a cell index is
    // used to look up a state.
    shortStates.cellStates.pop_back();
    const struct {
        const FlowfieldMesh* mesh;
        const EulerSolverResult* result;
    } cases[] = {{&plume, &good}, {&mesh, &unmarched}, {&mesh, &shortStates}};
    // Each case spoils one condition and keeps the other half of the pair good, so an empty table
    // can be put down to that condition.
    for (const auto& c : cases) {
        EXPECT_TRUE(flowfieldWallProfileRows(*c.mesh, *c.result, false).isEmpty());
        EXPECT_TRUE(flowfieldExitProfileRows(*c.mesh, *c.result, false).isEmpty());
    }
}

TEST(FlowfieldProfileCsv, OneRadialRowGivesOneExitRowAndEveryColumnOnTheWall)
{
    // With a single radial row the same cells lie on the axis side and on the wall side, so the
    // outlet has one row while the wall still has one for each of the three columns.
    const FlowfieldMesh mesh = test::rectangleMesh(3, 1, 0.0, 1.0, 0.0, 0.1);
    const EulerSolverResult r = test::resultOver(mesh, stateOf);
    EXPECT_EQ(flowfieldExitProfileRows(mesh, r, false).size(), 1);
    EXPECT_EQ(flowfieldWallProfileRows(mesh, r, false).size(), 3);
}

}  // namespace
}  // namespace thlm
