// The gate every file export of the Flowfield Studio page passes first, and the save dialog that
// proposes the project's name with the export's fixed suffix.
#include "app/window/main_window.h"

#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield_exports/flowfield_export_gate.h"
#include "pages/flowfield_exports/flowfield_export_paths.h"
#include "project/solve_key.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace thlm {

// The checks run in a fixed order: a solved field on the page, then the transient refusal, then
// staleness. Each refusal leaves its reason in the status line, and a true result lets the caller
// go on to its path dialog.
bool MainWindow::prepareFlowfieldExport(const QString& what)
{
    FlowfieldPages* f = flowfieldPage.get();
    if (!f || !f->view || !f->solution.valid) {
        setStatus(flowfieldExportNoFlowfieldText());
        return false;
    }
    // Pictures pass while a transient is loaded; other exports stop here. The kind is decided from
    // the caller's text, so the wording of what matters.
    if (f->transientResultLoaded && !flowfieldExportIsPicture(what)) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Transient export unavailable"),
                        flowfieldExportTransientRefusalText(), QMessageBox::Ok, this);
        flowfieldMessageBox(box);
        setStatus(flowfieldExportTransientRefusalText());
        return false;
    }
    // The project is refreshed before its key is built; otherwise the comparison with the last
    // solve's key would miss edits still sitting in the widgets. Without a result there is nothing
    // to mark.
    readProjectFromUi();
    if (hasResult && solveKeyText(project) != lastSolveKey)
        markResultsStale();
    if (confirmStaleExport(what))
        return true;
    setStatus(QStringLiteral("Flowfield export canceled \u2014 results are stale."));
    return false;
}

QString MainWindow::flowfieldExportPath(const QString& caption, const QString& suffix, const QString& filter)
{
    const QString start = flowfieldExportStartFolder(defaultExportDirectory);
    raise();
    activateWindow();
    // Handles the events already queued, including those from raising the window, before a dialog
    // opens.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const QString proposed = flowfieldProposedExportPath(start, project.projectName, suffix);
    // A hook stands in for the dialog and receives the same caption, proposal and filter. Its
    // answer is returned as it is, so an empty string means cancelled in both cases.
    if (exportFileDialogHook)
        return exportFileDialogHook(caption, proposed, filter);
    return QFileDialog::getSaveFileName(this, caption, proposed, filter, nullptr, QFileDialog::DontUseNativeDialog);
}

QString MainWindow::flowfieldExportFolder(const QString& caption, const QString& startFolder)
{
    raise();
    activateWindow();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The hook replaces the folder dialog in the same way; callers read an empty string as
    // cancelled.
    if (exportFolderDialogHook)
        return exportFolderDialogHook(caption, startFolder);
    return QFileDialog::getExistingDirectory(this, caption, startFolder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

}  // namespace thlm
