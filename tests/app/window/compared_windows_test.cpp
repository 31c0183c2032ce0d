// The rules by which a comparison of two windows lets a difference pass: wrong, they would hide a
// text that says something else.

#include "tests/app/window/compared_windows.h"

#include <gtest/gtest.h>

namespace {

struct AlikeCase {
    const char* first;
    const char* second;
    bool alike;
};

TEST(ComparedWindows, TextsAreAlikeOnlyToTheLastDigitEitherShows)
{
    // The coarser number sets the tolerance: 14.69595 and 14.696 are 0.00005 apart, within 0.001,
    // while 14.698 is 0.00205 away. A sign belongs to its number, so -1.5 and 1.5 are 3 apart
    // against 0.1.
    const AlikeCase cases[] = {
        {"Grain 1.969 in × 6.693 in", "Grain 1.968 in × 6.693 in", true},
        {"14.69595", "14.696", true},
        {"1.5e-3 s", "1.6e-3 s", true},
        {"Grain 1.969 in", "Grain 1.967 in", false},
        {"14.69595", "14.698", false},
        {"Grain 1.969 in", "Grain 1.969 mm", false},
        {"2 segments", "3 segments", false},
        {"2 segments", "2 segments, 1 hidden", false},
        {"-1.5", "1.5", false},
    };
    for (const AlikeCase& c : cases)
        EXPECT_EQ(thlm::test::alikeToTheLastDigitShown(QString::fromUtf8(c.first), QString::fromUtf8(c.second)), c.alike)
            << c.first << " | " << c.second;
}

TEST(ComparedWindows, NumbersWrittenInFullAreAlikeWithinTheShareGiven)
{
    // The share is taken of the larger number: 1e-5 of 0.05 allows 5e-7. 0.0499999 is 1e-7 away
    // and passes, 0.0499 is 1e-4 away and fails.
    const auto alike = thlm::test::alikeWithin(1e-5);
    EXPECT_TRUE(alike(QStringLiteral("{\"outerDiameterM\":0.05}"), QStringLiteral("{\"outerDiameterM\":0.0499999}")));
    EXPECT_FALSE(alike(QStringLiteral("{\"outerDiameterM\":0.05}"), QStringLiteral("{\"outerDiameterM\":0.0499}")));
    // Equal numbers do not help when the text around them differs.
    EXPECT_FALSE(alike(QStringLiteral("{\"outerDiameterM\":0.05}"), QStringLiteral("{\"coreDiameterM\":0.05}")));
}

}  // namespace
