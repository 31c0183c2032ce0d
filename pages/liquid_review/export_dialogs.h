#pragma once

// The save and folder dialogs of the exports: Qt's own dialogs, started from the export folder,
// or the window's stand-in hooks when a test or self-test has set them.

#include <QString>

namespace thlm {

class MainWindow;

// The export folder: the preference, or the user's Documents folder when it is empty.
QString exportStartFolder(const MainWindow& window);
// The window raised and activated, its events processed, then the save dialog; empty for Cancel.
QString askExportSavePath(MainWindow& window, const QString& caption, const QString& suggestedPath, const QString& filter);
// The folder dialog (directories only, links not resolved); empty for Cancel.
QString askExportFolder(MainWindow& window, const QString& caption, const QString& startFolder);
// `path` with `suffix` appended unless it already ends in it, compared without case.
QString withSuffix(const QString& path, const QString& suffix);

} // namespace thlm
