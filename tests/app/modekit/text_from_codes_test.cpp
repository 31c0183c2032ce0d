#include "app/modekit/text_from_codes.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(TextFromCodes, EachCodeIsOneUtf16UnitInOrder)
{
    const std::int32_t word[] = {0x54, 0x68, 0x72, 0x75, 0x73, 0x74};
    EXPECT_EQ(qStringFromCodes(word, 6), QStringLiteral("Thrust"));
    EXPECT_EQ(qStringFromCodes(word, 0), QString());
    // Only the low 16 bits count: 0x10041 is 'A', and an em dash stays one unit.
    const std::int32_t wide[] = {0x10041, 0x2014};
    const QString text = qStringFromCodes(wide, 2);
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(text, QStringLiteral("A\u2014"));
}

} // namespace
} // namespace thlm
