/*
 * Turns one burn point of a solved solid motor into the input of a steady port-flow solve. The
 * checks go from the motor type over the burn phase, the curve columns and the gas to the grain's
 * shape, and the first that fails returns a refusal with its reason. After them the bore radius
 * comes from the core and the burnt web, the length from the whole grain, and the gas temperature
 * is lowered by the c* efficiency.
 */
#include "smallflow/port_flow.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <cmath>

namespace thlm {

namespace {

constexpr double kUniversalGasConstant = 8314.46261815324;  // J/(kmol·K)

PortFlowInstant refused(PortFlowInstant instant, const char* message)
{
    // Only ok and message change; the point already stored goes back with the refusal.
    instant.ok = false;
    instant.message = QString::fromUtf8(message);
    return instant;
}

bool positive(double v) { return std::isfinite(v) && v > 0.0; }

double at(const std::vector<double>& column, int i)
{
    return i >= 0 && size_t(i) < column.size() ? column[size_t(i)] : std::nan("");
}

} // namespace

PortFlowInstant portFlowInstant(const ProjectData& project, const EngineSolveResult& result, int point)
{
    PortFlowInstant instant;
    instant.point = point;
    const BurnCurve& curve = result.burn.curve;
    // The project and the solve must both be solid: the grain is read from the first and the burn
    // curve from the second.
    if (project.engineType != EngineType::Solid || result.summary.engineType != EngineType::Solid || !result.burn.valid ||
        curve.timeS.empty())
        return refused(instant, "Port flow is solved for a solid motor with a burn curve.");
    // Has to come before the size_t casts below, which would turn -1 into a huge index.
    if (point < 0)
        return refused(instant, "No gas flows at this point of the burn curve.");
    const std::vector<int>& phase = result.solid.grainBurn.curve.phase;
    // Phase 0 is the one that passes. A phase column that ends before the point does not refuse
    // it.
    if (size_t(point) < phase.size() && phase[size_t(point)] != 0)
        return refused(instant, "This point is in the ignition or tail-off, where the 0-D model has no steady port flow.");
    const std::vector<double>& webs = result.solid.grainBurn.curve.webM;
    // Both columns must reach the point, because they are indexed directly from here on.
    if (size_t(point) >= curve.chamberPressurePa.size() || size_t(point) >= webs.size() ||
        !positive(curve.chamberPressurePa[size_t(point)]))
        return refused(instant, "No gas flows at this point of the burn curve.");
    // The propellant stored with the solve comes first; the project's is used when the solve holds
    // none.
    const SolidPropellant propellant = result.solid.propellant.value_or(project.solid.propellant);
    if (!positive(propellant.flameTemperatureK) || !positive(propellant.molecularWeightKgKmole) ||
        !(std::isfinite(propellant.gamma) && propellant.gamma > 1.0))
        return refused(instant, "The propellant entry gives no flame temperature, molecular mass or ratio of specific heats.");
    const QList<SolidGrainSegment>& segments = project.solid.segments;
    if (segments.isEmpty())
        return refused(instant, "The motor has no grain.");
    const SolidGrainSegment& first = segments.first();
    for (const SolidGrainSegment& s : segments) {
        if (s.port != SolidPortKind::Circular)
            return refused(instant, "Port flow is axisymmetric and is solved for circular bores only; a star, finocyl or "
                                    "moon port is not.");
        if (s.coreDiameterM != first.coreDiameterM || s.outerDiameterM != first.outerDiameterM || !s.coreBurning)
            return refused(instant, "Port flow is solved for a grain whose segments share one bore and one outer "
                                    "diameter and burn on the bore.");
    }
    if (!positive(first.coreDiameterM))
        return refused(instant, "The grain has no port.");
    const double web = webs[size_t(point)];
    // A 50 mm bore with 5 mm of web burnt has a radius of 25 + 5 = 30 mm.
    const double portRadius = 0.5 * first.coreDiameterM + web;
    const double outerRadius = 0.5 * first.outerDiameterM;
    if (!(portRadius < outerRadius))
        return refused(instant, "The bore has burnt out to the case at this point.");
    if (!(portRadius > 0.5 * project.solid.throatDiameterM))
        return refused(instant, "The port is not wider than the throat at this point.");

    // The grain's full length: it is also the chamber length of the port's contour.
    double length = 0.0;
    // A segment of 0.12 m with a count of 3 adds 0.36 m; the burnt web takes nothing off.
    for (const SolidGrainSegment& s : segments)
        length += double(s.count) * s.lengthM;
    const double pc = curve.chamberPressurePa[size_t(point)];
    const double efficiency = project.solid.cStarEfficiency;
    instant.ok = true;
    instant.time = at(curve.timeS, point);
    instant.web = web;
    instant.chamberPressure = pc;
    instant.geometry.portRadius = portRadius;
    instant.geometry.grainLength = length;
    instant.geometry.outerRadius = outerRadius;
    instant.geometry.throatDiameter = project.solid.throatDiameterM;
    instant.geometry.expansionRatio = project.solid.expansionRatio;
    instant.geometry.convergingAngleDeg = project.solid.convergingAngleDeg;
    instant.geometry.divergingAngleDeg = project.solid.nozzleHalfAngleDeg;
    instant.settings.gamma = propellant.gamma;
    instant.settings.gasConstant = kUniversalGasConstant / propellant.molecularWeightKgKmole;
    // A mass flow column that is too short gives NaN here without a refusal; solvePortFlow tests
    // the value and turns it down.
    instant.settings.massFlow = at(curve.massFlowKgS, point);
    // c* goes with the square root of the temperature, so the efficiency enters squared: 0.95
    // turns 3000 K into 3000 * 0.9025 = 2707.5 K.
    instant.settings.temperature = propellant.flameTemperatureK * efficiency * efficiency;
    instant.settings.grainLength = length;
    instant.settings.pressure = pc;
    return instant;
}

} // namespace thlm
