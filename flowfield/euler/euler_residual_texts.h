#pragma once

// The fixed texts that define the residual measures a steady result reports.

#include "flowfield/euler/euler_solver_result.h"

#include <QString>

namespace thlm {

// Writes the definition, normalisation method, norm type and comparison caveat.
void writeEulerResidualDefinitions(EulerResidualHistory& history);
QString eulerUpdateNormDefinitionText();
QString eulerVolumeNormDefinitionText();

}  // namespace thlm
