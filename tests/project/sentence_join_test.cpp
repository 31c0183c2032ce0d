// Two sentences joined as one text: one space between them, never none and never two.
#include "project/sentence_join.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// A space is added only when both texts have content and neither brings white space to the joint.
// "First. " with "Second." keeps its one space, and a line break at the end of the first text
// stays the only separator. An empty side returns the other text unchanged, with no space beside
// it.
TEST(SentenceJoin, OneSpaceBetweenTwoSentencesAndNoneBesideAnEmptyOne)
{
    const struct {
        const char* first;
        const char* second;
        const char* joined;
    } cases[] = {
        {"The flow shown, if any, is the earlier one.", "This result is already kept as \"A\".",
         "The flow shown, if any, is the earlier one. This result is already kept as \"A\"."},
        {"First.", "", "First."},
        {"", "Second.", "Second."},
        {"", "", ""},
        {"First. ", "Second.", "First. Second."},
        {"First.", " Second.", "First. Second."},
        {"First.\n", "Second.", "First.\nSecond."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinedSentences(QString::fromUtf8(c.first), QString::fromUtf8(c.second)), QString::fromUtf8(c.joined))
            << c.first << " | " << c.second;
}

}  // namespace
}  // namespace thlm
