#pragma once

// What a step of a window driver asks of the solve it has just run before it works on the result.
// The window keeps the result it showed where a solve refuses, fails or runs out of memory, so a
// result on hand may be an earlier step's, of another project: a step that pictured or wrote it
// would present that project's result as its own.

#include <QString>

namespace thlm {

struct SolveOutcome {
    bool fresh = false;        // the solve stored a result of the project the step set up
    bool outOfMemory = false;  // it stored none because the memory it needed ran out
    QString said;              // the window's status line after it
};

// Why the step must stop after `outcome` of the solve called `solve` ("the default engine's solve"):
// empty when its result is fresh. Where the memory ran out it throws std::bad_alloc, so that the
// mode ends in its memory failure rather than going on without the result.
QString staleResultReason(const SolveOutcome& outcome, const QString& solve);

} // namespace thlm
