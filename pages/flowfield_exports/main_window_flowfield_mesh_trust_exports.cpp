// The mesh-trust CSV and JSON exports of the captured levels. The levels belong to the page's
// mesh-trust card; the page hands them over through its hosts.
#include "app/window/main_window.h"

#include "pages/flowfield/flowfield_pages.h"
#include "pages/flowfield_exports/flowfield_mesh_trust_export.h"

#include <QMessageBox>

namespace thlm {

namespace {

// Both formats share this body, so the guard, the messages and the cancel rule stay the same; json
// picks the dialog texts and the writer.
void exportMeshTrust(MainWindow& w, bool json)
{
    if (!w.flowfieldPage)
        return;
    const FlowfieldPages& f = *w.flowfieldPage;
    // The levels are copied before the save dialog opens, so what is written is what existed when
    // the export was asked for. An unset host callback gives an empty list and ends in the same
    // message as having captured nothing.
    const std::vector<MeshTrustLevel> levels = f.hosts.meshTrustLevels ? f.hosts.meshTrustLevels(w)
                                                                       : std::vector<MeshTrustLevel>();
    if (levels.empty()) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Mesh trust"), flowfieldMeshTrustNoLevelsText(),
                        QMessageBox::Ok, &w);
        w.flowfieldMessageBox(box);
        return;
    }
    const QString path = json ? w.flowfieldExportPath(QStringLiteral("Export Mesh Trust JSON"),
                                                      QStringLiteral("flowfield_mesh_trust.json"),
                                                      QStringLiteral("JSON files (*.json)"))
                              : w.flowfieldExportPath(QStringLiteral("Export Mesh Trust CSV"),
                                                      QStringLiteral("flowfield_mesh_trust.csv"),
                                                      QStringLiteral("CSV files (*.csv)"));
    // Cancelling the save dialog ends the export without a message.
    if (path.isEmpty())
        return;
    // Both writers return the same outcome type, which lets one block report either. A failure
    // shows a box and leaves the status line alone; a success does the reverse.
    const FlowfieldMeshTrustExportOutcome out =
        json ? writeFlowfieldMeshTrustJson(path, levels) : writeFlowfieldMeshTrustCsv(path, levels);
    if (!out.ok) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Mesh trust"), out.warningText, QMessageBox::Ok, &w);
        w.flowfieldMessageBox(box);
        return;
    }
    w.setStatus(out.statusText);
}

}  // namespace

void MainWindow::exportFlowfieldMeshTrustCsv()
{
    exportMeshTrust(*this, false);
}

void MainWindow::exportFlowfieldMeshTrustJson()
{
    exportMeshTrust(*this, true);
}

}  // namespace thlm
