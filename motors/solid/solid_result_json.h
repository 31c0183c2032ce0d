#pragma once

#include "project/solve_result.h"

#include <QJsonObject>

namespace thlm {

// The motor form of the result document that --solve prints for a solid project (and for a
// result of unrecognized engine type): summary, ok, the performance, thermo and geometry blocks
// when ok, then the solid details, the burn and the warnings. The flight joins the document where
// the result JSON is put together.
QJsonObject motorSolveResultToJson(const EngineSolveResult& result);

} // namespace thlm
