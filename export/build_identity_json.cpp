/*
 * Gathers the build labels and the path and file time of the running program into one flat object
 * of strings. The path is settled first because the time is read from the file it names.
 */
#include "export/build_identity_json.h"

#include "identity/build_identity.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace thlm {

QJsonObject buildIdentityJson()
{
    // Qt needs a live application object to report this path; without one the file lookup below is
    // skipped.
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    QString mtime;
    if (!path.isEmpty()) {
        const QDateTime modified = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
        // With no valid time the key is still written, as an empty string.
        if (modified.isValid())
            mtime = modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    }
    QJsonObject o;
    o.insert(QStringLiteral("app_version"), appVersionLabel());
    o.insert(QStringLiteral("branch"), buildGitBranch());
    o.insert(QStringLiteral("commit"), buildGitCommit());
    o.insert(QStringLiteral("build_type"), buildType());
    o.insert(QStringLiteral("build_channel"), buildChannelName());
    o.insert(QStringLiteral("binary_path"), path);
    o.insert(QStringLiteral("binary_mtime"), mtime);
    return o;
}

}  // namespace thlm
