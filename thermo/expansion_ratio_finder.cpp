/*
 * Finds the nozzle expansion ratio for a project from ideal-gas relations with one constant gamma.
 * findMatchedExpansionRatio handles only the case of exit pressure equal to ambient, while
 * findAutoExpansionRatio also limits that ratio to a design maximum and, in vacuum, applies the
 * selected design constraint. Both take gamma from the embedded table through tableGamma and fall
 * back to 1.2, but the automatic search prefers a gamma already solved. Failures leave ok unset
 * and explain themselves in source, which otherwise tells where gamma came from.
 */
#include "thermo/expansion_ratio_finder.h"

#include "thermo/table_point.h"
#include "chem/cea_tables.h"
#include "project/project_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {
namespace {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Isentropic area ratio A / A* for a given Mach number. It is 1 at Mach 1 and rises on both sides,
// so one area ratio belongs to two Mach numbers. Gamma must exceed 1, since the exponent divides
// by gamma - 1.
double areaRatioAtMach(double mach, double gamma)
{
    const double v = 2.0 / (gamma + 1.0);
    const double w = 0.5 * (gamma - 1.0);
    const double p = (gamma + 1.0) / (2.0 * (gamma - 1.0));
    return (1.0 / mach) * std::pow(v * (1.0 + w * mach * mach), p);
}

// Static over stagnation pressure for the same isentropic flow, here exit over chamber pressure.
double pressureRatioAtMach(double mach, double gamma)
{
    return std::pow(1.0 + 0.5 * (gamma - 1.0) * mach * mach, -gamma / (gamma - 1.0));
}

// 200 halvings on [1.0001, 100]; wider than the nozzle relations' bracket for very large ratios.
double machAtAreaRatio(double areaRatio, double gamma)
{
    // Starting just above Mach 1 keeps the search on the supersonic branch, where the area ratio
    // rises with Mach; the bisection below depends on that.
    double low = 1.0001;
    double high = 100.0;
    double mid = 0.5 * (low + high);
    for (int i = 0; i < 200; ++i) {
        mid = 0.5 * (low + high);
        // Too small an area means the Mach number sought is higher, so the lower bound moves up. A
        // target outside the bracket would converge to one of its ends.
        if (areaRatioAtMach(mid, gamma) < areaRatio)
            low = mid;
        else
            high = mid;
    }
    return mid;
}

// The chamber gamma of the pair's table at the project's point, with its basis sentence.
bool tableGamma(const ProjectData& project, double& gamma, QString& basis)
{
    const CeaTable* table = ceaTable(project.oxidizer, project.fuel);
    // Returns before writing either output, so the caller keeps its own default gamma and supplies
    // its own explanation.
    if (!table || table->rows.empty())
        return false;
    // Only the chamber gamma is used from the table point, and it then serves for the whole
    // nozzle.
    gamma = projectTablePoint(*table, project.mixtureRatio, project.chamberPressurePa,
                              project.oxidizerInletTempK)
                .chamberGamma;
    basis = QStringLiteral("\u03b3 = %1 from embedded CEA table (%2 / %3 at O/F = %4).")
                .arg(fixed(gamma, 3), project.oxidizer, project.fuel, fixed(project.mixtureRatio, 3));
    return true;
}

}  // namespace

// Closed-form solution without iteration: the pressure ratio gives the Mach number and that gives
// the area ratio. Needs 0 < pa < pc; otherwise it returns early with the reason in source.
ExpansionRatioResult findMatchedExpansionRatio(const ProjectData& project)
{
    ExpansionRatioResult result;
    const double pa = project.ambientPressurePa;
    const double pc = project.chamberPressurePa;
    if (pa <= 0.0) {
        result.source = QStringLiteral("Ambient pressure is zero (vacuum). Matched expansion requires a non-zero "
                                       "ambient pressure target. Set the ambient pressure field to your design "
                                       "altitude pressure first.");
        return result;
    }
    if (pa >= pc) {
        result.source = QStringLiteral("Ambient pressure (%1 Pa) is at or above chamber pressure (%2 Pa). No "
                                       "supersonic nozzle solution exists.")
                            .arg(fixed(pa, 0), fixed(pc, 0));
        return result;
    }
    double gamma = 1.2;
    if (!tableGamma(project, gamma, result.source)) {
        gamma = 1.2;
        result.source = QStringLiteral("No embedded CEA table found for %1 / %2. Used \u03b3 = 1.20 as a "
                                       "first-order estimate \u2014 run a solve first to obtain a "
                                       "propellant-specific \u03b3.")
                            .arg(project.oxidizer, project.fuel);
    }
    // f is the stagnation over exit temperature ratio. For pc / pa = 20 and gamma 1.2 it is about
    // 1.648, which gives Mach 2.54 and an expansion ratio of about 3.6.
    const double f = std::pow(pc / pa, (gamma - 1.0) / gamma);
    // Written as a negated comparison so that a NaN is rejected too, as it compares false. The
    // reason is appended, keeping the sentence about gamma.
    if (!(f - 1.0 > 0.0)) {
        result.source += QStringLiteral("  Pressure ratio yields a subsonic exit \u2014 no supersonic "
                                        "matched-expansion solution.");
        return result;
    }
    const double mach = std::sqrt(2.0 / (gamma - 1.0) * (f - 1.0));
    result.ok = true;
    result.expansionRatio = areaRatioAtMach(mach, gamma);
    result.exitMach = mach;
    result.gamma = gamma;
    result.peOverPc = pa / pc;
    result.strategy = QStringLiteral("Matched expansion (Pe = Pa)");
    result.exitPressurePa = pa;
    return result;
}

// Settles gamma first, then a target ratio by either the ambient or the vacuum route, and finally
// derives the exit state and size from the limited target. A throat diameter of zero means it is
// not known yet: the ratio is still found, but exit diameter and length are left unset.
ExpansionRatioResult findAutoExpansionRatio(const ProjectData& project, double throatDiameterM,
                                            double solvedGamma, const QString& gammaBasis)
{
    ExpansionRatioResult result;
    const double pc = project.chamberPressurePa;
    const double pa = project.ambientPressurePa;
    const double dt = throatDiameterM;

    double gamma = 1.2;
    QString basis;
    // A gamma of 1 or less would break the relations, which divide by gamma - 1, so it is passed
    // over in favour of the table.
    if (std::isfinite(solvedGamma) && solvedGamma > 1.0) {
        gamma = solvedGamma;
        basis = gammaBasis.trimmed().isEmpty()
            ? QStringLiteral("\u03b3 = %1 from solved nozzle state.").arg(fixed(gamma, 3))
            : gammaBasis;
    } else if (!tableGamma(project, gamma, basis)) {
        gamma = 1.2;
        basis = QStringLiteral("No embedded CEA table for %1 / %2; used \u03b3 = 1.20 as a first-order estimate.")
                    .arg(project.oxidizer, project.fuel);
    }

    // Checked before both routes because the pressure ratios below divide by or scale with pc.
    if (pc <= 0.0) {
        result.source = QStringLiteral("Chamber pressure must be positive to compute an expansion ratio.");
        return result;
    }

    // Divergence angle and length factor of the nozzle-length estimate.
    const double theta = std::max(project.nozzleHalfAngleDeg, 1.0) * std::numbers::pi / 180.0;
    // A cone has its full length; other contours are shortened to a fraction held between 0.3 and
    // 1.
    const double lengthFactor = project.nozzleContourType == NozzleContourType::Conical
        ? 1.0
        : std::clamp(project.bellLengthFraction, 0.3, 1.0);

    double target = 0.0;
    if (pa > 0.0) {
        if (pc <= pa) {
            result.source = basis
                + QStringLiteral("  Ambient pressure (%1 Pa) \u2265 chamber pressure; no supersonic nozzle "
                                 "solution exists.")
                      .arg(fixed(pa, 0));
            return result;
        }
        const double f = std::pow(pc / pa, (gamma - 1.0) / gamma);
        if (!(f - 1.0 > 0.0)) {
            result.source = basis
                + QStringLiteral("  Pressure ratio yields a subsonic exit \u2014 no matched-expansion solution.");
            return result;
        }
        const double matched = areaRatioAtMach(std::sqrt(2.0 / (gamma - 1.0) * (f - 1.0)), gamma);
        const double maximum = project.vacuumMaxExpansionRatio;
        // A maximum of 1 or less counts as no limit. With a matched ratio of 12 and a maximum of 8
        // the target is 8 and clamped is set.
        if (maximum > 1.0 && maximum < matched) {
            target = maximum;
            result.clamped = true;
            result.strategy = QStringLiteral("Matched expansion, clamped to design maximum \u03b5");
            result.source = basis
                + QStringLiteral("  Matched \u03b5 = %1 exceeds the design maximum (%2); \u03b5 clamped. The "
                                 "nozzle will be under-expanded (Pe > Pa) at this design point.")
                      .arg(fixed(matched, 1), fixed(maximum, 1));
        } else {
            target = matched;
            result.strategy = QStringLiteral("Matched expansion (Pe = Pa)");
            result.source = basis;
        }
    } else {
        result.isVacuum = true;
        result.source = QStringLiteral("Absolute vacuum has no finite matched expansion ratio: Pe = 0 would "
                                       "require an infinite expansion ratio. The ideal unconstrained vacuum "
                                       "solution tends toward infinite \u03b5; this tool uses the selected finite "
                                       "design constraint. ");
        // At least 2, so the fallback itself passes the test for a usable ratio further down.
        const double fallback = std::max(project.vacuumMaxExpansionRatio, 2.0);
        // Returns true when the throat is missing, having already set the fallback target. It
        // appends to the strategy text, so each case must assign its strategy before calling it.
        const auto needsThroat = [&]() {
            if (dt > 0.0)
                return false;
            target = fallback;
            result.source += QStringLiteral("(The selected strategy needs a solved throat diameter \u2014 run a "
                                            "solve first. Falling back to the maximum expansion ratio = %1.) ")
                                 .arg(fixed(target, 1));
            result.strategy += QStringLiteral(" \u2014 fell back to max \u03b5 (no solved throat yet)");
            return true;
        };
        switch (project.vacuumExpansionStrategy) {
        case VacuumExpansionStrategy::MaxExpansionRatio:
            target = project.vacuumMaxExpansionRatio;
            result.strategy = QStringLiteral("Maximum expansion ratio");
            break;
        case VacuumExpansionStrategy::MaxExitDiameter:
            result.strategy = QStringLiteral("Maximum exit diameter");
            // Area goes with the square of the diameter: a 0.1 m exit on a 0.02 m throat gives 25.
            if (!needsThroat())
                target = std::pow(project.vacuumMaxExitDiameterM / dt, 2.0);
            break;
        case VacuumExpansionStrategy::MaxNozzleLength:
            result.strategy = QStringLiteral("Maximum nozzle length");
            if (!needsThroat()) {
                // Inverts the length formula at the end of the function. With a 0.02 m throat, 15
                // degrees, 0.1 m length and factor 0.8 the exit is about 0.087 m wide, a ratio of
                // about 18.9.
                const double exitDiameter =
                    dt + 2.0 * std::tan(theta) * project.vacuumMaxNozzleLengthM / std::max(lengthFactor, 1e-6);
                target = std::pow(exitDiameter / dt, 2.0);
            }
            break;
        case VacuumExpansionStrategy::MinExitPressure: {
            const double pe = std::max(project.vacuumMinExitPressurePa, 0.001);
            // Exit pressure is held below chamber pressure, even when the requested minimum is
            // higher, so that the root below has a positive argument.
            const double r = std::min(pe / pc, 0.999);
            const double machSquared =
                std::max(2.0 / (gamma - 1.0) * (std::pow(r, -(gamma - 1.0) / gamma) - 1.0), 1e-9);
            target = areaRatioAtMach(std::sqrt(machSquared), gamma);
            result.strategy = QStringLiteral("Minimum practical exit pressure (Pe = %1 Pa)").arg(fixed(pe, 1));
            break;
        }
        case VacuumExpansionStrategy::UserSpecifiedEps:
            target = project.vacuumDesignExpansionRatio;
            result.strategy = QStringLiteral("User-specified design \u03b5");
            break;
        default:
            // An unknown strategy yields zero on purpose, which the check below turns into the
            // fallback.
            target = 0.0;
            break;
        }
        // Has to come before the final clamp, which would lift a ratio below 1.01 to that value
        // without a word and would not repair a NaN.
        if (!std::isfinite(target) || target <= 1.0) {
            target = fallback;
            result.source += QStringLiteral("(Strategy produced a non-finite or \u2264 1 \u03b5; using a "
                                            "conservative estimate.) ");
        }
        result.source += basis;
    }

    // Applies to both routes. Everything after this line is computed from eps, so Mach number,
    // pressure and size agree with the limited ratio.
    const double eps = std::clamp(target, 1.01, kLargestExpansionRatio);
    // Solved back from the ratio because a design limit, diameter or length fixes only the area,
    // not the Mach number.
    const double mach = machAtAreaRatio(eps, gamma);
    result.ok = true;
    result.expansionRatio = eps;
    result.exitMach = mach;
    result.gamma = gamma;
    result.peOverPc = pressureRatioAtMach(mach, gamma);
    result.exitPressurePa = pc * result.peOverPc;
    if (dt > 0.0) {
        // With a ratio of 25 a 0.02 m throat leads to a 0.1 m exit.
        result.exitDiameterM = dt * std::sqrt(eps);
        // Length of a cone from throat to exit at angle theta, shortened by the contour's factor.
        result.nozzleLengthM = std::max(0.0, (result.exitDiameterM - dt) / (2.0 * std::tan(theta)) * lengthFactor);
    }
    return result;
}

}  // namespace thlm
