#pragma once

#include <QString>

namespace thlm {

// The folder a video's save dialog opens in: the user's Movies folder, made when it is missing,
// else the export folder the settings name (Documents when none is named). Never the working
// folder, where a dialog given a path in a folder that does not exist would open.
QString videoSaveFolder(const QString& exportDirectory);

} // namespace thlm
