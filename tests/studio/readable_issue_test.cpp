// Build messages as the studio shows them: the project path becomes the part's name and the
// field's label; a message that names no part is shown as it is. The model's values and units are
// kept as it wrote them, whatever the page's unit system.
#include "studio/readable_issue.h"
#include "studio_test_projects.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

using namespace thlm;
using namespace thlm::studio;

TEST(ReadableIssue, NamesThePartAndTheField)
{
    Document doc;
    doc.reset(fixtures::exampleProject());
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::UsCustomary, EngineeringUnitSystem::Si}) {
        const UnitSystemScope scope(system);
        EXPECT_EQ(readableIssue(doc, "flight.vehicle.body[0].lengthM: must be a finite number > 0 m (got -0.127)"),
                  "Tube 1: Length must be a finite number > 0 m (got -0.127)");
        EXPECT_EQ(readableIssue(doc, "flight.vehicle.fins[0].spanM must be above 0."),
                  "Fin set 1: Span, body to tip must be above 0.");
        EXPECT_EQ(readableIssue(doc, "flight.vehicle.fins[0].unknownKey: is odd"), "Fin set 1: is odd");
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
