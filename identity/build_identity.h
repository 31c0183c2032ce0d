#pragma once

#include <QString>

namespace thlm {

// The fixed identity of this build: product, version, channel and the build stamps.
inline constexpr const char productName[] = "KVR Thrustloom";
inline constexpr const char applicationVersionText[] = "2.1.1";
inline constexpr const char organisationName[] = "Kavrel LLC";

enum class BuildChannel { Release = 0, InternalQA = 3, Developer = 4 };

QString buildChannelText();
QString buildGitBranch();
QString buildGitCommit();
QString buildType();
QString buildSourceDigest();
QString buildSourceNote();
// The maker's web site host, a build setting.
QString siteHost();
// The maker's support mailbox, a build setting.
QString supportAddress();

// "KVR Thrustloom v2.1.1".
QString appVersionLabel();

// Accepts "Release", "InternalQA", "Internal QA" and "Developer", trimmed and in any case.
// Leaves `channel` untouched and returns false for anything else.
bool parseBuildChannel(const QString& text, BuildChannel& channel);
// The channel of the build-time channel text; an unknown word means Developer.
BuildChannel buildChannelFromText(const QString& text);
BuildChannel buildChannel();
QString buildChannelName(BuildChannel channel);
QString buildChannelName();

QString productTitleForChannel(BuildChannel channel);
QString channelWindowTitle(BuildChannel channel, const QString& branch, const QString& commit);
QString composeWindowTitle(const QString& documentName, BuildChannel channel, const QString& branch,
                           const QString& commit);
// "branch @ commit · buildType".
QString buildIdentityText();

} // namespace thlm
