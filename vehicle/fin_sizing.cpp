/*
 * Finds how much one trapezoidal fin set must grow or shrink to give a wanted margin at lift-off.
 * Sizing checks its input, searches for the smallest reaching scale, rounds the lengths up and
 * tests the rounded vehicle again, enlarging slightly if needed. A candidate's margin comes from a
 * complete rebuild of the vehicle, so changes in mass, centre of gravity and lift count together.
 * The project is never altered: candidates are copies, and the chosen one is returned for the
 * caller to apply.
 */
#include "vehicle/fin_sizing.h"

#include "vehicle/vehicle_analysis.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_mass_state.h"
#include "vehicle/vehicle_stability.h"

#include <cmath>

namespace thlm {

namespace {

// The search covers fins from a twentieth to twenty times their entered size.
constexpr double kSmallestScale = 0.05;
constexpr double kLargestScale = 20.0;

QString g6(double value) { return QString::number(value, 'g', 6); }
QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// The small subtraction keeps a length already on a 0.1 mm step from going up a step through
// floating-point error. 0.0123 m stays 12.3 mm, while 0.01234 m gives 123.4 and becomes 12.4 mm.
double roundUpToTenthMillimetre(double lengthM) { return std::ceil(10000.0 * lengthM - 0.000001) / 10000.0; }

double trapezoidArea(const VehicleFinSet& f) { return (f.rootChordM + f.tipChordM) / 2.0 * f.spanM; }

}  // namespace

bool marginAtLiftOff(const ProjectData& project, const EngineSolveResult& motor, const VehicleInputs& candidate,
                     double& marginCal)
{
    // The candidate goes into a copy of the project, so the build sees it with all other settings
    // unchanged.
    ProjectData trial = project;
    trial.flight.vehicle = candidate;
    const VehicleBuild build = buildVehicle(trial);
    if (!build.ok)
        return false;
    const VehicleMassState mass = vehicleMassAt(build, motor, 0.0);
    const VehicleStability stability = vehicleStability(build.geometry, 0.0, 0.0);
    // Positive when the centre of pressure lies aft of the centre of gravity: 1.50 m against 1.30
    // m on a 0.1 m reference diameter is 2 calibres.
    marginCal = (stability.cpM - mass.cgM) / build.geometry.referenceDiameterM;
    return true;
}

VehicleInputs scaleFinSet(const VehicleInputs& vehicle, int finSet, double factor)
{
    VehicleInputs scaled = vehicle;
    // finSet must be a valid index. It is not checked here, and sizeFinsForMargin tests it before
    // the search.
    VehicleFinSet& f = scaled.fins[finSet];
    f.rootChordM *= factor;
    f.tipChordM *= factor;
    f.spanM *= factor;
    f.sweepM *= factor;
    // Thickness is left as it was, so mass follows area alone: doubling the lengths makes the set
    // four times as heavy.
    f.massKg *= factor * factor;
    return scaled;
}

VehicleInputs roundFinSetUp(const VehicleInputs& vehicle, int finSet)
{
    VehicleInputs rounded = vehicle;
    VehicleFinSet& f = rounded.fins[finSet];
    // Taken before the lengths change, because the mass is scaled by the ratio of new to old area.
    const double before = trapezoidArea(f);
    f.rootChordM = roundUpToTenthMillimetre(f.rootChordM);
    f.tipChordM = roundUpToTenthMillimetre(f.tipChordM);
    f.spanM = roundUpToTenthMillimetre(f.spanM);
    f.sweepM = roundUpToTenthMillimetre(f.sweepM);
    // A set without area has no ratio to scale by and keeps its mass.
    if (before > 0.0)
        f.massKg = std::round(trapezoidArea(f) / before * f.massKg * 10000.0) / 10000.0;
    return rounded;
}

FinScaleSearch searchFinScale(const ProjectData& project, const EngineSolveResult& motor, const VehicleInputs& vehicle,
                              int finSet, double marginWantedCal, double startScale, double largestScale)
{
    FinScaleSearch search;
    // A hair of slack, so that rounding in the repeated products does not shut out a step landing
    // on the largest scale.
    const double limit = largestScale * 1.000000000001;
    if (startScale > limit)
        return search;
    const auto marginAt = [&](double scale, double& margin) {
        return marginAtLiftOff(project, motor, scaleFinSet(vehicle, finSet, scale), margin);
    };
    double scale = startScale;
    double margin = 0.0;
    if (!marginAt(scale, margin))
        return search;
    // Remembers the best margin seen even when the wanted one is never reached, for the refusal's
    // message.
    if (margin > search.bestMarginCal) {
        search.bestMarginCal = margin;
        search.bestScale = scale;
    }
    // If the starting scale already reaches the margin it is returned as it is. No smaller scale
    // is tried, and the caller takes a result at the lower limit as a sign that the set may not be
    // needed.
    if (margin >= marginWantedCal) {
        search.found = true;
        search.scale = scale;
        return search;
    }
    double lower = 0.0;
    double upper = 0.0;
    for (;;) {
        const double next = scale * 1.05;
        if (next > limit)
            return search;
        // Growth ends at the first size that does not build, with the best margin up to there kept
        // in the result.
        if (!marginAt(next, margin))
            return search;
        if (margin > search.bestMarginCal) {
            search.bestMarginCal = margin;
            search.bestScale = next;
        }
        if (margin >= marginWantedCal) {
            // The wanted margin lies between the last scale that fell short and the first that
            // reached it, say 1.00 and 1.05. Climbing in small steps finds the first such
            // crossing, which matters because margin need not keep rising with fin size.
            lower = scale;
            upper = next;
            break;
        }
        scale = next;
    }
    // Throughout, lower falls short of the margin, while upper reaches it or does not build. Fifty
    // halvings shrink the 5 % bracket to about the precision of a double.
    for (int i = 0; i < 50; ++i) {
        const double mid = (lower + upper) / 2.0;
        // A scale that does not build counts as reaching, so the search keeps to buildable sizes.
        if (marginAt(mid, margin) && margin < marginWantedCal)
            lower = mid;
        else
            upper = mid;
    }
    search.found = true;
    // The upper end is returned because lower is known to fall short.
    search.scale = upper;
    return search;
}

FinSizingResult sizeFinsForMargin(const ProjectData& project, const EngineSolveResult& motor, double marginWantedCal,
                                  int finSet)
{
    FinSizingResult result;
    const VehicleInputs& entered = project.flight.vehicle;
    const qsizetype sets = entered.fins.size();
    if (sets == 0) {
        result.summary = QStringLiteral("No fins to size. Add a fin set first.");
        return result;
    }
    if (finSet < 0 || finSet >= sets) {
        // Widened before adding one, so the largest int does not overflow in the message.
        result.summary = QStringLiteral("There is no fin set %1 to size.").arg(qint64(finSet) + 1);
        return result;
    }
    const QString name = sets == 1 ? QStringLiteral("Fins") : QStringLiteral("Fin set %1").arg(finSet + 1);
    if (!entered.fins[finSet].outline.isEmpty()) {
        result.summary = QStringLiteral("%1 has an outline: the sizing scales a trapezoid's root, tip, span and sweep. "
                                        "Edit the outline's points in Vehicle Studio, or reset it to a trapezoid to "
                                        "size it.")
                             .arg(name);
        return result;
    }
    const double wanted = marginWantedCal;
    // Written as a negation so that NaN is refused too.
    if (!(wanted >= 0.0 && wanted <= 10.0)) {
        result.summary = QStringLiteral("The margin wanted must be from 0 to 10 calibres.");
        return result;
    }
    if (!motor.burn.valid) {
        result.summary = QStringLiteral("Solve the motor first.");
        return result;
    }
    double enteredMargin = 0.0;
    // Building the entered vehicle first separates its own errors from a failed search, and gives
    // the old margin quoted in the summary.
    if (!marginAtLiftOff(project, motor, entered, enteredMargin)) {
        result.summary = QStringLiteral("The vehicle as entered has errors. Correct them first.");
        return result;
    }
    const FinScaleSearch search =
        searchFinScale(project, motor, entered, finSet, wanted, kSmallestScale, kLargestScale);
    // Reaching the margin at the smallest scale suggests the set is unnecessary, so the vehicle is
    // tried without it. If that falls short or does not build, sizing goes on with the small fins.
    if (search.found && search.scale <= kSmallestScale * (1.0 + 1e-9)) {
        VehicleInputs without = entered;
        without.fins.removeAt(finSet);
        double marginWithout = 0.0;
        if (marginAtLiftOff(project, motor, without, marginWithout) && marginWithout >= wanted) {
            result.summary =
                sets == 1 ? QStringLiteral("The fins are not needed for %2 cal: without them the margin at lift-off "
                                           "is %3 cal. Ask for a larger margin.")
                                .arg(g6(wanted), fixed(marginWithout, 2))
                          : QStringLiteral("%1 is not needed for %2 cal: without it the margin at lift-off is %3 cal. "
                                           "Ask for a larger margin, or remove the set.")
                                .arg(name, g6(wanted), fixed(marginWithout, 2));
            return result;
        }
    }
    if (!search.found) {
        result.summary = QStringLiteral("%4 of these proportions cannot give %1 cal. The most is %2 cal, at %3 × their "
                                        "present size; larger fins add more mass aft than lift. Lengthen the body, "
                                        "move mass forward, or give the fins more span for their chord.")
                             .arg(g6(wanted), fixed(search.bestMarginCal, 2), fixed(search.bestScale, 2), name);
        return result;
    }
    double scale = search.scale;
    const QString noFit = QStringLiteral("The sized fins do not fit on the body.");
    // Rounding changes both mass and lift, so the rounded vehicle's margin is computed afresh
    // instead of taken from the search.
    result.vehicle = roundFinSetUp(scaleFinSet(entered, finSet, scale), finSet);
    if (!marginAtLiftOff(project, motor, result.vehicle, result.marginCal)) {
        result.summary = noFit;
        return result;
    }
    // Rounding up can leave the margin just short; enlarge a little, always from the set as entered.
    for (int step = 0; result.marginCal < wanted && step < 200; ++step) {
        // Steps of 0.01 %, at most 200 of them, enlarge the set by about 2 % in all. The unrounded
        // scale is what grows, so rounding does not build up from step to step.
        scale *= 1.0001;
        result.vehicle = roundFinSetUp(scaleFinSet(entered, finSet, scale), finSet);
        if (!marginAtLiftOff(project, motor, result.vehicle, result.marginCal)) {
            result.summary = noFit;
            return result;
        }
    }
    if (result.marginCal < wanted) {
        result.summary = QStringLiteral("%1 rounded to 0.1 mm cannot give %2 cal; the nearest is %3 cal.")
                             .arg(name, g6(wanted), fixed(result.marginCal, 3));
        return result;
    }
    const VehicleFinSet& sized = result.vehicle.fins[finSet];
    // Set only after the rounded vehicle has met the margin. Some refusals leave a trial vehicle
    // in the result, so callers must test ok before using it.
    result.ok = true;
    result.summary = QStringLiteral("%8 × %1: root %2, tip %3, span %4, sweep %5 mm. Margin at lift-off %6 cal (was %7). "
                                    "Fin mass scaled with area.")
                         .arg(fixed(scale, 3), g6(sized.rootChordM * 1000.0), g6(sized.tipChordM * 1000.0),
                              g6(sized.spanM * 1000.0), g6(sized.sweepM * 1000.0), fixed(result.marginCal, 2),
                              fixed(enteredMargin, 2), name);
    if (sets >= 2)
        result.summary += QLatin1Char(' ') + severalFinSetsCaveat();
    return result;
}

}  // namespace thlm
