#include "aero3d/pitch_plane_slice.h"
#include "aero3d/sweep.h"

#include "aero3d_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

constexpr double kPi = 3.14159265358979323846;

const Mesh& sweepMesh()
{
    static const Mesh mesh = [] {
        MeshSettings s = leastSettings();
        s.sting = true;
        return buildMesh(coneCylinder(10.0 * kPi / 180.0, 0.3, 0.5), {}, s);
    }();
    return mesh;
}

FlowSettings shortSolves()
{
    FlowSettings s;
    s.maxIterations = 101;
    s.threads = 1;
    s.initialState.assign(sweepMesh().cells.size(), CellState{1.0, 1.0, 0.0, 0.0, 1.0e5});
    return s;
}

}  // namespace

TEST(Aero3dSweep, OrderCountsAndDamping)
{
    std::vector<std::pair<int, int>> seen;
    const SweepProgress progress = [&](int solution, int solutions, int, double) {
        if (seen.empty() || seen.back().first != solution)
            seen.emplace_back(solution, solutions);
        return true;
    };
    const SweepResult r = solveSweep(sweepMesh(), shortSolves(), {1.5, 2.0}, {0.0, 2.0, 4.0}, progress, 0.002);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(r.points.size(), 6u);
    const double expected[6][2] = {{1.5, 0}, {1.5, 2}, {1.5, 4}, {2.0, 0}, {2.0, 2}, {2.0, 4}};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(r.points[n].mach, expected[n][0]);
        EXPECT_EQ(r.points[n].alphaDeg, expected[n][1]);
    }
    ASSERT_EQ(seen.size(), 8u);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(seen[n], std::make_pair(n, 8));
    ASSERT_EQ(r.cnq.size(), 2u);
    EXPECT_EQ(r.cmq.size(), 2u);
    EXPECT_EQ(r.dampingConverged.size(), 2u);
    EXPECT_TRUE(r.message.endsWith(QStringLiteral(" s."))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral(" of 8 solutions converged, ")));
    // Every solve starts from the free stream, whatever start the settings carry: the normal force
    // grows with the angle and vanishes at 0.
    EXPECT_LT(std::abs(r.points[0].cn), 1e-6);
    EXPECT_GT(r.points[1].cn, 0.0);
    EXPECT_GT(r.points[2].cn, r.points[1].cn);
    // Pitch damping resists the turn: nose-up pitching gives a nose-down moment.
    EXPECT_LT(r.cmq[0], 0.0);

    const SweepResult plain = solveSweep(sweepMesh(), shortSolves(), {1.5, 2.0}, {0.0, 2.0, 4.0}, {}, 0.0);
    ASSERT_TRUE(plain.ok);
    EXPECT_TRUE(plain.cnq.empty());
    EXPECT_TRUE(plain.message.contains(QStringLiteral(" of 6 solutions converged, ")));
}

TEST(Aero3dSweep, RefusalsStopsAndFailures)
{
    const SweepResult empty = solveSweep(sweepMesh(), shortSolves(), {2.0}, {}, {}, 0.002);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.message, QStringLiteral("No Mach numbers or angles to solve."));

    const SweepProgress stopAtFive = [](int solution, int, int, double) { return solution < 5; };
    const SweepResult stopped = solveSweep(sweepMesh(), shortSolves(), {1.5, 2.0}, {0.0, 2.0, 4.0}, stopAtFive, 0.002);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.message, QStringLiteral("Stopped after 5 of 8 solutions."));
    EXPECT_EQ(stopped.points.size(), 5u);

    // 40 degrees is refused by the solver: the sweep ends at that pair.
    const SweepResult failed = solveSweep(sweepMesh(), shortSolves(), {2.0, 3.0}, {2.0, 40.0, 4.0}, {}, 0.002);
    EXPECT_FALSE(failed.ok);
    ASSERT_EQ(failed.points.size(), 2u);
    EXPECT_FALSE(failed.points[1].ok);
    EXPECT_TRUE(failed.cmq.empty());
    EXPECT_EQ(failed.message, QStringLiteral("Mach 2, 40 degrees: Mach number, pressure and temperature must be above "
                                             "0, and the angle of attack within 28 degrees."));
}

TEST(Aero3dSlice, CountsGeometryAndStates)
{
    const MeshCounts counts = meshCountsFor(MeshSettings{});
    ASSERT_EQ(counts.cells, 854400);
    // The default mesh's slice: (N_r + 1)(N_x + 1) + N_c(N_b + 1) nodes, N_x·N_r + N_c·N_b cells.
    EXPECT_EQ(71 * 241 + 20 * 51, 18131);
    EXPECT_EQ(240 * 70 + 20 * 50, 17800);

    for (bool sting : {false, true}) {
        SCOPED_TRACE(sting);
        MeshSettings s = leastSettings();
        s.sting = sting;
        const Mesh mesh = buildMesh(coneCylinder(0.2, 0.3, 0.7), {}, s);
        ASSERT_TRUE(mesh.ok);
        FlowResult r;
        EXPECT_FALSE(pitchPlaneSlice(mesh, r).ok);  // a result without cells
        r.cellStates.assign(mesh.cells.size(), CellState{1.2, 300.0, 50.0, 0.0, 1e5});
        const PitchPlaneSlice slice = pitchPlaneSlice(mesh, r);
        ASSERT_TRUE(slice.ok);
        const int nc = sting ? 0 : 4;
        EXPECT_EQ(slice.mesh.nodes.size(), static_cast<size_t>(13 * 25 + nc * 5));
        EXPECT_EQ(slice.mesh.cells.size(), static_cast<size_t>(24 * 12 + nc * 4));
        EXPECT_EQ(slice.topStates.size(), slice.mesh.cells.size());
        EXPECT_EQ(slice.mesh.radialCells, 12 + nc);
        EXPECT_TRUE(slice.mesh.valid);
        for (const FlowfieldMeshCell& c : slice.mesh.cells)
            ASSERT_GT(c.area, 0.0);
        // A flow along +y moves away from the axis on top and towards it below.
        for (size_t c = 0; c < slice.topStates.size(); ++c) {
            const double rc = slice.mesh.cells[c].r;
            if (rc < 1e-9)
                continue;
            ASSERT_GT(slice.topStates[c].rhoUr, 0.0);
            ASSERT_LT(slice.bottomStates[c].rhoUr, 0.0);
        }
        // Without cross flow the energy is p/(γ − 1) + ½ρu².
        r.cellStates.assign(mesh.cells.size(), CellState{1.2, 300.0, 0.0, 0.0, 1e5});
        const PitchPlaneSlice axial = pitchPlaneSlice(mesh, r);
        EXPECT_EQ(axial.topStates[0].rhoUr, 0.0);
        EXPECT_DOUBLE_EQ(axial.topStates[0].rhoE, 1e5 / 0.3999999999999999 + 0.5 * 1.2 * 300.0 * 300.0);
    }
}
