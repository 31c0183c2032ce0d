#include "vehicle/build_up_aero.h"

#include "arcas_robin.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_stability.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;

// The build-up's formulas evaluated by hand for the half-scale Arcas Robin, and the tunnel's own
// numbers at Mach 0.6 (NASA TN D-4013): C_A 0.3 and the centre of pressure at 74.8 % of the length.
TEST(BuildUpAero, ArcasRobinAgreesWithTheHandBuildUpAndTheTunnel)
{
    const ProjectData p = test::arcasRobinProject();
    const BuildUpAeroPoint at06 = buildUpAeroAt(p, 0.6, 9.8e6);
    ASSERT_TRUE(at06.ok);
    EXPECT_NEAR(at06.cdWithoutBase, 0.28829727, 1e-6);
    EXPECT_NEAR(at06.cpPercentLength, 76.872034, 1e-6);
    EXPECT_NEAR(at06.cdWithoutBase, 0.3, 0.05 * 0.3);
    EXPECT_NEAR(at06.cpPercentLength, 74.8, 3.0);
    EXPECT_DOUBLE_EQ(at06.cdWithoutBase, at06.totalCd - at06.baseCd);
    EXPECT_NEAR(at06.frictionCd + at06.bodyPressureCd + at06.finPressureCd, at06.cdWithoutBase, 1e-15);

    const VehicleBuild b = buildVehicle(p);
    const VehicleStability s = vehicleStability(b.geometry, 0.0, 0.0);
    EXPECT_NEAR(s.cnAlpha, 9.3728538, 1e-7);
    EXPECT_NEAR(s.cpM, 0.7929133, 1e-7);
    ASSERT_EQ(s.pieces.size(), 3);
    EXPECT_DOUBLE_EQ(s.pieces[0].cnAlpha, 2.0);  // a nose of the full body: 2 ΔA / A
    EXPECT_NEAR(s.pieces[1].cnAlpha, 2.0 * (0.65 * 0.65 - 1.0), 1e-12);  // the tail cone down to 0.65 d
    EXPECT_NEAR(s.pieces[2].cnAlpha, 8.5278538, 1e-7);

    ProjectData broken = p;
    broken.flight.vehicle.body.clear();
    const BuildUpAeroPoint none = buildUpAeroAt(broken, 0.6, 9.8e6);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.totalCd, 0.0);
    EXPECT_EQ(none.cnAlpha, 0.0);
}
