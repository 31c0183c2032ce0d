/*
 * Builds a one-dimensional nozzle solution in passes over one vector of stations. Sampling the
 * contour gives each station its area and finds the throat, the area-Mach relation then gives
 * isentropic values, and a last pass multiplies these by correction factors so that the throat and
 * exit meet the solved states. The order matters, because the factors are ratios to the
 * uncorrected values and the correction is made in place. Inputs that fail the gate or give too
 * few points return an invalid solution with a message, while single stations that cannot be
 * solved carry NaN and only mark the result as degraded.
 */
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include "flowfield/mesh/area_mach.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Marks a value as unavailable. Every comparison with it is false, so tests here are written to
// make NaN fall on the refusing side.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes the solution by value and keeps whatever was already filled in, but replaces the warnings
// with the one message.
FlowfieldSolution refusedSolution(FlowfieldSolution solution, const QString& message)
{
    solution.valid = false;
    solution.message = message;
    solution.warnings = {message};
    return solution;
}

// The two branches meet at 144 / 6 = 24, so the count does not jump there. The default resolution
// 160 gives 26, and from 1200 upwards it stays at 200. Zero or negative input gives 24.
int contourSampleCount(int resolution)
{
    if (resolution < 144)
        return 24;
    return std::min(resolution / 6, 200);
}

// The solved over the isentropic value, or 1 when either is unusable.
double anchorFactor(double solved, double isentropic)
{
    // Multiplying the isentropic value by this factor lands on the solved one: 2.1 MPa over 2.0
    // MPa gives 1.05. The fallback 1 leaves the station uncorrected and avoids a division by zero
    // or NaN.
    return positiveFinite(solved) && positiveFinite(isentropic) ? solved / isentropic : 1.0;
}

// The slope is zero at both ends, so the corrections of the two intervals join at the throat
// without a kink. A quarter of the way along gives 0.0625 * 2.5, about 0.156.
double smoothStep(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Anchor factors and gas constants at one end of a blend interval.
struct AnchorEnd {
    double pressure = 1.0;
    double temperature = 1.0;
    double mach = 1.0;
    double gamma = 0.0;
    double gasConstant = 0.0;
};

// Without a passed state the end has factors of 1 and the chamber gas. With one, gamma and the gas
// constant are still taken over only when usable, each on its own.
AnchorEnd anchorEnd(bool statePassed, const EngineStationState& state, const FlowfieldStation& station,
                    double chamberGamma, double chamberR)
{
    AnchorEnd end;
    end.gamma = chamberGamma;
    end.gasConstant = chamberR;
    if (!statePassed)
        return end;
    end.pressure = anchorFactor(state.pressurePa, station.pressurePa);
    end.temperature = anchorFactor(state.temperatureK, station.temperatureK);
    end.mach = anchorFactor(state.mach, station.mach);
    if (state.gamma > 1.0)
        end.gamma = state.gamma;
    if (state.gasConstantJKgK > 0.0)
        end.gasConstant = state.gasConstantJKgK;
    return end;
}

double lerp(double a, double b, double s)
{
    return a + (b - a) * s;
}

// Density and velocity are not tested, since they are derived from these values and the gas
// constants.
bool stateFinite(const FlowfieldStation& station)
{
    return std::isfinite(station.mach) && std::isfinite(station.pressurePa) && std::isfinite(station.temperatureK);
}

}  // namespace

FlowfieldSolution generateQuasi1DFlowfield(const FlowSource& source, const EngineProfile& profile,
                                           const FlowfieldVisualizationSettings& settings)
{
    FlowfieldSolution solution;
    const FlowfieldInputCheck gate = validateFlowfieldInputs(source, profile);
    if (!gate.ok)
        return refusedSolution(solution, gate.message);

    const double p0 = source.chamber.pressurePa;
    const double t0 = source.chamber.temperatureK;
    const double gamma = source.chamber.gamma;
    const double gasConstant = source.chamber.gasConstantJKgK;
    // Copied before sampling, so that a refusal for too few points still reports the chamber
    // reference.
    solution.chamberPressurePa = p0;
    solution.chamberTemperatureK = t0;
    solution.gamma = gamma;
    solution.gasConstantJKgK = gasConstant;
    solution.throatAreaM2 = source.throatAreaM2;
    solution.massFlowKgS = source.massFlowKgS > 0.0 ? source.massFlowKgS : 0.0;
    solution.thermochemistrySource = source.thermoBackend;
    solution.sourceConverged = source.converged;

    const std::vector<ContourPoint> points = sampleUpperContour(source.contour, contourSampleCount(settings.resolution));
    // With fewer than three points there cannot be a chamber end, a throat and an exit end apart
    // from each other. The check also guarantees that the first and last station exist below.
    if (points.size() < 3)
        return refusedSolution(solution, QStringLiteral("Nozzle contour produced too few points to build a flowfield."));

    std::vector<FlowfieldStation>& stations = solution.stations;
    stations.reserve(points.size());
    int throatIndex = 0;
    for (const ContourPoint& point : points) {
        FlowfieldStation station;
        station.xM = point.first;
        station.wallRadiusM = point.second;
        station.areaM2 = M_PI * point.second * point.second;
        // The ratio is to the solved throat area, not to the smallest sampled one, so it can fall
        // slightly below 1 at the throat. A ratio of 0 ends as an unsolved station.
        station.areaRatio = source.throatAreaM2 > 0.0 ? station.areaM2 / source.throatAreaM2 : 0.0;
        // The strict comparison keeps the first of several equal minima, as on a cylindrical
        // throat. The size before the push is the index this station is about to get.
        if (!stations.empty() && station.areaM2 < stations[static_cast<size_t>(throatIndex)].areaM2)
            throatIndex = static_cast<int>(stations.size());
        stations.push_back(station);
    }
    solution.throatIndex = throatIndex;

    // The branch point: the profile's throat when the sampled contour agrees with it.
    const double length = std::max({profile.exitXM, profile.nozzleLengthM, 1e-6});
    // Two percent of the nozzle length: 6 mm for a 0.3 m nozzle.
    const double tolerance = std::max(0.02 * length, 1e-6);
    double throatX = stations[throatIndex].xM;
    if (std::isfinite(profile.throatXM) && std::fabs(profile.throatXM - throatX) <= tolerance) {
        // This moves only the point where the Mach branch changes; throatIndex stays on the
        // sampled minimum.
        throatX = profile.throatXM;
    } else {
        solution.warnings.push_back(QStringLiteral("Profile throat position disagreed with the sampled contour; using "
                                                   "the contour minimum-area station as the throat."));
    }

    int unsolved = 0;
    for (size_t i = 0; i < stations.size(); ++i) {
        FlowfieldStation& station = stations[i];
        double mach = kNaN;
        // Sampling can undercut the solved throat area a little, so 0.98 to 1 counts as sonic:
        // 0.99 gives Mach 1, while 0.97 stays unsolved. A NaN ratio fails the test too.
        if (station.areaRatio >= 0.98) {
            // The throat station is sonic by its index even if its ratio is, say, 1.01. For the
            // others, the side of throatX on which they lie selects which of the relation's two
            // Mach solutions is asked for.
            if (station.areaRatio <= 1.0 || static_cast<int>(i) == throatIndex)
                mach = 1.0;
            else
                mach = machOnAreaRatioBranch(station.areaRatio, gamma, station.xM > throatX);
        }
        if (!positiveFinite(mach)) {
            station.mach = station.pressurePa = station.temperatureK = station.densityKgM3 = station.velocityMS = kNaN;
            ++unsolved;
            continue;
        }
        // This is T0 / T. For gamma 1.2 at Mach 2 it is 1.4, so the temperature is T0 / 1.4 and
        // the pressure P0 * 1.4^-6, about 0.133 P0.
        const double m = 1.0 + 0.5 * (gamma - 1.0) * mach * mach;
        station.mach = mach;
        station.temperatureK = t0 / m;
        station.pressurePa = p0 * std::pow(m, -gamma / (gamma - 1.0));
        station.densityKgM3 = gasConstant > 0.0 && station.temperatureK > 0.0
                                  ? station.pressurePa / (gasConstant * station.temperatureK)
                                  : kNaN;
        station.velocityMS = mach * std::sqrt(gamma * gasConstant * station.temperatureK);
    }

    // A chamber state that fails here still supplied P0, T0 and the gas above; it only loses its
    // anchored flag. The throat and exit results decide whether those states are used at all.
    const bool chamberPassed = validateStationState(source.chamber, false).ok;
    const bool throatPassed = validateStationState(source.throat, true).ok;
    const bool exitPassed = validateStationState(source.exit, false).ok;
    solution.chamberAnchored = chamberPassed;
    solution.transportAvailable = (chamberPassed && source.chamber.hasTransportProperties)
                                  || (throatPassed && source.throat.hasTransportProperties)
                                  || (exitPassed && source.exit.hasTransportProperties);

    const size_t n = static_cast<size_t>(std::max(throatIndex, 0));
    const size_t last = stations.size() - 1;
    // Passing false leaves the factors at 1, so the correction grows from nothing at the first
    // station towards the throat.
    const AnchorEnd start = anchorEnd(false, source.chamber, stations[0], gamma, gasConstant);
    // The ends must be taken before the loop below, which overwrites the isentropic values they
    // are compared with.
    const AnchorEnd throatEnd = anchorEnd(throatPassed, source.throat, stations[n], gamma, gasConstant);
    const AnchorEnd exitEnd = anchorEnd(exitPassed, source.exit, stations[last], gamma, gasConstant);

    double maxPressureCorrection = 0.0;
    double maxTemperatureCorrection = 0.0;
    double maxMachCorrection = 0.0;
    for (size_t i = 0; i < stations.size(); ++i) {
        FlowfieldStation& station = stations[i];
        if (!std::isfinite(station.mach))
            continue;
        // The throat station belongs to the upstream interval with s = 1 and so takes the full
        // throat factors. The downstream interval starts from the same end, which makes the
        // correction continuous there.
        const bool upstream = i <= n;
        const AnchorEnd& from = upstream ? start : throatEnd;
        const AnchorEnd& to = upstream ? throatEnd : exitEnd;
        const double x0 = upstream ? stations[0].xM : stations[n].xM;
        const double x1 = upstream ? stations[n].xM : stations[last].xM;
        const double span = x1 - x0;
        // The span is zero when the throat is the first station; s = 1 then gives it the throat
        // factors instead of dividing by zero.
        const double s = span != 0.0 ? smoothStep((station.xM - x0) / span) : 1.0;
        // With a throat factor of 1.05, a station a quarter of the way there has s = 0.156 and is
        // multiplied by about 1.008.
        const double pressureFactor = lerp(from.pressure, to.pressure, s);
        const double temperatureFactor = lerp(from.temperature, to.temperature, s);
        const double machFactor = lerp(from.mach, to.mach, s);
        const double blendedR = lerp(from.gasConstant, to.gasConstant, s);
        const double blendedGamma = lerp(from.gamma, to.gamma, s);
        station.pressurePa *= pressureFactor;
        station.temperatureK *= temperatureFactor;
        station.mach *= machFactor;
        const bool gasUsable = blendedR > 0.0 && station.temperatureK > 0.0;
        // Density and velocity are recomputed, not scaled, so that they agree with the corrected
        // pressure, temperature and Mach number.
        station.densityKgM3 = gasUsable ? station.pressurePa / (blendedR * station.temperatureK) : kNaN;
        station.velocityMS = gasUsable && blendedGamma > 0.0
                                 ? station.mach * std::sqrt(blendedGamma * blendedR * station.temperatureK)
                                 : kNaN;
        maxPressureCorrection = std::max(maxPressureCorrection, std::fabs(pressureFactor - 1.0) * 100.0);
        maxTemperatureCorrection = std::max(maxTemperatureCorrection, std::fabs(temperatureFactor - 1.0) * 100.0);
        maxMachCorrection = std::max(maxMachCorrection, std::fabs(machFactor - 1.0) * 100.0);
    }

    // A passed state is not enough: an unsolved station was skipped above and holds NaN, so it
    // cannot count as anchored.
    solution.throatAnchored = throatPassed && throatIndex >= 0 && stateFinite(stations[n]);
    solution.exitAnchored = exitPassed && stateFinite(stations[last]);
    if (solution.throatAnchored)
        stations[n].solverAnchored = true;
    if (solution.exitAnchored)
        stations[last].solverAnchored = true;

    QStringList anchored;
    QStringList reconstructed;
    (solution.throatAnchored ? anchored : reconstructed) << QStringLiteral("throat");
    (solution.exitAnchored ? anchored : reconstructed) << QStringLiteral("exit");
    // A passed chamber alone is enough for the anchored wording, even if throat and exit are both
    // listed as reconstructed. Otherwise sourceModel keeps its default.
    if (solution.chamberAnchored || !anchored.isEmpty()) {
        solution.sourceModel = QStringLiteral("Quasi-1D mapped flowfield, anchored to solved station states");
        QString note;
        if (solution.chamberAnchored)
            note += QStringLiteral("Chamber stagnation reference (P0/T0/gamma/R) is authoritative. ");
        if (!anchored.isEmpty()) {
            note += QStringLiteral("Stations anchored to the solved state: ") + anchored.join(QStringLiteral(", "))
                    + QStringLiteral(".");
            // The maxima are absolute deviations from factor 1 over the solved stations, so a
            // factor of 0.95 also reports 5%.
            note += QStringLiteral(" Anchor corrections up to %1% (pressure), %2% (temperature), %3% (Mach).")
                        .arg(QString::number(maxPressureCorrection, 'f', 1),
                             QString::number(maxTemperatureCorrection, 'f', 1),
                             QString::number(maxMachCorrection, 'f', 1));
        }
        if (!reconstructed.isEmpty())
            note += QStringLiteral(" Reconstructed (quasi-1D fallback, authoritative state unavailable): ")
                    + reconstructed.join(QStringLiteral(", ")) + QStringLiteral(".");
        solution.warnings.push_back(note.trimmed());
    } else {
        solution.warnings.push_back(QStringLiteral("No authoritative solved station states were available; the "
                                                   "flowfield is a pure quasi-1D isentropic reconstruction."));
    }
    solution.warnings.push_back(QStringLiteral("Quasi-1D isentropic nozzle solution mapped onto the contour."));
    solution.warnings.push_back(QStringLiteral("Not multidimensional CFD."));
    solution.warnings.push_back(
        QStringLiteral("Wall, viscous, turbulence, and reacting-flow effects are not solved in this mode."));
    // Unsolved stations degrade the solution but leave it valid, so readers of the stations must
    // expect NaN.
    if (unsolved > 0) {
        solution.degradedStations = true;
        solution.warnings.push_back(QStringLiteral("%1 of %2 station(s) could not be solved from the area-Mach relation "
                                                   "and are marked unavailable (not interpolated or guessed).")
                                        .arg(unsolved)
                                        .arg(stations.size()));
    }
    solution.valid = !stations.empty();
    solution.message = solution.degradedStations
                           ? QStringLiteral("Quasi-1D mapped flowfield generated with degraded stations (see warnings).")
                           : QStringLiteral("Quasi-1D mapped flowfield generated.");
    return solution;
}

// Converts the solve into a flow source first, so both overloads pass the same input gate.
FlowfieldSolution generateQuasi1DFlowfield(const ProjectData& project, const EngineSolveResult& result,
                                           const EngineProfile& profile,
                                           const FlowfieldVisualizationSettings& settings)
{
    return generateQuasi1DFlowfield(flowSourceFromSolve(project, result), profile, settings);
}

double flowfieldStationValue(const FlowfieldStation& station, FlowfieldField field)
{
    switch (field) {
    case FlowfieldField::Mach:
        return station.mach;
    case FlowfieldField::StaticPressure:
        return station.pressurePa;
    case FlowfieldField::StaticTemperature:
        return station.temperatureK;
    case FlowfieldField::Density:
        return station.densityKgM3;
    case FlowfieldField::Velocity:
        return station.velocityMS;
    case FlowfieldField::AreaRatio:
        return station.areaRatio;
    default:
        break;
    }
    // Reached only by fields without a case above. A new field with value 6 or more that a station
    // can supply needs its own case, or it reads as NaN.
    const int value = static_cast<int>(field);
    return value >= 6 && value < kFlowfieldFieldCount ? kNaN : station.mach;
}

}  // namespace thlm
