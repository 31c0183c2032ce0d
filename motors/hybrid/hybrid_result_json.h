#pragma once

// The "hybrid" object of the result JSON.

#include "project/hybrid_result.h"

#include <QJsonObject>

namespace thlm {

// Never fails. A result stopped at the input checks writes "model" and "errors" only; curve entries
// that are not finite are written as null so that parallel arrays keep equal lengths.
QJsonObject hybridMotorResultToJson(const HybridMotorResult& result);

}  // namespace thlm
