#pragma once

#include "project/solve_result.h"

#include <QList>
#include <QString>

namespace thlm {

struct ProjectData;

// The quasi-steady internal ballistics of the project's solid motor. Never throws: every refusal
// and failure is reported in the result.
EngineSolveResult solveSolidMotor(const ProjectData& project);

// Marks the result aborted with the termination code, appending the messages to its warnings.
void setSolveAborted(EngineSolveResult& result, const QString& code, const QList<QString>& messages);

} // namespace thlm
