// One vehicle flow solve at a time: the guard that takes the lock or refuses, the controls it
// locks, the refusal of the project-replacing commands while it is held, and the run estimates
// and memory guard that every 3-D solve, sweep and run passes before its worker starts.
#include "app/window/main_window.h"

#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/run_estimate.h"
#include "pages/flight/vehicle_flow_results.h"
#include "platform/physical_memory.h"
#include "aero3d/run_memory.h"
#include "studio/vehicle_studio.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

namespace thlm {

namespace {

const char* const kReplaceRefusal = "A vehicle flow solve is running: cancel it first.";

}  // namespace

MainWindow::FlowSolveGuard::FlowSolveGuard(MainWindow& window, const QString& name) : window(window)
{
    if (window.flowSolveRunning) {
        const QString text = QStringLiteral("Not started: %1 is running. Wait for it to end, or cancel it.")
                                 .arg(window.runningFlowSolveName);
        window.setStatus(text);
        if (window.flightPages && window.flightPages->studio)
            window.flightPages->studio->setSolveStatus(text, true);
        return;
    }
    held = true;
    window.flowSolveRunning = true;
    window.runningFlowSolveName = name;
    window.lockForFlowSolve(true);
}

MainWindow::FlowSolveGuard::~FlowSolveGuard()
{
    if (!held)
        return;
    window.flowSolveRunning = false;
    window.nestedMotorSolveAllowed = false;
    window.runningFlowSolveName.clear();
    window.lockForFlowSolve(false);
    if (window.closeAfterFlowSolve) {
        // Quit came while the solve ran: the worker has been joined, so the window may go now.
        window.closeAfterFlowSolve = false;
        MainWindow* target = &window;
        QMetaObject::invokeMethod(target, [target]() { target->close(); }, Qt::QueuedConnection);
    }
}

void MainWindow::lockForFlowSolve(bool solving)
{
    if (flightPages && flightPages->studio)
        flightPages->studio->setSolving(solving);
    if (comparePages && comparePages->panel)
        comparePages->panel->setSolving(solving);
    if (flightPages && flightPages->aeroCard)
        flightPages->aeroCard->setEnabled(!solving);
    if (flightPages && flightPages->launchRecoveryPage)
        flightPages->launchRecoveryPage->setEnabled(!solving);
    if (solveButton) {
        if (solving) {
            solveButtonWasEnabled = solveButton->isEnabled();
            solveButton->setEnabled(false);
        } else {
            solveButton->setEnabled(solveButtonWasEnabled);
        }
    }
    updateKeepButtons();
    updateStateRow();
}

bool MainWindow::refusedWhileFlowSolveRuns()
{
    if (!flowSolveRunning)
        return false;
    setStatus(QString::fromUtf8(kReplaceRefusal));
    return true;
}

bool MainWindow::closeRequestedDuringFlowSolve()
{
    if (!flowSolveRunning)
        return false;
    // The worker reads copies the window owns on the command's stack: it is stopped and joined by
    // the command, and the window closes when the guard lets go.
    closeAfterFlowSolve = true;
    if (runningFlowSolveCancel)
        runningFlowSolveCancel->store(true);
    setStatus(QStringLiteral("Stopping the flow solve before closing…"));
    return true;
}

QString MainWindow::runEstimateText(unsigned long cells, int frames, double iterations, double& bytes) const
{
    bytes = aero3d::runMemoryBytes(cells, frames);
    const double physical = double(physicalMemoryBytes());
    double speed = 0.0;
    if (flightPages) {
        const VehicleFlowResults& held = flightPages->flows;
        if (held.body3dMesh && held.body3dResult)
            speed = secondsPerCellIteration(held.body3dResult->seconds, held.body3dResult->iterations,
                                            double(held.body3dMesh->cells.size()));
    }
    return runEstimateSentence(bytes, physical, double(cells), iterations, speed);
}

bool MainWindow::runFitsInMemory(double bytes, const QString& what)
{
    const double physical = double(physicalMemoryBytes());
    if (runMemoryFits(bytes, physical))
        return true;
    const QString text = runMemoryRefusal(what, bytes, physical);
    if (flowWarningHook)
        flowWarningHook(QStringLiteral("Not solved"), text);
    else
        QMessageBox::warning(this, QStringLiteral("Not solved"), text, QMessageBox::Ok);
    return false;
}

}  // namespace thlm
