// Structural edits: new parts sized from the vehicle around them, duplicates, removal and moves,
// the upper stage's section count, and fin outlines that keep the root leading edge in place.
#include "studio/studio_document.h"
#include "studio_test_projects.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

using namespace thlm;
using namespace thlm::studio;
using thlm::studio::fixtures::exampleProject;

namespace {

// Checks the edits that change which parts a vehicle has or how they are ordered, and the fin
// outline edit that may shift a set's aft offset. The fixture starts from the single-stage example
// with one tube, one fin set and two masses; the last test loads a two-stage project, where such
// edits also change the upper stage's section count. Successful edits add a step and rebuild, so
// geometry and parts can be read straight after. PartIds are positions, so a call that adds or
// moves a part hands back the id where it ended up.
class StudioStructure : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.reset(exampleProject());
        ASSERT_TRUE(doc.build.ok);
    }
    Document doc;
    UnitSystemScope si{EngineeringUnitSystem::Si};
};

TEST_F(StudioStructure, TransitionAtTheAftEndIsABoattail)
{
    PartId added;
    ASSERT_TRUE(doc.addBodySection(1, true, &added, nullptr));
    EXPECT_EQ(added, (PartId{2, 1}));
    // A reference into the current vehicle, read before the next edit because adding a section can
    // move the array's contents.
    const VehicleBodySection& s = doc.vehicle().body[1];
    // A transition is one body diameter long, 66 mm, and narrows to 0.8 of it, 52.8 mm. A plain
    // tube, added below, is two diameters long.
    EXPECT_DOUBLE_EQ(s.lengthM, 0.066);
    EXPECT_DOUBLE_EQ(s.aftDiameterM, 0.8 * 0.066);
    // Rows 0 to 2 are the vehicle, the nose and the tube. The label follows the shape, while the
    // undo text names what was added.
    EXPECT_EQ(doc.parts()[3].label, "Boattail");
    EXPECT_EQ(doc.undoText(), "Transition added");
    ASSERT_TRUE(doc.addBodySection(0, false, &added, nullptr));
    EXPECT_DOUBLE_EQ(doc.vehicle().body[0].lengthM, 0.132);
    EXPECT_EQ(doc.vehicle().body[0].aftDiameterM, 0.0);
    QString error;
    // The body now has three sections, so places 0 to 3 are valid, 3 meaning behind the last, and
    // 4 is the first one refused.
    EXPECT_FALSE(doc.addBodySection(4, false, &added, &error));
    EXPECT_EQ(error, "There is no such place in the body.");
    EXPECT_FALSE(doc.addBodySection(-1, false, &added, &error));
}

TEST_F(StudioStructure, FirstFinSetIsSizedFromTheDiameter)
{
    doc.vehicle().fins.clear();
    // Changing vehicle() directly leaves the last build as it was; rebuild brings it in line
    // before the new set is sized.
    doc.rebuild();
    PartId added;
    ASSERT_TRUE(doc.addFinSet(&added, nullptr));
    const VehicleFinSet& f = doc.vehicle().fins[0];
    const double d = 0.066;
    EXPECT_EQ(added, (PartId{3, 0}));
    EXPECT_EQ(f.count, 3);
    // With a 66 mm body this gives a root chord of 132 mm, and tip chord, span and sweep of 66 mm.
    EXPECT_DOUBLE_EQ(f.rootChordM, 2 * d);
    EXPECT_DOUBLE_EQ(f.tipChordM, d);
    EXPECT_DOUBLE_EQ(f.spanM, d);
    EXPECT_DOUBLE_EQ(f.sweepM, d);
    EXPECT_EQ(f.thicknessM, 0.003);
    EXPECT_EQ(f.edge, FinEdge::Rounded);
    EXPECT_EQ(f.aftOffsetM, 0.0);
    doc.vehicle().body.clear();
    QString error;
    EXPECT_FALSE(doc.addFinSet(&added, &error));
    EXPECT_EQ(error, "Fins need a body section to sit on.");
}

TEST_F(StudioStructure, SecondFinSetIsSmallerAheadOfTheFirstAndBuilds)
{
    // Copied by value, since adding a set can move the array that a reference would point into.
    const VehicleFinSet first = doc.vehicle().fins[0];
    PartId added;
    ASSERT_TRUE(doc.addFinSet(&added, nullptr));
    EXPECT_EQ(added, (PartId{3, 1}));
    const VehicleFinSet& second = doc.vehicle().fins[1];
    EXPECT_DOUBLE_EQ(second.rootChordM, 0.75 * first.rootChordM);
    EXPECT_DOUBLE_EQ(second.spanM, 0.75 * first.spanM);
    // Chord and span both shrink to 0.75, so the area, and with it the mass, scales by 0.75 × 0.75
    // = 0.5625.
    EXPECT_DOUBLE_EQ(second.massKg, 0.5625 * first.massKg);
    ASSERT_TRUE(doc.build.ok) << doc.build.errors.join(" ").toStdString();
    const auto& placed = doc.build.geometry.fins;
    // Its trailing edge is ahead of the first set's leading edge.
    EXPECT_LT(placed[1].rootLeadingEdgeM + placed[1].rootChordM, placed[0].rootLeadingEdgeM);
}

TEST_F(StudioStructure, RemovingTheFirstOfTwoFinSetsKeepsTheSecondsValues)
{
    PartId added;
    ASSERT_TRUE(doc.addFinSet(&added, nullptr));
    const VehicleFinSet second = doc.vehicle().fins[1];
    ASSERT_TRUE(doc.remove({3, 0}, nullptr));
    EXPECT_EQ(doc.undoText(), "Fin set 1 removed");
    ASSERT_EQ(doc.vehicle().fins.size(), 1);
    // The second set has moved down from {3, 1} to {3, 0}, so ids held across a removal may point
    // to another part or to none.
    EXPECT_EQ(doc.vehicle().fins[0].rootChordM, second.rootChordM);
    EXPECT_EQ(doc.vehicle().fins[0].aftOffsetM, second.aftOffsetM);
    ASSERT_TRUE(doc.undo());
    ASSERT_EQ(doc.vehicle().fins.size(), 2);
    EXPECT_EQ(doc.vehicle().fins[1].rootChordM, second.rootChordM);
}

TEST_F(StudioStructure, FixedPartsCannotBeRemovedDuplicatedOrMoved)
{
    QString error;
    for (PartId fixed : {PartId{0, -1}, PartId{1, -1}, PartId{5, -1}, PartId{6, -1}}) {
        EXPECT_FALSE(doc.canRemove(fixed));
        EXPECT_FALSE(doc.remove(fixed, &error));
        EXPECT_EQ(error, "The vehicle always has its nose, its motor and its launch guides entry; set the guides to "
                         "None instead.");
        EXPECT_FALSE(doc.duplicate(fixed, nullptr, &error));
        EXPECT_EQ(error, "Only body sections, fin sets and masses can be duplicated.");
        EXPECT_FALSE(doc.canMove(fixed, 1));
    }
    // The example has masses 0 and 1, so 2 is the first missing index. Unlike the fixed parts
    // above, this is a removable kind, and the refusal is about the index.
    EXPECT_FALSE(doc.remove({4, 2}, &error));
    EXPECT_EQ(error, "That part is no longer in the vehicle.");
    EXPECT_FALSE(doc.duplicate({3, 1}, nullptr, &error));
    EXPECT_EQ(error, "That part is no longer in the vehicle.");
    EXPECT_EQ(doc.steps.size(), 1u);
}

TEST_F(StudioStructure, MovesStopAtTheEnds)
{
    PartId moved;
    ASSERT_TRUE(doc.addBodySection(1, true, &moved, nullptr));
    EXPECT_FALSE(doc.canMove({2, 0}, -1));
    EXPECT_FALSE(doc.canMove({2, 1}, 1));
    // A move goes one place at a time; a distance of 2 is refused.
    EXPECT_FALSE(doc.canMove({2, 0}, 2));
    QString error;
    EXPECT_FALSE(doc.move({2, 1}, 1, &moved, &error));
    EXPECT_EQ(error, "That part cannot move further.");
    ASSERT_TRUE(doc.move({2, 0}, 1, &moved, nullptr));
    EXPECT_EQ(moved, (PartId{2, 1}));
    // The text uses the name from before the move; at its new place an unnamed tube would be
    // called Tube 2.
    EXPECT_EQ(doc.undoText(), "Tube 1 moved aft");
    // The transition has a nonzero aft diameter, so 0.0 identifies the tube.
    EXPECT_EQ(doc.vehicle().body[1].aftDiameterM, 0.0);
    ASSERT_TRUE(doc.move({4, 1}, -1, &moved, nullptr));
    // Masses have their own stations, so their order in the list moves nothing along the body, and
    // the text says "reordered" instead of "aft".
    EXPECT_EQ(doc.undoText(), "Recovery gear reordered");
    EXPECT_EQ(doc.vehicle().masses[0].name, "Recovery gear");
}

TEST_F(StudioStructure, LastSectionMayGoAndTheBuildSaysSo)
{
    // An empty body may be stored as an intermediate state; the build reports it, and undo brings
    // the tube back.
    ASSERT_TRUE(doc.remove({2, 0}, nullptr));
    EXPECT_TRUE(doc.vehicle().body.isEmpty());
    EXPECT_FALSE(doc.build.ok);
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.build.ok);
}

TEST_F(StudioStructure, DuplicatesLandWhereThePartSays)
{
    PartId added;
    ASSERT_TRUE(doc.duplicate({4, 0}, &added, nullptr));
    // A copied mass goes to the end of the list, past index 1, whereas a copied section goes right
    // behind its original so that it adjoins it.
    EXPECT_EQ(added, (PartId{4, 2}));
    EXPECT_EQ(doc.vehicle().masses[2].name, "Payload and electronics");
    ASSERT_TRUE(doc.duplicate({2, 0}, &added, nullptr));
    EXPECT_EQ(added, (PartId{2, 1}));
    ASSERT_TRUE(doc.duplicate({3, 0}, &added, nullptr));
    EXPECT_EQ(added, (PartId{3, 1}));
    EXPECT_EQ(doc.vehicle().fins[1].aftOffsetM, doc.vehicle().fins[0].aftOffsetM);
    EXPECT_EQ(doc.undoText(), "Duplicated");
}

TEST_F(StudioStructure, OutlineKeepsTheRootLeadingEdgeAndResetsBack)
{
    doc.vehicle().fins[0].rootChordM = 0.10;
    doc.vehicle().fins[0].aftOffsetM = 0.05;
    doc.rebuild();
    ASSERT_TRUE(doc.build.ok);
    // Taken before the edit, because setFinOutline builds again and replaces the geometry.
    const double station = doc.build.geometry.fins[0].rootLeadingEdgeM;
    const std::vector<QPointF> outline{{0, 0}, {0.06, 0.08}, {0.1, 0.08}, {0.12, 0}};
    ASSERT_TRUE(doc.setFinOutline({3, 0}, outline, nullptr));
    // The outline's root runs to 0.12 where the chord was 0.10. To hold the leading edge, the
    // offset becomes 0.05 + 0.10 - 0.12 = 0.03.
    EXPECT_NEAR(doc.vehicle().fins[0].aftOffsetM, 0.03, 1e-15);
    EXPECT_EQ(doc.undoText().toStdString(), "Fin set 1 outline edited (4 points); root leading edge kept at station "
                                                + formatValue(PropertyKind::Length, station).toStdString());
    ASSERT_TRUE(doc.build.ok) << doc.build.errors.join(" ").toStdString();
    EXPECT_NEAR(doc.build.geometry.fins[0].rootLeadingEdgeM, station, 1e-12);
    QString error = "untouched";
    // Setting the same outline again is no change: false, with the error cleared.
    EXPECT_FALSE(doc.setFinOutline({3, 0}, outline, &error));
    EXPECT_TRUE(error.isEmpty());
    const size_t steps = doc.steps.size();
    // An empty outline means back to the trapezoid. Its chord of 0.10 was kept, so the offset
    // returns to 0.03 + 0.12 - 0.10 = 0.05, and shape and offset change in one step.
    ASSERT_TRUE(doc.setFinOutline({3, 0}, {}, nullptr));
    EXPECT_EQ(doc.steps.size(), steps + 1);
    EXPECT_TRUE(doc.undoText().startsWith("Fin set 1 reset to its trapezoid"));
    EXPECT_NEAR(doc.vehicle().fins[0].aftOffsetM, 0.05, 1e-15);
    EXPECT_FALSE(doc.setFinOutline({3, 0}, {{0, 0}, {qQNaN(), 0.1}, {0.1, 0}}, &error));
    EXPECT_EQ(error, "Every outline point needs two numbers.");
    EXPECT_FALSE(doc.setFinOutline({4, 0}, outline, &error));
    EXPECT_EQ(error, "That part is not a fin set of the vehicle.");
}

TEST(StudioStructureTwoStage, SectionsAheadOfTheJointJoinTheUpperStage)
{
    Document doc;
    doc.reset(fixtures::twoStageProject());
    ASSERT_TRUE(doc.project.flight.stage2.enabled);
    const int upper = doc.project.flight.stage2.sustainerBodySections;
    ASSERT_GE(upper, 1);
    const double joint = doc.stageJointStation;
    ASSERT_GE(joint, 0.0);
    PartId added;
    ASSERT_TRUE(doc.addBodySection(0, false, &added, nullptr));
    // Sections with an index below the count belong to the upper stage. Inserting at 0 pushes the
    // joint back by one section, so the count must grow or the joint would fall between different
    // sections.
    EXPECT_EQ(doc.project.flight.stage2.sustainerBodySections, upper + 1);
    // The new tube is two diameters long, and the joint moves aft by that much.
    EXPECT_NEAR(doc.stageJointStation, joint + 2.0 * doc.vehicle().bodyDiameterM, 1e-12);
    ASSERT_TRUE(doc.undo());
    // A step holds the section count as well as the vehicle, so undo restores both together.
    EXPECT_EQ(doc.project.flight.stage2.sustainerBodySections, upper);
    EXPECT_NEAR(doc.stageJointStation, joint, 1e-12);
    // Exactly at the joint it belongs to the lower stage.
    ASSERT_TRUE(doc.addBodySection(upper, false, &added, nullptr));
    EXPECT_EQ(doc.project.flight.stage2.sustainerBodySections, upper);
    // Section 0 lies ahead of the joint, so its removal lowers the count by one.
    ASSERT_TRUE(doc.remove({2, 0}, nullptr));
    EXPECT_EQ(doc.project.flight.stage2.sustainerBodySections, upper - 1);
}

}  // namespace
