// The dialogs shared by the liquid and sweep exports.
#include "pages/liquid_review/export_dialogs.h"
#include "ui/dialog_folders.h"

#include "app/window/main_window.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace thlm {

// Asks the user where an export goes, as a file or a folder. Both askers raise the window, let
// pending events run, then put the question to a hook if one is set and otherwise to Qt's
// non-native dialog. An empty answer is the callers' sign of a cancel, so they test for it before
// adding a suffix.
QString exportStartFolder(const MainWindow& window)
{
    return uiExportStartFolder(window.defaultExportDirectory);
}

QString askExportSavePath(MainWindow& window, const QString& caption, const QString& suggestedPath, const QString& filter)
{
    window.raise();
    window.activateWindow();
    QCoreApplication::processEvents();
    if (window.exportFileDialogHook)
        return window.exportFileDialogHook(caption, suggestedPath, filter);
    return QFileDialog::getSaveFileName(&window, caption, suggestedPath, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString askExportFolder(MainWindow& window, const QString& caption, const QString& startFolder)
{
    window.raise();
    window.activateWindow();
    QCoreApplication::processEvents();
    if (window.exportFolderDialogHook)
        return window.exportFolderDialogHook(caption, startFolder);
    return QFileDialog::getExistingDirectory(
        &window, caption, startFolder,
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks | QFileDialog::DontUseNativeDialog);
}

QString withSuffix(const QString& path, const QString& suffix)
{
    // The test ignores case: with ".pdf", "plot.PDF" stays as it is and "plot" becomes "plot.pdf".
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

} // namespace thlm
