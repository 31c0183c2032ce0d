// The flow-solve surface of the self-tests and their captures: the present 3-D mesh read out, the
// studio's wind-tunnel solve with the motor's jet, and every flow-solve entry called once so that a
// test holding the guard can see each one refuse. All run on the GUI thread through the user's code.
#include "app/window/main_window.h"

#include "aero3d/aero3d_mesh.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/vehicle_flow_results.h"
#include "studio/studio_tunnel.h"

#include <QCheckBox>

namespace thlm {

qsizetype MainWindow::testBody3dCells() const
{
    if (!flightPages || !flightPages->flows.body3dMesh)
        return 0;
    return qsizetype(flightPages->flows.body3dMesh->cells.size());
}

QString MainWindow::testBody3dMeshStatus() const
{
    if (!flightPages || !flightPages->flows.body3dMesh)
        return {};
    return flightPages->flows.body3dMesh->message;
}

bool MainWindow::testSolveStudioFlowWithJet(const studio::TunnelRequest& request, QString& error)
{
    QCheckBox* jetCheck = flightPages ? flightPages->aeroMotorJetCheck : nullptr;
    if (!jetCheck) {
        error = QStringLiteral("no jet option");
        return false;
    }
    const bool wasChecked = jetCheck->isChecked();
    jetCheck->setChecked(true);
    const auto restore = [&]() {
        flightPages->flows.testJet = aero3d::FlowSettings::Jet{};
        jetCheck->setChecked(wasChecked);
    };
    aero3d::MeshSettings meshSettings;
    aero3d::FlowSettings::Jet jet;
    if (!hasResult || resultsStale) {
        error = QStringLiteral("the motor and the flight did not solve");
        restore();
        return false;
    }
    if (!body3dSetup(false, -1.0, meshSettings, jet, error)) {
        restore();
        return false;
    }
    flightPages->flows.testJet = jet;
    const bool solved = testSolveStudioFlow(request, meshSettings, -1, error, false);
    restore();
    return solved;
}

void MainWindow::testCallFlowSolveEntries(const studio::TunnelRequest& request)
{
    solveStudioFlow(request);
    solveBody3dFromUi();
    solveBody3dSweepFromUi();
    solveFlightRunFromUi();
    solveStartUpFromUi();
    solveBodyFlowFromUi(false);
    solveBodyFlowFromUi(true);
    solveLaunchFlowFromUi();
    exportFlightRunVideoFromUi();
    QString reason;
    solveStudioStudyAgain(0, &reason);
    QString error;
    testSolveStudioFlow(request, aero3d::MeshSettings{}, 10, error, false);
    solveCase();
}

}  // namespace thlm
