// The checked Runge-Kutta step, its Richardson correction and tolerance, the axis it keeps a unit
// vector without roll, and the bisection that locates an event inside a step.
#include "flight/flight_stepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace thlm;

namespace {

// Every component grows as e^t.
FlightState exponentialRate(double, const FlightState& y) { return y; }

FlightState filled(double value)
{
    FlightState y;
    y.fill(value);
    return y;
}

}  // namespace

TEST(FlightStepper, ClassicalStepOfAnExponential)
{
    const double h = 0.1;
    const FlightState y = rk4Step(exponentialRate, filled(1.0), 0.0, h);
    // The classical method reproduces the Taylor series through h^4.
    const double expected = 1.0 + h + h * h / 2.0 + h * h * h / 6.0 + h * h * h * h / 24.0;
    EXPECT_NEAR(y[0], expected, 1e-15);
    EXPECT_THROW(rk4Step(FlightDerivative{}, filled(1.0), 0.0, h), std::bad_function_call);
}

TEST(FlightStepper, AcceptedStepIsRichardsonCorrected)
{
    // A smooth 0.05 s step passes at depth 0 and carries (y2 - y1)/15 on top of the two half steps.
    const double h = 0.05;
    FlightState y0 = filled(1.0);
    y0[6] = 0.0, y0[7] = 0.0, y0[8] = 1.0;  // a unit axis straight up
    y0[9] = y0[10] = y0[11] = 0.0;
    const FlightDerivative f = [](double, const FlightState& y) {
        FlightState rate{};
        for (int i : {0, 1, 2, 3, 4, 5})
            rate[size_t(i)] = 0.2 * y[size_t(i)];
        return rate;
    };
    FlightIntegrationStats stats;
    FlightState out;
    ASSERT_TRUE(rk4StepHalving(f, y0, 0, 0.0, h, out, &stats));
    EXPECT_EQ(stats.acceptedAtDepth[0], 1);
    const FlightState whole = rk4Step(f, y0, 0.0, h);
    const FlightState halves = rk4Step(f, rk4Step(f, y0, 0.0, h / 2.0), h / 2.0, h / 2.0);
    EXPECT_EQ(out[0], halves[0] + (halves[0] - whole[0]) / 15.0);
    // The corrected value is fifth-order: far closer to e^(0.2 h) than either estimate.
    const double exact = std::exp(0.2 * h);
    EXPECT_LT(std::fabs(out[0] - exact), std::fabs(halves[0] - exact) / 10.0);
}

TEST(FlightStepper, SmallComponentsUseTheAbsoluteFloor)
{
    // dy/dt = k t^4 over one second: the whole step and its two halves differ by exactly k/128
    // (Simpson's error for t^4), so k sets the disagreement. A component of 1e-4 is compared
    // against 0.001·1e-9 = 1e-12, not against 1e-9 of itself (1e-13).
    struct Case {
        double disagreement;
        bool acceptedAtOnce;
    };
    for (const Case& c : {Case{5e-13, true}, Case{2e-12, false}}) {
        const double k = 128.0 * c.disagreement;
        const FlightDerivative f = [k](double t, const FlightState&) {
            FlightState rate{};
            rate[0] = k * t * t * t * t;
            return rate;
        };
        FlightState y0{};
        y0[0] = 1e-4;
        y0[8] = 1.0;
        FlightIntegrationStats stats;
        FlightState out;
        ASSERT_TRUE(rk4StepHalving(f, y0, 0, 0.0, 1.0, out, &stats));
        EXPECT_EQ(stats.acceptedAtDepth[0] == 1, c.acceptedAtOnce) << c.disagreement;
        EXPECT_NEAR(out[0], 1e-4 + k / 5.0, 1e-19);  // the correction makes a quartic exact
    }
}

TEST(FlightStepper, AxisStaysAUnitVectorWithoutRoll)
{
    // A spin about a tilted axis with a roll part: every accepted step renormalises the axis and
    // takes the roll out of the angular velocity.
    const FlightDerivative f = [](double, const FlightState& y) {
        FlightState rate{};
        const Vec3 omega = omegaOf(y);
        setAxis(rate, cross(omega, axisOf(y)) + Vec3{0.01, 0.0, 0.0});
        setOmega(rate, Vec3{0.3, -0.2, 0.5});
        return rate;
    };
    FlightState y{};
    setAxis(y, Vec3{0.0, std::sin(0.2), std::cos(0.2)});
    setOmega(y, Vec3{1.0, 0.5, 2.0});
    double t = 0.0;
    for (int k = 0; k < 40; ++k) {
        FlightState next;
        ASSERT_TRUE(rk4StepHalving(f, y, 0, t, 0.05, next));
        y = next;
        t += 0.05;
        const Vec3 a = axisOf(y);
        EXPECT_NEAR(norm(a), 1.0, 1e-15);
        EXPECT_NEAR(dot(a, omegaOf(y)), 0.0, 1e-14);
    }
}

TEST(FlightStepper, StepThatNeverPassesFailsAtTheDeepestHalving)
{
    // A jump of the rate inside the step never agrees with its halves at any depth; a NaN never
    // agrees with anything.
    const FlightDerivative jumpy = [](double t, const FlightState&) {
        FlightState rate{};
        rate[0] = t < 0.3 ? 0.0 : 1e9;
        return rate;
    };
    const FlightDerivative poisoned = [](double, const FlightState&) {
        FlightState rate{};
        rate[3] = std::nan("");
        return rate;
    };
    for (const FlightDerivative& f : {jumpy, poisoned}) {
        FlightIntegrationStats stats;
        FlightState out;
        EXPECT_FALSE(rk4StepHalving(f, filled(1.0), 0, 0.0, 1.0, out, &stats));
        EXPECT_EQ(stats.failedSteps, 1);
    }
}

TEST(FlightStepper, EventLocatedWithinTheBisectionResolution)
{
    // Free fall from 10 m at rest: the ground at t = sqrt(2·10/g). The located state is the last
    // one above ground, within h·2^-60 of the crossing.
    const double g = 9.81;
    const FlightDerivative fall = [g](double, const FlightState& y) {
        FlightState rate{};
        rate[1] = y[3];
        rate[3] = -g;
        return rate;
    };
    FlightState start{};
    start[1] = 10.0;
    start[8] = 1.0;
    FlightState located;
    double offset = 0.0;
    const double h = 2.0;
    locateEvent(fall, start, [](const FlightState& y) { return heightOf(y) <= 0.0; }, 0.0, h, located, offset,
                nullptr);
    const double crossing = std::sqrt(2.0 * 10.0 / g);
    EXPECT_GT(heightOf(located), 0.0);
    EXPECT_LT(heightOf(located), 1e-12);
    EXPECT_NEAR(offset, crossing, 1e-12);
    EXPECT_LE(offset, crossing);
}
