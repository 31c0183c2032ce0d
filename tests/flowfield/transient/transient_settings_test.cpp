// Boundary time profiles in physical time, and the display names and keys that results and JSON
// store, with the fallback of values outside their tables.

#include "flowfield/transient/transient_settings.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Fixes the values a BcTimeProfile returns over time, the texts and keys given for enum values
// inside and outside their tables, and the defaults of TransientSolveSettings. No flow is
// computed. Profiles are written as type, first value, second value, start and end time, so the
// order of these initialisers matters throughout.
TEST(BcTimeProfile, RampStepAndConstantFollowTheirDefinitions)
{
    BcTimeProfile ramp{BcProfileType::LinearRamp, 0.0, 10.0, 1.0, 3.0};
    const double times[] = {0.5, 1.0, 2.0, 3.0, 4.0};
    const double expected[] = {0.0, 0.0, 5.0, 10.0, 10.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(ramp.valueAt(times[i]), expected[i]) << times[i];

    // An empty window behaves as a step at its start.
    BcTimeProfile degenerate{BcProfileType::LinearRamp, 1.0, 2.0, 1.0, 1.0};
    // A window of zero length cannot be interpolated, since that would divide by zero. The second
    // value holds from the start time itself.
    EXPECT_EQ(degenerate.valueAt(0.5), 1.0);
    EXPECT_EQ(degenerate.valueAt(1.0), 2.0);
    EXPECT_EQ(degenerate.valueAt(2.0), 2.0);

    BcTimeProfile step{BcProfileType::Step, 3.0, 7.0, 1e-4, 0.0};
    // nextafter gives the largest double below 1e-4, which shows that the step switches exactly at
    // its start time.
    EXPECT_EQ(step.valueAt(std::nextafter(1e-4, 0.0)), 3.0);
    EXPECT_EQ(step.valueAt(1e-4), 7.0);

    BcTimeProfile constant{BcProfileType::Constant, 4.0, 9.0, 0.0, 1.0};
    EXPECT_EQ(constant.valueAt(5.0), 4.0);
    // An unknown type acts like Constant: the first value is returned and the time window is
    // ignored.
    BcTimeProfile unknown{static_cast<BcProfileType>(9), 4.0, 9.0, 0.0, 1.0};
    EXPECT_EQ(unknown.valueAt(5.0), 4.0);
}

TEST(TransientNames, OutOfRangeValuesTakeTheFallback)
{
    EXPECT_EQ(transientBlockReasonName(TransientBlockReason::None), QStringLiteral("None"));
    // Casts like this one imitate a stored number that no longer matches an enumerator.
    EXPECT_EQ(transientBlockReasonName(static_cast<TransientBlockReason>(10)), QStringLiteral("None"));
    EXPECT_EQ(transientBlockReasonName(TransientBlockReason::ExcessiveFrameStorage),
              QStringLiteral("Excessive frame storage"));
    EXPECT_EQ(flowfieldSolveModeName(static_cast<FlowfieldSolveMode>(5)), QStringLiteral("Steady-state"));
    EXPECT_EQ(transientTimeStepModeName(static_cast<TransientTimeStepMode>(7)), QStringLiteral("Fixed user dt"));
    // A negative value checks the lower bound of the table, which a test against its size alone
    // could miss.
    EXPECT_EQ(transientInitialConditionModeKey(static_cast<TransientInitialConditionMode>(-1)),
              QStringLiteral("cold_start_ambient_external"));
    EXPECT_EQ(transientInitialConditionModeKey(TransientInitialConditionMode::WarmStartPreviousSteady),
              QStringLiteral("warm_start_previous_steady"));
    EXPECT_EQ(bcDrivenQuantityName(static_cast<BcDrivenQuantity>(3)), QStringLiteral("Inlet total pressure (Pa)"));
    EXPECT_EQ(bcProfileTypeName(BcProfileType::LinearRamp), QStringLiteral("Linear ramp"));
}

TEST(TransientSolveSettings, DefaultsHaveNoStopCondition)
{
    const TransientSolveSettings t;
    // Zero means unset for both limits, so a caller has to supply a final time or a step count.
    EXPECT_EQ(t.finalTimeS, 0.0);
    EXPECT_EQ(t.maxPhysicalSteps, 0);
    EXPECT_EQ(t.maxSavedFrames, 200);
    EXPECT_TRUE(t.saveInitialFrame);
}

}  // namespace
}  // namespace thlm
