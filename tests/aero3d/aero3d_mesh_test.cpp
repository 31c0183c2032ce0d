/*
 * Checks the 3-D mesh builder against numbers worked out independently of it. The node-spacing and
 * cell-dividing helpers are tested on their own first. After that, each test makes a simple
 * cone-cylinder body, takes leastSettings() with a few changes, and hands both to buildMesh,
 * together with fin sets where it needs them. The resulting mesh is compared with count formulas,
 * with closed-form areas and volumes through measureMesh, or with an exact message. A refused mesh
 * reports ok as false and gives its reason in message, so ok is tested before nodes, faces or
 * measures are read.
 */
#include "aero3d/aero3d_mesh.h"
#include "aero3d/mesh_spacing.h"

#include "aero3d_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Counts a face only when kind and tag both match, so a face of another kind that carries the same
// tag is left out.
int countFaces(const Mesh& mesh, FaceKind kind, int tag)
{
    int n = 0;
    for (const Mesh::Face& f : mesh.faces)
        if (f.kind == kind && f.tag == tag)
            ++n;
    return n;
}

}  // namespace

TEST(Aero3dMeshSpacing, EndsAndSpacingsOfTheThreeDistributions)
{
    // Equal end spacings of D/n give uniform nodes.
    const std::vector<double> uniform = stretchedNodes(8, 1.0, 3.0, 0.25, 0.25);
    // Eight cells have nine nodes, hence the inclusive bound: node 0 is at 1.0 and node 8 at 1.0 +
    // 0.25·8 = 3.0.
    for (int i = 0; i <= 8; ++i)
        EXPECT_NEAR(uniform[i], 1.0 + 0.25 * i, 1e-14);

    // Geometric growth: the first step is the one asked, every next one q times it, the sum D.
    const std::vector<double> grown = grownNodes(10, 0.0, 5.0, 0.05);
    EXPECT_DOUBLE_EQ(grown.front(), 0.0);
    EXPECT_DOUBLE_EQ(grown.back(), 5.0);
    EXPECT_NEAR(grown[1] - grown[0], 0.05, 1e-15);
    // The ratio is not returned, so it is measured from the first two steps and put into the
    // geometric sum 0.05·(q¹⁰ − 1)/(q − 1). Ten equal steps would be 0.5 each, ten times the first
    // step asked, so q must be above 1 and the division is defined.
    const double q = (grown[2] - grown[1]) / (grown[1] - grown[0]);
    EXPECT_NEAR(0.05 * (std::pow(q, 10) - 1.0) / (q - 1.0), 5.0, 1e-9);
    // A first step too large for growth gives equal steps.
    const std::vector<double> even = grownNodes(4, 0.0, 1.0, 0.5);
    // Four equal steps over a length of 1 are 0.25 each, already less than the 0.5 asked, so there
    // is nothing to grow and the request gives way.
    EXPECT_NEAR(even[1], 0.25, 1e-15);

    // The fitted stretching meets both end spacings, which the plain one only approaches.
    const std::vector<double> fitted = fittedNodes(20, 0.0, 1.0, 1e-4, 0.02);
    // The end spacings differ by a factor of 200, so each is checked as a ratio: one absolute
    // tolerance would be far stricter for one end than for the other.
    EXPECT_NEAR((fitted[1] - fitted[0]) / 1e-4, 1.0, 1e-9);
    EXPECT_NEAR((fitted[20] - fitted[19]) / 0.02, 1.0, 1e-9);
    // Meeting both end spacings does not by itself rule out nodes that run backwards in between,
    // and cells between such nodes would have zero or negative length.
    for (size_t i = 1; i < fitted.size(); ++i)
        EXPECT_GT(fitted[i], fitted[i - 1]);
}

TEST(Aero3dMeshSpacing, DividingCellsKeepsTheLeastForEveryLaterInterval)
{
    // In each case the expected shares add up to cells, so raising one interval to the least takes
    // cells away from another.
    struct Case {
        int cells;
        std::vector<double> lengths;
        int least;
        std::vector<int> shares;
    };
    // In the last case the lengths add up to 4, so 8 cells split 1:1:2 into 2, 2 and 4 with no
    // correction. In the second, a proportional share of 16·0.01/1.01 ≈ 0.16 is raised to 4 and
    // leaves 12. With 10 cells and three equal lengths, the two later intervals keep 4 each and
    // the first gets the remaining 2.
    const Case cases[] = {
        {16, {1.0, 1.0}, 4, {8, 8}},
        {16, {0.01, 1.0}, 4, {4, 12}},   // the least wins over a tiny share
        {16, {1.0, 0.01}, 4, {12, 4}},   // the later interval keeps its least
        {10, {1.0, 1.0, 1.0}, 4, {2, 4, 4}},  // too few: the first falls below the least
        {8, {1.0, 1.0, 2.0}, 2, {2, 2, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(divideCells(c.cells, c.lengths, c.least), c.shares);
}

TEST(Aero3dMesh, CountsOfTheDefaultAndTheLeastSettings)
{
    // The default mesh is only counted here, not built, which keeps its 854400 cells out of the
    // test's run time.
    const MeshCounts counts = meshCountsFor(MeshSettings{});
    EXPECT_EQ(counts.cells, 854400);
    EXPECT_EQ(counts.nodes, 888419);
    EXPECT_EQ(counts.faces, 2596840);

    // The cell count is the sum of two blocks: 24·12·8 = 2304 around the body and 4·4·8 = 128 in
    // the wake core, together 2432.
    const Mesh least = buildMesh(coneCylinder(0.2, 0.3, 0.7), {}, leastSettings());
    ASSERT_TRUE(least.ok) << least.message.toStdString();
    EXPECT_EQ(least.cells.size(), 2432u);
    EXPECT_EQ(least.nodes.size(), 3105u);
    EXPECT_EQ(least.faces.size(), 7920u);
    EXPECT_EQ(least.message, QStringLiteral("2432 cells: 24 x 12 x 8 around the body, 4 x 4 x 8 in the wake core; 0 fin "
                                            "plates in the half model."));
    // Four of the 24 columns lie in the wake, so the base is at column 24 − 4 = 20, counted from
    // the upstream end.
    EXPECT_EQ(least.baseColumn, 20);
    // Without fins the azimuths are uniform.
    for (int m = 0; m <= 8; ++m)
        EXPECT_NEAR(least.azimuths[m], kPi * m / 8, 1e-12);

    // Built counts follow the formulas on other settings too, with and without a sting.
    for (bool sting : {false, true}) {
        // The numbers of columns, rows and slices are all different, so a formula that swaps two
        // directions is likely to show up in the node or face count. With a sting there is no wake
        // core, and wakeRadialCells must then add nothing to either side of the comparison.
        MeshSettings s = leastSettings();
        s.bodyColumns = 20;
        s.radialCells = 14;
        s.azimuthalCells = 10;
        s.wakeRadialCells = 5;
        s.sting = sting;
        const Mesh mesh = buildMesh(coneCylinder(0.2, 0.3, 0.7), {}, s);
        ASSERT_TRUE(mesh.ok);
        const MeshCounts c = meshCountsFor(s);
        EXPECT_EQ(static_cast<long long>(mesh.cells.size()), c.cells);
        EXPECT_EQ(static_cast<long long>(mesh.nodes.size()), c.nodes);
        EXPECT_EQ(static_cast<long long>(mesh.faces.size()), c.faces);
    }
}

TEST(Aero3dMesh, ConeCylinderVolumeAndAreasMatchTheirClosedForms)
{
    const double theta = 10.0 * kPi / 180.0;
    const double coneLength = 0.4;
    const double cylinder = 0.6;
    const BodyProfile body = coneCylinder(theta, coneLength, cylinder);
    const double rb = body.radius.back();
    const double L = body.length;
    // The reference values below depend on the number of slices, so two slicings check that the
    // mesh follows its polygon and not a circle.
    for (int nphi : {8, 12}) {
        MeshSettings s = leastSettings();
        s.bodyColumns = 24;
        s.radialCells = 16;
        s.azimuthalCells = nphi;
        s.sting = true;
        const Mesh mesh = buildMesh(body, {}, s);
        ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();
        const MeshMeasures m = measureMesh(mesh);
        // Area of the half polygon inscribed in a half circle of radius 1: nphi triangles of
        // ½·sin(π/nphi) each. For 8 slices k = 4·sin(22.5°) ≈ 1.531, against π/2 ≈ 1.571 for the
        // smooth half circle, a gap far larger than the tolerances used here.
        const double k = 0.5 * nphi * std::sin(kPi / nphi);
        const double R = s.farRadiusLengths * L;
        const double xIn = -s.aheadLengths * L;
        // x starts at the nose tip, so the outlet is one body length plus the wake length
        // downstream, while the inlet has a negative x.
        const double xOut = (1.0 + s.wakeLengths) * L;
        const double t = std::tan(theta);
        // The half prism of radius R, less the cone (a third of base times height) and less the
        // cylinder. The sting continues the cylinder at the base radius, so that last part runs
        // from the end of the cone right to the outlet.
        const double volume =
            k * (R * R * (xOut - xIn) - t * t * coneLength * coneLength * coneLength / 3.0 - rb * rb * (xOut - coneLength));
        EXPECT_NEAR(m.volumeM3 / volume, 1.0, 1e-12);
        const double half = kPi / (2.0 * nphi);
        // The walls are flat facets. Each slice has a chord of 2·rb·sin(half); on the cone it is
        // the base of a triangle whose height is measured along the facet's middle, hence
        // cos(half) under the root, and on the cylinder it is the width of a rectangle.
        const double wall = nphi * std::sin(half) *
                            (std::sqrt(1.0 + t * t * std::cos(half) * std::cos(half)) * t * coneLength * coneLength +
                             2.0 * rb * cylinder);
        EXPECT_NEAR(m.bodyWallAreaM2 / wall, 1.0, 1e-12);
        EXPECT_EQ(m.baseWallAreaM2, 0.0);
        EXPECT_LT(m.closureError, 1e-12);
        EXPECT_EQ(m.negativeVolumes, 0);
        EXPECT_EQ(mesh.coreRows, 0);
        EXPECT_EQ(countFaces(mesh, FaceKind::Wall, kTagBase), 0);
        // Each wake column has one sting face per slice: with 4 wake columns, 32 faces for 8
        // slices and 48 for 12.
        EXPECT_EQ(countFaces(mesh, FaceKind::Wall, kTagSting), s.wakeColumns * nphi);
        EXPECT_EQ(mesh.nozzleExitArea, 0.0);
        EXPECT_TRUE(mesh.message.contains(QStringLiteral("a sting behind the base")));
    }

    // With the real base, the base disc is the half polygon k·r_b², also part of the body's wall.
    const Mesh based = buildMesh(body, {}, leastSettings());
    ASSERT_TRUE(based.ok);
    const MeshMeasures m = measureMesh(based);
    // The same k as above for the 8 slices of leastSettings(); it has to change if that slice
    // count does.
    const double k = 4.0 * std::sin(kPi / 8.0);
    EXPECT_NEAR(m.baseWallAreaM2 / (k * rb * rb), 1.0, 1e-12);
    EXPECT_GT(m.bodyWallAreaM2, m.baseWallAreaM2);
    EXPECT_LT(m.closureError, 1e-12);
}

TEST(Aero3dMesh, FinAzimuthsAndTheirWalls)
{
    // Rectangular fins on the cylinder: each side of a plate is root × span exactly.
    const BodyProfile body = coneCylinder(0.2, 0.3, 0.9);
    const double rb = body.radius.back();
    // A plate inside the half model shows both sides, one in the symmetry plane (azimuth 0 or π)
    // only one. Four fins at 0, π/2 and π therefore give 1 + 2 + 1 = 4 sides, and three fins at
    // π/3 and π give 2 + 1 = 3.
    struct Case {
        int fins;
        bool between;
        std::vector<double> azimuths;
        int sides;
    };
    const Case cases[] = {
        {4, true, {kPi / 4, 3 * kPi / 4}, 4},
        {4, false, {0.0, kPi / 2, kPi}, 4},
        {3, true, {kPi / 3, kPi}, 3},
        {3, false, {0.0, 2 * kPi / 3}, 3},
    };
    for (const Case& c : cases) {
        // The bool adds 0 or 1 to the tens, so a failure under 41 means four fins with the flag
        // true, and 30 three fins with it false.
        SCOPED_TRACE(c.fins * 10 + c.between);
        MeshSettings s = leastSettings();
        s.bodyColumns = 24;
        s.radialCells = 16;
        s.azimuthalCells = 12;
        // Judged by the expected azimuths, true puts the first fin half a fin spacing from azimuth
        // 0 (45° for four fins, 60° for three), and false puts it at 0.
        s.finInPitchPlane = c.between;
        const Mesh mesh = buildMesh(body, {trapezoidFins(c.fins, 1.0, 0.12, 0.12, 0.05, 0.0, rb)}, s);
        ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();
        ASSERT_EQ(mesh.finAzimuths.size(), c.azimuths.size());
        for (size_t f = 0; f < c.azimuths.size(); ++f)
            EXPECT_NEAR(mesh.finAzimuths[f], c.azimuths[f], 1e-12);
        const MeshMeasures m = measureMesh(mesh);
        EXPECT_NEAR(m.finWallAreaM2 / (c.sides * 0.12 * 0.05), 1.0, 1e-9);
        EXPECT_LT(m.closureError, 1e-12);
        EXPECT_EQ(m.negativeVolumes, 0);
        EXPECT_TRUE(mesh.message.endsWith(QStringLiteral("; %1 fin plates in the half model.").arg(c.azimuths.size())));
    }
}

TEST(Aero3dMesh, NozzleExitRowsAndArea)
{
    const BodyProfile body = coneCylinder(0.2, 0.3, 0.7);
    const double rb = body.radius.back();
    MeshSettings s = leastSettings();
    s.wakeRadialCells = 6;
    // The exit edge has to fall on a row of the core: half the base radius over 6 rows is row 3.
    s.nozzleExitRadiusM = 0.5 * rb;
    const Mesh mesh = buildMesh(body, {}, s);
    ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();
    int exits = 0;
    for (const Mesh::Face& f : mesh.faces)
        exits += f.nozzleExit;
    EXPECT_EQ(exits, 3 * s.azimuthalCells);  // 3 core rows: round(0.5·6) = 3
    const double k = 4.0 * std::sin(kPi / 8.0);
    // The stored exit area is that of the whole nozzle, twice the half polygon k·(0.5·rb)², unlike
    // the wall areas of measureMesh, which cover the half model.
    EXPECT_NEAR(mesh.nozzleExitArea / (2.0 * k * 0.25 * rb * rb), 1.0, 1e-12);
}

TEST(Aero3dMesh, RefusalsInTheirOrder)
{
    // The body is 0.3 + 0.7 = 1.0 long, so fin positions below read directly as fractions of its
    // length, and rb = 0.3·tan(0.2) ≈ 0.061.
    const BodyProfile body = coneCylinder(0.2, 0.3, 0.7);
    const double rb = body.radius.back();
    const QString unusable = QStringLiteral("The body or the mesh settings are not usable.");
    const QString nozzle = QStringLiteral("A nozzle exit needs the real base (no sting), an exit radius below 98 % of "
                                          "the base radius, and at least 6 cells across the base.");
    const QString tooClose = QStringLiteral("Two fin sets are too close along the body for the 3-D mesh: each needs "
                                            "the body clear of the other for its root chord (or twice its sweep) ahead "
                                            "of it and behind it.");
    struct Case {
        const char* name;
        MeshSettings settings;
        std::vector<VehicleFinPlaced> fins;
        QString message;  // empty: accepted
    };
    // Each call changes a fresh copy of the least settings, so a case differs from an accepted
    // setup only by what its own line shows.
    auto with = [](auto change) {
        MeshSettings s = leastSettings();
        change(s);
        return s;
    };
    // Limits are tried at their edge: an exit at exactly 98 % is refused. Fin roots of 0.1 at 0.5
    // and 0.75 claim 0.4 to 0.7 and 0.65 to 0.95, which overlap; moved to 0.8 the second claims
    // 0.7 to 1.0, which only touches and is accepted. The last case counts 100000 + 8 columns and
    // a 4·4 core, about 10¹³ cells, so its product needs 64-bit arithmetic.
    const Case cases[] = {
        {"15 body columns", with([](MeshSettings& s) { s.bodyColumns = 15; }), {}, unusable},
        {"7 slices", with([](MeshSettings& s) { s.azimuthalCells = 7; }), {}, unusable},
        {"exit at 98 %", with([&](MeshSettings& s) { s.wakeRadialCells = 6; s.nozzleExitRadiusM = 0.98 * rb; }), {},
         nozzle},
        {"exit with 5 core rows", with([&](MeshSettings& s) { s.wakeRadialCells = 5; s.nozzleExitRadiusM = 0.5 * rb; }),
         {}, nozzle},
        {"exit with a sting",
         with([&](MeshSettings& s) { s.wakeRadialCells = 6; s.sting = true; s.nozzleExitRadiusM = 0.5 * rb; }), {},
         nozzle},
        {"outer boundary near", with([](MeshSettings& s) { s.farRadiusLengths = 0.05; }), {},
         QStringLiteral("The outer boundary must be more than four body radii out.")},
        {"fin behind the body", leastSettings(), {trapezoidFins(4, 0.95, 0.1, 0.05, 0.05, 0.0, rb)},
         QStringLiteral("A fin set's root must lie on the body, and its tip chord must be above 0.")},
        {"fin bands overlap", with([](MeshSettings& s) { s.bodyColumns = 40; }),
         {trapezoidFins(4, 0.5, 0.1, 0.1, 0.05, 0.0, rb), trapezoidFins(4, 0.75, 0.1, 0.1, 0.05, 0.0, rb)}, tooClose},
        {"fin bands touch", with([](MeshSettings& s) { s.bodyColumns = 40; s.azimuthalCells = 12; }),
         {trapezoidFins(4, 0.5, 0.1, 0.1, 0.05, 0.0, rb), trapezoidFins(4, 0.8, 0.1, 0.1, 0.04, 0.0, rb)}, QString()},
        {"three spans in 6 fin rows", with([](MeshSettings& s) { s.bodyColumns = 60; s.azimuthalCells = 12; }),
         {trapezoidFins(4, 0.2, 0.05, 0.05, 0.05, 0.0, rb), trapezoidFins(4, 0.45, 0.05, 0.05, 0.04, 0.0, rb),
          trapezoidFins(4, 0.7, 0.05, 0.05, 0.03, 0.0, rb)},
         QStringLiteral("Too few fin rows for the fin spans; use more fin-span cells.")},
        {"too few slices for the fins", leastSettings(), {trapezoidFins(8, 0.8, 0.1, 0.1, 0.05, 0.0, rb)},
         QStringLiteral("Too few cells around the body for its fins: use at least two between neighbouring fins.")},
        {"billions of cells",
         with([](MeshSettings& s) { s.bodyColumns = 100000; s.radialCells = 10000; s.azimuthalCells = 10000; }), {},
         QStringLiteral("The mesh settings ask for %1 cells, more than the solver can index; use fewer cells.")
             .arg(10000LL * (10000LL * 100008 + 4 * 4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh mesh = buildMesh(body, c.fins, c.settings);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(mesh.ok) << mesh.message.toStdString();
        } else {
            EXPECT_FALSE(mesh.ok);
            // The whole text is compared, so a case fails if another refusal is reached first,
            // even though the mesh is refused either way.
            EXPECT_EQ(mesh.message, c.message);
        }
    }
}

TEST(Aero3dMesh, FinRowsReachEachSpanExactly)
{
    // finSpanCells below 6 counts as 6, above radialCells − 6 as radialCells − 6: the span is
    // that row's height above the body in every fin column.
    const BodyProfile body = coneCylinder(0.2, 0.3, 0.9);
    const double rb = body.radius.back();
    for (const auto& [asked, rows] : std::vector<std::pair<int, int>>{{3, 6}, {8, 8}, {40, 10}}) {
        MeshSettings s = leastSettings();
        s.bodyColumns = 24;
        s.radialCells = 16;
        s.finSpanCells = asked;
        const Mesh mesh = buildMesh(body, {trapezoidFins(4, 1.0, 0.12, 0.12, 0.05, 0.0, rb)}, s);
        ASSERT_TRUE(mesh.ok) << mesh.message.toStdString();
        const int nx = mesh.columns;
        const int i = mesh.baseColumn - 1;
        // Nodes are stored with the column running fastest and nx + 1 of them per row, so this is
        // column i in the given row of the first azimuth. Column i is the last one before the
        // base, where the body has radius rb.
        const Vec3& p = mesh.nodes[static_cast<size_t>(i + (nx + 1) * rows)];
        EXPECT_NEAR(std::hypot(p.y, p.z) - rb, 0.05, 1e-12) << asked;
    }
}
