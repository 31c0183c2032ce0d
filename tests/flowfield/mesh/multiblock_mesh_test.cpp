// The three-block plume-safe external domain: block sizes, the shared exit-plane nodes, the seam,
// the clamps with their advisories and the estimate.
#include "flowfield/mesh/flowfield_mesh.h"

#include "tests/flowfield/mesh/flowfield_test_cases.h"
#include "tests/flowfield/mesh/mesh_invariants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

using test::countEdges;
using test::hasAdvisoryContaining;

// Generates meshes of a reference nozzle with an external ambient domain and compares their
// counts, radii, labels and advisories with values worked out by hand. The settings built here go
// through referenceMesh, and two helpers then search the resulting nodes for the seam radius at
// the outlet or at the exit plane. A positive upstream offset together with the allow toggle gives
// three blocks: nozzle, external band behind the exit, and plume. The tests share no state; ASSERT
// checks on validity, invariants or sizes end a test before it follows node indices.
FlowfieldMeshSettings externalDomain(int radialCells = 52, double offset = 1.5)
{
    FlowfieldMeshSettings s;
    s.radialCells = radialCells;
    s.includePlume = true;
    s.plumeAxialCells = 60;
    s.upstreamBoundaryOffsetExitDiam = offset;
    s.allowUpstreamBoundaryExtension = true;
    return s;
}

// Only the settings vary between calls. Tests that need the exit position or radius read them from
// the same referenceProfile that shaped the mesh.
FlowfieldMesh referenceMesh(const FlowfieldMeshSettings& settings)
{
    return generateAxisymmetricMesh(test::referenceContour(), test::referenceProfile(), settings);
}

// The largest seam radius of the last plume station: the node on row radialCells of the jet core.
double seamAtOutlet(const FlowfieldMesh& mesh, int coreRows)
{
    double xMax = -1e300;
    for (const FlowfieldMeshNode& n : mesh.nodes)
        xMax = std::max(xMax, n.x);
    // Exact equality can match here because xMax was copied from a node; it relies on the outlet
    // column sharing one x value. If the row is missing the result is 0.0, which the caller's
    // check for a ratio above 1.0 rejects.
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.x == xMax && n.j == coreRows)
            return n.r;
    return 0.0;
}

double seamAtExit(const FlowfieldMesh& mesh, int coreRows, double xe)
{
    // The position comes from the profile rather than from a node, so this match needs a
    // tolerance. A missing row returns 0.0, far from the ratio of 1.0 the caller expects.
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (std::fabs(n.x - xe) < 1e-12 && n.j == coreRows)
            return n.r;
    return 0.0;
}

TEST(MultiblockMesh, BlockSizesNodeMergesAndTheEstimate)
{
    const FlowfieldMeshSettings s = externalDomain();
    const FlowfieldMesh mesh = referenceMesh(s);
    ASSERT_TRUE(test::meshInvariantsHold(mesh));
    // Cells along the nozzle, across the core, along the external block, across its outer band and
    // along the plume. The 1.5 De offset goes with nu = 18, and nb = 39 is three quarters of ny =
    // 52.
    const int nx = 120, ny = 52, nu = 18, nb = 39, np = 60;
    EXPECT_EQ(mesh.axialCells, nx + nu + np);
    EXPECT_EQ(mesh.radialCells, ny + nb);
    EXPECT_EQ(mesh.axialNodes, 0);
    // 18 * 39 + 120 * 52 + 60 * 91 = 702 + 6240 + 5460 = 12402; the plume block spans the core
    // rows and the outer band together.
    EXPECT_EQ(static_cast<int>(mesh.cells.size()), nu * nb + nx * ny + np * (ny + nb));
    // The plume block owns the whole exit column. The external block therefore drops its last
    // column of nb + 1 nodes and the nozzle block counts nx columns, not nx + 1: 5612 + 760 - 40 +
    // 6360 = 12692. Nodes duplicated at the exit plane would raise this total.
    EXPECT_EQ(static_cast<int>(mesh.nodes.size()), (np + 1) * (ny + nb + 1) + (nu + 1) * (nb + 1) - (nb + 1) + (ny + 1) * nx);
    // 2 * 198 + 2 * 91 = 578, which is also the sum of the label counts below: 138 + 52 + 91 + 117
    // + 180.
    EXPECT_EQ(static_cast<int>(mesh.boundaryEdges.size()), 2 * (nx + nu + np) + 2 * (ny + nb));
    EXPECT_TRUE(test::estimateMatches(mesh, s));
    EXPECT_FALSE(mesh.singleBlock);
    EXPECT_TRUE(mesh.fullExternalAmbientDomain);
    EXPECT_TRUE(mesh.fullUpstreamAmbientBoundaryBehindExit);
    EXPECT_TRUE(mesh.upstreamOffsetApplied);
    EXPECT_EQ(mesh.upstreamBoundaryPlacement,
              QStringLiteral("behind nozzle/chamber exit reference by 1.50 De as a full external ambient plane"));
    EXPECT_EQ(mesh.plumeSeamFlareTangent, 0.12);
    // Walls inside and outside the nozzle, the upstream plane and the top are farfield.
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Wall), nx + nu);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Inlet), ny);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Outlet), ny + nb);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Farfield), nb + nu + np);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Axis), nx + np);
    EXPECT_TRUE(mesh.statusText.startsWith(QStringLiteral("Multiblock plume-safe external domain: ")));
    EXPECT_TRUE(hasAdvisoryContaining(mesh, QStringLiteral("Plume-safe external domain: full upstream ambient boundary is 1.50 De")));
    EXPECT_EQ(mesh.advisories.front().text.left(43), QStringLiteral("Upstream computational boundary moved 1.50 "));
}

TEST(MultiblockMesh, TheLipIsOneNodeOfAllThreeBlocks)
{
    const FlowfieldMesh mesh = referenceMesh(externalDomain());
    ASSERT_TRUE(mesh.valid);
    const EngineProfile profile = test::referenceProfile();
    int lip = -1;
    for (size_t k = 0; k < mesh.nodes.size(); ++k)
        if (std::fabs(mesh.nodes[k].x - profile.exitXM) < 1e-12 && std::fabs(mesh.nodes[k].r - profile.exitRadiusM) < 1e-12)
            lip = lip < 0 ? static_cast<int>(k) : -2;
    ASSERT_GE(lip, 0) << "the lip node is missing or repeated";
    int wallEdges = 0;
    // A wall that stopped short of the lip on one side, or an extra wall edge across the exit
    // plane, would change this count.
    for (const FlowfieldBoundaryEdge& e : mesh.boundaryEdges)
        if (e.label == FlowfieldBoundaryLabel::Wall && (e.node0 == lip || e.node1 == lip))
            ++wallEdges;
    EXPECT_EQ(wallEdges, 2);  // the inside and the outside of the nozzle wall
    int cells = 0;
    for (const FlowfieldMeshCell& c : mesh.cells)
        cells += std::count(c.nodes.begin(), c.nodes.end(), lip) > 0;
    EXPECT_EQ(cells, 4);  // last nozzle cell, last external cell, two first plume cells
}

TEST(MultiblockMesh, OuterBandAndUpstreamBlockSizes)
{
    struct Case {
        int radial;
        double offset;
        int nu, nb;
    };
    // The rows cover the small end as well: an offset of 0.1 De still gets 4 external columns, and
    // 6 core rows still get 4 band rows. An offset of 0.34 De gives 5 columns, where 12 per De
    // would be 4.08, so a fraction counts as a whole column.
    for (const Case& c : {Case{52, 1.5, 18, 39}, Case{6, 0.1, 4, 4}, Case{8, 2.0, 24, 6}, Case{32, 0.34, 5, 24}}) {
        const FlowfieldMeshSettings s = externalDomain(c.radial, c.offset);
        const FlowfieldMesh mesh = referenceMesh(s);
        ASSERT_TRUE(test::meshInvariantsHold(mesh)) << c.radial;
        EXPECT_EQ(mesh.radialCells, c.radial + c.nb);
        EXPECT_EQ(mesh.axialCells, 120 + c.nu + 60);
        EXPECT_TRUE(test::estimateMatches(mesh, s));
    }
    // An offset longer than the nozzle: the external block reaches upstream of the inlet plane,
    // its wall held at the inlet radius.
    const EngineProfile profile = test::referenceProfile();
    // The offset is measured in exit diameters, so dividing by 2 * exitRadiusM makes its length 2
    // * exitXM. Counted back from the exit, the upstream plane lies near -exitXM, well past the
    // -0.5 * exitXM limit below.
    const double offset = 2.0 * profile.exitXM / (2.0 * profile.exitRadiusM);
    const FlowfieldMesh far = referenceMesh(externalDomain(32, offset));
    ASSERT_TRUE(test::meshInvariantsHold(far));
    double xMin = 0.0;
    for (const FlowfieldMeshNode& n : far.nodes)
        xMin = std::min(xMin, n.x);
    EXPECT_LT(xMin, -0.5 * profile.exitXM);
    for (const FlowfieldBoundaryEdge& e : far.boundaryEdges) {
        const FlowfieldMeshNode& a = far.nodes[static_cast<size_t>(e.node0)];
        if (e.label == FlowfieldBoundaryLabel::Wall && a.x < 0.0)
            EXPECT_NEAR(a.r, profile.chamberRadiusM, 1e-9);
    }
}

TEST(MultiblockMesh, SeamFlareOverridesAndGrowthClamp)
{
    const EngineProfile profile = test::referenceProfile();
    const double re = profile.exitRadiusM;
    const int ny = 52;
    FlowfieldMeshSettings legacy = externalDomain();
    const FlowfieldMesh anchor = referenceMesh(legacy);
    // An override equal to the tangent the mesh reports without one must leave every node
    // coordinate bit for bit the same, hence == and no tolerance.
    legacy.plumeSeamFlareTangentOverride = 0.12;
    const FlowfieldMesh same = referenceMesh(legacy);
    ASSERT_EQ(anchor.nodes.size(), same.nodes.size());
    bool identical = true;
    for (size_t k = 0; k < anchor.nodes.size(); ++k)
        identical = identical && anchor.nodes[k].x == same.nodes[k].x && anchor.nodes[k].r == same.nodes[k].r;
    EXPECT_TRUE(identical);

    double rises[2] = {0.0, 0.0};
    int k = 0;
    for (const double flare : {0.06, 0.25}) {
        FlowfieldMeshSettings s = externalDomain();
        s.plumeSeamFlareTangentOverride = flare;
        const FlowfieldMesh mesh = referenceMesh(s);
        ASSERT_TRUE(test::meshInvariantsHold(mesh)) << flare;
        // The flare may only act downstream: whatever the tangent, the seam has to start at the
        // lip, at one exit radius.
        EXPECT_NEAR(seamAtExit(mesh, ny, profile.exitXM) / re, 1.0, 1e-6);
        rises[k++] = seamAtOutlet(mesh, ny) / re;
        // 0.06 and 0.25 are the ends of the supported range and count as inside it, so neither may
        // raise the clamp advisory.
        EXPECT_FALSE(hasAdvisoryContaining(mesh, QStringLiteral("seam-flare override")));
    }
    EXPECT_GT(rises[1], rises[0] + 1e-9);
    EXPECT_GT(rises[0], 1.0);

    FlowfieldMeshSettings wide = externalDomain();
    wide.plumeSeamFlareTangentOverride = 0.3;
    // Both requests lie outside their ranges, so one mesh exercises two clamps: 0.3 becomes 0.25
    // and 5.0 becomes 4.0, each with its own advisory.
    wide.maxGrowthRatio = 5.0;
    const FlowfieldMesh clamped = referenceMesh(wide);
    ASSERT_TRUE(test::meshInvariantsHold(clamped));
    EXPECT_EQ(clamped.plumeSeamFlareTangent, 0.25);
    EXPECT_TRUE(hasAdvisoryContaining(clamped, QStringLiteral("Requested plume seam-flare override 0.300 is outside the "
                                                              "supported range [0.06, 0.25]; the mesh used 0.250")));
    EXPECT_TRUE(hasAdvisoryContaining(clamped, QStringLiteral("Requested mesh growth-ratio limit 5.00 is outside the "
                                                              "supported plume outer-band geometry range [1.05, 4.0]; the "
                                                              "outer band was graded at 4.00.")));
    // The flag is judged against the requested limit of 5.0, not against the 4.0 used for grading
    // the band.
    EXPECT_EQ(clamped.growthThresholdExceeded, clamped.maxGrowthRatio > 5.0);
}

TEST(MultiblockMesh, BandsPartitionTheCellsAndBracketTheGlobalExtremes)
{
    const FlowfieldMesh mesh = referenceMesh(externalDomain());
    ASSERT_TRUE(mesh.valid);
    ASSERT_TRUE(mesh.bandDiagnosticsAvailable);
    // The bands must add up to the whole mesh, and the worst value over them must equal the global
    // one. A cell left out of the bands, or counted in two, shifts the sum.
    int total = 0;
    double worstGrowth = 0.0;
    double worstAspect = 0.0;
    for (const FlowfieldMeshBandStats& band : mesh.plumeBands) {
        total += band.cellCount;
        worstGrowth = std::max(worstGrowth, band.maxGrowthRatio);
        worstAspect = std::max(worstAspect, band.maxAspectRatio);
        // Bands without cells are exempt, as they have no worst cell to point to.
        if (band.cellCount > 0)
            EXPECT_GE(band.worstAspectCell, 0);
    }
    EXPECT_EQ(total, static_cast<int>(mesh.cells.size()));
    EXPECT_DOUBLE_EQ(worstGrowth, mesh.maxGrowthRatio);
    EXPECT_DOUBLE_EQ(worstAspect, mesh.maxAspectRatio);
    EXPECT_GT(mesh.maxGrowthRatio, 1.0);
    EXPECT_LT(mesh.maxGrowthRatio, 8.0);
    EXPECT_EQ(mesh.farfieldAdvice.left(24), QStringLiteral("Full external ambient pl"));
}

}  // namespace
}  // namespace thlm
