// The self-tests' surface on the present 3-D solve: its cell count and mesh text, and a call of
// every flow-solve entry so that a test holding the one-solve guard sees each of them refuse. None
// of these shows a dialog of its own; only the self-test modes reach them.
#include "app/window/main_window.h"

#include "aero3d/aero3d_mesh.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/kept_study_window.h"
#include "studio/vehicle_studio.h"

namespace thlm {

qsizetype testBody3dCells(const MainWindow& window)
{
    if (!window.flightPages || !window.flightPages->flows.body3dMesh)
        return 0;
    return qsizetype(window.flightPages->flows.body3dMesh->cells.size());
}

QString testBody3dMeshStatus(const MainWindow& window)
{
    if (!window.flightPages || !window.flightPages->flows.body3dMesh)
        return QString();
    return window.flightPages->flows.body3dMesh->message;
}

void testCallFlowSolveEntries(MainWindow& window, const studio::TunnelRequest& request)
{
    QString error;
    window.solveStudioFlow(request);
    window.solveBody3dFromUi();
    window.solveBody3dSweepFromUi();
    window.solveFlightRunFromUi();
    window.solveStartUpFromUi();
    window.solveBodyFlowFromUi(false);
    window.solveBodyFlowFromUi(true);
    window.solveLaunchFlowFromUi();
    window.exportFlightRunVideoFromUi();
    solveKeptStudyAgain(window, 0, true, nullptr, &error);
    window.testSolveStudioFlow(request, aero3d::MeshSettings{}, 10, error, false);
    window.solveCase();
}

}  // namespace thlm
