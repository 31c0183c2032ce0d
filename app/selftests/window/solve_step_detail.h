#pragma once

// The detail of a window driver's check whose figures come from the solve its step has just run.
// Where that solve stored no fresh result (refused, failed, or out of memory), the pages still show
// an earlier step's result, or empty tables whose NaN and 0 stand for nothing computed: neither is
// a finding of the check. Its detail then says why there is no result, and gives no figures.

#include "app/window/solve_outcome.h"

#include <QString>

namespace thlm {

// Empty when the solve called `solve` ("the reference case's solve") gave a fresh result;
// otherwise why it gave none: the memory it needed ran out, or what the window said.
QString noResultReason(const SolveOutcome& outcome, const QString& solve);

// `figures` where the solve gave a fresh result, else the reason it gave none.
QString resultDetail(const SolveOutcome& outcome, const QString& solve, const QString& figures);

} // namespace thlm
