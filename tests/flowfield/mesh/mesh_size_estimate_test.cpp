// The size estimate against the meshes actually generated, over a grid of settings.
#include "flowfield/mesh/mesh_size_estimate.h"

#include "flowfield/mesh/flowfield_mesh.h"
#include "tests/flowfield/mesh/flowfield_test_cases.h"
#include "tests/flowfield/mesh/mesh_invariants.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Builds a real mesh for each combination and compares its counts with the estimate, which sees
// only the settings. Small and odd cell numbers are included because that is where rounding in a
// band or a split would show.
TEST(MeshSizeEstimate, EqualsTheGeneratedCountsOverASettingsGrid)
{
    const NozzleContourSpec contour = test::referenceContour();
    const EngineProfile profile = test::referenceProfile();
    // Counts the combinations that reached the comparison: 3 axial x 4 radial x 3 plume x 2
    // spacing values = 72.
    int meshes = 0;
    for (const int axial : {1, 17, 64})
        for (const int radial : {1, 6, 7, 21})
            for (const int plume : {0, 1, 2})
                for (const double spacing : {0.0, 2.2}) {
                    FlowfieldMeshSettings s;
                    s.axialCells = axial;
                    s.radialCells = radial;
                    // Plume value 0 is the nozzle alone, 1 adds the plume, and 2 also extends the
                    // domain upstream.
                    s.includePlume = plume > 0;
                    // Set even when the plume is off, so the estimate has to leave these cells out
                    // just as the mesh does.
                    s.plumeAxialCells = 9;
                    s.shockCellSpacingEstimateExitDiam = spacing;
                    s.minCellsPerShockCellSpacing = 12;
                    if (plume == 2) {
                        s.upstreamBoundaryOffsetExitDiam = 0.7;
                        s.allowUpstreamBoundaryExtension = true;
                    }
                    const FlowfieldMesh mesh = generateAxisymmetricMesh(contour, profile, s);
                    ASSERT_TRUE(mesh.valid) << mesh.statusText.toStdString();
                    EXPECT_TRUE(test::estimateMatches(mesh, s)) << axial << "x" << radial << " plume " << plume;
                    ++meshes;
                }
    EXPECT_EQ(meshes, 72);
}

// Works on settings alone, so it can ask for a mesh of 1e8 cells without allocating one.
TEST(MeshSizeEstimate, CountsWithoutBuilding)
{
    FlowfieldMeshSettings large;
    large.axialCells = 800;
    large.radialCells = 200;
    EXPECT_EQ(estimateAxisymmetricMeshSize(large).cellCount, 160000);
    FlowfieldMeshSettings huge;
    huge.axialCells = 20000;
    huge.radialCells = 5000;
    const AxisymmetricMeshSizeEstimate e = estimateAxisymmetricMeshSize(huge);
    EXPECT_EQ(e.cellCount, 100000000);
    // A structured block has one node more than cells in each direction, hence 20001 x 5001.
    EXPECT_EQ(e.nodeCount, 20001LL * 5001LL);
    // The node, cell and edge records alone of a 1e8-cell mesh take several gigabytes.
    EXPECT_GT(estimateAxisymmetricMeshBytes(e), 5ull << 30);

    FlowfieldMeshSettings external;
    external.radialCells = 52;
    external.includePlume = true;
    external.plumeAxialCells = 140;
    external.upstreamBoundaryOffsetExitDiam = 1.5;
    external.allowUpstreamBoundaryExtension = true;
    const AxisymmetricMeshSizeEstimate m = estimateAxisymmetricMeshSize(external);
    EXPECT_EQ(m.axialCells, 120 + 140 + 18);
    EXPECT_EQ(m.radialCells, 52 + 39);
    // The domain is not a full rectangle. The 18 upstream columns hold only the 39 outer rows (702
    // cells), the 120 nozzle columns only the 52 inner rows (6240), and the 140 plume columns all
    // 91 rows (12740), which makes 19682 cells.
    EXPECT_EQ(m.cellCount, 18 * 39 + 120 * 52 + 140 * 91);
}

TEST(MeshSizeEstimate, MeshesLargerThanMemoryAreRefusedWithTheirSize)
{
    FlowfieldMeshSettings huge;
    huge.axialCells = 20000;
    huge.radialCells = 5000;
    // 1ull << 30 bytes appear as 1024 MB in the message, so a megabyte here is 2^20 bytes.
    const QString refusal = axisymmetricMeshMemoryRefusal(huge, 1ull << 30);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("A mesh of 100000000 cells needs about "))) << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith(QStringLiteral(" MB, more than the 1024 MB of physical memory; mesh generation is blocked.")));
    // A memory size of zero gives nothing to compare with, so it must not block the mesh.
    EXPECT_TRUE(axisymmetricMeshMemoryRefusal(huge, 0).isEmpty());  // memory unknown
    EXPECT_TRUE(axisymmetricMeshMemoryRefusal(FlowfieldMeshSettings(), 1ull << 30).isEmpty());
    // The default mesh takes well under a megabyte per thousand cells.
    EXPECT_LT(estimateAxisymmetricMeshBytes(estimateAxisymmetricMeshSize({})), 3840ull * 200);
}

}  // namespace
}  // namespace thlm
