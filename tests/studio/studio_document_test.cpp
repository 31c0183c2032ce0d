// The studio document's history: reset, commit with merging, undo and redo, bringing a vehicle in
// from outside, and the mapping of build messages onto parts.
#include "studio/studio_document.h"
#include "studio_test_projects.h"
#include "tests/support/unit_system_scope.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace thlm;
using namespace thlm::studio;
using thlm::studio::fixtures::exampleProject;
using thlm::studio::fixtures::twoStageProject;

namespace {

// Drives the studio Document through edits, undo and redo, and checks what the history holds after
// them. The fixture resets doc to the example project and keeps an untouched copy in base, so a
// test can edit freely and then compare the undone vehicle with the original as compact JSON
// bytes. Edits go through the document's calls, which add or merge steps; the message test instead
// appends a fin set straight through vehicle(), which leaves the steps alone.
QByteArray vehicleBytes(const VehicleInputs& v)
{
    return QJsonDocument(vehicleInputsToJson(v)).toJson(QJsonDocument::Compact);
}

// A PartId is a kind number and an index: kind 3 is a fin set and kind 2 a body section, and the
// index counts within that kind from 0. Parts that exist once, such as the nose {1, -1}, carry -1.
const PartId kFins0{3, 0};
const PartId kTube0{2, 0};

class StudioDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = exampleProject();
        // Tests below rely on a single tube: body[0] is that tube, and index 1 is both the aft end
        // and the place where an added section lands. A fatal failure here makes GoogleTest skip
        // the test body.
        ASSERT_EQ(base.flight.vehicle.body.size(), 1);
        doc.reset(base);
        ASSERT_TRUE(doc.build.ok) << doc.build.errors.join(" ").toStdString();
    }
    ProjectData base;
    Document doc;
    // Being a member, the scope is constructed before SetUp runs and lasts until the test body is
    // done, so the first build and the later edits see the same unit system.
    UnitSystemScope si{EngineeringUnitSystem::Si};
};

TEST(StudioDocumentFresh, StartsEmptyAndIgnoresUndo)
{
    Document doc;
    // A cursor of -1 means there is no step at all, not even a base. Undo and redo must cope with
    // that state because a Document can exist before its first reset.
    EXPECT_EQ(doc.cursor, -1);
    EXPECT_EQ(doc.revision, 0);
    EXPECT_EQ(doc.nextSequence, 1);
    // Stations are zero or more, so -1.0 can stand for having no stage joint.
    EXPECT_EQ(doc.stageJointStation, -1.0);
    EXPECT_FALSE(doc.undo());
    EXPECT_FALSE(doc.redo());
    EXPECT_TRUE(doc.undoText().isEmpty());
}

TEST_F(StudioDocument, ResetHoldsOneBaseStepAndTheLoadedVehicle)
{
    // The loaded state counts as a step, so n separate edits leave n + 1 steps, and cursor 0 is
    // the base that undo cannot pass.
    EXPECT_EQ(doc.steps.size(), 1u);
    EXPECT_EQ(doc.cursor, 0);
    EXPECT_TRUE(doc.undoText().isEmpty());
    EXPECT_TRUE(doc.redoText().isEmpty());
    EXPECT_FALSE(doc.undo());
    EXPECT_FALSE(doc.redo());
    EXPECT_TRUE(doc.lastMessage.isEmpty());
    EXPECT_EQ(vehicleBytes(doc.vehicle()), vehicleBytes(base.flight.vehicle));
}

TEST_F(StudioDocument, RunOfOneFieldIsOneStepAndUndoesToTheValueBeforeIt)
{
    // Both edits address the same part and field, so the second overwrites step 1 instead of
    // adding step 2. The intermediate 1.0 is lost: undo goes from 1.1 straight to the loaded 0.9.
    ASSERT_TRUE(doc.setProperty(kTube0, "lengthM", 1.0, nullptr));
    ASSERT_TRUE(doc.setProperty(kTube0, "lengthM", 1.1, nullptr));
    EXPECT_EQ(doc.steps.size(), 2u);
    EXPECT_EQ(doc.undoText(), "Tube 1: length");
    EXPECT_EQ(doc.revision, 2);  // the last edit of the run
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.vehicle().body[0].lengthM, 0.9);
    EXPECT_EQ(doc.lastMessage, "Undone: Tube 1: length");
    // The revision belongs to the step the cursor is on and is no running count of calls, so undo
    // takes it from 2 back to the base's 0.
    EXPECT_EQ(doc.revision, 0);
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.vehicle().body[0].lengthM, 1.1);
    EXPECT_EQ(doc.lastMessage, "Redone: Tube 1: length");
}

TEST_F(StudioDocument, EditAgainAfterUndoMergesIntoTheFirstStep)
{
    // A (span), B (sweep), undo, A again: the history is base, A; one undo gives the base.
    ASSERT_TRUE(doc.setProperty(kFins0, "spanM", 0.09, nullptr));
    ASSERT_TRUE(doc.setProperty(kFins0, "sweepM", 0.05, nullptr));
    ASSERT_TRUE(doc.undo());
    // The cursor is back on the span step, whose key matches this edit. The edit therefore merges
    // into that step, and the sweep step ahead of it is dropped as with any new edit after an
    // undo.
    ASSERT_TRUE(doc.setProperty(kFins0, "spanM", 0.1, nullptr));
    ASSERT_EQ(doc.steps.size(), 2u);
    EXPECT_EQ(doc.steps[1].mergeKey, "fins:0/spanM");
    EXPECT_TRUE(doc.redoText().isEmpty());
    EXPECT_FALSE(doc.redo());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(vehicleBytes(doc.vehicle()), vehicleBytes(base.flight.vehicle));
    EXPECT_FALSE(doc.undo());
}

TEST_F(StudioDocument, FirstEditNeverMergesIntoTheBase)
{
    doc.steps[0].mergeKey = "fins:0/spanM";  // even a base carrying the same key
    ASSERT_TRUE(doc.setProperty(kFins0, "spanM", 0.09, nullptr));
    // A merge would overwrite the loaded vehicle, leaving undo nothing to return to.
    EXPECT_EQ(doc.steps.size(), 2u);
}

TEST_F(StudioDocument, AnySequenceUndoneToTheBaseGivesTheOriginalBytesAndRedoTheEdited)
{
    PartId added;
    // The values are picked to expose any rounding or trimming on the way through the history:
    // long fractions, and a source text with blanks at both ends. The indices depend on the order
    // of the calls; {2, 1} at the end is the transition added at index 1.
    ASSERT_TRUE(doc.setProperty(kFins0, "spanM", 0.1, nullptr));
    ASSERT_TRUE(doc.addBodySection(1, true, &added, nullptr));
    ASSERT_TRUE(doc.addFinSet(&added, nullptr));
    ASSERT_TRUE(doc.setProperty({1, -1}, "cgFromTipM", 0.123456789012345, nullptr));
    ASSERT_TRUE(doc.setProperty(kFins0, "shearModulusPa", 2.71828182845e9, nullptr));
    ASSERT_TRUE(doc.setProperty(kFins0, "shearModulusSource", QStringLiteral("  plywood, table 3 "), nullptr));
    ASSERT_TRUE(doc.setFinOutline(kFins0, {{0, 0}, {0.07, 0.08}, {0.12, 0.08}, {0.13, 0}}, nullptr));
    ASSERT_TRUE(doc.duplicate({4, 0}, &added, nullptr));
    ASSERT_TRUE(doc.move({4, 0}, 1, &added, nullptr));
    ASSERT_TRUE(doc.remove({2, 1}, nullptr));
    const QByteArray edited = vehicleBytes(doc.vehicle());
    // undo() returns false on the base step, so the loop needs no count of how many edits merged.
    while (doc.undo()) {
    }
    EXPECT_EQ(doc.cursor, 0);
    EXPECT_EQ(vehicleBytes(doc.vehicle()), vehicleBytes(base.flight.vehicle));
    while (doc.redo()) {
    }
    EXPECT_EQ(vehicleBytes(doc.vehicle()), edited);
    EXPECT_EQ(doc.vehicle().fins[0].shearModulusPa, 2.71828182845e9);
    EXPECT_EQ(doc.vehicle().fins[0].shearModulusSource, "  plywood, table 3 ");
    EXPECT_EQ(doc.vehicle().nose.cgFromTipM, 0.123456789012345);
}

TEST_F(StudioDocument, ReplaceVehicleOnlyWhenItDiffers)
{
    // Handing back the same vehicle with the same section count is no change, so it returns false
    // and adds no step.
    EXPECT_FALSE(doc.replaceVehicle(base.flight.vehicle, base.flight.stage2.sustainerBodySections, "Outside"));
    EXPECT_EQ(doc.steps.size(), 1u);
    VehicleInputs other = base.flight.vehicle;
    other.nose.lengthM = 0.3;
    EXPECT_TRUE(doc.replaceVehicle(other, base.flight.stage2.sustainerBodySections, "Outside"));
    EXPECT_EQ(doc.steps.size(), 2u);
    EXPECT_EQ(doc.undoText(), "Outside");
    // Field edits carry keys such as "fins:0/spanM", which never equal an empty one, so a later
    // edit cannot merge into the replacement and hide it.
    EXPECT_TRUE(doc.steps[1].mergeKey.isEmpty());
}

TEST_F(StudioDocument, SettleKeepsTheHistoryShapeAndUndoGoesToTheStepBefore)
{
    ASSERT_TRUE(doc.setProperty(kTube0, "lengthM", 1.0, nullptr));
    const int revision = doc.revision;
    VehicleInputs settled = doc.vehicle();
    settled.body[0].massKg = 0.5;
    // settle writes into the current step in place: no new step, the same text and the same
    // revision. Undo thus skips over the settled mass to the base, and redo brings back 0.5
    // together with the length edit.
    doc.settle(settled, 0);
    EXPECT_EQ(doc.steps.size(), 2u);
    EXPECT_EQ(doc.undoText(), "Tube 1: length");
    EXPECT_EQ(doc.revision, revision);
    EXPECT_EQ(doc.steps[1].vehicle.body[0].massKg, 0.5);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(vehicleBytes(doc.vehicle()), vehicleBytes(base.flight.vehicle));
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.vehicle().body[0].massKg, 0.5);
}

TEST_F(StudioDocument, SetSurroundingsKeepsTheEditedVehicle)
{
    ASSERT_TRUE(doc.setProperty(kTube0, "lengthM", 1.0, nullptr));
    // This copy still has the loaded tube length of 0.9, so the 1.0 expected below shows that the
    // vehicle inside it is not taken over.
    ProjectData around = base;
    around.projectName = "Renamed";
    doc.setSurroundings(around);
    EXPECT_EQ(doc.project.projectName, "Renamed");
    EXPECT_EQ(doc.vehicle().body[0].lengthM, 1.0);
    EXPECT_EQ(doc.steps.size(), 2u);
}

TEST_F(StudioDocument, BuildMessagesLandOnThePartTheyName)
{
    // The second set makes fins[1] a valid index for the table, while fins[5] stays out of range.
    doc.vehicle().fins.append(doc.vehicle().fins[0]);  // two fin sets
    // An index has to exist for a message to reach its part: fins[5] and masses[2] fall back to
    // the vehicle row {0, -1}, as do messages that name no single part. Nose, motor and guides
    // exist once, so the index in launchGuides[3] does not matter.
    struct Case {
        const char* message;
        PartId part;
    } const cases[] = {
        {"flight.vehicle.fins[5].spanM must be above 0.", {0, -1}},
        {"flight.vehicle.body needs at least one body section.", {0, -1}},
        {"flight.vehicle.nose.cgFromTipM must lie within the nose.", {1, -1}},
        {"flight.vehicle.fins[0].count must be 3 to 8 fins.", {3, 0}},
        {"flight.vehicle.fins[1].spanM must be above 0.", {3, 1}},
        {"flight.vehicle.masses[2].stationM is ahead of the tip.", {0, -1}},
        {"flight.vehicle.masses[0].stationM is ahead of the tip.", {4, 0}},
        {"flight.vehicle.launchGuides[3].count is odd.", {6, -1}},
        {"flight.vehicle.motor.nozzleExitAftM is too far aft.", {5, -1}},
        {"flight.stage2.sustainerBodySections must be below the count.", {0, -1}},
        {"STABILITY — the margin is small.", {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(partOfMessage(doc.vehicle(), QString::fromUtf8(c.message)), c.part);
    }
    // Real messages from real builds: a fin count of 2 on the first set is an error of {3, 0}.
    ASSERT_TRUE(doc.setProperty(kFins0, "count", 2, nullptr));
    bool found = false;
    // Other issues may stand in the list too, so the loop looks for the message instead of
    // expecting it at a fixed position.
    for (const PartIssue& issue : doc.issues)
        if (issue.part == kFins0 && issue.error && issue.message.startsWith("flight.vehicle.fins[0].count"))
            found = true;
    EXPECT_TRUE(found);
    for (const PartRow& row : doc.parts())
        if (row.id == kFins0)
            EXPECT_GE(row.errors, 1);
}

}  // namespace
