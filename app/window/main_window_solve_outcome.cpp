// Whether the solve a driver step has just run gave a fresh result of the project on the pages.
#include "app/window/main_window.h"

#include "project/solve_key.h"

namespace thlm {

SolveOutcome MainWindow::engineSolveOutcome(quint64 solvesBefore) const
{
    SolveOutcome outcome;
    outcome.said = testStatusText();
    const bool stored = solveCount > solvesBefore;
    // The pages are read into the project as a Solve starts: a result of other inputs is not fresh.
    outcome.fresh = stored && hasResult && !resultsStale && solveKeyText(solvedProject) == solveKeyText(project);
    // A liquid solve that ran out stores nothing; a motor solve stores a result that says so.
    outcome.outOfMemory = stored ? lastResult.outOfMemory : lastSolveOutOfMemory;
    return outcome;
}

} // namespace thlm
