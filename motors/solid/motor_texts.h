#pragma once

#include <QString>

namespace thlm {

// Impulse class letter ("1/4A" ... "O") of a total impulse; empty when there is none.
QString motorClassLetter(double totalImpulseNs);
// Class letter followed by the rounded average thrust ("J350"); empty when either is missing.
QString motorDesignation(double totalImpulseNs, double averageThrustN);

// Four significant digits without trailing zeros; general notation outside 0.001 ... 1e6.
QString compactNumberText(double value);
QString mpaText(double pressurePa);
QString kpaText(double pressurePa);

// Trimmed, with one final full stop removed, ready to embed in a sentence.
QString withoutFinalPeriod(const QString& text);

// Subsonic Mach number whose isentropic area ratio A/A* equals areaRatio.
double subsonicMachFromAreaRatio(double areaRatio, double gamma);

} // namespace thlm
