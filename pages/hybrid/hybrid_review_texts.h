#pragma once

// The texts of a hybrid result: the Review page's summary line and its "Burn summary" and "At
// peak chamber pressure" rows, the status line of a hybrid solve, the target check under "Size
// motor and solve", and the count of burn instants the slider can reach.

#include "project/hybrid_inputs.h"

#include <QList>
#include <QPair>
#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

using HybridReviewRows = QList<QPair<QString, QString>>;

inline constexpr char kNoHybridResultText[] =
    "No hybrid motor result yet. Define the propellants, fuel grain and nozzle, then Solve.";

// Whether the result is a converged hybrid motor with a valid burn history.
bool hybridResultSolved(const EngineSolveResult& result);
// "fed from a nitrous oxide blowdown tank", …; "with a constant oxidizer flow" for any other mode.
QString hybridFeedPhrase(HybridFeedMode mode);
// The summary line of a solved result, "STALE — " first while stale. `burnTimeS` is the solved
// project's burn time.
QString hybridSolvedSummary(const EngineSolveResult& result, double burnTimeS, bool stale);
// `portDiameterM` is the solved project's port diameter before the burn.
HybridReviewRows hybridBurnSummaryRows(const EngineSolveResult& result, double portDiameterM);
HybridReviewRows hybridPeakRows(const EngineSolveResult& result);
// 1 + the index of the last point with a chamber pressure above 0 and, when there is one phase
// code per point, not in the tail-off; 0 when no point qualifies.
int hybridInstantCount(const EngineSolveResult& result);

// "Hybrid motor solved: burn time … s, total impulse …" or the not-solved sentence.
QString hybridSolveStatusText(const ProjectData& project, const EngineSolveResult& result);

// "Solved motor against the targets: …." (or "Last solve …" while stale); empty when there is no
// line to show.
QString hybridTargetCheckText(const HybridSizingTargets& targets, const ProjectData& solvedProject,
                              const EngineSolveResult& result, bool stale);

} // namespace thlm
