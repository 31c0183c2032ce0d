// The hybrid Solve command: solve and fly the motor, keep the result with the inputs it came from,
// refresh every page that shows it and bring the user to it.
#include "app/window/main_window.h"

#include "motors/hybrid/hybrid_motor_solve.h"
#include "pages/hybrid/hybrid_review_texts.h"

namespace thlm {

void MainWindow::solveHybridCase()
{
    runMotorSolve(&solveHybridMotor);
    keepMotorSolve();
    updateHybridResultsUi();
    updateFlightResultsUi();
    updateHybridOverview();
    presentMotorSolve(hybridSolveStatusText(project, lastResult));
}

} // namespace thlm
