/*
 * Decides whether the solve on show may be kept, returning the reason it may not, or an empty
 * string when it may. The tests run in order and the first that fails supplies the message, so the
 * solve result is read only once it is known to exist, to be current and to match the project.
 */
#include "pages/compare/keep_rules.h"

#include "project/solve_result.h"

namespace thlm {

QString keepBlockReason(const KeepState& s, const EngineSolveResult& result)
{
    if (s.engineType == EngineType::Liquid)
        return QStringLiteral("Kept results are for solid and hybrid motors; a liquid engine is not kept here.");
    if (!s.hasResult)
        return QStringLiteral("Nothing is solved: solve, then keep.");
    if (s.resultsStale)
        return QStringLiteral("Inputs changed since the solve: solve again, then keep.");
    // A record must never hold the inputs of one project and the outcome of another.
    const bool vehicle = s.purpose == ProjectPurpose::VehicleFlight;
    // Purposes are compared only as vehicle flight or not; a change between two other purposes
    // does not block.
    if (s.engineType != s.solvedEngineType || vehicle != (s.solvedPurpose == ProjectPurpose::VehicleFlight))
        return QStringLiteral("The solve shown is of another kind of project: solve again, then keep.");
    // A vehicle project is judged by its flight alone, any other by motor convergence alone, so an
    // unsolved flight does not stop a motor from being kept.
    if (vehicle) {
        if (!result.flight.attempted || !result.flight.solved)
            return QStringLiteral("The flight did not solve: there is no result to keep.");
    } else if (!result.summary.convergence.converged) {
        return QStringLiteral("The motor solve did not converge: there is no result to keep.");
    }
    return QString();
}

}  // namespace thlm
