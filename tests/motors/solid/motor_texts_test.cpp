/*
 * Pins the wording and rounding of the short motor texts by exact string comparison, so a change
 * of one printed digit fails here. The subsonic Mach solver is checked by tolerance instead,
 * against known values and by putting its answer back into the area relation.
 */
#include "motors/solid/motor_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

TEST(MotorTexts, ClassLetterBoundsBelongToTheirOwnRow)
{
    // An upper bound is inclusive: 2.5 is still A, and a hair more is B. Zero, negative,
    // non-finite and above-O impulses give an empty letter.
    const struct { double impulse; const char* letter; } cases[] = {
        {0.625, "1/4A"}, {0.6251, "1/2A"}, {2.5, "A"}, {2.5000001, "B"}, {5.0, "B"},
        {700.0, "J"}, {40960.0, "O"}, {4.9e-324, "1/4A"}, {40960.5, ""}, {0.0, ""}, {-1.0, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""}, {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(motorClassLetter(c.impulse), QString::fromLatin1(c.letter)) << c.impulse;
}

TEST(MotorTexts, DesignationRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(motorDesignation(700, 350), QStringLiteral("J350"));
    // 350.5 tells the rounding modes apart: half-to-even would print 350.
    EXPECT_EQ(motorDesignation(700, 350.5), QStringLiteral("J351"));
    EXPECT_EQ(motorDesignation(700, 350.4), QStringLiteral("J350"));
    EXPECT_TRUE(motorDesignation(700, 0).isEmpty());
    EXPECT_TRUE(motorDesignation(700, std::nan("")).isEmpty());
    EXPECT_TRUE(motorDesignation(50000, 100).isEmpty());
}

TEST(MotorTexts, CompactNumbersAndPressures)
{
    // Whole numbers below a million keep all their digits; others get four significant digits, but
    // 98765.4 keeps its whole part rather than turning into 9.877e+04.
    const struct { double value; const char* text; } cases[] = {
        {1000, "1000"}, {999999, "999999"}, {1e6, "1e+06"}, {0.001, "0.001"}, {0, "0"},
        {1.5, "1.5"}, {3, "3"}, {12.3456, "12.35"}, {0.5, "0.5"}, {0.0123456, "0.01235"},
        {-2.5, "-2.5"}, {98765.4, "98765"}, {0.0005, "0.0005"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compactNumberText(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(kpaText(500), QStringLiteral("0.5 kPa"));
    EXPECT_EQ(kpaText(101325), QStringLiteral("101.3 kPa"));
    EXPECT_EQ(mpaText(3.5e6), QStringLiteral("3.5 MPa"));
    EXPECT_EQ(mpaText(1e12), QStringLiteral("1e+06 MPa"));
}

TEST(MotorTexts, WithoutFinalPeriodRemovesOneStop)
{
    EXPECT_EQ(withoutFinalPeriod(QStringLiteral("  A sentence.  ")), QStringLiteral("A sentence"));
    EXPECT_EQ(withoutFinalPeriod(QStringLiteral("Etc..")), QStringLiteral("Etc."));
    EXPECT_EQ(withoutFinalPeriod(QStringLiteral("none")), QStringLiteral("none"));
}

TEST(MotorTexts, SubsonicMachFromAreaRatio)
{
    EXPECT_NEAR(subsonicMachFromAreaRatio(1.0, 1.2), 1.0, 1e-6);
    EXPECT_NEAR(subsonicMachFromAreaRatio(2.0, 1.4), 0.3059, 1e-4);
    // The isentropic relation holds at the answer.
    const double m = subsonicMachFromAreaRatio(5.0, 1.25);
    // With gamma 1.25, 2.25 is gamma + 1, 0.125 is (gamma - 1) / 2 and 0.5 is 2 (gamma - 1).
    const double ratio = (1 / m) * std::pow((2 / 2.25) * (1 + 0.125 * m * m), 2.25 / 0.5);
    EXPECT_NEAR(ratio, 5.0, 1e-8);
}

} // namespace
} // namespace thlm
