// Feed pressure budgets and station paths against their closed forms.
#include "engine/feed_system.h"

#include "project/project_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Pc 2 MPa with 20 % injector drop, 5 % line and 3 % valve loss and a 10 % tank margin.
ProjectData budgetProject()
{
    ProjectData p;
    p.chamberPressurePa = 2e6;
    p.injectorPressureDropFraction = 0.2;
    p.lineLossFraction = 0.05;
    p.valveLossFraction = 0.03;
    p.tankMarginFraction = 0.1;
    p.oxidizer = "LOX";
    p.fuel = "RP-1";
    return p;
}

TEST(FeedSystem, PressureBudgetsOfBothClosures)
{
    struct Case {
        SizingMode sizing;
        FeedSystemType feed;
        double injectorInletPa;
        double requiredPa;
        double marginPa;
    };
    // Forward closure: P_inj = Pc(1+f), P_req = (P_inj + losses)(1+m) = 2.816 MPa; the feed-tank
    // basis runs backward from the 3 MPa tank: P_inj = 3 - 0.16 = 2.84 MPa, margin 3 - 2.816.
    const Case cases[] = {
        {SizingMode::TargetThrust, FeedSystemType::Regulated, 2.4e6, 2.816e6, 1.65e6 - 2.816e6},
        {SizingMode::FeedTankPressure, FeedSystemType::Regulated, 2.84e6, 2.816e6, 0.184e6},
        {SizingMode::TotalMassFlow, FeedSystemType::PumpFed, 2.4e6, 2.816e6, 3e5},  // pump inlet
        {SizingMode::FeedTankPressure, FeedSystemType::PumpFed, 2.84e6, 2.816e6, 0.184e6},
    };
    for (const Case& c : cases) {
        ProjectData p = budgetProject();
        p.sizingMode = c.sizing;
        p.feedSystemType = c.feed;
        p.feedTankPressurePa = c.sizing == SizingMode::FeedTankPressure ? 3e6 : 1.65e6;
        p.pumpInletPressPa = 3e5;
        const FeedSystemResult feed = closeFeedSystem(p, nullptr, 0.0, 0.0);
        SCOPED_TRACE(static_cast<int>(c.sizing));
        EXPECT_NEAR(feed.lineLossPa, 0.1e6, 1e-6);
        EXPECT_NEAR(feed.valveLossPa, 0.06e6, 1e-6);
        EXPECT_NEAR(feed.injectorInletPressurePa, c.injectorInletPa, 1e-6);
        EXPECT_NEAR(feed.requiredTankPressurePa, c.requiredPa, 1e-6);
        EXPECT_NEAR(feed.tankPressureMarginPa, c.marginPa, 1e-6);
        EXPECT_DOUBLE_EQ(feed.oxidizerDensityKgM3, 1141.0);
        EXPECT_DOUBLE_EQ(feed.fuelDensityKgM3, 810.0);
        EXPECT_TRUE(feed.oxidizerPath.stations.empty());
        EXPECT_TRUE(feed.fuelPath.stations.empty());
    }
}

TEST(FeedSystem, LiquidPathsUseTheNominalLineVelocityAndSoundSpeed)
{
    struct Case {
        const char* propellant;
        double velocity;
        double soundSpeed;
    };
    const Case cases[] = {{"LOX", 12, 1150}, {"NTO", 12, 1250}, {"LH2", 18, 1200},
                          {"Methane", 18, 1000}, {"RP-1", 8, 1320}, {"Ethanol", 8, 1100},
                          {"MMH", 8, 1200}, {"N2O", 9, 700}};
    for (const Case& c : cases) {
        const auto props = referencePropellantProperties(c.propellant, nullptr, 1e5, 293.15);
        const FeedPath path = liquidStationPath("Oxidizer feed path", c.propellant, props, 2.816e6,
                                                2.4e6, 0.1e6, 0.06e6, 2.0);
        SCOPED_TRACE(c.propellant);
        ASSERT_EQ(path.stations.size(), 4u);
        const double density = props.densityKgM3;
        const double diameter = std::sqrt(4.0 * (2.0 / (c.velocity * density)) / M_PI);
        for (const FeedStation& s : path.stations) {
            EXPECT_NEAR(s.velocityMS, c.velocity, 1e-9);
            EXPECT_NEAR(s.mach, c.velocity / c.soundSpeed, 1e-12);
            EXPECT_NEAR(s.reynoldsNumber, density * c.velocity * diameter / props.viscosityPaS,
                        1e-6 * s.reynoldsNumber);
            EXPECT_DOUBLE_EQ(s.temperatureK, 293.15);
        }
    }
}

TEST(FeedSystem, LiquidStationPressuresNeverFallBelowTheInjectorInlet)
{
    const auto lox = referencePropellantProperties("LOX", nullptr, 1e5, 90.0);
    const FeedPath path =
        liquidStationPath("Oxidizer feed path", "LOX", lox, 2.816e6, 2.4e6, 0.1e6, 0.06e6, 3.0);
    ASSERT_EQ(path.stations.size(), 4u);
    EXPECT_EQ(path.stations[0].name, "Tank outlet");
    EXPECT_EQ(path.stations[0].stationNote,
              "Reference line diameter inferred from 12.0 m/s nominal bulk velocity.");
    EXPECT_NEAR(path.stations[1].pressurePa, 2.816e6 - 0.07e6, 1e-6);
    EXPECT_NEAR(path.stations[2].pressurePa, 2.816e6 - 0.13e6, 1e-6);
    EXPECT_NEAR(path.stations[3].pressurePa, 2.4e6, 1e-6);
    EXPECT_NEAR(path.stations[3].pressureDropPa, 0.03e6, 1e-6);
    EXPECT_NEAR(path.totalDropPa, 0.416e6, 1e-6);
    EXPECT_EQ(path.stations[2].phaseText, "single-phase liquid");
    EXPECT_TRUE(path.warning.isEmpty());

    // Losses larger than the budget leave every station at the injector inlet pressure.
    const FeedPath floored =
        liquidStationPath("Oxidizer feed path", "LOX", lox, 2.5e6, 2.4e6, 1e6, 1e6, 3.0);
    EXPECT_NEAR(floored.stations[1].pressurePa, 2.4e6, 1e-6);
    EXPECT_NEAR(floored.stations[2].pressurePa, 2.4e6, 1e-6);
}

TEST(FeedSystem, NitrousOxideBelowSaturationIsFlaggedAheadOfAChokedPressurant)
{
    ProjectData p = budgetProject();
    p.oxidizer = "Nitrous Oxide";
    p.chamberPressurePa = 4e6 / 1.2;  // injector inlet at 4 MPa
    p.feedSystemType = FeedSystemType::Regulated;
    p.regulatedBottlePressPa = 30e6;
    p.feedTankPressurePa = 3e6;
    const FeedSystemResult feed = closeFeedSystem(p, nullptr, 2.0, 0.5);
    ASSERT_EQ(feed.oxidizerPath.stations.size(), 4u);
    for (const FeedStation& s : feed.oxidizerPath.stations) {
        EXPECT_TRUE(s.twoPhaseRisk);
        EXPECT_EQ(s.phaseText, "dense liquid / two-phase risk");
    }
    EXPECT_TRUE(feed.oxidizerPath.twoPhaseRisk);
    EXPECT_FALSE(feed.oxidizerPath.warning.isEmpty());
    EXPECT_FALSE(feed.fuelPath.twoPhaseRisk);
    EXPECT_TRUE(feed.pressurantPath.anyChoked);
    EXPECT_TRUE(feed.feedWarning.startsWith("Two-phase or flashing risk flagged"));

    // Above the saturation threshold everywhere the same line is single-phase.
    p.chamberPressurePa = 6e6;
    const FeedSystemResult dense = closeFeedSystem(p, nullptr, 2.0, 0.5);
    EXPECT_FALSE(dense.oxidizerPath.twoPhaseRisk);
    EXPECT_TRUE(dense.oxidizerPath.warning.isEmpty());
}

TEST(FeedSystem, RegulatedPressurantPathRefusals)
{
    ProjectData p = budgetProject();
    p.feedSystemType = FeedSystemType::Regulated;
    p.burnDurationS = 10.0;
    p.regulatedBottlePressPa = 0.0;
    FeedSystemResult feed = closeFeedSystem(p, nullptr, 1.0, 0.4);
    EXPECT_EQ(feed.pressurantPath.model, "Regulated pressurant ideal-gas path — NOT BUILT");
    EXPECT_EQ(feed.pressurantPath.name, "Pressurant path (regulated)");
    EXPECT_TRUE(feed.pressurantPath.basis.startsWith("Path not built: regulated bottle pressure is zero."));
    EXPECT_TRUE(feed.pressurantPath.warning.startsWith("Regulated bottle pressure is not set (= 0)."));
    EXPECT_TRUE(feed.pressurantPath.stations.empty());

    // The delivery pressure is the larger of the tank setting (3 MPa) and P_req (2.816 MPa).
    p.regulatedBottlePressPa = 2e6;
    p.feedTankPressurePa = 3e6;
    feed = closeFeedSystem(p, nullptr, 1.0, 0.4);
    EXPECT_EQ(feed.pressurantPath.warning,
              "Path not built: bottle pressure (2.00 MPa) does not exceed required delivery pressure "
              "(3.00 MPa). Increase bottle pressure or reduce required tank pressure.");
    EXPECT_EQ(feed.pressurantPath.basis, feed.pressurantPath.warning);
    p.feedTankPressurePa = 1e6;
    feed = closeFeedSystem(p, nullptr, 1.0, 0.4);
    EXPECT_TRUE(feed.pressurantPath.warning.contains("(2.82 MPa)"));

    // A regulated system without a burn duration has no pressurant path at all.
    p.burnDurationS = 0.0;
    EXPECT_TRUE(closeFeedSystem(p, nullptr, 1.0, 0.4).pressurantPath.name.isEmpty());
}

TEST(FeedSystem, RegulatedHeliumPathChokesAcrossTheRegulator)
{
    ProjectData p = budgetProject();
    p.feedSystemType = FeedSystemType::Regulated;
    p.regulatedPressurantGas = "He";
    p.regulatedBottlePressPa = 30e6;
    p.regulatedBottleTempK = 293.15;
    p.feedTankPressurePa = 3e6;
    p.burnDurationS = 20.0;
    const double mOx = 3.0, mFuel = 1.2;
    const FeedSystemResult feed = closeFeedSystem(p, nullptr, mOx, mFuel);
    const FeedPath& path = feed.pressurantPath;
    ASSERT_EQ(path.stations.size(), 4u);
    EXPECT_EQ(path.name, "Pressurant path");
    EXPECT_EQ(path.model, "Regulated pressurant ideal-gas path");
    EXPECT_EQ(path.stations[0].name, "Pressurant bottle outlet");
    EXPECT_EQ(path.stations[1].name, "Regulator inlet");
    EXPECT_EQ(path.stations[2].name, "Regulator outlet / downstream restriction");
    EXPECT_EQ(path.stations[3].name, "Propellant tank ullage inlet");
    // 3/30 is far below helium's critical ratio (2/2.66)^(1.66/0.66) ≈ 0.488.
    EXPECT_TRUE(path.stations[2].choked);
    EXPECT_FALSE(path.stations[1].choked);
    EXPECT_TRUE(path.anyChoked);
    EXPECT_TRUE(path.gasPath);
    EXPECT_FALSE(path.warning.isEmpty());
    EXPECT_EQ(feed.feedWarning,
              "Compressible pressurant path reaches a critical pressure ratio; verify "
              "regulator/restriction sizing.");

    // The line is sized for Mach 0.15 at the bottle, and the demand fills the displaced volume.
    EXPECT_NEAR(path.stations[0].mach, 0.15, 1e-12);
    const double demand = 3e6 * (mOx / 1141.0 + mFuel / 810.0) / (2077.1 * 293.15);
    const double area = demand / (path.stations[0].densityKgM3 * path.stations[0].velocityMS);
    EXPECT_NEAR(path.stations[3].densityKgM3 * path.stations[3].velocityMS * area, demand, 1e-12);
    EXPECT_NEAR(path.stations[3].densityKgM3, 3e6 / (2077.1 * 293.15), 1e-9);
    EXPECT_NEAR(path.totalDropPa, 27e6, 1e-6);
}

TEST(FeedSystem, BlowdownUllageUsesClampedInputsButQuotesTheIndexAsEntered)
{
    ProjectData p = budgetProject();
    p.feedSystemType = FeedSystemType::Blowdown;
    p.blowdownUllageFraction = 0.8;
    p.blowdownPolytropicIndex = 2.0;
    p.blowdownUllageTempK = 280.0;
    p.blowdownPressurantGas = "GN2";
    const FeedSystemResult feed = closeFeedSystem(p, nullptr, 0.0, 0.0);
    const FeedPath& path = feed.pressurantPath;
    ASSERT_EQ(path.stations.size(), 2u);
    EXPECT_NEAR(path.stations[0].pressurePa, 2.816e6 * std::pow(2.0, 1.67), 1e-3);
    EXPECT_NEAR(path.stations[1].pressurePa, 2.816e6, 1e-6);
    EXPECT_NEAR(path.totalDropPa, 2.816e6 * (std::pow(2.0, 1.67) - 1.0), 1e-3);
    EXPECT_EQ(path.stations[1].stationNote, "Polytropic expansion using GN2, n=2.00.");
    p.blowdownPressurantGas = "N2 %2";
    EXPECT_EQ(closeFeedSystem(p, nullptr, 0.0, 0.0).pressurantPath.stations[1].stationNote,
              "Polytropic expansion using N2 %2, n=2.00.");
    EXPECT_DOUBLE_EQ(path.stations[0].temperatureK, 280.0);
    EXPECT_TRUE(path.gasPath);
    EXPECT_EQ(path.stations[0].phaseText, "single-phase gas");
    EXPECT_TRUE(feed.oxidizerPath.stations.empty());
}

TEST(FeedSystem, ZeroFlowsStillBuildARegulatedPathAtRest)
{
    ProjectData p = budgetProject();
    p.feedSystemType = FeedSystemType::Regulated;
    p.regulatedBottlePressPa = 30e6;
    p.burnDurationS = 10.0;
    const FeedSystemResult feed = closeFeedSystem(p, nullptr, 0.0, 0.0);
    ASSERT_EQ(feed.pressurantPath.stations.size(), 4u);
    for (const FeedStation& s : feed.pressurantPath.stations) {
        EXPECT_EQ(s.velocityMS, 0.0);
        EXPECT_EQ(s.reynoldsNumber, 0.0);
        EXPECT_EQ(s.mach, 0.0);
    }
}

TEST(FeedSystem, PumpFedPathRaisesToTheDischargePressure)
{
    ProjectData p = budgetProject();
    p.feedSystemType = FeedSystemType::PumpFed;
    p.pumpInletPressPa = 3e5;
    p.turbopumpEfficiency = 0.65;
    const FeedSystemResult feed = closeFeedSystem(p, nullptr, 4.0, 1.5);
    const FeedPath& path = feed.oxidizerPath;
    ASSERT_EQ(path.stations.size(), 5u);
    EXPECT_EQ(path.model, "Single-phase pump-fed station model");
    EXPECT_EQ(path.stations[0].name, "Tank / pump inlet");
    EXPECT_NEAR(path.stations[0].pressurePa, 3e5, 1e-9);
    EXPECT_EQ(path.stations[1].name, "Pump discharge");
    const double discharge = 2.4e6 + 0.16e6;
    const double rise = discharge - 3e5;
    EXPECT_NEAR(path.stations[1].pressurePa, discharge, 1e-6);
    EXPECT_NEAR(path.stations[1].pressureDropPa, rise, 1e-6);
    EXPECT_NEAR(path.totalDropPa, rise, 1e-6);
    EXPECT_NEAR(path.stations[4].pressurePa, 2.4e6, 1e-6);
    // Hydraulic power ṁΔp/(ρη): 4·2.26e6/(1141·0.65) W.
    const double kw = 4.0 * rise / 1141.0 / 0.65 / 1000.0;
    EXPECT_EQ(path.stations[1].stationNote,
              QString("Hydraulic pump raise to injector supply level. Estimated shaft power %1 kW at "
                      "η=0.65.")
                  .arg(kw, 0, 'f', 2));
    EXPECT_TRUE(feed.pressurantPath.name.isEmpty());
}

TEST(FeedSystem, GasPropellantLinesAndTheirRefusals)
{
    ProjectData p = budgetProject();
    p.oxidizer = "GOX";
    const FeedSystemResult feed = closeFeedSystem(p, nullptr, 0.5, 0.2);
    EXPECT_TRUE(feed.oxidizerPath.gasPath);
    EXPECT_EQ(feed.oxidizerPath.model, "Compressible ideal-gas station model");
    ASSERT_EQ(feed.oxidizerPath.stations.size(), 4u);
    EXPECT_NEAR(feed.oxidizerPath.stations[0].pressurePa, 2.816e6, 1e-6);
    EXPECT_FALSE(feed.oxidizerPath.anyChoked);  // 2.746 → 2.686 MPa is far from critical
    // GOX density at the injector inlet is the ideal gas at 2.4 MPa.
    EXPECT_NEAR(feed.oxidizerDensityKgM3, 2.4e6 * 0.0319988 / (8.31446261815324 * 293.15), 1e-9);

    struct Case {
        double supply;
        double delivery;
        const char* warning;
    };
    const Case cases[] = {
        {0.0, 1e6, "Gas path 'Line': tank/bottle pressure is zero or not set. Enter a positive supply "
                   "pressure to compute station properties."},
        {std::nan(""), 1e6, "Gas path 'Line': tank/bottle pressure is zero or not set. Enter a "
                            "positive supply pressure to compute station properties."},
        {2e6, -1.0, "Gas path 'Line': delivery pressure is negative — check pressure budget "
                    "calculation."},
        {1e6, 1.5e6, "Gas path 'Line': supply pressure (1.000 MPa) does not exceed delivery pressure "
                     "(1.500 MPa). Verify bottle/tank pressure setting."},
    };
    for (const Case& c : cases) {
        const FeedPath path = gasStationPath("Line", "GN2", c.supply, c.delivery, 0.0, 0.0, 1.0);
        EXPECT_EQ(path.warning, c.warning);
        EXPECT_TRUE(path.stations.empty());
        EXPECT_FALSE(path.gasPath);
    }
}

TEST(FeedSystem, NitrousOxideNames)
{
    EXPECT_TRUE(isNitrousOxideName(" n2o "));
    EXPECT_TRUE(isNitrousOxideName("Nitrous Oxide"));
    EXPECT_FALSE(isNitrousOxideName("N2O4"));
}

}  // namespace
}  // namespace thlm
