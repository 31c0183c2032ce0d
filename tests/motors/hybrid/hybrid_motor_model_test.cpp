/*
 * Tests the hybrid motor's evaluation at a single instant, plus the steps and stop checks built on
 * it. A Motor holds the fixed design and a HybridState the integrated quantities; evaluate
 * combines them into pressures, flows and thrust, and classifyHybridInstant turns that evaluation
 * into a stop reason. The tests alter one input or one evaluated value at a time, so each limit
 * can be seen separately. Where possible the results are checked against gas-dynamic relations and
 * not stored numbers.
 */
#include "motors/hybrid/hybrid_motor_model.h"

#include "chem/cea_tables.h"
#include "chem/nozzle_relations.h"
#include "chem/table_interpolation.h"
#include "project/hybrid_materials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace thlm;

namespace {

// The example motor with a prescribed flow, built as the solve builds it.
Motor prescribedMotor()
{
    Motor m;
    m.ceaTable = hybridCeaTable(QStringLiteral("N2O"), QStringLiteral("HTPB"));
    m.oxidizerLevels = hybridCeaLevels(QStringLiteral("N2O"), QStringLiteral("HTPB"));
    // The first pressure row supplies the O/F limits, while the first and last rows supply the
    // pressure limits, so rows must be ordered by pressure and points by O/F.
    const CeaPressureRow& row = m.ceaTable->rows.front();
    m.tableMixtureRatioMin = row.points.front().mixtureRatio;
    m.tableMixtureRatioMax = row.points.back().mixtureRatio;
    m.tableChamberPressureMinPa = row.chamberPressurePa;
    m.tableChamberPressureMaxPa = m.ceaTable->rows.back().chamberPressurePa;
    m.regressionLaw = *findBuiltInRegressionLaw(QStringLiteral("HTPB-N2O-REZAEI"));
    m.fuelDensityKgM3 = 930.0;
    m.grainLengthM = 0.25;
    m.grainOuterRadiusM = 0.03;
    // An 8.9 mm throat, about 6.22e-5 m².
    m.throatAreaM2 = std::numbers::pi * 0.0089 * 0.0089 / 4.0;
    m.expansionRatio = 4.0;
    m.cStarEfficiency = 0.95;
    m.nozzleEfficiency = 0.95;
    m.ambientPressurePa = 101325.0;
    m.oxidizerMassFlowKgS = 0.096;
    return m;
}

// Slot 0 is the port radius; the value-initialised rest is zero, including the chamber pressure in
// slot 8.
HybridState stateAt(double radiusM)
{
    HybridState y{};
    y[0] = radiusM;
    return y;
}

}  // namespace

TEST(HybridMotorModel, QuasiSteadyPressureBalancesTheNozzle)
{
    const Motor m = prescribedMotor();
    const MotorEvaluation e = evaluate(m, stateAt(0.0185), false);
    ASSERT_TRUE(e.valid);
    // Solved for pressure, the balance reads p = η·c*·ṁ / A_t. The tolerance is relative, so it
    // holds at whatever pressure the solve finds.
    EXPECT_NEAR(m.cStarEfficiency * e.thermo.cStarMS * e.nozzleMassFlowKgS / m.throatAreaM2,
                e.chamberPressurePa, 1e-9 * e.chamberPressurePa);
    EXPECT_NEAR(e.exitMach, exitMach(4.0, e.thermo.chamberGamma), 1e-8);
    // The ideal coefficient, held at the tabulated shifting-equilibrium Isp.
    const double ideal = thrustCoefficientVac(4.0, e.thermo.chamberGamma);
    const double ceiling = equilibriumIspVacCeilingS(e.thermo, 4.0, m.ceaTable->ispAreaRatioLow,
                                                     m.ceaTable->ispAreaRatioHigh) *
                           9.80665 / e.thermo.cStarMS;
    EXPECT_EQ(e.thrustCoefficientCapped, ceiling < ideal);
    EXPECT_NEAR(e.thrustCoefficientVac, std::min(ideal, ceiling), 1e-8);
    // Ambient pressure acts on the exit area, 4 times the throat, and the nozzle efficiency scales
    // that term too: 0.95 × 4 × 101325 × 6.22e-5 is about 24 N.
    EXPECT_NEAR(e.thrustVacN - e.thrustAmbientN, 0.95 * 4.0 * 101325.0 * m.throatAreaM2, 1e-12);
}

TEST(HybridMotorModel, EdgeCasesOfTheEvaluation)
{
    Motor m = prescribedMotor();
    m.oxidizerMassFlowKgS = 0.0;
    EXPECT_FALSE(evaluate(m, stateAt(0.0185), false).valid);  // O/F 0/0

    m = prescribedMotor();
    // Pressure is now read from the state instead of solved, and stateAt leaves it at 0. That must
    // count as valid, because a filling chamber can start there.
    m.chamberPressureIsState = true;
    MotorEvaluation e = evaluate(m, stateAt(0.0185), false);  // an empty chamber
    EXPECT_TRUE(e.valid);
    EXPECT_EQ(e.thrustAmbientN, 0.0);
    EXPECT_EQ(e.nozzleMassFlowKgS, 0.0);
    HybridState low = stateAt(0.0185);
    // The shock-free limit can be taken from the evaluation at zero pressure. At half of it the
    // ambient thrust is set to 0 while the vacuum thrust remains.
    low[8] = 0.5 * evaluate(m, low, false).shockFreeChamberPressurePa;
    e = evaluate(m, low, false);
    EXPECT_EQ(e.thrustAmbientN, 0.0);
    EXPECT_GT(e.thrustVacN, 0.0);

    HybridState next;
    // A zero port radius leaves no port area to form a flux with, so the step must report failure,
    // and halving the step cannot rescue it.
    EXPECT_FALSE(rungeKuttaStep(m, stateAt(0.0), false, next, 1e-3));
    EXPECT_FALSE(hybridStepWithHalving(m, stateAt(0.0), false, 0, next, 1e-3));

    // A pressure below the table still evaluates, flagged outside it.
    m = prescribedMotor();
    // Twenty times the throat area cuts the balanced pressure to below the lowest table row.
    m.throatAreaM2 *= 20.0;
    e = evaluate(m, stateAt(0.0185), false);
    EXPECT_TRUE(e.valid);
    EXPECT_FALSE(e.chamberPressureInTable);
}

TEST(HybridMotorModel, TanksOutsideTheTableAreNotEvaluated)
{
    Motor m = prescribedMotor();
    m.nitrousBlowdown = true;
    m.tankVolumeM3 = 0.001;
    m.injectorFlowAreaM2 = 1e-6;
    HybridState y = stateAt(0.0185);
    y[6] = 0.5;
    y[7] = 1e9;  // far more energy than a saturated mixture can hold
    const MotorEvaluation e = evaluate(m, y, true);
    EXPECT_FALSE(e.valid);
    EXPECT_FALSE(e.tankValid);
    // An invalid tank also makes the whole evaluation invalid, so the tank reason has to be chosen
    // ahead of the general NoPressureBalance.
    EXPECT_EQ(classifyHybridInstant(m, e, true), HybridStopReason::TankTableLimit);
}

TEST(HybridMotorModel, ClassifiesInTheStatedOrder)
{
    const Motor m = prescribedMotor();
    MotorEvaluation e = evaluate(m, stateAt(0.0185), false);
    ASSERT_EQ(classifyHybridInstant(m, e, false), HybridStopReason::None);
    // The port now equals the 0.03 m grain radius and the O/F is far too high. Burn-through wins;
    // once the radius drops to 0.02 m the O/F limit shows.
    e.portRadiusM = 0.03;
    e.mixtureRatio = 1e3;
    EXPECT_EQ(classifyHybridInstant(m, e, false), HybridStopReason::BurnThrough);
    e.portRadiusM = 0.02;
    EXPECT_EQ(classifyHybridInstant(m, e, false), HybridStopReason::MixtureRatioLimit);
    e = evaluate(m, stateAt(0.0185), false);
    e.chamberPressurePa = 0.9 * e.shockFreeChamberPressurePa;
    EXPECT_EQ(classifyHybridInstant(m, e, false), HybridStopReason::NozzleLimit);
    // The pressure is still below the shock-free limit here, so this shows that an invalid
    // evaluation outranks the nozzle limit.
    e.valid = false;
    EXPECT_EQ(classifyHybridInstant(m, e, false), HybridStopReason::NoPressureBalance);
}

TEST(HybridMotorModel, ChokingPressureMatchesTheSubsonicIsentrope)
{
    EXPECT_EQ(chokingChamberPressurePa(0.0, 4.0, 1.2), 0.0);
    for (double gamma : {1.15, 1.25, 1.4}) {
        for (double eps : {2.0, 4.0, 25.0}) {
            const double p = chokingChamberPressurePa(101325.0, eps, gamma);
            // The subsonic Mach number of that area ratio gives back the back pressure.
            double lo = 1e-6, hi = 1.0;
            // Bisection on the subsonic branch, where the area ratio falls towards 1 as Mach rises
            // to 1: a ratio above eps means the Mach number is too low, so lo moves up.
            for (int i = 0; i < 200; ++i) {
                const double mid = 0.5 * (lo + hi);
                (isentropicAreaRatio(mid, gamma) > eps ? lo : hi) = mid;
            }
            const double m = 0.5 * (lo + hi);
            EXPECT_NEAR(isentropicAreaRatio(m, gamma), eps, 1e-9 * eps);
            // For gamma 1.4 and area ratio 2 the Mach number is about 0.306 and p/p0 about 0.937,
            // so the chamber needs about 108 kPa against 101.3 kPa outside.
            EXPECT_NEAR(p * std::pow(1.0 + 0.5 * (gamma - 1.0) * m * m, -gamma / (gamma - 1.0)),
                        101325.0, 1e-6);
            EXPECT_GT(p, 101325.0);
        }
    }
}
