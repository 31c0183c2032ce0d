// The exports the Flowfield Studio page hosts behind its Export menus, Screenshot button, Traces
// tab and results-folder button.
#include "app/window/main_window.h"

#include "pages/flowfield/flowfield_page_hosts.h"

namespace thlm {

void installFlowfieldExportHosts(FlowfieldPageHosts& hosts)
{
    // Adapts a member function to a host callback that is given the window on each call, so the
    // hosts hold no window pointer of their own. The inner lambda copies the member pointer
    // because the parameter is gone once call returns.
    const auto call = [](void (MainWindow::*method)()) {
        return [method](MainWindow& w) { (w.*method)(); };
    };
    // The adapter accepts member functions that return nothing and take no arguments. An export
    // that needs a parameter, such as a format flag, needs a wrapper method of that shape before
    // it can be assigned here.
    hosts.exportPng = call(&MainWindow::exportFlowfieldPng);
    hosts.exportFullDomainPng = call(&MainWindow::exportFlowfieldFullDomainPng);
    hosts.exportFieldCsv = call(&MainWindow::exportFlowfieldFieldCsv);
    hosts.exportVtk = call(&MainWindow::exportFlowfieldFieldVtk);
    hosts.exportProbeCsv = call(&MainWindow::exportFlowfieldProbeCsv);
    hosts.exportResidualCsv = call(&MainWindow::exportFlowfieldResidualCsv);
    hosts.exportProfileCsv = call(&MainWindow::exportFlowfieldProfileCsv);
    hosts.exportWallProfileCsv = call(&MainWindow::exportFlowfieldWallProfileCsv);
    hosts.exportExitProfileCsv = call(&MainWindow::exportFlowfieldExitProfileCsv);
    hosts.exportMeshQualityCsv = call(&MainWindow::exportFlowfieldMeshQualityCsv);
    hosts.exportWallCsv = call(&MainWindow::exportFlowfieldWallCsv);
    hosts.exportTraceFrames = call(&MainWindow::exportFlowfieldTraceFrames);
    hosts.exportEvidenceBundle = call(&MainWindow::exportFlowfieldEvidenceBundle);
    hosts.exportFrameSequence = call(&MainWindow::exportFlowfieldTransientFrameSequence);
    hosts.exportMp4 = call(&MainWindow::exportFlowfieldTransientMp4);
}

}  // namespace thlm
