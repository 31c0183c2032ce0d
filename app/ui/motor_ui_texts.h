#pragma once

#include <QString>

namespace thlm {

struct SolidMotorInputs;

namespace motorui {

// An impulse with four significant digits, "N·s" in SI or "lbf·s" in US customary; "--" when not
// finite, "0" for zero.
QString impulseText(double newtonSeconds);
// A time with " s"; "--" when not a number.
QString secondsText(double seconds);

// The one-line description of a motor drawn on the Home card: grain, nozzle and, for a solid
// motor with a case wall, the case. `caseInnerDiameterM` and `caseWallM` come from the project.
QString motorDescription(const SolidMotorInputs& inputs, bool hybrid, double caseInnerDiameterM, double caseWallM);

} // namespace motorui
} // namespace thlm
