// The flowfield checks share one Euler solve per nozzle and operating point.
#include "validation/flowfield_metrics.h"
#include "validation/validation_suite.h"

#include "engine/engine_solve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Three checks on one loaded case share a single Euler solve. The relative tolerance of 100
// accepts an error of up to a hundred times the expected value, so the test depends on the solve
// count and not on the mass flows.
TEST(FlowfieldMetrics, TwoChecksOfOneCaseRunOneSolve)
{
    ValidationCase loaded;
    QString error;
    ASSERT_TRUE(validationCaseFromBytes(R"({"checks": [
        {"metric": "flowfield.inputsOk", "expected": 1, "absoluteTolerance": 0.5},
        {"metric": "flowfield.eulerInletMassFlowKgS", "expected": 1, "relativeTolerance": 100},
        {"metric": "flowfield.eulerOutletMassFlowKgS", "expected": 1, "relativeTolerance": 100}]})",
                                        QStringLiteral("flowfield.json"), loaded, error));
    // Later counts are compared with this reading, so solves made earlier in the same process do
    // not matter.
    const int before = flowfieldCheckSolveCount();
    QStringList lines;
    bool passed = false;
    ASSERT_TRUE(runValidationCase(loaded, lines, passed, error)) << error.toStdString();
    EXPECT_EQ(flowfieldCheckSolveCount(), before + 1);
    // The same nozzle again, in another case: the kept solve answers it.
    ASSERT_TRUE(runValidationCase(loaded, lines, passed, error));
    EXPECT_EQ(flowfieldCheckSolveCount(), before + 1);
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("flowfield.inputsOk  expected=1  actual=1 ")))
        << lines.join(QLatin1Char('\n')).toStdString();
}

TEST(FlowfieldMetrics, KeyIsTheNozzleAndOperatingPointToTwelveDigits)
{
    EngineSolveResult a;
    a.summary.chamber.pressurePa = 1.0 / 3.0;
    EngineSolveResult b = a;
    EXPECT_EQ(flowfieldCheckKey(a), flowfieldCheckKey(b));
    // One step up from 1/3 adds about 5.6e-17, so both values still read 0.333333333333 at twelve
    // digits.
    b.summary.chamber.pressurePa = std::nextafter(a.summary.chamber.pressurePa, 1.0);
    EXPECT_EQ(flowfieldCheckKey(a), flowfieldCheckKey(b));  // round-off of one solve to the next
    // A relative change of 1e-9 gives 0.333333333667 at twelve digits, which is another operating
    // point.
    b.summary.chamber.pressurePa = a.summary.chamber.pressurePa * (1.0 + 1e-9);
    EXPECT_NE(flowfieldCheckKey(a), flowfieldCheckKey(b));
    double actual = 0.0;
    // A name outside the known metrics is answered with false.
    EXPECT_FALSE(checkFlowfieldMetrics(ProjectData(), a, QStringLiteral("flowfield.somethingElse"), actual, true));
}

}  // namespace
}  // namespace thlm
