/*
 * Turns the build stamps into QStrings and composes the version label, window titles and identity
 * line from them. The channel stamp is parsed into a BuildChannel, and that value decides how much
 * a title tells: a Release title is the bare product name, while the others add the channel,
 * branch and commit. A channel word that is not recognised counts as Developer, so a mistyped
 * stamp does not pass for a release.
 */
#include "identity/build_identity.h"

#include "build_stamps.h"

namespace thlm {

QString buildChannelText() { return QString::fromUtf8(stamps::channel); }
QString buildGitBranch() { return QString::fromUtf8(stamps::branch); }
QString buildGitCommit() { return QString::fromUtf8(stamps::commit); }
QString buildType() { return QString::fromUtf8(stamps::buildType); }
QString buildSourceDigest() { return QString::fromUtf8(stamps::sourceDigest); }
QString buildSourceNote() { return QString::fromUtf8(stamps::sourceNote); }
QString siteHost() { return QString::fromUtf8(stamps::siteHost); }
QString supportAddress() { return QString::fromUtf8(stamps::supportAddress); }

QString appVersionLabel()
{
    return QString::fromUtf8(productName) + QStringLiteral(" v") + QString::fromUtf8(applicationVersionText);
}

bool parseBuildChannel(const QString& text, BuildChannel& channel)
{
    const QString word = text.trimmed();
    // Compares the whole trimmed word without regard to case: " release " matches, "Release 2"
    // does not.
    const auto is = [&word](const char* accepted) {
        return word.compare(QLatin1String(accepted), Qt::CaseInsensitive) == 0;
    };
    if (is("Release")) {
        channel = BuildChannel::Release;
    } else if (is("InternalQA") || is("Internal QA")) {
        channel = BuildChannel::InternalQA;
    } else if (is("Developer")) {
        channel = BuildChannel::Developer;
    } else {
        return false;
    }
    return true;
}

BuildChannel buildChannelFromText(const QString& text)
{
    // Set before parsing because a failed parse leaves it untouched; that makes Developer the
    // fallback and lets the returned bool be ignored.
    BuildChannel channel = BuildChannel::Developer;
    parseBuildChannel(text, channel);
    return channel;
}

BuildChannel buildChannel() { return buildChannelFromText(buildChannelText()); }

QString buildChannelName(BuildChannel channel)
{
    switch (channel) {
    case BuildChannel::Release: return QStringLiteral("Release");
    case BuildChannel::InternalQA: return QStringLiteral("Internal QA");
    // Leaves the switch for the final return, which also covers numbers without an enumerator,
    // such as 1 and 2.
    case BuildChannel::Developer: break;
    }
    return QStringLiteral("Developer");
}

QString buildChannelName() { return buildChannelName(buildChannel()); }

QString productTitleForChannel(BuildChannel channel)
{
    const QString name = QString::fromUtf8(productName);
    switch (channel) {
    case BuildChannel::Release: return name;
    case BuildChannel::InternalQA: return name + QStringLiteral(" \u2014 Internal QA");
    case BuildChannel::Developer: break;
    }
    return name + QStringLiteral(" \u2014 Developer");
}

QString channelWindowTitle(BuildChannel channel, const QString& branch, const QString& commit)
{
    const QString title = productTitleForChannel(channel);
    if (channel == BuildChannel::Release)
        return title;
    return title + QStringLiteral(" \u00b7 ") + branch + QStringLiteral(" @ ") + commit;
}

QString composeWindowTitle(const QString& documentName, BuildChannel channel, const QString& branch,
                           const QString& commit)
{
    // "[*]" is Qt's place marker for the unsaved-changes asterisk; setWindowModified needs it in
    // the title to have an effect. A document "Case A" on branch main at 1a2b3c4 gives "Case A[*]
    // — ", the product title, then " · main @ 1a2b3c4" unless the channel is Release.
    return documentName + QStringLiteral("[*] \u2014 ") + channelWindowTitle(channel, branch, commit);
}

QString buildIdentityText()
{
    return buildGitBranch() + QStringLiteral(" @ ") + buildGitCommit() + QStringLiteral(" \u00b7 ") + buildType();
}

} // namespace thlm
