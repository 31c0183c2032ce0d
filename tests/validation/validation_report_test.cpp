// The tolerance test of one check and the fixed texts of its report line.
#include "validation/validation_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Builds a check in which a tolerance of 0 means not set. The metric is the same for all, so the
// expected report lines below can name it.
ValidationCheck checkOf(double expected, double absolute, double relative, const char* category = "physics")
{
    ValidationCheck check;
    check.metric = QStringLiteral("solid.kn");
    check.expected = expected;
    check.absoluteTolerance = absolute;
    check.relativeTolerance = relative;
    check.category = QString::fromLatin1(category);
    return check;
}

// Percentages take a fraction, so 0.005 reads as 0.50%, with two decimals even for zero. The
// tolerance text lists only the tolerances that are set, the absolute one first.
TEST(ValidationReport, PercentAndToleranceTexts)
{
    EXPECT_EQ(validationPercentText(0.005), QStringLiteral("0.50%"));
    EXPECT_EQ(validationPercentText(0.0), QStringLiteral("0.00%"));
    EXPECT_EQ(validationToleranceText(checkOf(1.0, 0.01, 0.02)), QStringLiteral("abs<= 0.01, rel<= 2.00%"));
    EXPECT_EQ(validationToleranceText(checkOf(1.0, 0.0, 0.02)), QStringLiteral("rel<= 2.00%"));
    EXPECT_EQ(validationToleranceText(checkOf(1.0, 1.5e-7, 0.0)), QStringLiteral("abs<= 1.5e-07"));
}

// One row of the tolerance table; the label is printed when the row fails.
struct ToleranceCase {
    const char* label;
    double expected, absolute, relative, actual;
    bool passes;
};

class ValidationTolerance : public ::testing::TestWithParam<ToleranceCase> {};

// A tolerance that is set must hold, and one of 0 is ignored. With 1.0 expected and 1.3 found, the
// absolute error 0.3 is within 0.5 but the relative error 0.3 is over 0.02, so the check fails.
TEST_P(ValidationTolerance, BothSetTolerancesMustHold)
{
    const ToleranceCase& c = GetParam();
    EXPECT_EQ(evaluateValidationCheck(checkOf(c.expected, c.absolute, c.relative), c.actual).passed, c.passes) << c.label;
}

// Comparisons with NaN are false, so a rule that fails a check only when its error exceeds the
// tolerance would let NaN through. The last row guards against that with a tolerance as wide as
// 10.
INSTANTIATE_TEST_SUITE_P(
    Table, ValidationTolerance,
    ::testing::Values(ToleranceCase{"inside the relative band", 100.0, 0.0, 0.01, 100.9, true},
                      ToleranceCase{"outside the relative band", 100.0, 0.0, 0.01, 101.1, false},
                      ToleranceCase{"absolute holds, relative does not", 1.0, 0.5, 0.02, 1.3, false},
                      ToleranceCase{"relative holds, absolute does not", 1000.0, 0.5, 0.02, 1001.0, false},
                      // Expected 0: the relative error falls back to the absolute error.
                      ToleranceCase{"zero expected, small absolute error", 0.0, 0.0, 0.01, 0.009, true},
                      ToleranceCase{"zero expected, large absolute error", 0.0, 0.0, 0.01, 0.011, false},
                      ToleranceCase{"NaN fails a set tolerance", 1.0, 10.0, 0.0,
                                    std::numeric_limits<double>::quiet_NaN(), false}));

TEST(ValidationReport, CheckLineWordsEachVerdict)
{
    // For 2.5 found against 2 expected, the absolute error is 0.5 and the relative error 0.5 / 2,
    // printed as 25.00%. Both tolerances appear in the verdict because both are set.
    const ValidationCheck physics = checkOf(2.0, 0.01, 0.02);
    const ValidationCheckOutcome miss = evaluateValidationCheck(physics, 2.5);
    EXPECT_EQ(validationCheckLine(physics, 2.5, miss),
              QStringLiteral("  solid.kn  expected=2  actual=2.5  absErr=0.5  relErr=25.00%  [FAIL; abs<= 0.01, rel<= 2.00%]"));

    // The category changes the wording only: model_basis speaks of its documented band on pass and
    // on failure, while closed_form gets the plain PASS.
    const ValidationCheck band = checkOf(2.0, 0.0, 0.02, "model_basis");
    EXPECT_EQ(validationVerdictText(band, false),
              QStringLiteral("FAIL · exceeds documented model-basis band; rel<= 2.00%"));
    EXPECT_EQ(validationVerdictText(band, true), QStringLiteral("PASS · model-basis (documented band)"));
    EXPECT_EQ(validationVerdictText(checkOf(2.0, 0.1, 0.0, "closed_form"), true), QStringLiteral("PASS"));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN result still gets a report line, so the reader sees what the metric returned.
    const ValidationCheckOutcome nanOutcome = evaluateValidationCheck(physics, nan);
    EXPECT_FALSE(nanOutcome.passed);
    EXPECT_TRUE(validationCheckLine(physics, nan, nanOutcome).contains(QStringLiteral("actual=nan")));
}

TEST(ValidationReport, HeaderNamesTheFolder)
{
    const QStringList header = validationReportHeader(QStringLiteral("cases"));
    // Four lines, the last one empty, put the first case of a suite report at index 4. The suite
    // tests count on that.
    ASSERT_EQ(header.size(), 4);
    EXPECT_EQ(header[0], QStringLiteral("KVR Thrustloom Validation Suite"));
    EXPECT_EQ(header[1], QStringLiteral("Cases directory: cases"));
    EXPECT_TRUE(header[2].startsWith(QStringLiteral("Check categories: [physics]")));
    EXPECT_TRUE(header[3].isEmpty());
}

}  // namespace
}  // namespace thlm
