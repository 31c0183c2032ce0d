#pragma once

// The identity of the running build as the evidence manifest carries it: version label, branch,
// commit, build type, channel, and the path and modification time of the running executable.

#include <QJsonObject>

namespace thlm {

// "app_version", "branch", "commit", "build_type", "build_channel", "binary_path" and
// "binary_mtime" (local time, "yyyy-MM-ddTHH:mm:ss"); all strings. The path is empty without an
// application object, the time empty when the file cannot be read.
QJsonObject buildIdentityJson();

}  // namespace thlm
