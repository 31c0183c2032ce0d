// The arithmetic of the turbulent GPU start check: the field-scale error of a device step against
// the CPU's, and the check's step.
#include "flowfield/transient/transient_gpu_start.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

TEST(TransientGpuStart, FieldScaleErrorUsesEachFieldsOwnScale)
{
    const std::vector<EulerConservedState> cpu = {{1.0, 0.0, 0.0, 2.5e5}, {0.5, 10.0, -4.0, 1.0e5}};
    std::vector<EulerConservedState> device = cpu;
    EXPECT_EQ(transientFieldScaleError(cpu, device, 340.0, {}), 0.0);
    // Momentum at rest has no scale of its own: ρ·a is the scale, so 3.4 off is 1 % here.
    device[0].rhoUx = 3.4;
    EXPECT_NEAR(transientFieldScaleError(cpu, device, 340.0, {}), 0.01, 1e-12);
    device = cpu;
    device[1].rhoE += 2.5e3;  // 1 % of the largest energy, not of this cell's
    EXPECT_NEAR(transientFieldScaleError(cpu, device, 340.0, {}), 0.01, 1e-12);
    // A turbulence field is scaled by its own largest value: 1.1 % everywhere reads 1.1 %.
    const std::vector<double> nu = {1e-5, 4e-5};
    const std::vector<double> off = {1.011e-5, 4.044e-5};
    EXPECT_NEAR(transientFieldScaleError(cpu, cpu, 340.0, {{&nu, &off}}), 0.011, 1e-12);
}

TEST(TransientGpuStart, FieldScaleErrorIsNanWhenNotComparable)
{
    const std::vector<EulerConservedState> cpu = {{1.0, 0.0, 0.0, 2.5e5}};
    std::vector<EulerConservedState> device = cpu;
    device[0].rho = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(transientFieldScaleError(cpu, device, 340.0, {})));
    const std::vector<double> one = {1e-5}, bad = {std::numeric_limits<double>::infinity()}, two = {1e-5, 2e-5};
    EXPECT_TRUE(std::isnan(transientFieldScaleError(cpu, cpu, 340.0, {{&one, &bad}})));
    EXPECT_TRUE(std::isnan(transientFieldScaleError(cpu, cpu, 340.0, {{&one, &two}})));
    EXPECT_TRUE(std::isnan(transientFieldScaleError(cpu, {}, 340.0, {})));
}

TEST(TransientGpuStart, CheckStepIsFourTenthsOfTheStableStep)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_DOUBLE_EQ(transientStartCheckDt({2.0, 1.0, 3.0}, {4.0, 1.0, 0.0}), 0.4 * 0.5);
    EXPECT_DOUBLE_EQ(transientStartCheckDt({2.0, 0.0, 1.0}, {inf, 1.0, 10.0}), 0.4 * 0.1);
    EXPECT_EQ(transientStartCheckDt({1.0}, {0.0}), 0.0);
    EXPECT_EQ(transientStartCheckDt({}, {}), 0.0);
}

}  // namespace
}  // namespace thlm
