/*
 * Compares a nozzle's exit pressure with ambient pressure in two independent screens that share
 * the isentropic helpers below. Each takes plain numbers and returns a filled result struct,
 * keeping no state between calls. The expansion screen turns Pe/Pa into a class and inverts the
 * isentropic relations in closed form for the matched area ratio. The separation screen tests a
 * fixed pressure ratio first, and finds a location only when that test is met. Bad input is
 * answered by early returns with a text, so callers must read the flags before the numbers.
 */
#include "engine/nozzle_screens.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// The value 0.583 is also written out in the criterion and assessment texts further down, so a
// change here must be carried into those strings.
constexpr double kSeparationRatio = 0.583;  // the screen's fixed p_sep / p_amb
constexpr double kStarkRatio = 0.667;       // reported for comparison only

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// max(value, floor) that also takes the floor for a NaN value.
double atLeast(double value, double floor)
{
    return value > floor ? value : floor;
}

// The isentropic area ratio at Mach number m.
double areaRatioAtMach(double m, double gamma)
{
    // At m = 1 the base is 1 and the ratio is 1, the throat. Callers must pass gamma above 1 and m
    // above 0, because both end up in divisors.
    const double base = ((gamma - 1.0) * m * m + 2.0) / (gamma + 1.0);
    return (1.0 / m) * std::pow(base, (gamma + 1.0) / (2.0 * (gamma - 1.0)));
}

// The Mach number at which the isentropic stagnation-to-static pressure ratio reaches
// pressureRatio, by a fixed bisection on [1, 50].
double machAtPressureRatio(double pressureRatio, double gamma)
{
    // Written as a negation so that a NaN ratio also returns the sonic value.
    if (!(pressureRatio > 1.0))
        return 1.0;
    // The pressure ratio rises steadily with Mach number, so halving the bracket closes on a
    // single root. Eighty halvings of a bracket 49 wide go beyond double precision, so no
    // tolerance test is needed. A ratio beyond the one reached at Mach 50 ends at about 50 and
    // does not fail.
    double lo = 1.0;
    double hi = 50.0;
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        const double f = std::pow(1.0 + 0.5 * (gamma - 1.0) * mid * mid, gamma / (gamma - 1.0));
        if (f >= pressureRatio)
            hi = mid;
        else
            lo = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace

double screenGamma(double exitStationGamma, double summaryGamma)
{
    // A NaN exit value fails the comparison and falls back too. The summary value is passed on
    // unchecked, which is why both screens test gamma again.
    return exitStationGamma > 1.0 ? exitStationGamma : summaryGamma;
}

ExpansionDiagnostics diagnoseNozzleExpansion(double chamberPressurePa, double ambientPressurePa,
                                             double exitPressurePa, double expansionRatio,
                                             double exitMach, double gamma)
{
    ExpansionDiagnostics d;
    // Inputs and basis text are recorded before any check, so a result that is turned down still
    // shows what it was asked about. The exit Mach number is only carried along and plays no part
    // in the classification.
    d.chamberPressurePa = chamberPressurePa;
    d.ambientPressurePa = ambientPressurePa;
    d.exitPressurePa = exitPressurePa;
    d.expansionRatio = expansionRatio;
    d.exitMach = exitMach;
    d.basis = QStringLiteral("Evaluated after solve using final Pc = %1 Pa, user/design ambient Pa = %2 Pa, "
                             "Pe from the final nozzle expansion, and Ae/At = %3.")
                  .arg(fixed(chamberPressurePa, 1), fixed(ambientPressurePa, 1), fixed(expansionRatio, 4));

    if (!positiveFinite(exitPressurePa) || !(expansionRatio > 1.0) || !positiveFinite(chamberPressurePa)) {
        d.warning = QStringLiteral("Nozzle expansion diagnostic unavailable: solved Pc/Pe/area-ratio state is invalid.");
        return d;
    }
    d.valid = true;

    if (!positiveFinite(ambientPressurePa)) {
        d.classification = QStringLiteral("vacuum_unbounded");
        d.assessment = QStringLiteral(
            "Vacuum or non-positive ambient pressure: a finite Pe = Pa matched expansion ratio does not exist. "
            "The current finite Ae/At is a design-limited vacuum nozzle.");
        d.warning = QStringLiteral("Auto expand-to-Pa is unbounded for Pa <= 0; use an explicit finite vacuum constraint.");
        // Zero marks the absence of a ratio here; it is not a measured Pe/Pa.
        d.peOverPa = 0.0;
        return d;
    }

    const double r = exitPressurePa / ambientPressurePa;
    d.peOverPa = r;

    // With ambient at or above chamber pressure there is nothing to expand, so the matched fields
    // stay unset while the classification still runs.
    if (gamma > 1.0 && ambientPressurePa < chamberPressurePa) {
        // Solves the isentropic pressure relation for Mach number directly. For Pc/Pa = 20 and
        // gamma = 1.2, t is about 0.648, the matched Mach number about 2.54 and the matched area
        // ratio about 3.6.
        const double t = std::pow(chamberPressurePa / ambientPressurePa, (gamma - 1.0) / gamma) - 1.0;
        if (t > 0.0 && std::isfinite(t)) {
            const double machMatched = std::sqrt(2.0 * t / (gamma - 1.0));
            const double ratioMatched = areaRatioAtMach(machMatched, gamma);
            d.matchedExitMach = machMatched;
            d.matchedExpansionRatio = ratioMatched;
            d.matchedExpansionAvailable = ratioMatched > 1.0 && std::isfinite(ratioMatched);
        }
    }

    // The bands meet without gaps: above 1.1, from 0.4 up to but not including 0.9, below 0.4, and
    // the final else for 0.9 to 1.1 inclusive. Warnings have their own limits, so a ratio of 1.3
    // or 0.8 gets a class but no warning.
    if (r > 1.1) {
        d.classification = QStringLiteral("underexpanded");
        d.assessment = QStringLiteral("Underexpanded: exit pressure is above ambient (Pe > Pa).");
        if (r > 1.5)
            d.warning = QStringLiteral("Nozzle is far underexpanded at the current ambient pressure (Pe/Pa = %1).")
                            .arg(fixed(r, 3));
    } else if (r >= 0.4 && r < 0.9) {
        d.classification = QStringLiteral("overexpanded");
        d.assessment = QStringLiteral("Overexpanded: exit pressure is below ambient (Pe < Pa).");
        if (r < 0.7)
            d.warning = QStringLiteral("Nozzle is strongly overexpanded at the current ambient pressure (Pe/Pa = %1).")
                            .arg(fixed(r, 3));
    } else if (r < 0.4) {
        d.classification = QStringLiteral("severely_overexpanded");
        d.assessment = QStringLiteral("Severely overexpanded: exit pressure is far below ambient (Pe << Pa).");
        d.warning = QStringLiteral("Nozzle is severely overexpanded at the current ambient pressure (Pe/Pa = %1); "
                                   "flow separation/compression risk is high.")
                        .arg(fixed(r, 3));
    } else {
        d.classification = QStringLiteral("near_ideal");
        d.assessment = QStringLiteral("Near ideally expanded: exit pressure is close to ambient (Pe approximately Pa).");
    }
    return d;
}

SeparationResult screenNozzleSeparation(double exitPressurePa, double ambientPressurePa,
                                        double chamberPressurePa, double expansionRatio,
                                        double throatDiameterM, double gamma)
{
    SeparationResult s;
    // Valid means that the screen ran, not that separation was found; the separated flag carries
    // that answer.
    s.valid = true;
    s.exitPressurePa = exitPressurePa;
    s.ambientPressurePa = ambientPressurePa;
    const double pSep = kSeparationRatio * ambientPressurePa;
    s.summerfieldPSepPa = pSep;
    s.starkPSepPa = kStarkRatio * ambientPressurePa;

    // A pressure that is not a number cannot meet the screen.
    if (!(ambientPressurePa > 0.0) || !(exitPressurePa < pSep)) {
        s.criterion = QStringLiteral("None");
        // The 1 Pa floor keeps the printed ratio finite when ambient pressure is zero.
        s.assessment = QStringLiteral("Nozzle is not overexpanded past the fixed-ratio separation screen "
                                      "(p_exit / p_amb = %1, threshold = 0.583).")
                           .arg(fixed(exitPressurePa / atLeast(ambientPressurePa, 1.0), 3));
        return s;
    }

    s.separated = true;
    s.sideLoadRisk = true;
    s.criterion = QStringLiteral("fixed-ratio (0.583*p_a)");
    // The flags above remain set, since the pressure test needs no gamma; only the location is
    // left out.
    if (!(gamma > 1.0)) {
        s.assessment = QStringLiteral("Separation location not computed — gamma unavailable.");
        return s;
    }

    // Finds where the full-flowing isentropic expansion has dropped to pSep, then converts that
    // Mach number to an area ratio.
    const double mach = machAtPressureRatio(chamberPressurePa / atLeast(pSep, 1.0), gamma);
    const double ratioAtSeparation = areaRatioAtMach(mach, gamma);
    s.separationAreaRatio = ratioAtSeparation;
    s.effectiveExpansionRatio = ratioAtSeparation;
    const double ratioClamped = atLeast(ratioAtSeparation, 1.0);
    const double nozzleRatio = atLeast(expansionRatio, 1.001);
    // Diameter grows with the square root of area ratio, so this is the fraction of a straight
    // cone's length. Separation at area ratio 5.29 in a nozzle of ratio 9 gives (2.3 - 1) / (3 -
    // 1) = 0.65. The 1.001 floor keeps the divisor above zero.
    const double xOverL = (std::sqrt(ratioClamped) - 1.0) / atLeast(std::sqrt(nozzleRatio) - 1.0, 1e-9);
    s.separationXOverL = std::min(std::max(xOverL, 0.0), 1.0);
    s.separationDiameterM = throatDiameterM * std::sqrt(ratioClamped);
    s.assessment =
        QStringLiteral("Overexpanded nozzle — fixed-ratio separation screen met: separation risk flagged at x/L ≈ %1 "
                       "(ε_sep = %2, D_sep = %3 mm). Screen: p_sep = 0.583 × p_amb = %4 kPa (a fixed ratio, more "
                       "conservative than the Summerfield criterion ≈0.4; published criteria scatter ±20-30%). "
                       "Side-load risk is elevated; treat as a screening flag, not a prediction of exact separation "
                       "location.")
            .arg(fixed(s.separationXOverL, 2), fixed(ratioAtSeparation, 2), fixed(s.separationDiameterM * 1000.0, 1),
                 fixed(pSep / 1000.0, 1));
    return s;
}

}  // namespace thlm
