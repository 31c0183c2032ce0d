// The loads card: nothing from a flight that did not fly, the status of loads not made, and the
// curves in US customary units (1 in = 0.0254 m, 1 lbf = 4.4482216 N, 1 lbf·ft = 1.3558179 N·m).
#include "pages/flight/loads_card.h"

#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

EngineSolveResult withLoads()
{
    EngineSolveResult result;
    result.flight.solved = true;
    VehicleLoads& loads = result.flight.loads;
    loads.valid = true;
    loads.station_m = {0.0, 0.5};
    loads.shear_n = {0.0, 100.0};
    loads.bending_moment_n_m = {0.0, 10.0};
    return result;
}

TEST(LoadsCard, EmptyUnlessTheFlightFlewWithLoads)
{
    const ProjectData project;
    EXPECT_TRUE(loadsCardContent(nullptr, project).shear.isEmpty());

    // A failed flight keeps no earlier loads on the card, even when its record still holds some.
    EngineSolveResult failed = withLoads();
    failed.flight.solved = false;
    const LoadsCardContent none = loadsCardContent(&failed, project);
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_TRUE(none.shear.isEmpty());
    EXPECT_TRUE(none.bending.isEmpty());

    EngineSolveResult noLoads;
    noLoads.flight.solved = true;
    EXPECT_TRUE(loadsCardContent(&noLoads, project).rows.isEmpty()) << "no status, no row";
    noLoads.flight.loads.loads_status = QStringLiteral("No wind and no angle of attack: no side load.");
    const LoadsCardContent status = loadsCardContent(&noLoads, project);
    ASSERT_EQ(status.rows.size(), 1);
    EXPECT_EQ(status.rows.front().first, QStringLiteral("Loads"));
}

TEST(LoadsCard, CurvesInShownUnits)
{
    UnitSystemScope units(EngineeringUnitSystem::UsCustomary);
    const EngineSolveResult result = withLoads();
    const LoadsCardContent content = loadsCardContent(&result, ProjectData{});
    ASSERT_EQ(content.shear.size(), 2);
    ASSERT_EQ(content.bending.size(), 2);
    EXPECT_NEAR(content.shear[1].x(), 19.685, 5e-4);
    EXPECT_NEAR(content.shear[1].y(), 22.48, 5e-3);
    EXPECT_NEAR(content.bending[1].y(), 7.3756, 5e-5);
    EXPECT_EQ(content.stationTitle, QStringLiteral("Station from the nose (in)"));
    EXPECT_EQ(content.bendingTitle, QString::fromUtf8("Bending moment (lbf·ft)"));
}

}  // namespace
}  // namespace thlm
