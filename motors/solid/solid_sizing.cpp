/*
 * Finds a BATES motor for a target impulse, burn time and peak pressure by guessing a design,
 * solving its whole burn and correcting the guess from the outcome. sizeSolidMotorSearch does this
 * at one pressure limit, adjusting web, propellant mass, throat and expansion ratio together.
 * sizeSolidMotor calls it at the entered limit and, if that fails for a reason other than the
 * inputs or memory, repeats it at lower pressures from the top down. Both work on copies of the
 * project.
 */
#include "motors/solid/solid_sizing.h"

#include "chem/nozzle_relations.h"
#include "motors/solid/burn_rate_law.h"
#include "motors/solid/motor_texts.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/project_data.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;

QString g6(double value)
{
    return QString::number(value, 'g', 6);
}

bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// The last range holding the pressure, both bounds included, with an exponent below 1.
const BurnRateRange* stableRangeHolding(const SolidPropellant& p, double pressurePa)
{
    // Later matches overwrite earlier ones, so at a bound shared by two stable ranges the upper
    // one is returned. The pointer refers into p's own list and is valid only while that list is
    // neither changed nor destroyed.
    const BurnRateRange* found = nullptr;
    for (const BurnRateRange& r : p.burnRateRanges)
        if (r.minPressurePa <= pressurePa && pressurePa <= r.maxPressurePa && r.exponent < 1.0)
            found = &r;
    return found;
}

// Time average of the chamber pressure: the area under the curve divided by the burn time, which
// must not be 0. With fewer than two samples it returns 0, which the caller takes as no mean
// available.
double trapezoidMeanPressure(const BurnHistory& burn, double burnTimeS)
{
    const std::vector<double>& t = burn.curve.timeS;
    const std::vector<double>& p = burn.curve.chamberPressurePa;
    if (t.size() < 2)
        return 0.0;
    double integral = 0.0;
    for (size_t k = 1; k < t.size(); ++k)
        integral += 0.5 * (p[k] + p[k - 1]) * (t[k] - t[k - 1]);
    return integral / burnTimeS;
}

} // namespace

SolidSizingResult sizeSolidMotorSearch(const ProjectData& project)
{
    SolidSizingResult result;
    result.inputs = project.solid;
    const SolidSizingTargets& targets = project.solid.sizing;
    const double pLimit = targets.maxChamberPressurePa, tBurn = targets.burnTimeS;
    const double impulseTarget = targets.totalImpulseNs, D = targets.grainOuterDiameterM;
    // The result already carries the project's inputs, so every failure hands them back unchanged
    // along with the number of solves made so far.
    auto fail = [&](const QString& message) {
        result.ok = false;
        result.message = message;
        return result;
    };

    QStringList missing;
    if (!positiveFinite(impulseTarget)) missing << QStringLiteral("total impulse");
    if (!positiveFinite(tBurn)) missing << QStringLiteral("burn time");
    if (!positiveFinite(pLimit)) missing << QStringLiteral("maximum chamber pressure");
    if (!positiveFinite(D)) missing << QStringLiteral("grain outer diameter");
    if (!missing.isEmpty())
        return fail(QStringLiteral("Enter a value above 0 for: ") + missing.join(QStringLiteral(", ")) + QStringLiteral("."));

    // A built-in id replaces the whole entry with the library's data, whatever values the project
    // holds beside it.
    SolidPropellant propellant = project.solid.propellant;
    if (!propellant.builtInId.trimmed().isEmpty()) {
        const SolidPropellant* found = findBuiltInSolidPropellant(propellant.builtInId);
        if (!found)
            return fail(QStringLiteral("The project's built-in propellant is not in this build's library. Choose a "
                                       "propellant first."));
        propellant = *found;
    }
    QList<QString> errors, warnings;
    if (!checkSolidPropellant(propellant, QStringLiteral("propellant"), errors, warnings))
        return fail(QStringLiteral("The propellant entry has errors; fix them in Propellant first. ")
                    + QStringList(errors).join(QStringLiteral(" ")));
    // An entered c* takes precedence over the ideal one from gamma, flame temperature and
    // molecular weight. The efficiency is applied to either.
    double cstar = propellant.cStarMS > 0.0
        ? propellant.cStarMS
        : idealCharacteristicVelocityMS(propellant.gamma, propellant.flameTemperatureK, propellant.molecularWeightKgKmole);
    cstar *= project.solid.cStarEfficiency;
    if (!positiveFinite(cstar))
        return fail(QStringLiteral("The propellant's c* is not a number above 0."));

    // Two pressures need a stable law: the limit sizes the throat, and 90% of it stands for most
    // of the burn and gives the first web. They may lie in different ranges. Both pointers refer
    // into the local propellant, which must therefore stay unchanged from here on.
    const BurnRateRange* atLimit = stableRangeHolding(propellant, pLimit);
    const BurnRateRange* mostOfBurn = stableRangeHolding(propellant, 0.9 * pLimit);
    if (!atLimit || !mostOfBurn) {
        QStringList parts;
        if (!atLimit)
            parts << QStringLiteral("%1 (the pressure limit)").arg(mpaText(pLimit));
        if (!mostOfBurn)
            parts << QStringLiteral("%1 (the pressure most of the burn runs at)").arg(mpaText(0.9 * pLimit));
        return fail(QStringLiteral("The propellant's burn-rate data does not cover %1. Choose a limit inside the data.")
                        .arg(parts.join(QStringLiteral(" or "))));
    }

    // First guess for the web: burn rate times burn time. At 8 mm/s for 5 s that is 40 mm; later
    // passes scale it by the solved burn time.
    double web = burnRateMS(*mostOfBurn, 0.9 * pLimit) * tBurn;
    double epsilon = project.solid.expansionRatio > 1.0 ? project.solid.expansionRatio : 6.0;
    double throatFactor = 1.0;
    const double gamma = propellant.gamma, rho = propellant.densityKgM3, etaN = project.solid.nozzleEfficiency;
    double rateUnit = 0.0, pressureUnit = 0.0;
    burnRateBasisUnits(atLimit->coefficientBasis, rateUnit, pressureUnit);
    const double a = atLimit->coefficient, n = atLimit->exponent;
    ProjectData work = project;
    work.engineType = EngineType::Solid;
    double mass = 0.0;
    EngineSolveResult last;
    for (int i = 0; i < 40; ++i) {
        // Keeps the core wider than a tenth of the diameter; for a 100 mm grain a 44 mm web leaves
        // a 12 mm core, while 46 mm is refused. Written as a negation so that a NaN web is refused
        // too.
        if (!(web > 0.0) || 2.0 * web >= 0.9 * D)
            return fail(QStringLiteral("A %1 s burn needs a web of %2 mm at this propellant's burn rate, but a %3 mm grain "
                                       "has only %4 mm of radius. Shorten the burn, lower the pressure limit (slower "
                                       "burning), or use a larger diameter.")
                            .arg(g6(tBurn), g6(web * 1000.0), g6(D * 1000.0), g6(D / 2.0 * 1000.0)));
        // The first mass is the impulse divided by the ideal vacuum exhaust velocity. Later passes
        // keep the mass corrected from the previous burn, so this must not run again.
        if (i == 0)
            mass = impulseTarget / (cstar * etaN * thrustCoefficientVac(epsilon, gamma));
        const double core = D - 2.0 * web;
        const double totalLength = mass / (rho * kPi / 4.0 * (D * D - core * core));
        // Aims at a segment length of (3D + core) / 2, where the burning area is the same at the
        // start and the end of the web. With D = 100 mm and a 40 mm core that is 170 mm, so 600 mm
        // of grain becomes 4 segments of 150 mm. The cap is applied before the conversion to int,
        // which would otherwise overflow for huge lengths.
        const int count = std::max(1, static_cast<int>(std::lround(std::min(totalLength / ((3.0 * D + core) / 2.0), 1e6))));
        const double length = totalLength / count;
        // Burning area of one segment after a web x has burned: the core wall widening and
        // shortening plus both end faces, with the outer surface not burning.
        auto area = [&](double x) {
            return kPi * core * length + kPi / 2.0 * (D * D - core * core) + 2.0 * kPi * (length - 2.0 * core) * x
                - 6.0 * kPi * x * x;
        };
        // The segment is used up when either its length or its radial web is gone. The area is a
        // downward parabola with its top at xStar, which counts only if it is reached before that.
        // For the 150 mm segment with a 40 mm core the top is at 70 / 6 = 11.7 mm of a 30 mm web.
        const double xEnd = std::min(length / 2.0, (D - core) / 2.0);
        const double xStar = (length - 2.0 * core) / 6.0;
        double peakArea = std::max(area(0.0), area(xEnd));
        if (xStar > 0.0 && xStar < xEnd)
            peakArea = std::max(peakArea, area(xStar));
        const double rateAtLimit = a * rateUnit * std::pow(pLimit / pressureUnit, n);
        // Throat area that passes the gas made by the peak burning area at the pressure limit,
        // from the mass balance. throatFactor carries the corrections learned from earlier solves,
        // because this estimate alone does not land on the limit exactly.
        const double throatArea = throatFactor * rho * rateAtLimit * count * peakArea * cstar / pLimit;
        const double throatDiameter = std::sqrt(4.0 * throatArea / kPi);

        SolidGrainSegment segment;
        segment.outerDiameterM = D;
        segment.coreDiameterM = core;
        segment.lengthM = length;
        segment.count = count;
        work.solid.propellant = propellant;
        work.solid.segments = {segment};
        work.solid.throatDiameterM = throatDiameter;
        work.solid.expansionRatio = epsilon;
        last = solveSolidMotor(work);
        ++result.burnSolves;
        const QString reason = last.summary.convergence.terminationReason;
        if (last.outOfMemory) {
            // A larger throat needs no less memory: a solve that ran out is not tried again, and it
            // says nothing of the targets.
            result.outOfMemory = true;
            return fail(QStringLiteral("The sizing could not be completed: the memory this process may use ran out."));
        }
        if (reason != QStringLiteral("quasi_steady_burn_complete")) {
            // A burn that ended early may complete at a lower Kn, so the throat is widened by 6%
            // with mass and web unchanged. Only the first 30 passes may do this, which leaves the
            // last ten for designs that solve. Input refusals fail at once, as no throat size
            // would change them.
            if (i <= 29 && reason != QStringLiteral("invalid_input") &&
                reason != QStringLiteral("unknown_propellant")) {
                throatFactor *= 1.06;
                continue;
            }
            return fail(QStringLiteral("No motor meeting these targets could be solved with this propellant: ")
                        + (last.summary.warnings.empty() ? reason : last.summary.warnings.back()));
        }
        const BurnHistory& burn = last.burn;
        // The impulse is judged at ambient pressure when the project has one, otherwise in vacuum.
        const double impulse = project.ambientPressurePa > 0.0 ? burn.totalImpulseAmbientNS : burn.totalImpulseVacNS;
        const double time = burn.burnTimeS, peak = burn.peakChamberPressurePa;
        // Impulse and time may miss by 0.5% either way, but the peak has to lie from 1% below the
        // limit up to the limit itself. With a 10 MPa limit, 9.95 MPa passes and 10.01 MPa does
        // not.
        const double peakOff = peak / pLimit - 1.0;
        if (std::fabs(impulse / impulseTarget - 1.0) <= 0.005 && std::fabs(time / tBurn - 1.0) <= 0.005
            && peakOff >= -0.01 && peakOff <= 0.0) {
            result.ok = true;
            result.inputs = work.solid;
            // The solve ran on the resolved library data; restoring the project's own entry keeps
            // its built-in reference in the proposal.
            result.inputs.propellant = project.solid.propellant;
            result.totalImpulseNs = impulse;
            result.burnTimeS = time;
            result.peakChamberPressurePa = peak;
            result.message = QStringLiteral("%1 BATES segment(s) of %2 × %3 mm with a %4 mm core, throat %5 mm, expansion "
                                            "ratio %6: total impulse %7 N·s, burn time %8 s, peak %9 (%10 burn solves).")
                                 .arg(QString::number(count), g6(D * 1000.0), g6(length * 1000.0), g6(core * 1000.0),
                                      g6(throatDiameter * 1000.0), g6(epsilon), g6(impulse), g6(time), mpaText(peak),
                                      QString::number(result.burnSolves));
            return result;
        }
        // Impulse scales with mass and burn time with web, so each is corrected by its ratio to
        // the target.
        mass *= impulseTarget / impulse;
        web *= tBurn / time;
        // For a rate exponent n, pressure varies as throat area to the power −1 / (1 − n), so a
        // full correction would use the power 1 − n; the factor 0.7 damps it. The aim is 99.5% of
        // the limit, the middle of the accepted band. With n = 0.3, a peak 2% above that aim
        // widens the throat by about 1%.
        throatFactor *= std::pow(peak / (0.995 * pLimit), 0.7 * (1.0 - n));
        if (project.ambientPressurePa > 0.0) {
            const double meanPressure = trapezoidMeanPressure(burn, time);
            const double ratio = meanPressure > 0.0 ? project.ambientPressurePa / meanPressure : 0.0;
            if (ratio > 0.0 && ratio < 0.5) {
                // Sets the expansion so that the exit pressure matches ambient at the burn's mean
                // pressure, using the isentropic Mach number for that ratio. With gamma 1.2 and a
                // ratio of 1/64, 64^(1/6) = 2 gives Mach √10, about 3.16. A ratio of 0.5 or more,
                // or no ambient pressure, leaves the expansion as it was.
                const double mach = std::sqrt(2.0 / (gamma - 1.0) * (std::pow(ratio, -(gamma - 1.0) / gamma) - 1.0));
                epsilon = std::clamp(isentropicAreaRatio(mach, gamma), 1.5, 40.0);
            }
        }
    }
    return fail(QStringLiteral("The sizing did not settle within 40 burn solves (last: impulse %1 N·s, burn time %2 s, "
                               "peak %3). Try a pressure limit further inside the propellant's burn-rate data.")
                    .arg(g6(last.burn.totalImpulseAmbientNS), g6(last.burn.burnTimeS), mpaText(last.burn.peakChamberPressurePa)));
}

SolidSizingResult sizeSolidMotor(const ProjectData& project)
{
    const double pLimit = project.solid.sizing.maxChamberPressurePa;
    SolidSizingResult first = sizeSolidMotorSearch(project);
    first.ceilingPressurePa = pLimit;
    if (first.ok) {
        first.designPressurePa = pLimit;
        return first;
    }
    if (first.outOfMemory)
        return first;
    // Input problems are recognized by the opening words of the messages from
    // sizeSolidMotorSearch, because a lower pressure cannot cure them. Rewording one of those
    // messages without changing this list would start the long search below the limit.
    for (const char* inputProblem : {"Enter a value", "The project's built-in", "The propellant entry", "The propellant's c*"})
        if (first.message.startsWith(QLatin1String(inputProblem)))
            return first;
    if (!positiveFinite(pLimit))
        return first;

    SolidPropellant propellant = project.solid.propellant;
    if (const SolidPropellant* found = findBuiltInSolidPropellant(propellant.builtInId))
        propellant = *found;
    const QList<BurnRateRange>& ranges = propellant.burnRateRanges;
    qint32 solves = first.burnSolves;
    int searches = 0;
    if (!ranges.isEmpty()) {
        double smallestMin = std::numeric_limits<double>::infinity(), largestMax = -smallestMin;
        for (const BurnRateRange& r : ranges) {
            smallestMin = std::min(smallestMin, r.minPressurePa);
            largestMax = std::max(largestMax, r.maxPressurePa);
        }
        // Stops at the lowest pressure the data covers, or at a thousandth of the highest if that
        // is larger, so data starting near zero does not stretch the search.
        const double floor = std::max(smallestMin, 0.001 * largestMax);
        std::vector<double> candidates;
        for (const BurnRateRange& r : ranges)
            candidates.push_back(r.maxPressurePa);
        double pc = std::min(largestMax, pLimit);
        // Adds a ladder in steps of 2.5% to the range maxima: from 10 MPa it runs 10, 9.75, 9.51
        // and so on. The entered limit itself is skipped later, since it has already been tried.
        for (int added = 0; std::isfinite(pc) && pc > floor && added < 160; ++added) {
            candidates.push_back(pc);
            pc *= 0.975;
        }
        // Sorted from the highest down, so the first design that works is the one closest to the
        // entered limit among those tried.
        std::sort(candidates.begin(), candidates.end(), std::greater<double>());
        double lastTried = std::numeric_limits<double>::infinity();
        for (double candidate : candidates) {
            if (searches >= 60)
                break;
            // Skips pressures that repeat the last one tried to within rounding, and those where
            // the search would refuse at once for lack of a stable law. Skipped candidates do not
            // count towards the 60 searches, each of which can cost up to 40 burn solves.
            if (!(candidate < pLimit) || !(candidate > floor) || !(candidate < 0.999999999 * lastTried)
                || !stableRangeHolding(propellant, candidate) || !stableRangeHolding(propellant, 0.9 * candidate))
                continue;
            ProjectData lower = project;
            lower.solid.sizing.maxChamberPressurePa = candidate;
            SolidSizingResult attempt = sizeSolidMotorSearch(lower);
            ++searches;
            solves += attempt.burnSolves;
            lastTried = candidate;
            if (attempt.outOfMemory) {
                // The attempt holds the lowered limit in its inputs, so the project's own are put
                // back before it is returned as a failure.
                attempt.inputs = project.solid;
                attempt.ceilingPressurePa = pLimit;
                attempt.burnSolves = solves;
                attempt.belowCeilingSearches = searches;
                return attempt;
            }
            if (attempt.ok) {
                // Restores the entered targets in the proposal; the lower pressure it was designed
                // for is reported only in designPressurePa and the message.
                attempt.inputs.sizing = project.solid.sizing;
                attempt.ceilingPressurePa = pLimit;
                attempt.designPressurePa = candidate;
                attempt.belowCeiling = true;
                attempt.belowCeilingSearches = searches;
                attempt.burnSolves = solves;
                attempt.message = QStringLiteral("Designed for a %1 peak, a supported operating point below the %2 limit "
                                                 "(inside the propellant's burn-rate data); the limit is kept as entered. %3")
                                      .arg(mpaText(candidate), mpaText(pLimit), attempt.message);
                return attempt;
            }
        }
    }
    // When nothing works, the reason found at the entered limit is kept, while the solve count
    // covers all searches.
    first.burnSolves = solves;
    first.belowCeilingSearches = searches;
    if (searches > 0)
        first.message += QStringLiteral(" The search below the %1 limit, inside the burn-rate data, found no design either.")
                             .arg(mpaText(pLimit));
    return first;
}

} // namespace thlm
