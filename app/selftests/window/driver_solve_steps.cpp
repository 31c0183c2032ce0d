/*
 * Wraps two of the window's solve hooks in one fixed order: note the solve count, run the hook,
 * then hand the outcome's memory flag to endWhereMemoryRanOut before anything is returned.
 */
#include "app/selftests/window/driver_solve_steps.h"

#include "project/memory_outcome.h"
#include "app/window/main_window.h"

namespace thlm {

void solveMotorCaseStep(MainWindow& window)
{
    // Read before the solve, because the outcome is asked for relative to this count.
    const quint64 solves = window.solveCount;
    window.testSolveMotorCase();
    endWhereMemoryRanOut(window.engineSolveOutcome(solves).outOfMemory);
}

bool solveStudioFlowStep(MainWindow& window, const studio::TunnelRequest& request,
                         const aero3d::MeshSettings& meshSettings, int maxIterations, QString& error, bool interactive)
{
    const quint64 solves = window.solveCount;
    const bool solved = window.testSolveStudioFlow(request, meshSettings, maxIterations, error, interactive);
    endWhereMemoryRanOut(window.engineSolveOutcome(solves).outOfMemory);
    return solved;
}

} // namespace thlm
