/*
 * Words the outcome of a solve for a check's detail: running out of memory gets its own sentence,
 * other outcomes go to staleResultReason, and the figures pass through only when no reason comes
 * back.
 */
#include "app/selftests/window/solve_step_detail.h"

namespace thlm {

QString noResultReason(const SolveOutcome& outcome, const QString& solve)
{
    if (outcome.fresh || !outcome.outOfMemory)
        return staleResultReason(outcome, solve);
    const QString said = outcome.said.trimmed();
    return QStringLiteral("%1 gave no result: the memory it needed ran out (the window said: %2)")
        .arg(solve, said.isEmpty() ? QStringLiteral("nothing") : said);
}

QString resultDetail(const SolveOutcome& outcome, const QString& solve, const QString& figures)
{
    const QString none = noResultReason(outcome, solve);
    return none.isEmpty() ? figures : none;
}

} // namespace thlm
