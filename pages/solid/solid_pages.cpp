/*
 * Fills the dialog and worker slots with the standard dialogs and the flow services, so that page
 * code can call each slot without testing it first, and a replacement can be assigned after
 * construction.
 */
#include "pages/solid/solid_pages.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace thlm {

SolidPages::SolidPages()
{
    dialogs.openFile = [](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };
    dialogs.saveFile = [](QWidget* parent, const QString& caption, const QString& file, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, file, filter);
    };
    dialogs.folder = [](QWidget* parent, const QString& caption, const QString& folder) {
        return QFileDialog::getExistingDirectory(parent, caption, folder, QFileDialog::ShowDirsOnly);
    };
    // The result of exec is dropped; a caller learns the answer from the box itself.
    dialogs.messageBox = [](QMessageBox& box) { box.exec(); };
    dialogs.dialog = [](QDialog& dialog) { return dialog.exec(); };
    // Does nothing, but must be set: calling an empty std::function throws.
    dialogs.progressShown = [](QProgressDialog&) {};
    workers.portMesher = portMesh;
    workers.portFlowSolver = solvePortFlow;
    workers.burnVideoExporter = exportBurnVideo;
}

} // namespace thlm
