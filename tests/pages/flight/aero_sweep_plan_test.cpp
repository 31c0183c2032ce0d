// The Mach and angle sweep's plan and what it lets the flight fly.
#include "pages/flight/aero_sweep_plan.h"

#include "aero3d/flow_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Checks the choice of the sweep's Mach numbers, angles and pitching rate, the list of solutions
// that keep a sweep from being flown, and the conversion of a sweep into the vehicle's aero table
// and back. No flow is solved: converged() fills a sweep with made-up values, and the later tests
// spoil or convert it. Its points run Mach number by Mach number with the angles innermost, so
// point k belongs to Mach k / angles and angle k % angles, while the damping has one entry per
// Mach number.
TEST(AeroSweepPlan, TheMachListEndsAtTheFirstValueAtOrAboveTheHighestFlown)
{
    // The 3.2 case shows the upper end: the list stops at 3.0 even when the flight goes faster. At
    // 1.0 it must run on to 1.05, since 0.95 still lies below the highest flown.
    const struct {
        double highest;
        std::vector<double> machs;
    } cases[] = {
        {0.4, {0.5, 0.7}},
        {0.5, {0.5, 0.7}},  // at least two values
        {1.0, {0.5, 0.7, 0.85, 0.95, 1.05}},
        {1.05, {0.5, 0.7, 0.85, 0.95, 1.05}},
        {3.2, {0.5, 0.7, 0.85, 0.95, 1.05, 1.2, 1.5, 2.0, 2.5, 3.0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(aeroSweepMachs(c.highest), c.machs) << c.highest;
        // Three angles and one pitching solve per Mach number.
        EXPECT_EQ(aeroSweepMachs(c.highest).size() * (aeroSweepAngles().size() + 1), c.machs.size() * 4);
    }
    EXPECT_EQ(aeroSweepMachs(0.4).size() * 4, 8u);
    EXPECT_EQ(aeroSweepMachs(1.0).size() * 4, 20u);
    EXPECT_EQ(aeroSweepMachs(3.2).size() * 4, 40u);
    EXPECT_EQ(aeroSweepAngles(), (std::vector<double>{2.0, 5.0, 10.0}));
}

TEST(AeroSweepPlan, PitchingRateFollowsTheReducedRate)
{
    // Mach 2 at 288.15 K: V = 2 a = 680.59 m/s; q = 0.002 · 2V / 0.1 m.
    const double v = aero3d::freeStreamSpeedMS(2.0, 288.15);
    EXPECT_NEAR(v, 680.59, 0.01);
    EXPECT_NEAR(aeroSweepPitchRateRadS(0.002, 0.1, v), 27.22, 0.005);
    // A zero reference length must give a rate of zero, not the infinity that dividing by it
    // would.
    EXPECT_DOUBLE_EQ(aeroSweepPitchRateRadS(0.002, 0.0, v), 0.0);
}

// Every flag is set, so whatever a test later finds unflyable comes from its own change. With 3
// and 2 the Mach numbers are 0.5, 0.7 and 0.9 and the angles 2 and 5 degrees.
aero3d::SweepResult converged(int machs, int angles)
{
    aero3d::SweepResult s;
    s.ok = true;
    for (int i = 0; i < machs; ++i)
        s.machs.push_back(0.5 + 0.2 * i);
    for (int j = 0; j < angles; ++j)
        s.alphasDeg.push_back(2.0 + 3.0 * j);
    for (double m : s.machs)
        for (double a : s.alphasDeg) {
            aero3d::SweepPoint p;
            p.mach = m;
            p.alphaDeg = a;
            p.ok = p.converged = true;
            p.cn = 0.1 * a;
            p.ca = 0.5;
            p.caBase = 0.1;
            p.caFriction = 0.15;
            p.xcpM = 0.9;
            s.points.push_back(p);
        }
    s.cmq.assign(std::size_t(machs), -40.0);
    s.cnq.assign(std::size_t(machs), 8.0);
    s.dampingConverged.assign(std::size_t(machs), 1);
    return s;
}

TEST(AeroSweepPlan, UnconvergedSolutionsAndMissingCentresOfPressureAreNamed)
{
    aero3d::SweepResult sweep = converged(2, 2);
    EXPECT_TRUE(aeroSweepUnflyable(sweep).isEmpty());
    // With two angles per Mach number, point 1 is Mach 0.5 at 5 degrees and point 2 is Mach 0.7 at
    // 2 degrees.
    sweep.points[1].converged = false;
    sweep.points[2].xcpM = std::numeric_limits<double>::quiet_NaN();
    sweep.dampingConverged[1] = 0;
    // The comparison is exact, so the order counts too: the flow solutions first, the pitching
    // ones after them.
    EXPECT_EQ(aeroSweepUnflyable(sweep),
              (QStringList{QStringLiteral("Mach 0.50 at 5\u00b0"), QStringLiteral("Mach 0.70 at 2\u00b0 (no centre of pressure)"),
                           QStringLiteral("Mach 0.70 pitching")}));
}

TEST(AeroSweepPlan, TheTableOfAViscousSweepCarriesTheBodyPressureDragAndTheDamping)
{
    const aero3d::SweepResult sweep = converged(3, 2);
    const VehicleAeroTable viscous = aeroTableOfSweep(sweep, 2, 0.81, 2432, QStringLiteral("shape"), QStringLiteral("2026-12-17"));
    ASSERT_FALSE(viscous.isEmpty());
    ASSERT_EQ(viscous.caBody.size(), 6u);
    // The body's pressure drag is what the total axial force leaves after base and friction, here
    // 0.25; the tolerance allows for the rounding of the subtractions.
    EXPECT_NEAR(viscous.caBody[0], 0.5 - 0.1 - 0.15, 1e-15);
    EXPECT_EQ(viscous.cmq.size(), 3u);
    EXPECT_DOUBLE_EQ(viscous.dampingReferenceXM, 0.81);
    EXPECT_TRUE(viscous.viscous);
    EXPECT_EQ(viscous.shapeKey, QStringLiteral("shape"));
    EXPECT_TRUE(viscous.source.startsWith(QStringLiteral(
        "CFD: 3-D turbulent (Spalart-Allmaras) flow over the body and fins (aero3d), 3 Mach numbers from 0.50 to 0.90 at "
        "2, 5 degrees, 2432 cells, solved 2026-12-17; its wall function")))
        << viscous.source.toStdString();
    EXPECT_TRUE(viscous.source.endsWith(QStringLiteral("; pitch damping from a steady pitch about 0.8100 m at q d/(2V) = 0.002")));
    // The same sweep, friction included, is converted as model 0, so the empty body drag below
    // follows from the model and not from the data.
    const VehicleAeroTable inviscid = aeroTableOfSweep(sweep, 0, 0.81, 2432, QString(), QString());
    EXPECT_TRUE(inviscid.caBody.empty());
    EXPECT_TRUE(inviscid.source.contains(QStringLiteral("3-D inviscid flow")));
}

TEST(AeroSweepPlan, AStoredTableComesBackAsTheSweepItWasWrittenFrom)
{
    const aero3d::SweepResult sweep = converged(3, 2);
    const VehicleAeroTable table = aeroTableOfSweep(sweep, 0, 0.81, 2432, QString(), QString());
    const aero3d::SweepResult back = aeroSweepOfTable(table);
    // Must stop the test on a mismatch, because the loop indexes both lists with one counter.
    ASSERT_EQ(back.points.size(), sweep.points.size());
    for (std::size_t k = 0; k < back.points.size(); ++k) {
        EXPECT_DOUBLE_EQ(back.points[k].cn, sweep.points[k].cn);
        EXPECT_DOUBLE_EQ(back.points[k].xcpM, sweep.points[k].xcpM);
        EXPECT_DOUBLE_EQ(back.points[k].mach, sweep.points[k].mach);
        EXPECT_DOUBLE_EQ(back.points[k].alphaDeg, sweep.points[k].alphaDeg);
    }
    EXPECT_EQ(back.cmq, sweep.cmq);
    // The points must come back marked converged, or a stored table would be reported as
    // unflyable.
    EXPECT_TRUE(aeroSweepUnflyable(back).isEmpty());
}

}  // namespace
}  // namespace thlm
