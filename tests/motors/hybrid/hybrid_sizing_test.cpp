/*
 * Tests the sizing that turns target thrust, burn time, pressure, O/F and grain diameter into
 * proposed motor inputs. sizeHybridMotor checks the targets first, then runs burn solves to adjust
 * the motor and, for a feed with hardware, the feed as well. It reports through ok, a message, the
 * count of burn solves and the proposed inputs. Tests cover refusals, targets met in the different
 * feed modes, and absurd values; one proposal is also solved again through solveHybridMotor to
 * confirm it.
 */
#include "motors/hybrid/hybrid_sizing.h"

#include "chem/cea_tables.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "hybrid_test_projects.h"

#include <gtest/gtest.h>

#include <functional>

using namespace thlm;

TEST(HybridSizing, RefusalsBeforeAndBetweenSolves)
{
    using Edit = std::function<void(ProjectData&)>;
    // Each case edits a fresh example project so that it is refused at a certain stage. A solves
    // value of 0 means refused before any burn solve, and -1 means some solves must have run
    // first.
    struct Case {
        const char* what;
        Edit edit;
        const char* message;  // the message starts with this
        int solves;
    };
    const Case cases[] = {
        {"targets", [](ProjectData& p) {
             // Two bad targets must be named in one message. NaN is not above 0, so it is caught
             // by the same check as a plain 0.
             p.hybrid.sizing.thrustN = 0;
             p.hybrid.sizing.grainOuterDiameterM = std::nan("");
         }, "Enter a value above 0 for: thrust, grain outer diameter.", 0},
        {"negative O/F", [](ProjectData& p) { p.hybrid.sizing.mixtureRatio = -1; },
         "The target O/F must be 0 (best c*) or above 0.", 0},
        {"O/F at the table's end", [](ProjectData& p) {
             const CeaTable* t = hybridCeaTable(QStringLiteral("N2O"), QStringLiteral("HTPB"));
             // The end of the table's O/F range is itself refused, so a target has to lie inside
             // it.
             p.hybrid.sizing.mixtureRatio = t->rows.front().points.back().mixtureRatio;
         }, "The target O/F ", 0},
        {"gas without discharge coefficient", [](ProjectData& p) {
             // The edit replaces the whole project, so the feed change must come after it or it
             // would be lost.
             p = test::exampleHybridProject(HybridFeedMode::RegulatedGas);
             p.hybrid.feed.injectorDischargeCoefficient = 0;
         }, "Enter the orifice's discharge coefficient: it depends on the orifice's shape and has no "
            "default.", 0},
        {"pressurized without tank pressure", [](ProjectData& p) {
             p = test::exampleHybridProject(HybridFeedMode::PressurizedLiquid);
             p.hybrid.feed.supplyPressurePa = 0;
         }, "Enter the tank pressure the regulator holds", 0},
        {"reading problems", [](ProjectData& p) { p.hybrid.problems.append("hybrid.x: unknown key"); },
         "Fix these first: hybrid.x: unknown key", 0},
        {"grain too small", [](ProjectData& p) {
             // 5000 N for 30 s is 150 kN·s, far beyond what the example's 60 mm grain can deliver.
             // This is found by estimate alone, without a burn solve.
             p.hybrid.sizing.thrustN = 5000;
             p.hybrid.sizing.burnTimeS = 30;
         }, "A 30 s burn at ", 0},
        {"blowdown target above the vapour pressure", [](ProjectData& p) {
             p = test::exampleHybridProject(HybridFeedMode::NitrousBlowdown);
             // The tank pressure of a blowdown follows from the nitrous oxide's vapour pressure,
             // so this conflict only comes to light when the feed is sized, after the motor stage.
             p.hybrid.sizing.chamberPressurePa = 5.5e6;
         }, "The target chamber pressure 5.5 MPa is not below the tank pressure", -1},
    };
    for (const Case& c : cases) {
        ProjectData p = test::exampleHybridProject();
        c.edit(p);
        const HybridSizingResult s = sizeHybridMotor(p);
        EXPECT_FALSE(s.ok) << c.what;
        EXPECT_TRUE(s.message.startsWith(QString::fromUtf8(c.message))) << c.what << ": "
                                                                        << qPrintable(s.message);
        if (c.solves >= 0)
            EXPECT_EQ(s.burnSolves, c.solves) << c.what;
        else
            EXPECT_GT(s.burnSolves, 0) << c.what;  // the motor stage ran first
        // After a refusal no half-finished proposal may leak out: the thrust stays 0 and the
        // inputs are those passed in.
        EXPECT_EQ(s.averageThrustN, 0.0) << c.what;
        EXPECT_EQ(hybridMotorInputsToJson(s.inputs), hybridMotorInputsToJson(p.hybrid)) << c.what;
    }
}

TEST(HybridSizing, PrescribedFlowMeetsItsTargets)
{
    const ProjectData p = test::exampleHybridProject();
    const HybridSizingResult s = sizeHybridMotor(p);
    ASSERT_TRUE(s.ok) << qPrintable(s.message);
    // Within 0.5 % of 250 N, that is ±1.25 N; the ignition pressure below has 1 %, or ±0.03 MPa.
    EXPECT_NEAR(s.averageThrustN / 250.0, 1.0, 0.005);
    EXPECT_NEAR(s.ignitionPressurePa / 3.0e6, 1.0, 0.01);
    EXPECT_TRUE(s.message.startsWith(QStringLiteral("Oxidizer ")));
    // A prescribed flow is constant, so the message gives it without calling it an average.
    EXPECT_FALSE(s.message.contains(QStringLiteral(" on average")));
    EXPECT_EQ(s.inputs.feed.mode, HybridFeedMode::PrescribedFlow);

    // The proposal solves at full resolution to the same motor.
    ProjectData sized = p;
    // Only the hybrid inputs are carried over; ambient pressure and the rest of the project stay
    // as they were for the sizing.
    sized.hybrid = s.inputs;
    const EngineSolveResult r = solveHybridMotor(sized);
    EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("quasi_steady_burn_complete"));
    EXPECT_NEAR(r.burn.averageThrustAmbientN / 250.0, 1.0, 0.01);
    // The burn should end with the port at 90 % of the 60 mm grain diameter, which is 54 mm,
    // leaving some fuel at the wall.
    EXPECT_NEAR(r.hybrid.fuelBurn.portDiameterFinalM / (0.9 * 0.06), 1.0, 0.01);
}

TEST(HybridSizing, BlowdownFeedLeavesALittleLiquid)
{
    ProjectData p = test::exampleHybridProject(HybridFeedMode::NitrousBlowdown);
    // Lowered from 3 MPa to leave more pressure drop across the injector while the tank pressure
    // falls during the blowdown.
    p.hybrid.sizing.chamberPressurePa = 2.5e6;
    const HybridSizingResult s = sizeHybridMotor(p);
    ASSERT_TRUE(s.ok) << qPrintable(s.message);
    EXPECT_TRUE(s.message.startsWith(QStringLiteral("Nitrous oxide tank ")));
    EXPECT_TRUE(s.message.contains(QStringLiteral(" on average for 6.5 s")));
    EXPECT_NEAR(s.averageThrustN / 250.0, 1.0, 0.005);
    // The tank and the orifice are results of the sizing, so both must come back above 0.
    EXPECT_GT(s.inputs.feed.tankVolumeM3, 0.0);
    EXPECT_GT(s.inputs.feed.injectorOrificeDiameterM, 0.0);
    EXPECT_EQ(s.inputs.feed.injectorDischargeCoefficient, 0.66);  // the default filled in
}

TEST(HybridSizing, GasAndPressurizedFeedsAndTheVacuumExpansionRatio)
{
    struct Case {
        const char* what;
        HybridFeedMode mode;
        double ambientPa;
        const char* messageStart;
    };
    // These run the same checks over the remaining feed modes, and the last one also takes the
    // ambient pressure to 0.
    const Case cases[] = {
        {"regulated gas, supply defaulted", HybridFeedMode::RegulatedGas, 101325.0,
         "Gaseous oxygen at 6 MPa and 293.15 K through 1 × "},
        {"pressurized liquid", HybridFeedMode::PressurizedLiquid, 101325.0, "Nitrous oxide tank "},
        {"prescribed flow in vacuum", HybridFeedMode::PrescribedFlow, 0.0, "Oxidizer "},
    };
    for (const Case& c : cases) {
        ProjectData p = test::exampleHybridProject(c.mode);
        p.ambientPressurePa = c.ambientPa;
        if (c.mode == HybridFeedMode::RegulatedGas) {
            // Zero asks for the default supply, which the sizing then writes back as 6 MPa and
            // 293.15 K.
            p.hybrid.feed.supplyPressurePa = 0.0;
            p.hybrid.feed.supplyTemperatureK = 0.0;
            // The regulated feed carries gaseous oxygen, so the law has to be one measured with
            // oxygen instead of nitrous oxide.
            p.hybrid.regressionLaw.builtInId = QStringLiteral("HTPB-O2-GEORGE");
        }
        if (c.mode == HybridFeedMode::PrescribedFlow)
            p.hybrid.expansionRatio = 1.0;  // not above 1: the sizing takes 4
        const HybridSizingResult s = sizeHybridMotor(p);
        ASSERT_TRUE(s.ok) << c.what << ": " << qPrintable(s.message);
        EXPECT_TRUE(s.message.startsWith(QString::fromUtf8(c.messageStart)))
            << c.what << ": " << qPrintable(s.message);
        EXPECT_NEAR(s.averageThrustN / 250.0, 1.0, 0.005) << c.what;
        EXPECT_NEAR(s.ignitionPressurePa / 3.0e6, 1.0, 0.01) << c.what;
        // Every mode but the prescribed flow sizes hardware whose flow can vary, so the wording
        // must differ for just that one.
        EXPECT_EQ(s.message.contains(QStringLiteral(" on average")),
                  c.mode != HybridFeedMode::PrescribedFlow)
            << c.what;
        if (c.mode == HybridFeedMode::RegulatedGas) {
            EXPECT_EQ(s.inputs.feed.supplyPressurePa, 6.0e6);
            EXPECT_EQ(s.inputs.feed.supplyTemperatureK, 293.15);
        }
        if (c.mode == HybridFeedMode::PrescribedFlow) {
            EXPECT_EQ(s.inputs.expansionRatio, 4.0);
            // With a prescribed flow there is nothing to size in the feed, so that block must come
            // back unchanged.
            EXPECT_EQ(hybridMotorInputsToJson(s.inputs)["feed"], hybridMotorInputsToJson(p.hybrid)["feed"]);
        }
    }
}

TEST(HybridSizing, ExtremeTargetsAreRefusedOrSizedNeverNaN)
{
    // Squares and products of these values underflow to 0 or overflow to infinity in a double,
    // which is how a NaN could slip past a comparison.
    const double values[] = {1e-300, 1e300};
    // Pointers to members let one loop overwrite each of the five targets in turn: 4 modes × 5
    // targets × 2 values make 40 sizings.
    double HybridSizingTargets::*targets[] = {
        &HybridSizingTargets::thrustN, &HybridSizingTargets::burnTimeS,
        &HybridSizingTargets::chamberPressurePa, &HybridSizingTargets::mixtureRatio,
        &HybridSizingTargets::grainOuterDiameterM,
    };
    for (HybridFeedMode mode : {HybridFeedMode::PrescribedFlow, HybridFeedMode::NitrousBlowdown,
                                HybridFeedMode::RegulatedGas, HybridFeedMode::PressurizedLiquid}) {
        for (auto target : targets) {
            for (double value : values) {
                ProjectData p = test::exampleHybridProject(mode);
                p.hybrid.sizing.*target = value;
                const HybridSizingResult s = sizeHybridMotor(p);
                EXPECT_FALSE(s.message.isEmpty()) << int(mode) << " " << value;
                // Either outcome is accepted. A success must carry finite numbers, a refusal must
                // leave the thrust at 0, and both need a message.
                if (s.ok) {
                    EXPECT_TRUE(std::isfinite(s.averageThrustN)) << int(mode) << " " << value;
                    EXPECT_TRUE(std::isfinite(s.inputs.throatDiameterM)) << int(mode) << " " << value;
                } else {
                    EXPECT_EQ(s.averageThrustN, 0.0) << int(mode) << " " << value;
                }
            }
        }
    }
}
