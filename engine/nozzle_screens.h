#pragma once

// Two closed-form screens of a sized nozzle at the design ambient pressure: the expansion class of
// its exit (with the area ratio that would expand exactly to ambient), and a fixed-ratio flow
// separation screen with the estimated separation point. Neither fails nor throws.

#include "project/liquid_result_blocks.h"

namespace thlm {

// The ratio of specific heats the screens use: the exit station's when above 1, else the
// chamber-based summary value.
double screenGamma(double exitStationGamma, double summaryGamma);

// Classifies the exit pressure against ambient. A non-positive or non-finite ambient pressure is a
// vacuum design with no matched ratio.
ExpansionDiagnostics diagnoseNozzleExpansion(double chamberPressurePa, double ambientPressurePa,
                                             double exitPressurePa, double expansionRatio,
                                             double exitMach, double gamma);

// Flags separation when the exit pressure falls below 0.583 of ambient, and then places the
// separation point by the local isentropic area ratio where the pressure reaches that level.
SeparationResult screenNozzleSeparation(double exitPressurePa, double ambientPressurePa,
                                        double chamberPressurePa, double expansionRatio,
                                        double throatDiameterM, double gamma);

}  // namespace thlm
