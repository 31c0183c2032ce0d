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

// The basis sentence of the expansion diagnostic with its two pressures given as texts with their
// units: the model writes pascals, a report its reader's units.
QString nozzleExpansionBasisText(const ExpansionDiagnostics& diagnostics, const QString& chamberPressureText,
                                 const QString& ambientPressureText);

// Flags separation when the exit pressure falls below 0.583 of ambient, and then places the
// separation point by the local isentropic area ratio where the pressure reaches that level.
SeparationResult screenNozzleSeparation(double exitPressurePa, double ambientPressurePa,
                                        double chamberPressurePa, double expansionRatio,
                                        double throatDiameterM, double gamma);

// The assessment of a met screen that placed its separation point, with the separation diameter
// and the screen pressure given as texts with their units: the model writes them in millimetres
// and kilopascals, a report in its reader's units.
QString separationScreenMetText(const SeparationResult& separation, const QString& diameterText,
                                const QString& separationPressureText);

}  // namespace thlm
