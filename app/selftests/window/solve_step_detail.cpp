#include "app/selftests/window/solve_step_detail.h"

namespace thlm {

QString noResultReason(const SolveOutcome& outcome, const QString& solve)
{
    if (outcome.fresh)
        return QString();
    const QString said = outcome.said.trimmed();
    const QString window = said.isEmpty() ? QStringLiteral("nothing") : said;
    if (outcome.outOfMemory)
        return QStringLiteral("%1 gave no result: the memory it needed ran out (the window said: %2)").arg(solve, window);
    return QStringLiteral("%1 gave no result of the project it was run on; the window said: %2").arg(solve, window);
}

QString resultDetail(const SolveOutcome& outcome, const QString& solve, const QString& figures)
{
    const QString none = noResultReason(outcome, solve);
    return none.isEmpty() ? figures : none;
}

} // namespace thlm
