#pragma once

// The expansion ratio of a project's nozzle: matched to the ambient pressure, or, in vacuum,
// from one of the finite design strategies. Ideal constant-gamma relations throughout.

#include <QString>

namespace thlm {

struct ProjectData;

// The largest area ratio a nozzle is designed to here: the search holds its result to it, and the
// input checks and the hot-fire reduction refuse a larger one (far beyond it the exit Mach number
// leaves the range the nozzle relations are solved in).
inline constexpr double kLargestExpansionRatio = 1e5;

struct ExpansionRatioResult {
    bool ok = false;
    double expansionRatio = 0.0;
    double exitMach = 0.0;
    double gamma = 0.0;
    double peOverPc = 0.0;
    QString source;          // basis of gamma and every remark, or the reason for a refusal
    bool isVacuum = false;   // the ambient pressure was 0 or below
    bool clamped = false;    // the matched ratio exceeded the design maximum
    QString strategy;
    double exitPressurePa = 0.0;
    double exitDiameterM = 0.0;   // when a throat diameter was given
    double nozzleLengthM = 0.0;   // when a throat diameter was given
};

// The closed-form ratio at which the exit pressure equals the ambient pressure.
ExpansionRatioResult findMatchedExpansionRatio(const ProjectData& project);

// throatDiameterM: the solved throat, or 0 or less without one; solvedGamma: gamma of a solved
// nozzle state, or anything not above 1 without one; gammaBasis: the caller's sentence on it.
ExpansionRatioResult findAutoExpansionRatio(const ProjectData& project, double throatDiameterM,
                                            double solvedGamma, const QString& gammaBasis);

}  // namespace thlm
