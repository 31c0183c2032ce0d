#pragma once

#include "project/solve_result.h"

#include <QJsonObject>

namespace thlm {

// The motor form of the result document that --solve prints for a solid project (and for a
// result of unrecognized engine type): summary, ok, the performance, thermo and geometry blocks
// when ok, then the solid details, the flight when one was attempted, the burn and the warnings.
QJsonObject motorSolveResultToJson(const EngineSolveResult& result);

} // namespace thlm
