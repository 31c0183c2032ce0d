// Pressurization sizing against ideal-gas mass balances and the blowdown expansion law.
#include "engine/pressurization.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// The stream flows add up to the total. Over the 20 s burn used below they give 48 kg of oxidizer,
// 20 kg of fuel and 68 kg together, the figures the expectations are built on.
PerformanceResult solvedEngine()
{
    PerformanceResult perf;
    perf.thrustN = 10000.0;
    perf.oxidizerMassFlowKgS = 2.4;
    perf.fuelMassFlowKgS = 1.0;
    perf.totalMassFlowKgS = 3.4;
    return perf;
}

// Only the required tank pressure varies. The densities give propellant volumes of about 0.0421 m³
// of oxidizer and 0.0247 m³ of fuel for the 20 s burn.
FeedSystemResult feedAt(double requiredPa)
{
    FeedSystemResult feed;
    feed.injectorInletPressurePa = 2.4e6;
    feed.requiredTankPressurePa = requiredPa;
    feed.oxidizerDensityKgM3 = 1141.0;
    feed.fuelDensityKgM3 = 810.0;
    return feed;
}

// Fields not set here keep their ProjectData defaults, so a test has to set any other input its
// expected numbers depend on.
ProjectData projectWith(FeedSystemType type)
{
    ProjectData p;
    p.feedSystemType = type;
    p.burnDurationS = 20.0;
    p.chamberPressurePa = 2e6;
    return p;
}

TEST(Pressurization, RefusesWithoutFlowDurationOrDensity)
{
    const ProjectData p = projectWith(FeedSystemType::Regulated);
    ProjectData noBurn = p;
    noBurn.burnDurationS = 0.0;
    PerformanceResult noFlow = solvedEngine();
    // The two stream flows stay valid; a NaN total alone must be refused, and a plain test for
    // less than or equal to zero would let it through.
    noFlow.totalMassFlowKgS = std::nan("");
    FeedSystemResult noOx = feedAt(2.8e6);
    // A density of 1.0 already counts as unavailable, so the check is stricter than a test for
    // zero.
    noOx.oxidizerDensityKgM3 = 1.0;
    FeedSystemResult noFuel = feedAt(2.8e6);
    noFuel.fuelDensityKgM3 = 0.0;
    struct Case {
        // Rows hold references, so the objects they name must outlive the loop. Each row spoils
        // one input and leaves the others good.
        const ProjectData& project;
        const PerformanceResult& perf;
        const FeedSystemResult& feed;
        const char* start;
    };
    const PerformanceResult perf = solvedEngine();
    const FeedSystemResult feed = feedAt(2.8e6);
    const Case cases[] = {
        {noBurn, perf, feed, "Solve the engine first, then set burn duration"},
        {p, noFlow, feed, "Solve the engine first, then set burn duration"},
        {p, perf, noOx, "Pressurization not calculated: oxidizer storage density unavailable."},
        {p, perf, noFuel, "Pressurization not calculated: fuel storage density unavailable."},
    };
    for (const Case& c : cases) {
        const PressurizationResult r = computePressurizationResult(c.project, c.perf, c.feed);
        EXPECT_FALSE(r.computed);
        EXPECT_TRUE(r.warningText.startsWith(c.start)) << r.warningText.toStdString();
        // A refusal leaves the sizing figures at zero along with the cleared flag.
        EXPECT_EQ(r.propellantMassKg, 0.0);
        EXPECT_EQ(r.oxidizerTankVolumeM3, 0.0);
    }
}

TEST(Pressurization, BlowdownFollowsThePolytropicExpansion)
{
    struct Case {
        double ullageIn;
        double ullageUsed;
        double index;
        bool warns;
    };
    // The second and third rows show the ullage fraction limited to 0.05 to 0.5. The ratios come
    // to about 6.96, 2.30 and 20, so only the middle row stays under the warning limit of 4.
    const Case cases[] = {{0.25, 0.25, 1.4, true}, {0.6, 0.5, 1.2, false}, {0.01, 0.05, 1.0, true}};
    for (const Case& c : cases) {
        ProjectData p = projectWith(FeedSystemType::Blowdown);
        p.blowdownUllageFraction = c.ullageIn;
        p.blowdownPolytropicIndex = c.index;
        p.blowdownPressurantGas = "GN2";
        p.blowdownUllageTempK = 50.0;  // below 100 K: 293.15 K is used
        const PressurizationResult r = computePressurizationResult(p, solvedEngine(), feedAt(2.8e6));
        SCOPED_TRACE(c.ullageIn);
        ASSERT_TRUE(r.computed);
        // The gas expands from the ullage to the whole tank, a volume ratio of 1/u, raised to the
        // polytropic index. For u = 0.5 and n = 1.2 that is 2^1.2, about 2.297.
        const double ratio = std::pow(c.ullageUsed, -c.index);
        EXPECT_NEAR(r.blowdownRatio, ratio, 1e-12 * ratio);
        // Sizing runs backwards: the required 2.8 MPa is the pressure at the end of the burn, and
        // the start pressure is that times the ratio, about 6.43 MPa in the second row.
        EXPECT_NEAR(r.startTankPressurePa, 2.8e6 * ratio, 1e-6 * ratio);
        EXPECT_DOUBLE_EQ(r.endTankPressurePa, 2.8e6);
        // Start thrust scales with the same ratio, so the second row begins near 22974 N.
        EXPECT_NEAR(r.startThrustN, ratio * 10000.0, 1e-8 * ratio);
        EXPECT_EQ(r.warningText.startsWith("Blowdown ratio > 4"), c.warns);

        // Ullage is a fraction of the whole tank, not of the propellant, hence the division by 1 −
        // u. At u = 0.25 the tank is 4/3 of the propellant volume and the ullage 1/3 of it.
        const double vOx = 20 * 2.4 / 1141.0, vFuel = 20 * 1.0 / 810.0;
        EXPECT_NEAR(r.oxidizerTankVolumeM3, vOx / (1 - c.ullageUsed), 1e-12);
        EXPECT_NEAR(r.fuelUllageVolumeM3, c.ullageUsed * vFuel / (1 - c.ullageUsed), 1e-12);
        const double vUllage = c.ullageUsed * (vOx + vFuel) / (1 - c.ullageUsed);
        // Ideal-gas mass PV/(RT) of both ullages at start pressure, with 296.8 J/(kg K) for
        // nitrogen and the replacement temperature instead of the 50 K entered.
        EXPECT_NEAR(r.blowdownPressurantMassKg, vUllage * r.startTankPressurePa / (293.15 * 296.8), 1e-9);
        EXPECT_DOUBLE_EQ(r.propellantMassKg, 68.0);
    }
    // u = 0.5: the tank is twice the propellant volume.
    ProjectData half = projectWith(FeedSystemType::Blowdown);
    // 0.6 is cut to 0.5. The index keeps its default because the tank volume does not depend on
    // it.
    half.blowdownUllageFraction = 0.6;
    const PressurizationResult h = computePressurizationResult(half, solvedEngine(), feedAt(2.8e6));
    EXPECT_NEAR(h.oxidizerTankVolumeM3, 2 * 48.0 / 1141.0, 1e-12);
}

TEST(Pressurization, BlowdownAverageIsTheHarmonicMeanOverExpelledVolume)
{
    // With Pc = 0 the chamber follows the tank one to one (k = 1). The 401-point harmonic mean
    // approaches the integral mean of 1/P over the expelled fraction:
    //   1/P(x) = (1 + a x)^n / P_start,  a = V_p / V_u,  mean = ((1+a)^(n+1) − 1) / (a (n+1) P_start).
    for (double pc : {0.0, 2e6}) {
        ProjectData p = projectWith(FeedSystemType::Blowdown);
        p.chamberPressurePa = pc;
        p.blowdownUllageFraction = 0.3;
        p.blowdownPolytropicIndex = 1.3;
        const PressurizationResult r = computePressurizationResult(p, solvedEngine(), feedAt(2.8e6));
        // Since 1 + a = 1/u, the expansion at x = 1 ends exactly at the end pressure.
        const double a = (1 - 0.3) / 0.3, n = 1.3;
        const double meanInverse = (std::pow(1 + a, n + 1) - 1) / (a * (n + 1)) / r.startTankPressurePa;
        // k is the tank-to-chamber pressure ratio at the end of the burn, 2.8 / 2 = 1.4 in the
        // second pass.
        const double k = pc > 0 ? 2.8e6 / pc : 1.0;
        // The mean tank pressure is about 4.81 MPa, or 3.44 MPa in the chamber for k = 1.4. The
        // 0.3 percent tolerance leaves room for the difference between a finite sum and the
        // integral.
        EXPECT_NEAR(r.averageChamberPressurePa, 1.0 / meanInverse / k, 3e-3 / meanInverse / k) << pc;
        // A bookend check: the average lies between the end and start pressures.
        EXPECT_GT(r.averageChamberPressurePa * k, r.endTankPressurePa);
        EXPECT_LT(r.averageChamberPressurePa * k, r.startTankPressurePa);
    }
}

TEST(Pressurization, RegulatedPressurantMassBalance)
{
    struct Case {
        const char* gas;
        double r;
        double gamma;
        double ullage;
        double fill;
    };
    // Gas names match in either case. The fill column is 1 minus the ullage after limiting: 0.005
    // is raised to 0.01 and 0.3 cut to 0.15, a narrower range than in blowdown.
    const Case cases[] = {{"he", 2077.1, 1.66, 0.005, 0.99}, {"GN2", 296.8, 1.4, 0.3, 0.85},
                          {"HE", 2077.1, 1.66, 0.1, 0.9}};
    for (const Case& c : cases) {
        ProjectData p = projectWith(FeedSystemType::Regulated);
        p.regulatedPressurantGas = c.gas;
        p.regulatedUllageFraction = c.ullage;
        p.regulatedBottlePressPa = 30e6;
        p.regulatedBottleTempK = 293.15;
        // Kept different from the 2.8 MPa the feed requires, so the expected masses show that the
        // project's own tank pressure is used.
        p.feedTankPressurePa = 3e6;
        const PressurizationResult r = computePressurizationResult(p, solvedEngine(), feedAt(2.8e6));
        SCOPED_TRACE(c.gas);
        ASSERT_TRUE(r.computed);
        const double v = 48.0 / 1141.0 + 20.0 / 810.0;
        EXPECT_NEAR(r.oxidizerTankVolumeM3, 48.0 / 1141.0 / c.fill, 1e-12);
        // Gas needed to fill the expelled volume at tank pressure, raised by gamma for the cooling
        // of the bottle as it empties. The first helium row needs about 0.546 kg.
        const double delivered = v * 3e6 * c.gamma / (293.15 * c.r);
        EXPECT_NEAR(r.pressurantDeliveredMassKg, delivered, 1e-12);
        // The residual left at tank pressure: loaded = delivered / (1 − P_tank/P_bottle).
        EXPECT_NEAR(r.bottlePressurantMassKg, delivered / (1 - 3.0 / 30.0), 1e-9);
        // Only the drop from 30 to 3 MPa delivers gas, hence the 27 MPa. The first row gives about
        // 0.0123 m³, which at 30 MPa holds the loaded 0.607 kg.
        EXPECT_NEAR(r.bottleVolumeM3, 293.15 * c.r * delivered / 27e6, 1e-12);
        // The regulator holds tank pressure steady, so there is no decay and the average chamber
        // pressure is the design value.
        EXPECT_DOUBLE_EQ(r.blowdownRatio, 1.0);
        EXPECT_DOUBLE_EQ(r.averageChamberPressurePa, 2e6);
        EXPECT_TRUE(r.warningText.isEmpty());
    }
}

TEST(Pressurization, RegulatedBottleAtOrBelowTheTank)
{
    ProjectData p = projectWith(FeedSystemType::Regulated);
    p.feedTankPressurePa = 3e6;
    // A margin of 1000 Pa is positive but too small to size from: with a gamma of 1.66 the volume
    // would be about 332 m³. Volume stays 0, loaded mass equals delivered mass, and no warning is
    // raised.
    p.regulatedBottlePressPa = 3e6 + 1000.0;
    PressurizationResult r = computePressurizationResult(p, solvedEngine(), feedAt(2.8e6));
    EXPECT_EQ(r.bottleVolumeM3, 0.0);
    EXPECT_DOUBLE_EQ(r.bottlePressurantMassKg, r.pressurantDeliveredMassKg);
    EXPECT_TRUE(r.warningText.isEmpty());

    // A bottle below the tank adds the warning, yet the result still counts as computed.
    p.regulatedBottlePressPa = 2e6;
    r = computePressurizationResult(p, solvedEngine(), feedAt(2.8e6));
    EXPECT_TRUE(r.computed);
    EXPECT_EQ(r.warningText, "Pressurant bottle pressure must exceed regulated tank pressure.");
    EXPECT_DOUBLE_EQ(r.bottlePressurantMassKg, r.pressurantDeliveredMassKg);
}

TEST(Pressurization, PumpFedShaftPower)
{
    ProjectData p = projectWith(FeedSystemType::PumpFed);
    p.pumpInletPressPa = 3e5;
    p.turbopumpEfficiency = 0.65;
    p.pumpFedCycle = "GasGenerator";
    PressurizationResult r = computePressurizationResult(p, solvedEngine(), feedAt(2.8e6));
    ASSERT_TRUE(r.computed);
    // Shaft power is volume flow times pressure rise over efficiency: 0.003338 m³/s times 2.1 MPa
    // over 0.65, about 10.8 kW.
    EXPECT_NEAR(r.pumpPowerW, (2.4 / 1141.0 + 1.0 / 810.0) * 2.1e6 / 0.65, 1e-9);
    // Pump-fed tanks get a flat 3 percent on top of the propellant volume instead of a division by
    // 1 − u.
    EXPECT_NEAR(r.oxidizerTankVolumeM3, 1.03 * 48.0 / 1141.0, 1e-12);
    EXPECT_EQ(r.modelNote,
              "Pump-fed GasGenerator cycle — pump shaft power estimate only. ΔP = P_inj (2.400 MPa) − "
              "P_inlet (0.300 MPa). No turbine work, GG split, or detailed cycle closure modelled.");

    p.turbopumpEfficiency = 0.0;  // floored at 0.1
    // Cycle names are matched by case: this spelling gets the general note with the name as typed,
    // while StagedCombustion below gets its own note.
    p.pumpFedCycle = "stagedcombustion";
    r = computePressurizationResult(p, solvedEngine(), feedAt(2.8e6));
    EXPECT_NEAR(r.pumpPowerW, (2.4 / 1141.0 + 1.0 / 810.0) * 2.1e6 / 0.1, 1e-9);
    EXPECT_TRUE(r.modelNote.startsWith("Pump-fed stagedcombustion cycle"));

    p.pumpFedCycle = "StagedCombustion";
    EXPECT_TRUE(computePressurizationResult(p, solvedEngine(), feedAt(2.8e6))
                    .modelNote.startsWith("Pump-side preliminary closure only"));

    // No injector inlet in the feed: Pc(1 + f) is used; an inlet above it gives no power.
    FeedSystemResult feed = feedAt(2.8e6);
    // With Pc at 2 MPa, f would have to reach 1.5 before the discharge met the 5 MPa inlet, so the
    // pressure rise is negative and power stops at 0.
    feed.injectorInletPressurePa = 0.0;
    p.pumpInletPressPa = 5e6;
    r = computePressurizationResult(p, solvedEngine(), feed);
    EXPECT_TRUE(r.computed);
    EXPECT_EQ(r.pumpPowerW, 0.0);
    EXPECT_DOUBLE_EQ(r.startThrustN, 10000.0);
}

}  // namespace
}  // namespace thlm
