// Build messages as the studio shows them: the project path becomes the part's name and the
// field's label; a message that names no part is shown as it is.
#include "studio/readable_issue.h"
#include "studio_test_projects.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

using namespace thlm;
using namespace thlm::studio;

TEST(ReadableIssue, NamesThePartAndTheField)
{
    const UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    Document doc;
    doc.reset(fixtures::exampleProject());
    EXPECT_EQ(readableIssue(doc, "flight.vehicle.body[0].lengthM: must be a finite number > 0 m (got 0)"),
              "Tube 1: Length must be a finite number > 0 (got 0 in)");
    EXPECT_EQ(readableIssue(doc, "flight.vehicle.fins[0].spanM must be above 0."), "Fin set 1: Span, body to tip must be above 0.");
    EXPECT_EQ(readableIssue(doc, "flight.vehicle.fins[0].unknownKey: is odd"), "Fin set 1: is odd");
}

// The bound and the value read in the field's units, as the property sheet shows them.
TEST(ReadableIssue, TheValueReadsInTheFieldsUnits)
{
    Document doc;
    doc.reset(fixtures::exampleProject());
    const struct {
        EngineeringUnitSystem system;
        const char* message;
        const char* shown;
    } cases[] = {
        {EngineeringUnitSystem::UsCustomary, "flight.vehicle.body[0].lengthM: must be a finite number > 0 m (got -0.127)",
         "Tube 1: Length must be a finite number > 0 (got -5.000 in)"},
        {EngineeringUnitSystem::Si, "flight.vehicle.body[0].lengthM: must be a finite number > 0 m (got -0.127)",
         "Tube 1: Length must be a finite number > 0 (got -127.0 mm)"},
        {EngineeringUnitSystem::UsCustomary, "flight.vehicle.fins[0].sweepM: must be a finite number >= 0 m (got -0.0254)",
         "Fin set 1: Sweep of the tip leading edge must be a finite number >= 0 (got -1.000 in)"},
    };
    for (const auto& c : cases) {
        const UnitSystemScope scope(c.system);
        EXPECT_EQ(readableIssue(doc, QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
    }
}

TEST(ReadableIssue, LeavesOtherMessagesAlone)
{
    Document doc;
    doc.reset(fixtures::exampleProject());
    for (const char* text : {"flight.vehicle.body needs at least one body section.",
                             "flight.vehicle.fins[7].spanM must be above 0.", "The motor is missing.", ""})
        EXPECT_EQ(readableIssue(doc, QString::fromUtf8(text)), QString::fromUtf8(text));
}
