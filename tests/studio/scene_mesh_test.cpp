// The studio scene mesh: triangle and edge counts from the angular steps, outward winding (the
// signed volume of a closed part equals the volume of its polygonal solid), the cutaway half, fin
// angles of both roll settings and the part numbering.
#include "studio/scene_mesh.h"
#include "studio/studio_document.h"
#include "studio_test_projects.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;
using namespace thlm::studio;

namespace {

constexpr double kPi = 3.14159265358979323846;

VehicleSection section(bool nose, double station, double length, double fore, double aft)
{
    VehicleSection s;
    s.isNose = nose;
    s.noseShape = NoseShape::Conical;
    s.stationM = station;
    s.lengthM = length;
    s.foreRadiusM = fore;
    s.aftRadiusM = aft;
    return s;
}

// A conical nose of 0.3 m and a tube of 1 m, radius 0.05 m, no motor.
VehicleBuild noseAndTube()
{
    VehicleBuild build;
    build.ok = true;
    build.geometry.sections = {section(true, 0.0, 0.3, 0.0, 0.05), section(false, 0.3, 1.0, 0.05, 0.05)};
    build.geometry.lengthM = 1.3;
    build.geometry.referenceDiameterM = 0.1;
    return build;
}

double signedVolume(const SceneMesh& mesh, int part)
{
    double v = 0.0;
    for (const SceneTriangle& t : mesh.triangles)
        if (t.part == part)
            v += dot(t.a, cross(t.b, t.c)) / 6.0;
    return v;
}

int trianglesOf(const SceneMesh& mesh, int part)
{
    int n = 0;
    for (const SceneTriangle& t : mesh.triangles)
        n += t.part == part ? 1 : 0;
    return n;
}

int edgesOf(const SceneMesh& mesh, int part)
{
    int n = 0;
    for (const SceneEdge& e : mesh.edges)
        n += e.part == part ? 1 : 0;
    return n;
}

}  // namespace

TEST(SceneMesh, UnusableBuildGivesAnEmptyMesh)
{
    VehicleBuild failed = noseAndTube();
    failed.ok = false;
    VehicleBuild noseOnly = noseAndTube();
    noseOnly.geometry.sections.removeLast();
    for (const VehicleBuild& build : {failed, noseOnly}) {
        const SceneMesh mesh = buildSceneMesh(build, {}, {});
        EXPECT_FALSE(mesh.ok);
        EXPECT_TRUE(mesh.parts.empty() && mesh.triangles.empty() && mesh.edges.empty());
        EXPECT_EQ(mesh.length, 0.0);
        EXPECT_EQ(mesh.radius, 0.0);
        EXPECT_EQ(mesh.partIndex({1, -1}), -1);
    }
}

TEST(SceneMesh, CountsFollowTheSteps)
{
    const SceneMesh mesh = buildSceneMesh(noseAndTube(), {}, {});
    ASSERT_TRUE(mesh.ok);
    ASSERT_EQ(mesh.parts.size(), 2u);
    EXPECT_EQ(mesh.parts[0], (PartId{1, -1}));
    EXPECT_EQ(mesh.parts[1], (PartId{2, 0}));
    // A nose of 49 points: one triangle per step at the tip, two per step on the other 47 segments.
    EXPECT_EQ(trianglesOf(mesh, 0), 72 * (1 + 47 * 2));
    // The tube: 2 x 72 skin triangles and an aft disc fan of 72.
    EXPECT_EQ(trianglesOf(mesh, 1), 2 * 72 + 72);
    EXPECT_EQ(edgesOf(mesh, 0), 72);  // ring at the nose's base only (no ring at the tip)
    EXPECT_EQ(edgesOf(mesh, 1), 72);
}

TEST(SceneMesh, FewSegmentsFallBackToEightSteps)
{
    struct Case {
        int segments;
        int skinSteps;
        int cutSteps;
    } const cases[] = {{8, 8, 8}, {9, 9, 8}, {17, 17, 8}, {18, 18, 9}, {72, 72, 36}};
    for (const Case& c : cases) {
        SceneOptions options;
        options.segments = c.segments;
        EXPECT_EQ(edgesOf(buildSceneMesh(noseAndTube(), {}, options), 1), c.skinSteps) << c.segments;
        options.cutaway = true;
        const SceneMesh cut = buildSceneMesh(noseAndTube(), {}, options);
        EXPECT_EQ(edgesOf(cut, 1), c.cutSteps + 2) << c.segments;  // the ring and two cut lines
    }
}

TEST(SceneMesh, ClosedPartsAreWoundOutward)
{
    VehicleInputs inputs;
    VehicleMassItem item;
    item.stationM = 0.8;
    item.lengthM = 0.2;
    inputs.masses = {item};
    const SceneMesh mesh = buildSceneMesh(noseAndTube(), inputs, {});
    ASSERT_EQ(mesh.parts.size(), 3u);
    // The mass: a 36-sided prism of radius 0.6 x 0.05 m and length 0.2 m.
    const double r = 0.03;
    const double n = 36;
    const double prism = 0.5 * n * r * r * std::sin(2 * kPi / n) * 0.2;
    EXPECT_NEAR(signedVolume(mesh, 2), prism, 1e-12);
    // Nose and tube together close the body: a 72-sided cone plus prism.
    const double polygon = 0.5 * 72 * 0.05 * 0.05 * std::sin(2 * kPi / 72);
    EXPECT_NEAR(signedVolume(mesh, 0) + signedVolume(mesh, 1), polygon * (0.3 / 3.0 + 1.0), 1e-9);
    // Vertex normals agree with each skin triangle's winding.
    for (const SceneTriangle& t : mesh.triangles) {
        const Vec3 face = cross(t.b - t.a, t.c - t.a);
        if (length(face) > 1e-14)
            EXPECT_GT(dot(face, t.na + t.nb + t.nc), 0.0);
    }
}

TEST(SceneMesh, CutawayLeavesTheNearHalfOffButKeepsTheInside)
{
    VehicleInputs inputs;
    VehicleMassItem item;
    item.stationM = 0.8;
    inputs.masses = {item};
    SceneOptions options;
    options.cutaway = true;
    const SceneMesh mesh = buildSceneMesh(noseAndTube(), inputs, options);
    bool massAbove = false;
    for (const SceneTriangle& t : mesh.triangles) {
        for (const Vec3& p : {t.a, t.b, t.c}) {
            if (t.part == 2)
                massAbove = massAbove || p.z > 1e-6;
            else
                EXPECT_LE(p.z, 1e-12 * 0.05);
        }
    }
    EXPECT_TRUE(massAbove);  // drawn over the whole turn
    // A mass item without a length is 0.25 x its radius long.
    EXPECT_NEAR(mesh.partMax[2].x - mesh.partMin[2].x, 0.25 * 0.03, 1e-12);
}

TEST(SceneMesh, FinAnglesFollowTheRollSetting)
{
    VehicleBuild build = noseAndTube();
    VehicleFinPlaced fins;
    fins.count = 3;
    fins.rootChordM = 0.1;
    fins.tipChordM = 0.05;
    fins.spanM = 0.08;
    fins.sweepM = 0.04;
    fins.rootLeadingEdgeM = 1.2;
    fins.bodyRadiusM = 0.05;
    build.geometry.fins = {fins};
    for (int roll : {0, 1}) {
        SceneOptions options;
        options.roll = roll;
        const SceneMesh mesh = buildSceneMesh(build, {}, options);
        ASSERT_EQ(mesh.finAngles.size(), 1u);
        const double start = roll ? kPi / 3 : 0.0;
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(mesh.finAngles[0][static_cast<size_t>(j)], start + 2 * kPi * j / 3, 1e-15);
        EXPECT_DOUBLE_EQ(mesh.radius, 0.13);
        // Zero thickness: two faces of two triangles per fin, no walls; three outline edges.
        EXPECT_EQ(trianglesOf(mesh, 2), 3 * 4);
        EXPECT_EQ(edgesOf(mesh, 2), 3 * 3);
    }
    EXPECT_EQ(sceneRollFor(true), 1);
    EXPECT_EQ(sceneRollFor(false), 0);
    build.geometry.fins[0].count = 0;
    const SceneMesh none = buildSceneMesh(build, {}, {});
    ASSERT_EQ(none.parts.size(), 3u);
    EXPECT_TRUE(none.finAngles[0].empty());
    EXPECT_EQ(none.partMin[2].x, 1e30);
    EXPECT_DOUBLE_EQ(none.radius, 0.13);
}

TEST(SceneMesh, MassesOutsideTheVehicleHaveNoPart)
{
    VehicleInputs inputs;
    VehicleMassItem ahead, aft, inside;
    ahead.stationM = -0.1;
    aft.stationM = 1.5;
    inside.stationM = 1.29;
    inside.lengthM = 0.2;
    inputs.masses = {ahead, aft, inside};
    const SceneMesh mesh = buildSceneMesh(noseAndTube(), inputs, {});
    EXPECT_EQ(mesh.partIndex({4, 0}), -1);
    EXPECT_EQ(mesh.partIndex({4, 1}), -1);
    const int part = mesh.partIndex({4, 2});
    ASSERT_EQ(part, 2);
    EXPECT_DOUBLE_EQ(mesh.partMax[2].x, 1.3);  // cut at the vehicle's length
}

TEST(SceneMesh, ExampleVehicleHasEveryPartAndAMotorInside)
{
    Document doc;
    doc.reset(fixtures::exampleProject());
    ASSERT_TRUE(doc.build.ok);
    const SceneMesh mesh = buildSceneMesh(doc.build, doc.vehicle(), {});
    ASSERT_TRUE(mesh.ok);
    const std::vector<PartId> expected{{1, -1}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {5, -1}};
    EXPECT_EQ(mesh.parts, expected);
    for (const SceneTriangle& t : mesh.triangles)
        EXPECT_EQ(t.inside, t.part >= 3);
    // Nose 6840; tube 144 and its aft disc ringed round the nozzle 144; three 3 mm fins of 4 faces and
    // 3 side quads; two masses of 72 skin and 2 x 36 disc triangles; the case 72, its front disc 36,
    // the nozzle 72 and the case's aft ring 72.
    EXPECT_EQ(mesh.triangles.size(), 6840u + 144 + 144 + 3 * 10 + 2 * 144 + 72 + 36 + 72 + 72);
}
