#pragma once

#include "project/solid_inputs.h"
#include "project/solid_result.h"

#include <QString>

namespace thlm {

// The thick-walled closed cylinder under the burn's peak chamber pressure: Lamé stresses at the
// inner wall, the Tresca equivalent stress and the margins against yield and ultimate strength.
MotorCaseResult checkMotorCase(const MotorCaseInputs& motorCase, double grainOuterDiameterM, double peakPressurePa,
                               double peakTimeS);
// The basis text for the user; empty unless the result is checked.
QString motorCaseBasis(const MotorCaseInputs& motorCase, const MotorCaseResult& result);

} // namespace thlm
