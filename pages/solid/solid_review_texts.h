#pragma once

// The texts of the solid Review page: the summary line, the "Burn summary" and "At peak chamber
// pressure" rows, and the warnings with the basis.

#include <QList>
#include <QPair>
#include <QString>

namespace thlm {

struct EngineSolveResult;

using SolidReviewRows = QList<QPair<QString, QString>>;

inline constexpr char kNoSolidResultText[] =
    "No solid motor result yet. Define the grain, propellant and nozzle, then Solve.";

// Whether the result is a converged solid motor with a valid burn history.
bool solidResultSolved(const EngineSolveResult& result);
// "NOT SOLVED — <termination code in words>. No curve and no performance values are shown."
QString solidNotSolvedText(const EngineSolveResult& result);
// The summary line of a solved result, "STALE — " first while stale.
QString solidSolvedSummary(const EngineSolveResult& result, bool stale);
SolidReviewRows solidBurnSummaryRows(const EngineSolveResult& result);
SolidReviewRows solidPeakRows(const EngineSolveResult& result);
// One "<p>…</p>" per warning, HTML special characters escaped.
QString solidWarningsHtml(const EngineSolveResult& result);
// The basis paragraph that follows the warnings.
QString solidBasisHtml(const EngineSolveResult& result);
// Two decimals, "+" before a number that is not negative.
QString signedFixed2Text(double value);

} // namespace thlm
