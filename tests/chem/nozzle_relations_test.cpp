// Ideal-nozzle relations against closed forms and published values.
#include "chem/nozzle_relations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(NozzleRelations, ExitMachInvertsTheAreaRatio)
{
    // A/A* = 1.6875 at Mach 2 for gamma 1.4.
    EXPECT_NEAR(isentropicAreaRatio(2.0, 1.4), 1.6875, 1e-12);
    EXPECT_NEAR(exitMach(1.6875, 1.4), 2.0, 1e-9);
    for (double gamma : {1.13, 1.2, 1.4, 1.67}) {
        for (double eps : {1.5, 8.0, 40.0, 300.0})
            EXPECT_NEAR(isentropicAreaRatio(exitMach(eps, gamma), gamma), eps, 1e-6 * eps);
    }
}

TEST(NozzleRelations, ExitMachClampsToItsBracket)
{
    EXPECT_NEAR(exitMach(1.0, 1.4), 1.0001, 1e-9);
    EXPECT_NEAR(exitMach(0.5, 1.4), 1.0001, 1e-9);
    EXPECT_NEAR(exitMach(1e9, 1.4), 80.0, 1e-9);
    // A ratio that is not a number fails every comparison and drives the bracket down.
    EXPECT_NEAR(exitMach(std::nan(""), 1.4), 1.0001, 1e-9);
}

TEST(NozzleRelations, VacuumThrustCoefficient)
{
    EXPECT_NEAR(exitMach(40.0, 1.2), 4.2394, 1e-4);
    EXPECT_NEAR(thrustCoefficientVac(40.0, 1.2), 1.88427, 1e-5);
    EXPECT_NEAR(thrustCoefficientVac(8.0, 1.2), 1.71328, 1e-5);
    // The exit pressure ratio behind the 40:1 value.
    const double m = exitMach(40.0, 1.2);
    EXPECT_NEAR(std::pow(1.0 + 0.1 * m * m, -6.0), 0.0020874, 1e-7);
    // Vacuum Cf rises with area ratio towards its limit sqrt(K).
    const double gamma = 1.2;
    const double k = (2 * gamma * gamma / (gamma - 1)) * std::pow(2 / (gamma + 1), (gamma + 1) / (gamma - 1));
    EXPECT_LT(thrustCoefficientVac(8.0, gamma), thrustCoefficientVac(40.0, gamma));
    EXPECT_LT(thrustCoefficientVac(1e4, gamma), std::sqrt(k));
}

}  // namespace
}  // namespace thlm
