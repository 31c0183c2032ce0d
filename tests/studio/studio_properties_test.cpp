// The property sheet and value edits: form checks, refusals that change nothing, and stored values.
#include "studio/studio_document.h"
#include "studio_test_projects.h"
#include "tests/support/unit_system_scope.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace thlm;
using namespace thlm::studio;
using thlm::studio::fixtures::exampleProject;

namespace {

// Checks the property sheet of a part and the setProperty call behind it. An edit is first held
// against the form: the part must exist, the key must be on its current sheet, and the value must
// be a finite number or a valid choice. What passes is stored as given, and the build that follows
// judges whether it makes sense. Because sheets depend on the part's state, the tests read them
// again after edits that change that state.
const PartId kFins0{3, 0};
const PartId kTube0{2, 0};

// Returns null for a key the sheet does not offer, which is how the tests show that a field is
// absent. The match is case-sensitive, and the pointer lives no longer than the vector.
const Property* find(const std::vector<Property>& sheet, const char* key)
{
    for (const Property& p : sheet)
        if (p.key == QLatin1String(key))
            return &p;
    return nullptr;
}

class StudioProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.reset(exampleProject());
        ASSERT_TRUE(doc.build.ok);
    }
    QByteArray bytes() const { return QJsonDocument(vehicleInputsToJson(doc.vehicle())).toJson(); }
    Document doc;
};

TEST_F(StudioProperties, TubeLengthIsStoredExactlyAndLengthensTheVehicle)
{
    const double before = doc.build.geometry.lengthM;
    // A copy, so that the values from before the edit are still at hand afterwards.
    const VehicleFinSet fins = doc.vehicle().fins[0];
    ASSERT_TRUE(doc.setProperty(kTube0, "lengthM", 1.0, nullptr));
    EXPECT_EQ(doc.vehicle().body[0].lengthM, 1.0);
    // The length is a sum of parts and may round, whereas the stored input above must match
    // exactly.
    EXPECT_NEAR(doc.build.geometry.lengthM - before, 0.1, 1e-12);
    EXPECT_EQ(doc.vehicle().fins[0].spanM, fins.spanM);
    // Fins are placed by their distance from the aft end, so a longer tube carries them along
    // without a change to their inputs.
    EXPECT_EQ(doc.vehicle().fins[0].aftOffsetM, fins.aftOffsetM);
}

TEST_F(StudioProperties, RefusalsNameTheReasonAndChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The shape list has five entries, so valid choices are 0 to 4, and both 5 and -1 are just
    // outside. tankLengthM and outerDiameterM are real keys that the solid motor and the current
    // kind of guides do not offer; LengthM differs from a real key by its capital and belongs to
    // another kind of part.
    struct Case {
        PartId id;
        const char* key;
        QVariant value;
        const char* message;
    } const cases[] = {
        {kTube0, "lengthM", nan, "Length needs a number."},
        {kTube0, "lengthM", inf, "Length needs a number."},
        {kTube0, "lengthM", QStringLiteral("abc"), "Length needs a number."},
        {kFins0, "count", QStringLiteral("abc"), "Number of fins needs a whole number."},
        {{1, -1}, "shape", 5, "Shape has no such choice."},
        {{1, -1}, "shape", -1, "Shape has no such choice."},
        {{5, -1}, "tankLengthM", 0.2, "motor has no value named tankLengthM."},
        {{6, -1}, "outerDiameterM", 0.01, "guides has no value named outerDiameterM."},
        {{2, 3}, "lengthM", 0.2, "That part is no longer in the vehicle."},
        {kFins0, "outline", QStringLiteral("x"), "Edit the outline's points in the outline editor."},
        {kFins0, "LengthM", 0.2, "fins:0 has no value named LengthM."},
    };
    const QByteArray before = bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QString error;
        EXPECT_FALSE(doc.setProperty(c.id, QString::fromLatin1(c.key), c.value, &error));
        EXPECT_EQ(error.toStdString(), c.message);
    }
    // Compared once after the whole table: a single refusal that stored something, added a step or
    // raised the revision would show here.
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(doc.steps.size(), 1u);
    EXPECT_EQ(doc.revision, 0);
}

TEST_F(StudioProperties, SameValueIsNoStepWithAnEmptyError)
{
    // A false return has two meanings, told apart by the error text: filled for a refusal, empty
    // when the value is already there. Starting from "untouched" proves that the call clears the
    // text itself.
    QString error = "untouched";
    EXPECT_FALSE(doc.setProperty(kTube0, "lengthM", 0.9, &error));
    EXPECT_TRUE(error.isEmpty());
    error = "untouched";
    EXPECT_FALSE(doc.setProperty(kFins0, "count", 3, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(doc.steps.size(), 1u);
}

TEST_F(StudioProperties, NonsenseValuesAreStoredAndReportedByTheBuild)
{
    ASSERT_TRUE(doc.setProperty(kFins0, "spanM", -0.05, nullptr));
    EXPECT_EQ(doc.vehicle().fins[0].spanM, -0.05);
    EXPECT_FALSE(doc.build.ok);
    // Takes the negative span out again, so that the failed build further down is due to the fin
    // count alone.
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.setProperty(kFins0, "count", 2, nullptr));
    EXPECT_EQ(doc.vehicle().fins[0].count, 2);
    EXPECT_FALSE(doc.build.ok);
    // The sheet holds numbers as doubles, whole numbers included.
    EXPECT_EQ(find(doc.properties(kFins0), "count")->value, 2.0);
}

TEST_F(StudioProperties, RootLeadingEdgeStationSetsTheAftOffset)
{
    const double length = doc.build.geometry.lengthM;
    const double chord = doc.vehicle().fins[0].rootChordM;
    // The station is not stored; it is turned into an aft offset of length minus station minus
    // root chord. Here that is 1.16 - 0.9 - 0.13 = 0.13 m. The length comes from the build, which
    // is why the field disappears when the build fails.
    ASSERT_TRUE(doc.setProperty(kFins0, "rootLeadingEdgeStationM", 0.9, nullptr));
    EXPECT_NEAR(doc.vehicle().fins[0].aftOffsetM, length - 0.9 - chord, 1e-15);
    ASSERT_TRUE(doc.build.ok);
    EXPECT_NEAR(doc.build.geometry.fins[0].rootLeadingEdgeM, 0.9, 1e-12);
    // Without a build the station is not offered.
    ASSERT_TRUE(doc.setProperty(kTube0, "lengthM", 0.0, nullptr));
    EXPECT_EQ(find(doc.properties(kFins0), "rootLeadingEdgeStationM"), nullptr);
}

TEST_F(StudioProperties, OutlinedSetLocksItsTrapezoidFields)
{
    ASSERT_TRUE(doc.setFinOutline(kFins0, {{0, 0}, {0.07, 0.08}, {0.12, 0.08}, {0.13, 0}}, nullptr));
    const std::vector<Property> sheet = doc.properties(kFins0);
    // The trapezoid fields stay on the sheet but are read-only, and setProperty refuses them by
    // itself, so the lock does not depend on the caller checking the flag.
    for (const char* key : {"rootChordM", "tipChordM", "spanM", "sweepM"}) {
        ASSERT_NE(find(sheet, key), nullptr);
        EXPECT_TRUE(find(sheet, key)->readOnly) << key;
        QString error;
        EXPECT_FALSE(doc.setProperty(kFins0, QString::fromLatin1(key), 0.05, &error));
        EXPECT_EQ(error, "This fin set has an outline: edit its points, or reset it to a trapezoid.");
    }
    EXPECT_EQ(find(sheet, "outline")->text, "polygon, 4 points");
    // Thickness is no part of the outline and remains editable.
    EXPECT_TRUE(doc.setProperty(kFins0, "thicknessM", 0.004, nullptr));
}

TEST_F(StudioProperties, SheetsFollowThePartsState)
{
    EXPECT_EQ(find(doc.properties({5, -1}), "tankLengthM"), nullptr);  // solid motor
    ProjectData hybrid = exampleProject(":/examples/hybrid_rocket_nitrous.json");
    Document h;
    h.reset(hybrid);
    EXPECT_NE(find(h.properties({5, -1}), "tankLengthM"), nullptr);

    // Choices are set by their index. Kind 1 brings outerDiameterM onto the sheet, and that has to
    // happen before the edit below, since the key is refused until then.
    ASSERT_TRUE(doc.setProperty({6, -1}, "kind", 1, nullptr));
    EXPECT_NE(find(doc.properties({6, -1}), "outerDiameterM"), nullptr);
    EXPECT_EQ(find(doc.properties({6, -1}), "widthM"), nullptr);
    ASSERT_TRUE(doc.setProperty({6, -1}, "outerDiameterM", 0.008, nullptr));
    EXPECT_EQ(doc.vehicle().launchGuides.outerDiameterM, 0.008);
    ASSERT_TRUE(doc.setProperty({6, -1}, "kind", 2, nullptr));
    EXPECT_NE(find(doc.properties({6, -1}), "heightM"), nullptr);

    const auto noseProperties = doc.properties({1, -1});  // held: find points into it
    const Property* shape = find(noseProperties, "shape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->choices.size(), 5);
    EXPECT_EQ(shape->choices.last(), "Von Kármán");
    EXPECT_EQ(shape->choice, 1);
    // A part that does not exist gives an empty sheet.
    EXPECT_TRUE(doc.properties({2, 5}).empty());
}

TEST_F(StudioProperties, StepTextNamesPartAndFieldAfterTheStore)
{
    ASSERT_TRUE(doc.setProperty(kFins0, "spanM", 0.09, nullptr));
    EXPECT_EQ(doc.undoText(), "Fin set 1: span, body to tip");
    EXPECT_EQ(doc.steps.back().mergeKey, "fins:0/spanM");
    ASSERT_TRUE(doc.setProperty(kTube0, "name", QStringLiteral("Booster tube"), nullptr));
    // The text is made after the store, so it already has the new name where the earlier one would
    // have read "Tube 1: name". Merge keys use the index, and a rename leaves them unchanged.
    EXPECT_EQ(doc.undoText(), "Booster tube: name");
}

}  // namespace
