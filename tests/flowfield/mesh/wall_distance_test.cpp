// Wall distances: the indexed search against the exhaustive one, and the unavailable forms.
#include "flowfield/mesh/wall_distance.h"

#include "flowfield/mesh/plume_domain_presets.h"
#include "tests/flowfield/mesh/flowfield_test_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace thlm {
namespace {

// Builds meshes from one reference contour and profile and runs the wall-distance search on them.
// The main test holds computeWallDistances to the results of computeWallDistancesExhaustive on a
// default mesh, a plume mesh and a preset plume domain, so the index may save work but not change
// a result. The other tests cover how distances vary across the nozzle, the coarse-mesh notice,
// the two unavailable texts and a small hand-made mesh with bad wall edges.
FlowfieldMesh referenceMesh(const FlowfieldMeshSettings& settings)
{
    return generateAxisymmetricMesh(test::referenceContour(), test::referenceProfile(), settings);
}

// Comparing bytes is stricter than == for ordinary results: it tells 0.0 from -0.0, and it accepts
// two NaNs with the same bits. A last-digit difference from another order of arithmetic therefore
// shows up.
bool bitwiseEqual(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(WallDistance, IndexedSearchEqualsTheExhaustiveOneBitForBit)
{
    FlowfieldMeshSettings plume;
    plume.includePlume = true;
    plume.plumeAxialCells = 50;
    plume.radialCells = 40;
    const FlowfieldMeshSettings external =
        flowfieldPlumeDomainPresetConfig(FlowfieldPlumeDomainPreset::ShearLayerPlume, 3.0, 1.0).settings;
    for (const FlowfieldMeshSettings& settings : {FlowfieldMeshSettings(), plume, external}) {
        const FlowfieldMesh mesh = referenceMesh(settings);
        ASSERT_TRUE(mesh.valid);
        const WallDistanceField indexed = computeWallDistances(mesh);
        const WallDistanceField reference = computeWallDistancesExhaustive(mesh);
        ASSERT_TRUE(indexed.valid);
        ASSERT_EQ(indexed.distances.size(), mesh.cells.size());
        ASSERT_EQ(reference.distances.size(), mesh.cells.size());
        // Differences are counted so that a broken index gives one failure per mesh instead of one
        // per cell.
        size_t differing = 0;
        for (size_t c = 0; c < mesh.cells.size(); ++c)
            differing += !bitwiseEqual(indexed.distances[c], reference.distances[c]);
        EXPECT_EQ(differing, 0u) << mesh.statusText.toStdString();
        EXPECT_TRUE(bitwiseEqual(indexed.minDistanceM, reference.minDistanceM));
        EXPECT_TRUE(bitwiseEqual(indexed.maxDistanceM, reference.maxDistanceM));
        EXPECT_EQ(indexed.statusText, reference.statusText);
    }
}

TEST(WallDistance, NozzleDistancesGrowTowardsTheAxis)
{
    const FlowfieldMesh mesh = referenceMesh({});
    const WallDistanceField field = computeWallDistances(mesh);
    ASSERT_TRUE(field.valid);
    EXPECT_EQ(field.statusText, QStringLiteral("Wall distance available (120 wall edges)."));
    EXPECT_FALSE(field.coarseWallNormalMesh);
    for (const double d : field.distances)
        EXPECT_TRUE(std::isfinite(d) && d >= 0.0);
    EXPECT_LE(field.minDistanceM, field.maxDistanceM);
    // Cells are stored column by column at index i * ny + j, with j = 0 next to the axis and j =
    // ny - 1 next to the wall.
    const int ny = mesh.radialCells;
    const int i = mesh.axialCells / 2;
    const double axis = field.distances[static_cast<size_t>(i * ny)];
    const double wall = field.distances[static_cast<size_t>(i * ny + ny - 1)];
    EXPECT_GT(axis, 0.0);
    EXPECT_LT(wall, 0.5 * axis);
    // The axis cell sits about one wall radius from the wall.
    const FlowfieldMeshCell& cell = mesh.cells[static_cast<size_t>(i * ny)];
    // Wall nodes have j == ny, one past the last cell. Should none match, the radius stays 0 and
    // the upper bound below fails.
    double wallRadius = 0.0;
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.i == i && n.j == ny)
            wallRadius = n.r;
    EXPECT_LE(axis, wallRadius - cell.r + 1e-12);
    EXPECT_GT(axis, 0.5 * (wallRadius - cell.r));
}

TEST(WallDistance, CoarseMeshesAndUnavailableForms)
{
    FlowfieldMeshSettings coarse;
    coarse.radialCells = 12;
    const WallDistanceField field = computeWallDistances(referenceMesh(coarse));
    ASSERT_TRUE(field.valid);
    EXPECT_TRUE(field.coarseWallNormalMesh);
    EXPECT_EQ(field.statusText, QStringLiteral("Wall distance available (120 wall edges); wall-normal mesh is coarse (12 "
                                               "radial cells) — turbulence preview will be under-resolved near walls."));

    const WallDistanceField empty = computeWallDistances(FlowfieldMesh());
    EXPECT_FALSE(empty.valid);
    EXPECT_EQ(empty.statusText, QStringLiteral("Wall distance unavailable: invalid or empty mesh."));
    EXPECT_TRUE(empty.distances.empty());

    // Only the labels change and the geometry stays, so this shows that walls are recognised by
    // label.
    FlowfieldMesh noWalls = referenceMesh({});
    for (FlowfieldBoundaryEdge& e : noWalls.boundaryEdges)
        if (e.label == FlowfieldBoundaryLabel::Wall)
            e.label = FlowfieldBoundaryLabel::Farfield;
    EXPECT_EQ(computeWallDistances(noWalls).statusText,
              QStringLiteral("Wall distance unavailable: mesh has no solid wall edges."));
}

TEST(WallDistance, DegenerateAndBadWallEdges)
{
    // One cell and one wall edge collapsed to a point: the distance is the distance to that point.
    FlowfieldMesh mesh;
    mesh.valid = true;
    mesh.radialCells = 1;
    mesh.nodes = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}, {3, 4, 0, 0}};
    FlowfieldMeshCell cell;
    cell.nodes = {0, 1, 2, 3};
    cell.area = 1.0;
    // The centre is set to the origin, away from the node average of (0.5, 0.5), so the result
    // also shows that the stored centre is used: sqrt(3*3 + 4*4) = 5, against about 4.3 from the
    // average.
    cell.x = 0.0;
    cell.r = 0.0;
    mesh.cells = {cell};
    // The first edge has zero length, where a plain projection onto it would divide by zero. The
    // second names nodes 7 and -1 in a mesh of five, and must be skipped and left out of the wall
    // edge count.
    mesh.boundaryEdges = {{4, 4, FlowfieldBoundaryLabel::Wall, 0}, {7, -1, FlowfieldBoundaryLabel::Wall, 0}};
    const WallDistanceField field = computeWallDistances(mesh);
    ASSERT_TRUE(field.valid);
    EXPECT_EQ(field.statusText, QStringLiteral("Wall distance available (1 wall edges); wall-normal mesh is coarse (1 "
                                               "radial cells) — turbulence preview will be under-resolved near walls."));
    EXPECT_DOUBLE_EQ(field.distances[0], 5.0);
}

}  // namespace
}  // namespace thlm
