// The vehicle flow results held on the Flight tab: the five key texts built from the project as
// last solved, and clearing every held flow together when the window drops its results.
#include "app/window/main_window.h"
#include "pages/flight/body3d_texts.h"

#include "ui/simple_line_chart.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/vehicle_flow_keys.h"
#include "aero3d/viewer/cfd_panel.h"

#include <QCheckBox>
#include <QTableWidget>

namespace thlm {

// updateLaunchReplay compares this with the key stored at the solve before it shows a held launch
// flow.
QString MainWindow::launchFlowKey() const
{
    return launchFlowKeyOf(lastResult);
}

// Built from solvedProject, so edits in the fields leave it unchanged until the next solve.
QString MainWindow::bodyFlowKey() const
{
    return bodyFlowKeyOf(solvedProject);
}

QString MainWindow::body3dSweepKey() const
{
    return body3dSweepKeyOf(solvedProject);
}

// A missing page or check box counts as the jet being off, so the key can be asked for before the
// tab is built.
QString MainWindow::body3dKey() const
{
    const bool jet = flightPages && flightPages->aeroMotorJetCheck && flightPages->aeroMotorJetCheck->isChecked();
    return body3dKeyOf(solvedProject, lastResult, jet, motorSolveCount);
}

// Contains body3dKey, so whatever changes that key, the jet check box included, reaches this one
// too.
QString MainWindow::flightRunKey() const
{
    return flightRunKeyOf(body3dKey(), lastResult);
}

// Does nothing until the flow panel exists. Each result goes together with its key, so that no key
// is left to match a result already dropped. The launch flow is not touched here: its own key
// decides whether it is shown.
void MainWindow::clearVehicleFlowResults()
{
    if (!flightPages || !flightPages->cfdPanel)
        return;
    FlightPages& f = *flightPages;
    VehicleFlowResults& held = f.flows;
    held.bodyFlowPicture.reset();
    held.body3dResult.reset();
    held.body3dMesh.reset();
    held.body3dSolvedKey.clear();
    held.cfdDragMach.clear();
    held.cfdDragCd.clear();
    held.bodyFlowSolvedKey.clear();
    held.aeroSweep = aero3d::SweepResult{};
    held.aeroTableFromProject = VehicleAeroTable{};
    held.aeroSweepSolvedKey.clear();
    if (f.aeroForceTable)
        f.aeroForceTable->hide();
    f.cfdPanel->clearFlow(QString::fromUtf8(kAerodynamicsEmptyHint));
    // Called after the held results are emptied, so that the studio does not take the old flow up
    // again.
    syncStudioFromResults();
    for (SimpleLineChart* chart : {f.bodyPressureChart, f.bodyDragChart, f.aeroNormalForceChart,
                                   f.aeroCentreOfPressureChart, f.aeroPitchDampingChart}) {
        if (chart) {
            chart->clearAll();
            chart->setTitle(QString());
        }
    }
    if (f.aeroTableChartsBox)
        f.aeroTableChartsBox->hide();
}

}  // namespace thlm
