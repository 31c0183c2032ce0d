// The studio's parts tree, part names and derived lines.
#include "studio/studio_document.h"
#include "studio_test_projects.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

using namespace thlm;
using namespace thlm::studio;
using thlm::studio::fixtures::exampleProject;

namespace {

// Checks the text the studio shows for a vehicle: the rows from parts() with label, detail and
// error count, and the lines from derived() that need a finished build. The tests load an example
// project, change it through edits or directly through vehicle(), and read the rows again. Names
// of sections, masses and fin sets are also checked on a bare VehicleInputs, without a document.
// Expected lengths are in millimetres, so tests that compare them set SI units first.
QStringList labels(const std::vector<PartRow>& rows)
{
    QStringList list;
    for (const PartRow& row : rows)
        list << row.label;
    return list;
}

// Returns null when no row has the id. The pointer leads into the vector passed in, so it is good
// only while that vector lives.
const PartRow* rowOf(const std::vector<PartRow>& rows, PartId id)
{
    for (const PartRow& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

}  // namespace

TEST(StudioPartsTree, ExampleListsEveryPartInTreeOrder)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    Document doc;
    doc.reset(exampleProject());
    ASSERT_TRUE(doc.build.ok);
    const std::vector<PartRow> rows = doc.parts();
    // The order is fixed: vehicle, nose, body sections, fin sets, masses, motor, guides. Other
    // tests index rows by it, for example parts()[3] for a second body section or back() for the
    // guides.
    EXPECT_EQ(labels(rows), (QStringList{"Vehicle", "Nose", "Tube 1", "Fin set 1", "Payload and electronics",
                                         "Recovery gear", "Motor", "Launch guides"}));
    EXPECT_EQ(rows[1].detail, "Tangent ogive, 260.0 mm");
    EXPECT_EQ(rows[2].detail, "900.0 mm");
    EXPECT_EQ(rows[3].detail, "3 fins, span 80.00 mm");
    EXPECT_EQ(rows[4].detail, "0.3000 kg at 330.0 mm");
    EXPECT_TRUE(rows[0].detail.endsWith("long, 66.00 mm diameter")) << rows[0].detail.toStdString();
    // Single stage: no joint line. The length is the nose plus the tube.
    const QStringList vehicleLines = doc.derived({0, -1});
    // The nose gives 260 mm and the tube 900 mm, hence 1160 mm. value(0) yields an empty string
    // when the list is too short, so a missing line fails the comparison instead of reading out of
    // range.
    EXPECT_EQ(vehicleLines.value(0), "Length 1160 mm");
    for (const QString& line : vehicleLines)
        EXPECT_FALSE(line.startsWith("Stage joint"));
    EXPECT_EQ(doc.derived({2, 0}).value(0), "Stations 260.0 mm to 1160 mm");
    EXPECT_EQ(doc.derived({2, 0}).value(1), "Diameter 66.00 mm to 66.00 mm");
    EXPECT_EQ(doc.derived({1, -1}).value(1), "Diameter 0 mm to 66.00 mm");
    // Fins flush with the aft end: the root leading edge one root chord ahead of it.
    EXPECT_EQ(doc.derived({3, 0}).value(0), "Outline: trapezoid");
    // The aft end is at 1160 mm and the root chord is 130 mm, which puts the leading edge at 1030
    // mm.
    EXPECT_EQ(doc.derived({3, 0}).value(1), "Root leading edge at station 1030 mm");
    // Two spans of 80 mm plus the 66 mm body make 226 mm.
    EXPECT_EQ(doc.derived({3, 0}).value(5), "Tip to tip 226.0 mm");
    EXPECT_TRUE(doc.derived({4, 0}).isEmpty());
}

TEST(StudioPartsTree, SectionsAreNamedByShapeUnlessNamed)
{
    VehicleInputs v;
    v.bodyDiameterM = 0.1;
    auto section = [](const char* name, double aft) {
        VehicleBodySection s;
        s.name = QString::fromUtf8(name);
        s.lengthM = 0.2;
        s.aftDiameterM = aft;
        return s;
    };
    // A section's fore diameter is the aft diameter of the one before it, starting from the body's
    // 0.1, and an aft value of 0 means no change. So 0.1 to 0.12 widens and is a shoulder, 0.12 to
    // 0.12 is a plain transition, and 0.12 to 0.096 narrows to a boattail. Blank names count as
    // unnamed, " Bay " is trimmed, and a tube is numbered by its place among the sections, which
    // makes the last one Tube 6.
    v.body = {section("", 0.0), section("", 0.12), section("", 0.12), section("   ", 0.096), section(" Bay ", 0.0),
              section("", 0.0)};
    const QStringList expected{"Tube 1", "Shoulder", "Transition", "Boattail", "Bay", "Tube 6"};
    for (int k = 0; k < v.body.size(); ++k)
        EXPECT_EQ(bodySectionName(v, k), expected[k]) << k;
    VehicleMassItem unnamed;
    unnamed.name = "  ";
    v.masses = {unnamed};
    EXPECT_EQ(massItemName(v, 0), "Mass 1");
    EXPECT_EQ(finSetName(1), "Fin set 2");
}

TEST(StudioPartsTree, GuidesRowFollowsTheirKind)
{
    Document doc;
    doc.reset(exampleProject());
    struct Case {
        LaunchGuideKind kind;
        int count;
        const char* detail;
    } const cases[] = {{LaunchGuideKind::Lug, 2, "2 lugs"},
                       {LaunchGuideKind::Button, 3, "3 rail buttons"},
                       {LaunchGuideKind::None, 2, "none"}};
    for (const Case& c : cases) {
        // Written directly without a rebuild: the guides detail is read from the inputs. With kind
        // None the count of 2 is ignored.
        doc.vehicle().launchGuides.kind = c.kind;
        doc.vehicle().launchGuides.count = c.count;
        EXPECT_EQ(doc.parts().back().detail.toStdString(), c.detail);
    }
}

TEST(StudioPartsTree, FailingBuildShowsInputsOnlyAndCountsTheError)
{
    UnitSystemScope si(EngineeringUnitSystem::Si);
    Document doc;
    doc.reset(exampleProject());
    // A zero length is accepted as an edit but fails the build, so what depends on geometry has
    // nothing to draw on.
    ASSERT_TRUE(doc.setProperty({2, 0}, "lengthM", 0.0, nullptr));
    ASSERT_FALSE(doc.build.ok);
    const std::vector<PartRow> rows = doc.parts();
    // The overall length comes from the build and is left out; the diameter is an input and stays.
    EXPECT_EQ(rows.front().detail, "66.00 mm diameter");
    EXPECT_EQ(rowOf(rows, {5, -1})->detail, "the project's motor");
    EXPECT_GE(rowOf(rows, {2, 0})->errors, 1);
    for (const PartRow& row : rows)
        EXPECT_TRUE(doc.derived(row.id).isEmpty()) << row.label.toStdString();
    // Undo builds again, so the document recovers without a separate call.
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.build.ok);
}

TEST(StudioPartsTree, OutlinedFinSetShowsItsPolygon)
{
    Document doc;
    doc.reset(exampleProject());
    // Points are in metres from the root leading edge at {0, 0} round to the trailing edge, here
    // 0.13 aft on the root line.
    const std::vector<QPointF> five{{0, 0}, {0.05, 0.06}, {0.08, 0.08}, {0.11, 0.05}, {0.13, 0}};
    ASSERT_TRUE(doc.setFinOutline({3, 0}, five, nullptr));
    ASSERT_TRUE(doc.build.ok) << doc.build.errors.join(" ").toStdString();
    // The temporary vector from parts() lives until the end of the full expression, long enough
    // for the pointer; storing the pointer for later use would leave it dangling.
    EXPECT_EQ(rowOf(doc.parts(), {3, 0})->detail, "3 fins, outline of 5 points");
    EXPECT_EQ(doc.derived({3, 0}).value(0), "Outline: polygon, 5 points");
    EXPECT_TRUE(doc.derived({3, 0}).value(2).startsWith("Build-up trapezoid"));
}

TEST(StudioPartsTree, TwoStageVehicleShowsItsJoint)
{
    Document doc;
    doc.reset(fixtures::twoStageProject());
    // The fixture returns a default project when its resource cannot be opened, so this also stops
    // the test when nothing was loaded.
    ASSERT_TRUE(doc.project.flight.stage2.enabled);
    EXPECT_GE(doc.stageJointStation, 0.0);
    EXPECT_TRUE(doc.derived({0, -1}).last().startsWith("Stage joint at station"));
}
