/*
 * Checks lookups of normal force, centre of pressure and damping in a small table over Mach number
 * and angle of attack. Each test takes a fresh table(), calls aeroTableAt or aeroTableDampingAt
 * and compares the result with values interpolated by hand. A refused lookup returns false and
 * must leave the caller's point as it was.
 */
#include "vehicle/aero_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace thlm;

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

VehicleAeroTable table()
{
    VehicleAeroTable t;
    t.mach = {0.5, 1.0, 2.0};
    t.alphaDeg = {2.0, 6.0};
    // The angle runs fastest in cn and xcpM: Mach 1.0 owns the second pair, 0.3 at 2 degrees and
    // 0.9 at 6. The damping arrays hold one value per Mach number.
    t.cn = {0.2, 0.6, 0.3, 0.9, 0.25, 0.75};
    t.xcpM = {1.0, 1.1, 1.2, 1.3, 1.4, 1.5};
    t.cmq = {-20.0, -30.0, -25.0};
    t.cnq = {10.0, 12.0, 11.0};
    t.dampingReferenceXM = 0.8;
    return t;
}

}  // namespace

TEST(AeroTable, BilinearWithZeroNormalForceAtZeroAngle)
{
    const VehicleAeroTable t = table();
    AeroTablePoint p;
    ASSERT_TRUE(aeroTableAt(t, 0.75, 4.0 * kRadiansPerDegree, p));
    EXPECT_NEAR(p.cn, (0.4 + 0.6) / 2.0, 1e-12);
    EXPECT_NEAR(p.xcpM, (1.05 + 1.25) / 2.0, 1e-12);
    EXPECT_FALSE(p.hasCaBody);
    EXPECT_EQ(p.caBody, 0.0);
    EXPECT_FALSE(p.belowTableMach);
    ASSERT_TRUE(aeroTableAt(t, 1.0, 1.0 * kRadiansPerDegree, p));
    EXPECT_NEAR(p.cn, 0.3 / 2.0, 1e-12);  // scaled from the first angle toward zero
    EXPECT_NEAR(p.xcpM, 1.2, 1e-12);      // the centre is not
    // Only the size of the angle counts: 5.5 degrees lies 3.5/4 of the way from 2 to 6, so cn is
    // +0.825.
    ASSERT_TRUE(aeroTableAt(t, 1.0, -5.5 * kRadiansPerDegree, p));
    EXPECT_NEAR(p.cn, 0.3 + 0.6 * 3.5 / 4.0, 1e-12);
    ASSERT_TRUE(aeroTableAt(t, 0.2, 2.0 * kRadiansPerDegree, p));
    EXPECT_TRUE(p.belowTableMach);
    EXPECT_NEAR(p.cn, 0.2, 1e-12);

    AeroTablePoint untouched;
    untouched.cn = 7.0;
    EXPECT_FALSE(aeroTableAt(t, 2.01, 0.0, untouched));
    EXPECT_FALSE(aeroTableAt(t, 1.0, 6.5 * kRadiansPerDegree, untouched));
    EXPECT_FALSE(aeroTableAt(t, -0.1, 0.0, untouched));
    EXPECT_EQ(untouched.cn, 7.0);
    VehicleAeroTable broken = t;
    // Five values cannot fill a grid of three Mach numbers by two angles, so the table counts as
    // empty.
    broken.cn.pop_back();
    EXPECT_TRUE(broken.isEmpty());
    EXPECT_FALSE(aeroTableAt(broken, 1.0, 0.0, untouched));
}

TEST(AeroTable, DampingMovesToTheCentreOfGravity)
{
    const VehicleAeroTable t = table();
    double cmq = 0.0, cnq = 0.0;
    // About the solve's own pitch axis the table's values come back.
    ASSERT_TRUE(aeroTableDampingAt(t, 1.5, 0.8, 0.066, cmq, &cnq));
    EXPECT_NEAR(cmq, -27.5, 1e-12);
    EXPECT_NEAR(cnq, 11.5, 1e-12);
    // About a centre of gravity 0.1 m ahead: the transfer of the normal-force damping and of the
    // first angle's normal-force slope.
    ASSERT_TRUE(aeroTableDampingAt(t, 1.5, 0.7, 0.066, cmq, &cnq));
    const double alpha0 = 2.0 * kRadiansPerDegree;
    // Mach 1.5 is midway between the last two rows: cn0 averages 0.3 and 0.25, x0 averages 1.2 and
    // 1.4. The transfer then gives a cnq of about 35.4 and a cmq of about -262.
    const double cn0 = 0.275, x0 = 1.3;
    const double lift = 2.0 * (cn0 / std::sin(alpha0)) * 0.1;
    EXPECT_NEAR(cmq, -27.5 - 11.5 * 0.1 / 0.066 - lift * (x0 - 0.7) / (0.066 * 0.066), 1e-9);
    EXPECT_NEAR(cnq, 11.5 + lift / 0.066, 1e-9);
    EXPECT_TRUE(aeroTableDampingAt(t, 1.5, 0.7, 0.066, cmq, nullptr));
    EXPECT_FALSE(aeroTableDampingAt(t, 1.5, 0.7, 0.0, cmq, nullptr));
    VehicleAeroTable undamped = t;
    undamped.cnq.clear();
    EXPECT_FALSE(aeroTableDampingAt(undamped, 1.5, 0.7, 0.066, cmq, nullptr));
}
