/*
 * Runs the hybrid motor solver from project data to finished result and checks the numbers against
 * closed forms, mass balances, property functions and known limits. Each test takes a fresh
 * project from test::exampleHybridProject, edits its own copy, solves it, and reads the
 * termination reason and fidelity before or beside the detailed figures. The curves are parallel
 * columns, so one sample index links time, phase, pressure, port and tank values. Stops come in
 * two kinds: aborts, which mark the result Invalid, and early ends of the burn, which keep it
 * valid. The last tests feed extreme numbers and run solves in parallel, where a refusal or an
 * identical answer is required.
 */
#include "motors/hybrid/hybrid_motor_solve.h"

#include "chem/n2o_properties.h"
#include "motors/solid/motor_texts.h"
#include "hybrid_test_projects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

using namespace thlm;

namespace {

constexpr double kPi = std::numbers::pi;

// Integrates y over t by the trapezoid rule, and needs y to be at least as long as t. Two samples
// at the same time add nothing, so a sudden jump in flow costs no area: t = {0, 1, 1} with y = {2,
// 2, 0} gives 2.
double trapezoid(const std::vector<double>& t, const std::vector<double>& y)
{
    double sum = 0.0;
    // The bound is written i + 1 < size because size() - 1 would wrap round for an empty vector.
    // Empty and single-sample curves therefore give 0.
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        sum += 0.5 * (y[i] + y[i + 1]) * (t[i + 1] - t[i]);
    return sum;
}

// Matches only the start of a warning, since the texts go on with times and values that depend on
// the run.
bool hasWarning(const EngineSolveResult& r, const QString& start)
{
    for (const QString& w : r.summary.warnings)
        if (w.startsWith(start))
            return true;
    return false;
}

}  // namespace

// Compares the marched port radius with the exact solution for constant oxidizer flow, then checks
// that fuel mass, oxidizer mass and the propellant column all follow from the same port growth.
TEST(HybridSolve, PortGrowsByTheClosedFormAndFuelIsThePortVolumeGrown)
{
    ProjectData p = test::exampleHybridProject(HybridFeedMode::PrescribedFlow, false);
    p.ambientPressurePa = 0.0;
    const HybridMotorInputs& in = p.hybrid;
    const EngineSolveResult r = solveHybridMotor(p);
    ASSERT_EQ(r.summary.convergence.terminationReason, QStringLiteral("quasi_steady_burn_complete"));
    ASSERT_EQ(r.burn.curve.timeS.size(), 402u);
    EXPECT_EQ(r.burn.burnTimeS, in.burnTimeS);

    // r = a'·G^n with G = m/(π r²) integrates to r^(2n+1) = r0^(2n+1) + (2n+1)·a'·(m/π)^n·t.
    const double a = 0.3977e-3 * std::pow(10.0, -0.3667);
    // The law gives mm/s for a flux in g/cm²·s. One g/cm²·s is 10 kg/m²·s, so the SI coefficient
    // is 0.3977e-3·10^-n, about 1.709e-4 for n = 0.3667. The exponent in that conversion must be
    // the same as n here.
    const double n = 0.3667;
    const double r0 = in.portDiameterM / 2.0;
    const double growth = (2.0 * n + 1.0) * a * std::pow(in.oxidizerMassFlowKgS / kPi, n);
    const auto& port = r.hybrid.curve.portDiameterM;
    // The last sample is left out here because it closes the curve: the propellant mass is set to
    // zero there, as checked below.
    for (std::size_t i = 0; i + 1 < port.size(); ++i) {
        const double t = r.burn.curve.timeS[i];
        // The integrated form gives r^(2n+1), so the radius comes back through the power 1/(2n+1),
        // here 1/1.7334.
        const double exact = std::pow(std::pow(r0, 2 * n + 1) + growth * t, 1.0 / (2 * n + 1));
        ASSERT_NEAR(port[i] / 2.0, exact, 1e-12 * exact) << "t = " << t;
    }
    const double rEnd = r.hybrid.fuelBurn.portDiameterFinalM / 2.0;
    // Burnt fuel is the ring between the first and last port radius, times grain length and a
    // density of 930 kg/m³. This does not use the fuel flow curve, which makes it an independent
    // check.
    const double burnt = 930.0 * kPi * in.grainLengthM * (rEnd * rEnd - r0 * r0);
    EXPECT_NEAR(r.hybrid.fuelBurn.fuelBurntKg, burnt, 1e-12);
    EXPECT_LT(std::abs(r.hybrid.fuelBurn.fuelMassResidual), 1e-10);  // integrated fuel flow agrees
    EXPECT_NEAR(r.hybrid.fuelBurn.oxidizerUsedKg, in.oxidizerMassFlowKgS * in.burnTimeS, 1e-12);
    EXPECT_NEAR(r.burn.propellantMassKg, burnt + in.oxidizerMassFlowKgS * in.burnTimeS, 1e-12);
    EXPECT_NEAR(r.burn.curve.propellantMassKg.front(), r.burn.propellantMassKg, 1e-12);
    // Exact equality is intended: the final sample must hold zero itself, not a small remainder
    // from subtracting flows.
    EXPECT_EQ(r.burn.curve.propellantMassKg.back(), 0.0);
}

// Compares the mass that left through the nozzle, integrated from the flow curve, with the
// oxidizer and fuel consumed. All four feed modes run with and without transients, eight solves in
// total.
TEST(HybridSolve, MassIsConservedInEveryFeedWithAndWithoutTransients)
{
    for (int mode = 0; mode < 4; ++mode) {
        for (bool transients : {false, true}) {
            // The cast ties the loop to enumerator values 0 to 3. Reordering HybridFeedMode would
            // also shift the modes 1 and 3 that get the tank check below.
            const ProjectData p = test::exampleHybridProject(HybridFeedMode(mode), transients);
            const EngineSolveResult r = solveHybridMotor(p);
            ASSERT_NE(r.summary.fidelity, ResultFidelity::Invalid) << mode;
            const double used = r.hybrid.fuelBurn.oxidizerUsedKg + r.hybrid.fuelBurn.fuelBurntKg;
            const double expelled = trapezoid(r.burn.curve.timeS, r.burn.curve.massFlowKgS);
            // The gas that fills the chamber is stored, then mostly leaves in the tail-off.
            EXPECT_NEAR(expelled / used, 1.0, transients ? 3e-3 : 1e-6) << mode << transients;
            EXPECT_NEAR(r.hybrid.fuelBurn.fuelMassResidual, 0.0, 1e-9) << mode << transients;
            if (mode == 1 || mode == 3)
                EXPECT_NEAR(r.hybrid.feed.tankMassResidual, 0.0, 1e-9) << mode << transients;
            EXPECT_EQ(r.hybrid.transients.ignitionComputed, transients) << mode;
            EXPECT_EQ(r.hybrid.transients.tailoffComputed, transients) << mode;
        }
    }
}

// Guards the default example with wide bands instead of exact values, so small changes in the
// chemistry pass while a unit or sign error does not. It also fixes the layout of the phase
// column.
TEST(HybridSolve, ExampleIsASaneMotor)
{
    const EngineSolveResult r = solveHybridMotor(test::exampleHybridProject());
    ASSERT_EQ(r.summary.convergence.terminationReason, QStringLiteral("quasi_steady_burn_complete"));
    EXPECT_EQ(r.summary.fidelity, ResultFidelity::ScreeningCorrelation);
    EXPECT_TRUE(r.summary.warnings.empty());
    EXPECT_GT(r.burn.peakChamberPressurePa, 2.0e6);
    EXPECT_LT(r.burn.peakChamberPressurePa, 3.5e6);
    EXPECT_GT(r.burn.averageThrustAmbientN, 200.0);
    EXPECT_LT(r.burn.averageThrustAmbientN, 300.0);
    EXPECT_GT(r.burn.deliveredIspAmbientS, 170.0);  // N2O/HTPB at 4:1 expansion and 0.95 × 0.95
    EXPECT_LT(r.burn.deliveredIspAmbientS, 240.0);
    // Class K spans total impulses above 1280 N·s and up to 2560 N·s.
    EXPECT_EQ(r.burn.motorClass, QStringLiteral("K"));
    EXPECT_GT(r.hybrid.fuelBurn.mixtureRatioAverage, 3.0);
    EXPECT_LT(r.hybrid.fuelBurn.mixtureRatioAverage, 8.0);
    EXPECT_GT(r.hybrid.fuelBurn.webRemainingM, 0.0);
    // The oxidizer enters as the liquid at 293.15 K, about 255 kJ/kg below the gas card.
    EXPECT_NEAR(r.hybrid.thermoOxidizerState.enthalpyOffsetJKg,
                n2o::nitrousOxideFeedOffsetJKg(293.15), 1e-6);
    EXPECT_LT(r.hybrid.thermoOxidizerState.enthalpyOffsetJKg, -2.0e5);

    // Phases run ignition, quasi-steady, tail-off, with every column one entry per sample.
    const std::vector<int>& phase = r.hybrid.phase;
    const std::size_t n = r.burn.curve.timeS.size();
    ASSERT_EQ(phase.size(), n);
    EXPECT_EQ(r.hybrid.curve.gamma.size(), n);
    EXPECT_EQ(r.hybrid.curve.lawInTestedRange.size(), n);
    EXPECT_EQ(r.burn.curve.propellantMassKg.size(), n);
    EXPECT_EQ(phase.front(), 1);
    EXPECT_EQ(phase.back(), 2);
    EXPECT_TRUE(std::is_sorted(phase.begin(), phase.end(), [](int a, int b) {
        // Phase numbers are not in time order: 1 is ignition, 0 quasi-steady and 2 tail-off. The
        // lambda ranks them first, so 1, 1, 0, 0, 2 becomes 0, 0, 1, 1, 2 and counts as sorted,
        // while a plain comparison would reject the step from 1 to 0.
        const auto order = [](int x) { return x == 1 ? 0 : x == 0 ? 1 : 2; };
        return order(a) < order(b);
    }));
    EXPECT_TRUE(std::is_sorted(r.burn.curve.timeS.begin(), r.burn.curve.timeS.end()));
    EXPECT_GT(r.hybrid.transients.ignitionRise90S, 0.0);
    EXPECT_LT(r.hybrid.transients.ignitionRise90S, r.hybrid.transients.ignitionTimeS);
    EXPECT_GT(r.summary.chamber.temperatureK, 2000.0);
    // Exact equality holds only if the operating point is taken at the peak-pressure sample
    // itself, not at an interpolated time.
    EXPECT_EQ(r.hybrid.operatingPoint.flowInstantTimeS, r.burn.peakChamberPressureTimeS);
}

// Uses a tank small enough to run out of liquid during the burn, then follows it through the
// vapour phase. Tank pressure must stay on the saturation line at the tank temperature, and both
// may only fall.
TEST(HybridSolve, BlowdownTankFollowsSaturationThenFeedsVapour)
{
    ProjectData p = test::exampleHybridProject(HybridFeedMode::NitrousBlowdown, false);
    // A third of the helper's 0.0012 m³. Depletion then falls inside the burn, which the two
    // assertions below require before the samples are examined.
    p.hybrid.feed.tankVolumeM3 = 0.0004;
    const EngineSolveResult r = solveHybridMotor(p);
    ASSERT_NE(r.summary.fidelity, ResultFidelity::Invalid);
    const double depletion = r.hybrid.feed.liquidDepletionTimeS;
    ASSERT_GT(depletion, 0.0);
    ASSERT_LT(depletion, r.burn.burnTimeS);
    const auto& time = r.burn.curve.timeS;
    const auto& tank = r.hybrid.feed.curve;
    int atDepletion = 0;
    for (std::size_t i = 0; i + 1 < time.size(); ++i) {
        n2o::Saturation sat;
        ASSERT_TRUE(n2o::saturationAt(tank.tankTemperatureK[i], sat));
        EXPECT_NEAR(tank.tankPressurePa[i], sat.pressurePa, 1e-9 * sat.pressurePa);
        if (i > 0) {
            EXPECT_LE(tank.tankTemperatureK[i], tank.tankTemperatureK[i - 1]);
            EXPECT_LE(tank.tankPressurePa[i], tank.tankPressurePa[i - 1]);
        }
        // Adds 1 for each sample whose time equals the depletion time bit for bit. The solver must
        // therefore store the same double in both places, not recompute it.
        atDepletion += time[i] == depletion;
    }
    EXPECT_EQ(atDepletion, 2);  // the last liquid and the first vapour sample
    EXPECT_TRUE(hasWarning(r, QStringLiteral("LIQUID NITROUS OXIDE RUNS OUT — at t = ")));
    EXPECT_GT(r.hybrid.feed.oxidizerRemainingKg, 0.0);
    EXPECT_NEAR(r.hybrid.feed.tankMassResidual, 0.0, 1e-9);
    // Vapour leaves with more enthalpy than the liquid did.
    EXPECT_GT(r.hybrid.thermoOxidizerState.enthalpyOffsetMaxJKg,
              r.hybrid.thermoOxidizerState.enthalpyOffsetMinJKg + 1e5);
}

// With pressure held by an outside supply the burn ends when the liquid is gone, instead of going
// on with vapour as the blowdown tank does. That end is a valid result, but it leaves no tail-off
// to compute even though transients were requested.
TEST(HybridSolve, PressurizedTankEndsAtLiquidDepletion)
{
    ProjectData p = test::exampleHybridProject(HybridFeedMode::PressurizedLiquid, true);
    p.hybrid.feed.tankVolumeM3 = 0.0004;
    const EngineSolveResult r = solveHybridMotor(p);
    EXPECT_EQ(r.summary.convergence.terminationReason,
              QStringLiteral("quasi_steady_burn_ended_at_liquid_depletion"));
    const auto& time = r.burn.curve.timeS;
    // The second-last entry is compared because one more sample follows the end of the burn to
    // close the curve.
    EXPECT_EQ(r.hybrid.feed.liquidDepletionTimeS, time[time.size() - 2]);  // the curve's end
    EXPECT_LT(r.hybrid.feed.liquidDepletionTimeS, p.hybrid.burnTimeS);
    EXPECT_NEAR(r.hybrid.feed.oxidizerRemainingKg, 0.0, 1e-6 * r.hybrid.feed.oxidizerLoadedKg);
    EXPECT_TRUE(hasWarning(r, QStringLiteral("LIQUID NITROUS OXIDE RUNS OUT — at t = ")));
    EXPECT_FALSE(r.hybrid.transients.tailoffComputed);
    EXPECT_TRUE(r.hybrid.transients.note.startsWith(
        QStringLiteral("Tail-off not computed: the curve ends at t = ")));
    // The helper sets the supply to 6 MPa, and the tank must still be at exactly that pressure at
    // the end. It lies above the nitrous oxide vapour pressure, about 5.06 MPa at 293.15 K, so the
    // feed stays liquid.
    EXPECT_EQ(r.hybrid.feed.tankPressureFinalPa, 6.0e6);
    EXPECT_GT(r.hybrid.vapourPressurePa, 5.0e6);
}

// A choked orifice passes a flow set by the supply side alone, so the oxidizer flow must stay
// constant however the chamber pressure moves.
TEST(HybridSolve, RegulatedGasStaysChokedAtTheOrificeFlow)
{
    const EngineSolveResult r = solveHybridMotor(test::exampleHybridProject(HybridFeedMode::RegulatedGas));
    ASSERT_NE(r.summary.fidelity, ResultFidelity::Invalid);
    EXPECT_EQ(r.hybrid.feed.unchokedTimeS, 0.0);
    // The orifice stays choked while the chamber is below the critical pressure. For an ideal gas
    // with a heat capacity ratio of 1.4 that is about 0.528 of the supply, or 3.17 MPa from 6 MPa.
    EXPECT_GT(r.hybrid.feed.criticalPressurePa, r.burn.peakChamberPressurePa);
    const auto& phase = r.hybrid.phase;
    // Only quasi-steady samples are compared; ignition and tail-off samples are skipped.
    for (std::size_t i = 0; i < phase.size(); ++i)
        if (phase[i] == 0)
            EXPECT_NEAR(r.hybrid.curve.oxidizerMassFlowKgS[i], r.hybrid.feed.chokedFlowKgS,
                        1e-9 * r.hybrid.feed.chokedFlowKgS);
    // This motor's flux lies below the oxygen law's tested range for part of the burn.
    EXPECT_TRUE(hasWarning(r, QStringLiteral("REGRESSION LAW USED OUTSIDE ITS TESTED RANGE — ")));
    EXPECT_GT(r.hybrid.fuelBurn.timeOutsideLawRangeS, 0.0);
    // Oxygen at 293.15 K lies a little below the ideal gas at 298.15 K.
    EXPECT_LT(r.hybrid.feed.enthalpyOffsetJKg, 0.0);
    // Cooling oxygen by 5 K is worth about 4.6 kJ/kg, so a limit of 30 kJ/kg leaves room for
    // real-gas effects but still catches the much larger offset of a liquid.
    EXPECT_GT(r.hybrid.feed.enthalpyOffsetJKg, -3.0e4);
}

// Breaks the example in one way per case and checks the termination code, the start of the warning
// and the validity flags together.
TEST(HybridSolve, AbortsAndStops)
{
    using Edit = std::function<void(ProjectData&)>;
    // One way to end a solve: the expected termination code, the edit that provokes it, and the
    // start of the warning the user must see.
    struct Case {
        const char* code;
        Edit edit;
        const char* warning;
    };
    // Each edit pushes one limit. A 10 mm grain gives too little fuel for the mixture ratio table,
    // an ambient of 3 MPa lies in the range of the example's own peak pressure, and an expansion
    // ratio of 200 over-expands the flow. Only the last case, burn-through, leaves a usable
    // result.
    const Case cases[] = {
        {"invalid_input", [](ProjectData& p) { p.hybrid.problems.append("hybrid.x: unknown key"); },
         "SOLVE ABORTED — HYBRID INPUT: hybrid.x: unknown key"},
        {"port_choked", [](ProjectData& p) { p.hybrid.portDiameterM = p.hybrid.throatDiameterM; },
         "SOLVE ABORTED — FUEL PORT NOT LARGER THAN THE THROAT: the port (8.9 mm) has 1 times"},
        {"mixture_ratio_outside_table", [](ProjectData& p) { p.hybrid.grainLengthM = 0.01; },
         "SOLVE ABORTED — MIXTURE RATIO OUTSIDE THE THERMOCHEMISTRY TABLE: at ignition"},
        {"nozzle_not_choked", [](ProjectData& p) { p.ambientPressurePa = 3.0e6; },
         "SOLVE ABORTED — NOZZLE NOT CHOKED: at ignition the chamber pressure is"},
        {"shock_in_nozzle", [](ProjectData& p) { p.hybrid.expansionRatio = 200; },
         "SOLVE ABORTED — SHOCK INSIDE THE NOZZLE: at ignition"},
        {"quasi_steady_burn_ended_at_burn_through",
         [](ProjectData& p) { p.hybrid.grainOuterDiameterM = 0.04; },
         "FUEL GRAIN BURNT THROUGH — the port reaches the grain outer diameter (40 mm) at t = "},
    };
    for (const Case& c : cases) {
        ProjectData p = test::exampleHybridProject();
        c.edit(p);
        const EngineSolveResult r = solveHybridMotor(p);
        // The expected texts hold dashes outside ASCII, so the char strings are decoded as UTF-8.
        EXPECT_EQ(r.summary.convergence.terminationReason, QString::fromUtf8(c.code));
        EXPECT_TRUE(hasWarning(r, QString::fromUtf8(c.warning))) << c.code;
        // Codes starting with "quasi" mark a burn that ran and ended early; any other code in the
        // table is an abort. A new case must fit this naming rule, or the two validity checks
        // below expect the wrong outcome.
        const bool aborted = QByteArray(c.code).startsWith("quasi") == false;
        EXPECT_EQ(r.summary.fidelity == ResultFidelity::Invalid, aborted) << c.code;
        EXPECT_EQ(r.burn.valid, !aborted) << c.code;
    }
    // Solves the burn-through case again, because the loop drops its results and these details
    // apply to that case alone.
    ProjectData p = test::exampleHybridProject();
    p.hybrid.grainOuterDiameterM = 0.04;
    const EngineSolveResult r = solveHybridMotor(p);
    EXPECT_TRUE(r.hybrid.fuelBurn.burnedThrough);
    EXPECT_NEAR(r.hybrid.fuelBurn.webRemainingM, 0.0, 1e-12);
    EXPECT_TRUE(r.hybrid.transients.note.startsWith(
        QStringLiteral("Tail-off not computed: the curve ends at t = ")));
}

// Propellant names with blanks or in lower case must select the same built-in data as the plain
// names. The impulses are compared exactly, since the same inputs must lead through the same
// arithmetic.
TEST(HybridSolve, NamesWithBlanksAreReadAtTheBuiltInState)
{
    ProjectData plain = test::exampleHybridProject(HybridFeedMode::PrescribedFlow, false);
    ProjectData padded = plain;
    padded.hybrid.oxidizer = QStringLiteral(" n2o ");
    padded.hybrid.fuel = QStringLiteral("htpb ");
    const EngineSolveResult a = solveHybridMotor(plain);
    const EngineSolveResult b = solveHybridMotor(padded);
    ASSERT_NE(b.summary.fidelity, ResultFidelity::Invalid);
    EXPECT_EQ(b.burn.totalImpulseAmbientNS, a.burn.totalImpulseAmbientNS);
    EXPECT_EQ(b.hybrid.thermoOxidizerState.enthalpyOffsetJKg,
              a.hybrid.thermoOxidizerState.enthalpyOffsetJKg);
    EXPECT_TRUE(b.summary.source.contains(QStringLiteral("Nitrous oxide enters as the saturated liquid")));

    // Changing the oxidizer also needs a regression law for oxygen, so the law, flow and grain
    // length change with it. The trailing blank must not keep the name from being read as the
    // liquid at 90.18 K.
    ProjectData lox = plain;
    lox.hybrid.oxidizer = QStringLiteral("lox ");
    lox.hybrid.regressionLaw.builtInId = QStringLiteral("HTPB-O2-GEORGE");
    lox.hybrid.oxidizerMassFlowKgS = 0.2;
    lox.hybrid.grainLengthM = 0.4;
    const EngineSolveResult l = solveHybridMotor(lox);
    // The streamed text is evaluated only when the assertion fails, so front() is not called on a
    // valid result with an empty warning list.
    ASSERT_NE(l.summary.fidelity, ResultFidelity::Invalid) << qPrintable(l.summary.warnings.front());
    EXPECT_TRUE(l.summary.source.contains(QStringLiteral("(the liquid at 90.18 K)")));
}

// Covers two limits of the transients: a burn too short for the chamber to fill, and a chamber
// that fills from zero pressure in vacuum.
TEST(HybridSolve, TransientNotesAndVacuumFilling)
{
    ProjectData shortBurn = test::exampleHybridProject();
    shortBurn.hybrid.burnTimeS = 0.01;
    const EngineSolveResult s = solveHybridMotor(shortBurn);
    EXPECT_EQ(s.hybrid.transients.note,
              QStringLiteral("Ignition not computed: the chamber does not reach the quasi-steady "
                             "pressure before the oxidizer stops."));
    EXPECT_TRUE(hasWarning(s, QStringLiteral("IGNITION AND TAIL-OFF — Ignition not computed: ")));
    // With no ignition computed the curve has no filling samples and starts directly in the
    // quasi-steady phase.
    EXPECT_EQ(s.hybrid.phase.front(), 0);

    ProjectData vacuum = test::exampleHybridProject();
    vacuum.ambientPressurePa = 0.0;
    const EngineSolveResult v = solveHybridMotor(vacuum);
    ASSERT_TRUE(v.hybrid.transients.ignitionComputed);
    EXPECT_EQ(v.hybrid.transients.ignitionStartPressurePa, 0.0);
    // Searches backwards for the last quasi-steady sample and turns the reverse iterator into a
    // forward index. For phases {1, 0, 0, 2} the match lies 3 before rend(), and 3 - 1 gives index
    // 2. The curve must hold at least one sample of phase 0.
    const auto lastBurning = std::find(v.hybrid.phase.rbegin(), v.hybrid.phase.rend(), 0);
    const auto last = static_cast<std::size_t>(v.hybrid.phase.rend() - lastBurning - 1);
    // Without ambient pressure to stop at, the tail-off ends at 1 % of the last quasi-steady
    // chamber pressure.
    EXPECT_NEAR(v.hybrid.transients.tailoffEndPressurePa, 0.01 * v.burn.curve.chamberPressurePa[last],
                1e-9 * v.hybrid.transients.tailoffEndPressurePa);
    EXPECT_EQ(v.burn.motorClass, motorClassLetter(v.burn.totalImpulseVacNS));
    // The ambient term of the thrust coefficient vanishes at zero ambient pressure, so both
    // coefficients must agree.
    EXPECT_DOUBLE_EQ(v.performance.cfAmbient, v.performance.cfVac);
}

// The contract is to refuse or stay finite: an Invalid result is accepted, and any other must have
// finite thrust and impulse. One input is spoiled at a time, which makes 10 × 7 solves for the
// motor and 3 × 7 × 7 for the feeds.
TEST(HybridSolve, BadNumbersNeverCrashHangOrGiveNaN)
{
    // The extremes 1e300 and 1e-300 are finite and positive, so they pass a simple sign or
    // isfinite check, yet their squares overflow to infinity or underflow to zero.
    const double bad[] = {std::nan(""), INFINITY, -INFINITY, -1.0, 0.0, 1e300, 1e-300};
    // Pointers to members let one loop spoil any field. A new numeric input is covered only once
    // it is added to this list.
    double HybridMotorInputs::*members[] = {
        &HybridMotorInputs::oxidizerMassFlowKgS, &HybridMotorInputs::burnTimeS,
        &HybridMotorInputs::grainOuterDiameterM, &HybridMotorInputs::portDiameterM,
        &HybridMotorInputs::grainLengthM,        &HybridMotorInputs::throatDiameterM,
        &HybridMotorInputs::expansionRatio,      &HybridMotorInputs::cStarEfficiency,
        &HybridMotorInputs::fuelDensityKgM3,     &HybridMotorInputs::prePostChamberVolumeM3,
    };
    for (auto member : members) {
        for (double value : bad) {
            ProjectData p = test::exampleHybridProject(HybridFeedMode::PrescribedFlow, true);
            p.hybrid.fuelDensitySource = QStringLiteral("test");
            p.hybrid.*member = value;
            const EngineSolveResult r = solveHybridBurn(p, 40);
            if (r.summary.fidelity == ResultFidelity::Invalid)
                continue;
            EXPECT_TRUE(std::isfinite(r.performance.thrustN)) << value;
            EXPECT_TRUE(std::isfinite(r.burn.totalImpulseAmbientNS)) << value;
            EXPECT_TRUE(std::isfinite(r.summary.gamma)) << value;
        }
    }
    double HybridFeedInputs::*feedMembers[] = {
        &HybridFeedInputs::tankVolumeM3,          &HybridFeedInputs::tankLiquidFraction,
        &HybridFeedInputs::tankTemperatureK,      &HybridFeedInputs::injectorDischargeCoefficient,
        &HybridFeedInputs::injectorOrificeDiameterM, &HybridFeedInputs::supplyPressurePa,
        &HybridFeedInputs::supplyTemperatureK,
    };
    // Prescribed flow is left out, as it has no feed system for these inputs to act on.
    for (HybridFeedMode mode : {HybridFeedMode::NitrousBlowdown, HybridFeedMode::RegulatedGas,
                                HybridFeedMode::PressurizedLiquid}) {
        for (auto member : feedMembers) {
            for (double value : bad) {
                ProjectData p = test::exampleHybridProject(mode, false);
                p.hybrid.feed.*member = value;
                const EngineSolveResult r = solveHybridBurn(p, 40);
                if (r.summary.fidelity == ResultFidelity::Invalid)
                    continue;
                EXPECT_TRUE(std::isfinite(r.performance.thrustN)) << int(mode) << " " << value;
                EXPECT_TRUE(std::isfinite(r.burn.totalImpulseAmbientNS)) << int(mode) << " " << value;
            }
        }
    }
}

// Parallel solves of one shared, constant project must match the serial answer exactly, so hidden
// mutable state in the solver would show up as a difference.
TEST(HybridSolve, SolvesOnSeveralThreadsGiveTheSerialAnswer)
{
    const ProjectData p = test::exampleHybridProject(HybridFeedMode::NitrousBlowdown, false);
    const EngineSolveResult serial = solveHybridBurn(p, 80);
    // Sized before any thread starts, so the references the threads hold stay valid. Each thread
    // writes only its own element.
    std::vector<EngineSolveResult> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&p, &result] { result = solveHybridBurn(p, 80); });
    // Every thread must be joined before the results are read, and before p and results go out of
    // scope.
    for (auto& t : threads)
        t.join();
    for (const auto& r : results) {
        EXPECT_EQ(r.burn.totalImpulseAmbientNS, serial.burn.totalImpulseAmbientNS);
        EXPECT_EQ(r.summary.source, serial.summary.source);
    }
}
