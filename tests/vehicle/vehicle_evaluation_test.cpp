/*
 * Holds the fast evaluation path to the same results as the functions that return full lists. An
 * evaluator is prepared once from a build and a solved motor, then its mass, stability and drag
 * are compared with exact equality. The solid and hybrid cases take their burn from the solved
 * motor, the motor-file case from the build. Changing the order of arithmetic on one side alone
 * can break the match.
 */
#include "vehicle/vehicle_evaluation.h"

#include "solved_examples.h"
#include "test_projects.h"
#include "vehicle/vehicle_mass_state.h"
#include "vehicle/vehicle_stability.h"

#include <gtest/gtest.h>

using namespace thlm;

namespace {

// Every number of the hot path equals the list functions' to the bit.
void expectIdentical(const VehicleBuild& build, const EngineSolveResult& motor, double burnEndS)
{
    VehicleEvaluator evaluator = prepareVehicleEvaluator(build, motor);
    // Times run from 5 % of the burn before ignition to 5 % after its end, so the values held
    // outside the burn are compared too.
    for (int k = -2; k <= 42; ++k) {
        const double t = burnEndS * k / 40.0;
        const VehicleMassState list = vehicleMassAt(build, motor, t);
        const VehicleMassProperties fast = evaluateVehicleMass(evaluator, t);
        SCOPED_TRACE(t);
        EXPECT_EQ(fast.massKg, list.massKg);
        EXPECT_EQ(fast.cgM, list.cgM);
        EXPECT_EQ(fast.pitchInertiaKgM2, list.pitchInertiaKgM2);
        EXPECT_EQ(fast.propellantMassKg, list.propellantMassKg);
        EXPECT_EQ(fast.liquidHeightM, list.liquidHeightM);
    }
    const VehicleGeometry& g = build.geometry;
    // Mach 1 and close neighbours on both sides are included because formulas change there; alpha
    // takes both signs and zero.
    for (double mach : {0.0, 0.3, 0.95, 1.0, 1.05, 1.4, 2.0, 3.5}) {
        for (double alpha : {0.0, 0.02, -0.1, 0.5}) {
            SCOPED_TRACE(mach);
            const VehicleStability list = vehicleStability(g, mach, alpha);
            const VehicleStabilityTotals fast = evaluateVehicleStability(g, mach, alpha);
            EXPECT_EQ(fast.cnAlpha, list.cnAlpha);
            EXPECT_EQ(fast.cpM, list.cpM);
            // This goes back to 30 % of the burn after the loop above ended beyond burnout, so the
            // evaluator may not depend on times arriving in order.
            const double t = burnEndS * 0.3;
            const VehicleEvaluation e = evaluateVehicle(evaluator, t, mach, alpha, 3e6, 1e-4);
            const VehicleMassState mass = vehicleMassAt(build, motor, t);
            EXPECT_EQ(e.cnAlpha, list.cnAlpha);
            EXPECT_EQ(e.cpM, list.cpM);
            EXPECT_EQ(e.totalCd, vehicleDrag(g, mach, 3e6, 1e-4, alpha).totalCd);
            EXPECT_EQ(e.massKg, mass.massKg);
            EXPECT_EQ(e.cgM, mass.cgM);
            EXPECT_EQ(e.pitchInertiaKgM2, mass.pitchInertiaKgM2);
        }
    }
}

}  // namespace

TEST(VehicleEvaluation, SolidGrainMatchesTheListFunctionsBitForBit)
{
    const test::SolvedExample& s = test::solvedKnsb();
    ASSERT_TRUE(s.build.ok);
    expectIdentical(s.build, s.motor, s.motor.burn.curve.timeS.back());
}

TEST(VehicleEvaluation, HybridMatchesTheListFunctionsBitForBit)
{
    const test::SolvedExample& s = test::solvedNitrous();
    ASSERT_TRUE(s.build.ok);
    expectIdentical(s.build, s.motor, s.motor.burn.curve.timeS.back());
}

TEST(VehicleEvaluation, MotorFileMatchesTheListFunctionsBitForBit)
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    p.flight.motorSource = FlightMotorSource::File;
    p.flight.motorFile = test::exampleProject("two_stage_rocket.json").flight.stage2.motor;
    // A centre of gravity that moves during the burn makes a path that holds it fixed fail.
    p.flight.motorFile.cgFromForwardM = {0.12, 0.12, 0.13, 0.14, 0.14};
    const VehicleBuild build = buildVehicle(p);
    ASSERT_TRUE(build.ok);
    // The empty solve result shows that a motor file supplies the burn by itself. motorFileBurn is
    // read only after the build is known to be ok.
    expectIdentical(build, EngineSolveResult{}, build.motorFileBurn->curve.timeS.back());
}
