/*
 * Checks the texts that tell one build from another: version label, commit and digest stamps,
 * window titles and channel names. Release titles must hide branch and commit while internal ones
 * show both. Channel words are read by a strict parser that reports failure and by a lenient
 * reader that falls back to the developer channel.
 */
#include "identity/build_identity.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace thlm;

TEST(BuildIdentity, VersionLabelAndStampForms)
{
    // Compared with a literal, so this line has to change together with the version.
    EXPECT_EQ(appVersionLabel(), QStringLiteral("KVR Thrustloom v2.1.1"));
    // The anchors demand exactly twelve lowercase hex digits; a longer hash or a word in its place
    // fails.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{12}$")).match(buildGitCommit()).hasMatch())
        << buildGitCommit().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(buildSourceDigest()).hasMatch());
    EXPECT_EQ(buildIdentityText(),
              buildGitBranch() + QStringLiteral(" @ ") + buildGitCommit() + QStringLiteral(" \u00b7 ") + buildType());
    EXPECT_FALSE(buildChannelName().isEmpty());
}

TEST(BuildIdentity, ReleaseTitlesNeverShowBranchOrCommit)
{
    EXPECT_EQ(productTitleForChannel(BuildChannel::Release), QStringLiteral("KVR Thrustloom"));
    // Branch and commit are passed on purpose, to show that the release channel drops them.
    const QString title = channelWindowTitle(BuildChannel::Release, QStringLiteral("feature/x"), QStringLiteral("abc123"));
    EXPECT_EQ(title, QStringLiteral("KVR Thrustloom"));
    const QString composed =
        composeWindowTitle(QStringLiteral("Untitled"), BuildChannel::Release, QStringLiteral("feature/x"), QStringLiteral("abc123"));
    // Qt replaces [*] in a window title with the mark for unsaved changes, so it must stay in the
    // composed text.
    EXPECT_EQ(composed, QStringLiteral("Untitled[*] \u2014 KVR Thrustloom"));
    EXPECT_FALSE(composed.contains(QLatin1Char('@')));
    EXPECT_FALSE(composed.contains(QStringLiteral("abc123")));
}

TEST(BuildIdentity, InternalTitlesShowBranchAndCommitInOrder)
{
    // One-letter names keep the expected title short and would reveal a swap of branch and commit.
    EXPECT_EQ(channelWindowTitle(BuildChannel::Developer, QStringLiteral("b"), QStringLiteral("c")),
              QStringLiteral("KVR Thrustloom \u2014 Developer \u00b7 b @ c"));
    EXPECT_EQ(channelWindowTitle(BuildChannel::InternalQA, QStringLiteral("b"), QStringLiteral("c")),
              QStringLiteral("KVR Thrustloom \u2014 Internal QA \u00b7 b @ c"));
}

TEST(BuildIdentity, ParseBuildChannel)
{
    struct Case { const char* text; bool accepted; BuildChannel channel; };
    // Outer spaces, letter case and the space inside the name do not matter. In the rejected rows
    // the channel is just the starting value, which must survive.
    const Case cases[] = {
        {"  internal qa  ", true, BuildChannel::InternalQA},
        {"InternalQA", true, BuildChannel::InternalQA},
        {"DEVELOPER", true, BuildChannel::Developer},
        {"release", true, BuildChannel::Release},
        {"Nightly", false, BuildChannel::Release},
        {"", false, BuildChannel::Release},
    };
    for (const Case& c : cases) {
        BuildChannel out = BuildChannel::Release;
        EXPECT_EQ(parseBuildChannel(QString::fromUtf8(c.text), out), c.accepted) << c.text;
        EXPECT_EQ(out, c.channel) << c.text;
    }
    // Starts from a channel other than Release, so a failed parse that wrote a default would show.
    BuildChannel untouched = BuildChannel::InternalQA;
    EXPECT_FALSE(parseBuildChannel(QStringLiteral("Nightly"), untouched));
    EXPECT_EQ(untouched, BuildChannel::InternalQA);
}

TEST(BuildIdentity, UnknownChannelWordMeansDeveloperWithBranchInTitle)
{
    // The same word the parser refuses gives Developer here, so a mistyped channel shows its
    // branch and commit and never passes for a release.
    const BuildChannel channel = buildChannelFromText(QStringLiteral("Nightly"));
    EXPECT_EQ(channel, BuildChannel::Developer);
    const QString title = composeWindowTitle(QStringLiteral("a.kvrproj"), channel, QStringLiteral("main"), QStringLiteral("0123456789ab"));
    EXPECT_TRUE(title.contains(QStringLiteral("main @ 0123456789ab")));
}
