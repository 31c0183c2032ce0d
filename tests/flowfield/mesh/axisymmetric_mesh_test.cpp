// The single-block nozzle and plume meshes: counts, labels, invariants, spacing, quality,
// advisories and every refusal.
#include "flowfield/mesh/flowfield_mesh.h"

#include "tests/flowfield/mesh/flowfield_test_cases.h"
#include "tests/flowfield/mesh/mesh_invariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace thlm {
namespace {

using test::countEdges;
using test::hasAdvisoryContaining;

// Contour and profile stay fixed here, so any difference between two meshes in these tests comes
// from the settings alone.
FlowfieldMesh referenceMesh(const FlowfieldMeshSettings& settings)
{
    return generateAxisymmetricMesh(test::referenceContour(), test::referenceProfile(), settings);
}

// Sets just the plume flag and count. Plume length and radius keep their defaults, 6 and 4 exit
// diameters, and later tests build those numbers into their expected coordinates.
FlowfieldMeshSettings withPlume(int plumeCells = 40)
{
    FlowfieldMeshSettings s;
    s.includePlume = true;
    s.plumeAxialCells = plumeCells;
    return s;
}

// The x of the axis row, one per axial station.
std::vector<double> stations(const FlowfieldMesh& mesh)
{
    // Nodes are stored station by station, so picking the j = 0 node of each one gives the x
    // values already in axial order. The spacing checks subtract neighbours and depend on that
    // order.
    std::vector<double> x;
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.j == 0)
            x.push_back(n.x);
    return x;
}

TEST(AxisymmetricMesh, DefaultNozzleMeshCountsAndLabels)
{
    const FlowfieldMeshSettings settings;
    const FlowfieldMesh mesh = referenceMesh(settings);
    ASSERT_TRUE(test::meshInvariantsHold(mesh));
    // 120 x 32 cells have 121 x 33 = 3993 nodes. The boundary has 2 x (120 + 32) = 304 edges, and
    // the label counts below must share them out without remainder: 32 + 32 + 120 + 120.
    EXPECT_EQ(mesh.nodes.size(), 3993u);
    EXPECT_EQ(mesh.cells.size(), 3840u);
    EXPECT_EQ(mesh.boundaryEdges.size(), 304u);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Inlet), 32);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Outlet), 32);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Wall), 120);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Axis), 120);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Farfield), 0);
    EXPECT_TRUE(test::estimateMatches(mesh, settings));
    EXPECT_EQ(mesh.statusText, QStringLiteral("Structured axisymmetric mesh: 120 x 32 cells (3993 nodes), all areas positive."));
    EXPECT_EQ(mesh.description, QStringLiteral("Structured 2D axisymmetric mesh from solved nozzle contour"));
    EXPECT_EQ(mesh.domainPreset, QStringLiteral("Custom"));
    EXPECT_EQ(mesh.externalBoundaryShape, QStringLiteral("Rectangular farfield"));
    EXPECT_TRUE(mesh.singleBlock);
    EXPECT_FALSE(mesh.bandDiagnosticsAvailable);
    // With no plume there is no farfield to judge, so the risk text stays empty instead of reading
    // "low".
    EXPECT_TRUE(mesh.farfieldForcingRisk.isEmpty());
    // Cells are numbered axial-major and nodes row by row of each station.
    EXPECT_EQ(mesh.cells[33].i, 1);
    // A station holds 32 cells, so index 33 is 1 x 32 + 1, giving i = 1 and j = 1. Nodes have a
    // stride of 33, one more than the cells, so the matching node is 1 x 33 + 1 = 34.
    EXPECT_EQ(mesh.cells[33].j, 1);
    EXPECT_EQ(mesh.nodes[34].i, 1);
    EXPECT_EQ(mesh.nodes[34].j, 1);
    // The recommended mesh resolves the throat across nearly every radial row.
    EXPECT_FALSE(mesh.throatResolutionLow);
    // At least 31 of the 32 radial rows must count as resolving the throat.
    EXPECT_GE(mesh.throatRadialCells, 31);
    EXPECT_GE(mesh.throatAxialCells, 6);
}

TEST(AxisymmetricMesh, WallFollowsTheContour)
{
    const EngineProfile profile = test::referenceProfile();
    const FlowfieldMesh mesh = referenceMesh({});
    ASSERT_TRUE(mesh.valid);
    // Starts at infinity so that the first wall node replaces it. The wall row is j = radialNodes
    // - 1, the last node of each station.
    double minWall = std::numeric_limits<double>::infinity();
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.j == mesh.radialNodes - 1)
            minWall = std::min(minWall, n.r);
    // The 2 % slack is there because the wall is known just at the stations, and none of them has
    // to fall exactly on the throat.
    EXPECT_NEAR(minWall / profile.throatRadiusM, 1.0, 0.02);
    EXPECT_NEAR(mesh.nodes.front().x, 0.0, 1e-12);
    // Index radialNodes - 1 is the last node of the first station, which is the wall at the
    // chamber end. In the same way the last node of the whole mesh is the wall at the exit plane.
    EXPECT_NEAR(mesh.nodes[static_cast<size_t>(mesh.radialNodes) - 1].r, profile.chamberRadiusM, 1e-9);
    EXPECT_NEAR(mesh.nodes.back().x, profile.exitXM, 1e-9);
    EXPECT_NEAR(mesh.nodes.back().r, profile.exitRadiusM, 1e-9);
    EXPECT_NEAR(mesh.throatX, profile.throatXM, 1e-12);
}

TEST(AxisymmetricMesh, SmallestCountsAreRaisedToTheMinimum)
{
    // Counts below the minimum are raised, not refused: axial 0, 1 and 2 each end as 2 nozzle
    // cells, and radial 0 and 1 each end as 1. The estimate has to apply the same raise to match.
    for (const int axial : {0, 1, 2}) {
        for (const int radial : {0, 1}) {
            FlowfieldMeshSettings s;
            s.axialCells = axial;
            s.radialCells = radial;
            s.includePlume = true;
            s.plumeAxialCells = 2;
            const FlowfieldMesh mesh = referenceMesh(s);
            ASSERT_TRUE(test::meshInvariantsHold(mesh)) << axial << "x" << radial;
            EXPECT_EQ(mesh.axialCells, 4);  // 2 nozzle + 2 plume
            EXPECT_EQ(mesh.radialCells, 1);
            // The top row changes label at the exit plane, so its 4 edges split into 2 wall and 2
            // farfield, while the axis runs unbroken under both parts with 4.
            EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Wall), 2);
            EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Farfield), 2);
            EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Axis), 4);
            EXPECT_TRUE(test::estimateMatches(mesh, s));
        }
    }
}

TEST(AxisymmetricMesh, AxialSpacingFollowsTheRefinements)
{
    // A refinement of 1.0 switches clustering off. The exit refinement is left at its default,
    // which must therefore add no clustering of its own or the ratio check below would fail.
    FlowfieldMeshSettings uniform;
    uniform.throatRefinement = 1.0;
    uniform.wallRefinement = 1.0;
    const std::vector<double> x = stations(referenceMesh(uniform));
    double lo = 1e9;
    double hi = 0.0;
    for (size_t i = 1; i < x.size(); ++i) {
        lo = std::min(lo, x[i] - x[i - 1]);
        hi = std::max(hi, x[i] - x[i - 1]);
    }
    EXPECT_NEAR(hi / lo, 1.0, 1e-6);  // uniform in x

    FlowfieldMeshSettings clustered = uniform;
    // Built on the uniform settings, so the exit is the one place where cells are drawn together
    // and the ratio of the end cells can be predicted.
    clustered.exitRefinement = 6.0;
    const std::vector<double> e = stations(referenceMesh(clustered));
    const size_t n = e.size();
    // Density 6 at the exit against about 1 at the inlet: the last cell about a sixth of the first.
    EXPECT_NEAR((e[n - 1] - e[n - 2]) / (e[1] - e[0]), 1.0 / 6.0, 0.02);
    // Also compares the exit cell with one halfway along, so the grading has to show against the
    // middle of the nozzle and not just against the inlet.
    EXPECT_LT(e[n - 1] - e[n - 2], e[n / 2] - e[n / 2 - 1]);

    // The throat bump makes the spacing there the finest of the nozzle.
    const FlowfieldMesh base = referenceMesh({});
    const std::vector<double> t = stations(base);
    // Finds the station nearest the throat. The check below reads t[k - 1] and t[k + 1], so that
    // station must have a neighbour on both sides, which holds while the throat lies well inside
    // the nozzle.
    size_t k = 0;
    for (size_t i = 1; i < t.size(); ++i)
        if (std::fabs(t[i] - base.throatX) < std::fabs(t[k] - base.throatX))
            k = i;
    double coarsest = 0.0;
    for (size_t i = 1; i < t.size(); ++i)
        coarsest = std::max(coarsest, t[i] - t[i - 1]);
    // The finer of the two cells touching the throat station is used, because the throat may sit
    // to either side of it. It must be under half the coarsest cell of the nozzle.
    EXPECT_LT(std::min(t[k] - t[k - 1], t[k + 1] - t[k]), 0.5 * coarsest);
}

TEST(AxisymmetricMesh, RefusalsTakeTheFailureForm)
{
    // The edit is a plain function pointer, which a lambda converts to only if it captures
    // nothing. Each row names the setting it breaks and the exact text expected for it.
    struct Case {
        const char* what;
        void (*edit)(FlowfieldMeshSettings&);
        const char* message;
    };
    // The rows also fix the order of the checks. An offset of -1 with the toggle off must report
    // the sign and not the toggle, and an offset of 2 with neither toggle nor plume must report
    // the toggle and not the plume.
    const Case cases[] = {
        {"non-finite", [](FlowfieldMeshSettings& s) { s.throatRefinement = std::nan(""); },
         "Mesh settings contain non-finite values; mesh generation is blocked."},
        {"infinite override", [](FlowfieldMeshSettings& s) { s.plumeSeamFlareTangentOverride = INFINITY; },
         "Mesh settings contain non-finite values; mesh generation is blocked."},
        {"negative offset", [](FlowfieldMeshSettings& s) { s.upstreamBoundaryOffsetExitDiam = -1.0; },
         "Upstream boundary offset must be non-negative."},
        {"offset without the toggle", [](FlowfieldMeshSettings& s) { s.upstreamBoundaryOffsetExitDiam = 2.0; },
         "Upstream boundary offset is set, but the explicit allow-upstream-boundary toggle is off. Enable it or reset "
         "the offset to 0 De."},
        {"offset without a plume",
         [](FlowfieldMeshSettings& s) {
             // The toggle is switched on so that the settings pass the toggle check and are
             // stopped by the absence of a plume.
             s.upstreamBoundaryOffsetExitDiam = 0.5;
             s.allowUpstreamBoundaryExtension = true;
         },
         "Full upstream ambient boundary offset requires the plume/external domain. Internal-only domains are not "
         "extended upstream; enable plume or reset the offset to 0 De."},
        {"axial bound", [](FlowfieldMeshSettings& s) { s.axialCells = 20001; },
         "Mesh settings exceed the supported cell-count bounds; mesh generation is blocked."},
        {"radial bound", [](FlowfieldMeshSettings& s) { s.radialCells = 5001; },
         "Mesh settings exceed the supported cell-count bounds; mesh generation is blocked."},
        {"plume bound",
         [](FlowfieldMeshSettings& s) {
             // A plume count this large is refused outright, whereas 2500 is quietly capped at
             // 2000 in PlumeCellsAreCappedAndRaisedForShockCells. The two limits are separate and
             // both need to stay.
             s.includePlume = true;
             s.plumeAxialCells = 20001;
         },
         "Mesh settings exceed the supported cell-count bounds; mesh generation is blocked."},
        {"plume length",
         [](FlowfieldMeshSettings& s) {
             s.includePlume = true;
             s.plumeLengthExitDiam = -1.0;
         },
         "Plume domain settings are invalid (length/radius must be finite, > 0)."},
        {"plume radius",
         [](FlowfieldMeshSettings& s) {
             s.includePlume = true;
             // With the plume on, an infinite radius is reported as an invalid plume domain and
             // not with the general non-finite message that an infinite flare override gets.
             s.plumeRadiusExitDiam = INFINITY;
         },
         "Plume domain settings are invalid (length/radius must be finite, > 0)."},
    };
    for (const Case& c : cases) {
        // Each case begins from fresh defaults, so one row's edit can't leak into the next. The
        // checks use EXPECT with the row's name, so a failing row is identified and the rest still
        // run.
        FlowfieldMeshSettings s;
        c.edit(s);
        const FlowfieldMesh mesh = referenceMesh(s);
        EXPECT_TRUE(test::failureFormHolds(mesh)) << c.what;
        EXPECT_EQ(mesh.statusText, QString::fromLatin1(c.message)) << c.what;
    }
    // Without a plume the plume fields are not judged.
    FlowfieldMeshSettings noPlume;
    // The length alone would be refused with the plume switched on, as the table shows, and the
    // plume count is larger than the one refused there. Here both must be ignored and a valid mesh
    // returned.
    noPlume.plumeLengthExitDiam = -1.0;
    noPlume.plumeAxialCells = 50000;
    EXPECT_TRUE(referenceMesh(noPlume).valid);

    // The profile is marked invalid by hand. Its message must appear in brackets after the general
    // refusal, so the user learns the cause as well as the result.
    EngineProfile invalid = test::referenceProfile();
    invalid.valid = false;
    invalid.segments.clear();
    invalid.messages = {QStringLiteral("Geometry is non-physical.")};
    const FlowfieldMesh refused = generateAxisymmetricMesh(test::referenceContour(), invalid, {});
    EXPECT_TRUE(test::failureFormHolds(refused));
    EXPECT_EQ(refused.statusText,
              QStringLiteral("The nozzle contour is invalid; mesh generation is blocked. (Geometry is non-physical.)"));

    // A contour whose dimensions cannot be built samples to nothing.
    NozzleContourSpec empty = test::referenceContour();
    // The profile passed along is still the valid one, so this gets past the profile check and
    // fails later, when the contour itself is sampled.
    empty.throatDiameterM = -1.0;
    const FlowfieldMesh noPoints = generateAxisymmetricMesh(empty, test::referenceProfile(), {});
    EXPECT_TRUE(test::failureFormHolds(noPoints));
    EXPECT_EQ(noPoints.statusText, QStringLiteral("The sampled nozzle contour has too few distinct points to build a mesh."));
}

TEST(AxisymmetricMesh, ThroatOutsideTheContourRefinesAtTheNarrowestStation)
{
    EngineProfile profile = test::referenceProfile();
    // Saved before the field is overwritten, because it is the answer the fallback has to recover.
    const double trueThroat = profile.throatXM;
    // The contour starts at x = 0, so -1 lies upstream of it and can't be used as a throat
    // position.
    profile.throatXM = -1.0;
    const FlowfieldMesh mesh = generateAxisymmetricMesh(test::referenceContour(), profile, {});
    ASSERT_TRUE(test::meshInvariantsHold(mesh));
    // The fallback advisory must be the first in the list, ahead of any about mesh quality.
    EXPECT_EQ(mesh.advisories.front().text, QStringLiteral("Profile throat position was out of range; used the sampled "
                                                           "minimum-radius station as the throat for refinement."));
    // The replacement throat is a sampled station, so it can miss the true one by part of a
    // sampling step. The allowance is 2 % of the distance to the exit.
    EXPECT_NEAR(mesh.throatX, trueThroat, 0.02 * profile.exitXM);
}

TEST(AxisymmetricMesh, CoarseThroatIsFlaggedAndWarned)
{
    // Few cells and no clustering leave the throat thinly covered. The mesh must still be valid,
    // since low resolution is a warning and not a refusal.
    FlowfieldMeshSettings coarse;
    coarse.axialCells = 20;
    coarse.radialCells = 8;
    coarse.throatRefinement = 1.0;
    const FlowfieldMesh mesh = referenceMesh(coarse);
    ASSERT_TRUE(mesh.valid);
    EXPECT_TRUE(mesh.throatResolutionLow);
    EXPECT_TRUE(hasAdvisoryContaining(mesh, QStringLiteral("Throat resolution is low (")));
}

TEST(AxisymmetricMesh, PlumeDomainContinuesTheBlockDownstream)
{
    const FlowfieldMeshSettings s = withPlume(40);
    const FlowfieldMesh mesh = referenceMesh(s);
    ASSERT_TRUE(test::meshInvariantsHold(mesh));
    EXPECT_TRUE(test::estimateMatches(mesh, s));
    // The 40 plume cells follow the 120 nozzle cells in the same block. The top row becomes 120
    // wall and 40 farfield edges, and the axis spans the full 160.
    EXPECT_EQ(mesh.axialCells, 160);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Wall), 120);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Farfield), 40);
    EXPECT_EQ(countEdges(mesh, FlowfieldBoundaryLabel::Axis), 160);
    // No outlet inside the nozzle and no farfield over it.
    const double xe = test::referenceProfile().exitXM;
    for (const FlowfieldBoundaryEdge& e : mesh.boundaryEdges) {
        // Edges are placed by their midpoint. An end node on the exit plane is shared by the last
        // wall edge and the first farfield edge, so testing the nodes could not tell the two
        // apart.
        const double x = 0.5 * (mesh.nodes[static_cast<size_t>(e.node0)].x + mesh.nodes[static_cast<size_t>(e.node1)].x);
        if (e.label == FlowfieldBoundaryLabel::Farfield)
            EXPECT_GT(x, xe - 1e-9);
        if (e.label == FlowfieldBoundaryLabel::Wall)
            EXPECT_LT(x, xe + 1e-9);
    }
    const double re = test::referenceProfile().exitRadiusM;
    // Exit diameter is 2 re, so these are the default plume length of 6 De beyond the exit and the
    // default radius of 4 De from the axis. Changing either default breaks both lines.
    EXPECT_NEAR(mesh.nodes.back().x, xe + 6.0 * 2.0 * re, 1e-9);
    EXPECT_NEAR(mesh.nodes.back().r, 4.0 * 2.0 * re, 1e-9);
    EXPECT_EQ(mesh.farfieldShapeName, QStringLiteral("Rectangular farfield"));
    EXPECT_EQ(mesh.farfieldForcingRisk, QStringLiteral("low"));
    // The window starts 0.25 De downstream, inside the 0.35 De ramp of the rectangular farfield.
    const double v = 1.0 - 0.25 / 0.35;
    // The farfield stands 4 De from the axis and the nozzle lip 0.5 De, which leaves 3.5 De at
    // full height. At 0.25 De downstream v is about 0.286, so the ramp has reached 1 - v * v =
    // 0.918 of that, or about 3.21 De.
    EXPECT_NEAR(mesh.farfieldClearanceExitDiam, 3.5 * (1.0 - v * v), 1e-9);
    ASSERT_TRUE(mesh.bandDiagnosticsAvailable);
    // The band counts must add up to the whole mesh, nozzle cells included, so a cell dropped from
    // the bands or counted twice shows up as a wrong total.
    int banded = 0;
    for (const FlowfieldMeshBandStats& band : mesh.plumeBands)
        banded += band.cellCount;
    EXPECT_EQ(banded, static_cast<int>(mesh.cells.size()));
}

TEST(AxisymmetricMesh, PlumeCellsAreCappedAndRaisedForShockCells)
{
    // 2500 requested plume cells become 2000. No shock-cell spacing is set here, so the advisory
    // about raising the count must stay away.
    const FlowfieldMesh capped = referenceMesh(withPlume(2500));
    ASSERT_TRUE(capped.valid);
    EXPECT_EQ(capped.axialCells, 120 + 2000);
    EXPECT_FALSE(hasAdvisoryContaining(capped, QStringLiteral("Shock-cell mesh target")));

    // The plume is 6 De long and a shock cell is put at 3 De, so it holds 2 of them. At 44 cells
    // each that needs 88, more than the 60 asked for, and the count is raised. The same 2.0
    // appears in the coverage advisory.
    FlowfieldMeshSettings shock = withPlume(60);
    shock.shockCellSpacingEstimateExitDiam = 3.0;
    shock.minCellsPerShockCellSpacing = 44;
    const FlowfieldMesh raised = referenceMesh(shock);
    ASSERT_TRUE(raised.valid);
    EXPECT_EQ(raised.axialCells, 120 + 88);
    EXPECT_TRUE(hasAdvisoryContaining(
        raised, QStringLiteral("Shock-cell mesh target increased plume axial cells from 60 to 88 to maintain about 44 "
                               "cells per estimated 3.00 De spacing.")));
    EXPECT_TRUE(hasAdvisoryContaining(raised, QStringLiteral("Plume domain covers only 2.0 estimated shock-cell spacings")));
    EXPECT_TRUE(test::estimateMatches(raised, shock));
}

TEST(AxisymmetricMesh, FarfieldShapesAndTheRectangularRamp)
{
    const double re = test::referenceProfile().exitRadiusM;
    const double xe = test::referenceProfile().exitXM;
    // The integers are cast straight to the enum. Each value, 7 included, has to produce a mesh
    // that keeps the invariants and a farfield risk that is not empty.
    for (const int shape : {0, 1, 2, 3, 7}) {
        FlowfieldMeshSettings s = withPlume(60);
        s.farfieldBoundaryShape = static_cast<FlowfieldFarfieldBoundaryShape>(shape);
        const FlowfieldMesh mesh = referenceMesh(s);
        ASSERT_TRUE(test::meshInvariantsHold(mesh)) << shape;
        EXPECT_FALSE(mesh.farfieldForcingRisk.isEmpty());
        // Every shape reaches the farfield radius at the outlet.
        EXPECT_NEAR(mesh.nodes.back().r, 8.0 * re, 1e-9) << shape;
    }
    // A one-diameter plume: the ramp ends at 0.25 Lp = 0.25 De, before 0.35 De.
    FlowfieldMeshSettings shortPlume = withPlume(200);
    // The ramp takes the smaller of 0.35 De and a quarter of the plume length. At the default 6 De
    // a quarter is 1.5 De, so 0.35 De applies; at 1 De the quarter is smaller and applies instead.
    shortPlume.plumeLengthExitDiam = 1.0;
    const FlowfieldMesh mesh = referenceMesh(shortPlume);
    ASSERT_TRUE(mesh.valid);
    EXPECT_EQ(mesh.farfieldForcingRisk, QStringLiteral("high"));
    EXPECT_TRUE(hasAdvisoryContaining(mesh, QStringLiteral("Farfield forcing risk is high: Rectangular farfield shape has only")));
    // Counts the nodes tested below. Were no station to fall in the window, the loop would check
    // nothing and still pass, so the count must end above zero. 200 cells over one diameter
    // average 0.005 De each, which puts several inside.
    int checked = 0;
    for (const FlowfieldMeshNode& n : mesh.nodes) {
        const double beyond = (n.x - xe) / (2.0 * re);
        // Between 0.26 and 0.34 De the short ramp has ended but a 0.35 De ramp would still be
        // rising, so full height in this window tells the two apart.
        if (n.j == mesh.radialNodes - 1 && beyond >= 0.26 && beyond <= 0.34) {
            EXPECT_NEAR(n.r, 8.0 * re, 1e-9);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(AxisymmetricMesh, CloseTangentFarfieldIsHighRisk)
{
    FlowfieldMeshSettings s = withPlume(60);
    s.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::TangentToNozzle;
    // A radius of 1 De from the axis leaves just 0.5 De above the nozzle lip, which is already
    // under the 0.75 De tested below.
    s.plumeRadiusExitDiam = 1.0;
    const FlowfieldMesh mesh = referenceMesh(s);
    ASSERT_TRUE(mesh.valid);
    EXPECT_EQ(mesh.farfieldForcingRisk, QStringLiteral("high"));
    EXPECT_TRUE(mesh.farfieldAdvice.contains(QStringLiteral("rectangular")));
    EXPECT_LT(mesh.farfieldClearanceExitDiam, 0.75);
}

TEST(AxisymmetricMesh, ExceededAdvisoryLimitsAreReportedNotEnforced)
{
    FlowfieldMeshSettings s;
    // Limits of 1.0 lie below what the default mesh reaches, so both flags must be raised. The
    // mesh itself must not react: the last check compares its cell count with that of a default
    // mesh.
    s.maxAspectRatio = 1.0;
    s.maxGrowthRatio = 1.0;
    const FlowfieldMesh mesh = referenceMesh(s);
    ASSERT_TRUE(test::meshInvariantsHold(mesh));
    EXPECT_TRUE(mesh.aspectThresholdExceeded);
    EXPECT_TRUE(mesh.growthThresholdExceeded);
    // The order is fixed too, with aspect ratio first and growth ratio second.
    EXPECT_TRUE(mesh.advisories.at(0).text.startsWith(QStringLiteral("Maximum cell aspect ratio ")));
    EXPECT_TRUE(mesh.advisories.at(1).text.startsWith(QStringLiteral("Maximum cell growth ratio ")));
    EXPECT_EQ(mesh.cells.size(), referenceMesh({}).cells.size());
}

// Random settings over their whole range, sensible and absurd: each gives either a valid mesh that
// keeps every invariant and matches its estimate, or the failure form.
TEST(AxisymmetricMesh, FuzzedSettingsGiveAValidMeshOrTheFailureForm)
{
    // A fixed seed makes a failing trial repeatable from its printed number. The standard fixes
    // the generator's sequence but not how the distribution maps it to an index, so another
    // standard library may draw other settings.
    std::mt19937 random(20240615);
    // Returns one listed value with equal chance. Everything goes through double, and the integers
    // used here convert exactly. Each call uses up random numbers, so adding or moving a pick
    // changes all the draws after it.
    const auto pick = [&](std::initializer_list<double> values) {
        std::uniform_int_distribution<size_t> index(0, values.size() - 1);
        return *(values.begin() + index(random));
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int valid = 0;
    int refused = 0;
    for (int trial = 0; trial < 160; ++trial) {
        FlowfieldMeshSettings s;
        s.axialCells = static_cast<int>(pick({-5, 0, 2, 7, 24, 60, 20001}));
        s.radialCells = static_cast<int>(pick({-1, 0, 1, 3, 9, 20, 5001}));
        s.throatRefinement = pick({-2.0, 0.5, 1.0, 3.0, 12.0, nan});
        s.wallRefinement = pick({0.0, 1.0, 4.0, 40.0});
        s.exitRefinement = pick({-1.0, 1.0, 3.5, 9.0});
        s.maxAspectRatio = pick({0.0, 60.0, 1e9});
        s.maxGrowthRatio = pick({0.5, 1.6, 5.0});
        s.includePlume = pick({0.0, 1.0}) > 0.5;
        s.plumeLengthExitDiam = pick({-1.0, 0.0, 0.3, 6.0, 40.0, INFINITY});
        s.plumeRadiusExitDiam = pick({0.0, 0.2, 4.0, 30.0});
        s.plumeAxialCells = static_cast<int>(pick({-3, 2, 17, 90, 3000}));
        s.farfieldBoundaryShape = static_cast<FlowfieldFarfieldBoundaryShape>(static_cast<int>(pick({-1, 0, 1, 2, 3, 9})));
        // Zero is listed twice to raise its chance to 2 in 5. Nonzero offsets are refused when
        // negative, without the toggle or without a plume, and would otherwise crowd out the valid
        // meshes.
        s.upstreamBoundaryOffsetExitDiam = pick({0.0, 0.0, -0.5, 0.1, 2.0});
        s.allowUpstreamBoundaryExtension = pick({0.0, 1.0}) > 0.5;
        s.nozzleLipClearanceExitDiam = pick({-1.0, 0.0, 0.75, 5.0});
        s.shockCellSpacingEstimateExitDiam = pick({0.0, -1.0, 0.001, 0.05, 3.1});
        s.minCellsPerShockCellSpacing = static_cast<int>(pick({-4, 0, 44, 500}));
        s.plumeSeamFlareTangentOverride = pick({0.0, -0.2, 0.03, 0.12, 0.5});
        const FlowfieldMesh mesh = referenceMesh(s);
        if (mesh.valid) {
            ++valid;
            ASSERT_TRUE(test::meshInvariantsHold(mesh)) << trial;
            ASSERT_TRUE(test::estimateMatches(mesh, s)) << trial;
        } else {
            ++refused;
            ASSERT_TRUE(test::failureFormHolds(mesh)) << trial << ": " << mesh.statusText.toStdString();
        }
    }
    // Guards the test itself. If nearly all trials fell on one side, the other branch would go
    // almost unchecked while the test still passed.
    EXPECT_GT(valid, 10);
    EXPECT_GT(refused, 10);
}

}  // namespace
}  // namespace thlm
