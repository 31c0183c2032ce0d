#pragma once

// The texts of a motor solve outside the Review page: the solve-state chip, the status line of a
// solid solve and the target check under "Size motor and solve".

#include "project/solid_inputs.h"

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

struct MotorSolveState {
    QString text;
    char tone = 'n';  // 'g' green, 'a' amber, 'r' red, 'n' neutral
    QString toolTip;
};

// The chip for the present result. `project` gives the purpose, `solvedProject` the motor source
// of the result.
MotorSolveState motorSolveState(const ProjectData& project, const ProjectData& solvedProject, bool hasResult,
                                const EngineSolveResult& result);

// "Solid motor solved: burn time … s, total impulse …" or the not-solved sentence, which names
// memory that ran out where the solve's did.
QString solidSolveStatusText(const ProjectData& project, const EngineSolveResult& result);

// "Solved motor against the targets: …." (or "Last solve …" while stale); empty when there is no
// line to show.
QString solidTargetCheckText(const SolidSizingTargets& targets, const ProjectData& solvedProject,
                             const EngineSolveResult& result, bool stale);

} // namespace thlm
