/*
 * Decides whether a step may go on with a solve's result; the memory test comes first, so it
 * throws even where `fresh` is set.
 */
#include "app/window/solve_outcome.h"

#include <new>

namespace thlm {

QString staleResultReason(const SolveOutcome& outcome, const QString& solve)
{
    if (outcome.outOfMemory)
        throw std::bad_alloc();
    if (outcome.fresh)
        return QString();
    const QString said = outcome.said.trimmed();
    // Both texts go into one arg call, so a "%2" inside `solve` is not taken for a place marker.
    return QStringLiteral("%1 gave no result of the project it was run on; the window said: %2")
        .arg(solve, said.isEmpty() ? QStringLiteral("nothing") : said);
}

} // namespace thlm
