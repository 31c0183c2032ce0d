// The centreline table: the axis cell of each column and the annulus-weighted averages.
#include "tests/pages/flowfield_exports/export_test_results.h"

#include "pages/flowfield_exports/flowfield_centerline_csv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Annulus area grows with the difference of squared radii, 1² − 0² = 1 and 2² − 1² = 3, so the
// average is (1·2 + 3·1) / 4. A plain mean would give 1.5 and fail.
TEST(FlowfieldCenterlineCsv, AveragesWeighOuterCellsByTheirAnnulus)
{
    // Two cells from 0–1 and 1–2 m, Mach 2 and 1: weights 1 and 3 give 1.25.
    const FlowfieldMesh mesh = test::rectangleMesh(1, 2, 0.0, 1.0, 0.0, 2.0);
    const double p = 1e5;
    const double rho = 1.0;
    // Speed of sound, about 374.2 m/s here; scaling it by 2 or 1 sets each cell's Mach number
    // exactly.
    const double a = std::sqrt(test::kGamma * p / rho);
    const EulerSolverResult r = test::resultOver(mesh, [&](const FlowfieldMeshCell& c) {
        return EulerPrimitiveState{rho, (c.j == 0 ? 2.0 : 1.0) * a, 0.0, p};
    });
    const QList<QStringList> rows = flowfieldCenterlineRows2d(mesh, r, false);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_NEAR(rows[0][11].toDouble(), 1.25, 1e-9);
    EXPECT_NEAR(rows[0][4].toDouble(), 2.0, 1e-9);
    EXPECT_EQ(rows[0][3], QStringLiteral("0.5"));  // the centroid of the first cell off the axis
}

// Zero density and pressure make the whole first column unphysical. Its row must still be present,
// with "--" for the axis Mach number and empty averages, while the second column keeps its own
// average.
TEST(FlowfieldCenterlineCsv, AColumnWithNoPhysicalCellLeavesTheAveragesEmpty)
{
    const FlowfieldMesh mesh = test::rectangleMesh(2, 2, 0.0, 1.0, 0.0, 1.0);
    const EulerSolverResult r = test::resultOver(mesh, [](const FlowfieldMeshCell& c) {
        return c.i == 0 ? EulerPrimitiveState{0.0, 0.0, 0.0, 0.0} : EulerPrimitiveState{1.0, 10.0, 0.0, 1e5};
    });
    const QList<QStringList> rows = flowfieldCenterlineRows2d(mesh, r, true);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][4], QStringLiteral("--"));
    EXPECT_EQ(rows[0][11], QString());
    EXPECT_EQ(rows[0][13], QString());
    EXPECT_FALSE(rows[1][11].isEmpty());
    // Column 15 carries the `true` passed as the last argument.
    EXPECT_EQ(rows[1][15], QStringLiteral("true"));
}

// A one-dimensional station has no radial direction, so its radius is written as 0 but its radial
// velocity stays empty.
TEST(FlowfieldCenterlineCsv, Quasi1dRowsHaveZeroRadiusAndNoRadialVelocity)
{
    FlowfieldSolution q;
    FlowfieldStation s;
    s.xM = 0.2;
    s.mach = 1.0;
    s.velocityMS = 900.0;
    q.stations = {s};
    const QList<QStringList> rows = flowfieldCenterlineRowsQuasi1d(q, false);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][3], QStringLiteral("0"));
    EXPECT_EQ(rows[0][9], QStringLiteral("900"));
    EXPECT_EQ(rows[0][10], QString());
    EXPECT_EQ(rows[0][14], QStringLiteral("true"));
}

}  // namespace
}  // namespace thlm
