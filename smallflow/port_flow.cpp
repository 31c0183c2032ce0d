/*
 * Reduces a solved solid motor to the geometry and gas of its port at one burn point.
 * portFlowInstant runs a chain of checks, and the first that fails returns the instant with ok
 * false and a message; the geometry and settings are filled in only after the last check. The bore
 * widens by the burnt web and the grain shortens at its burning ends. portMesh and solvePortFlow
 * compute nothing here and answer with a text.
 */
#include "smallflow/port_flow.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

constexpr double kUniversalGasConstant = 8314.46261815324;  // J/(kmol·K)

// Takes the instant by value, so what was set before the refusal, such as the point, is kept.
PortFlowInstant refused(PortFlowInstant instant, const char* message)
{
    instant.ok = false;
    instant.message = QString::fromUtf8(message);
    return instant;
}

bool positive(double v) { return std::isfinite(v) && v > 0.0; }

double at(const std::vector<double>& column, int i)
{
    // A point outside the column gives NaN. For pressure and mass flow that fails positive() and
    // ends in a refusal, not in a read out of bounds.
    return i >= 0 && size_t(i) < column.size() ? column[size_t(i)] : std::nan("");
}

} // namespace

PortFlowInstant portFlowInstant(const ProjectData& project, const EngineSolveResult& result, int point)
{
    PortFlowInstant instant;
    instant.point = point;
    const BurnCurve& curve = result.burn.curve;
    if (result.summary.engineType != EngineType::Solid || !result.burn.valid || curve.timeS.empty())
        return refused(instant, "Port flow is solved for a solid motor with a burn curve.");
    const QList<SolidGrainSegment>& segments = project.solid.segments;
    if (segments.isEmpty())
        return refused(instant, "The motor has no grain.");
    const double pc = at(curve.chamberPressurePa, point);
    const double mdot = at(curve.massFlowKgS, point);
    // Past this test the point is known to be non-negative and inside both columns, so the size_t
    // casts below are sound.
    if (!positive(pc) || !positive(mdot))
        return refused(instant, "No gas flows at this point of the burn curve.");
    const std::vector<int>& phase = result.solid.grainBurn.curve.phase;
    if (size_t(point) < phase.size() && phase[size_t(point)] != 0)
        return refused(instant, "This point is in the ignition or tail-off, where the 0-D model has no steady port flow.");
    const SolidPropellant propellant = result.solid.propellant.value_or(project.solid.propellant);
    if (!positive(propellant.flameTemperatureK) || !positive(propellant.molecularWeightKgKmole) ||
        !(std::isfinite(propellant.gamma) && propellant.gamma > 1.0))
        return refused(instant, "The propellant entry gives no flame temperature, molecular mass or ratio of specific heats.");
    for (const SolidGrainSegment& s : segments)
        if (s.port != SolidPortKind::Circular)
            return refused(instant, "Port flow is axisymmetric and is solved for circular bores only; a star, finocyl or "
                                    "moon port is not.");
    const SolidGrainSegment& first = segments.first();
    // The diameters are compared exactly, because one bore radius and one case radius stand for
    // the whole grain.
    for (const SolidGrainSegment& s : segments)
        if (s.coreDiameterM != first.coreDiameterM || s.outerDiameterM != first.outerDiameterM || !s.coreBurning)
            return refused(instant, "Port flow is solved for a grain whose segments share one bore and one outer "
                                    "diameter and burn on the bore.");
    if (!positive(first.coreDiameterM))
        return refused(instant, "The grain has no port.");
    // std::max returns its first argument when the second is NaN, so a missing web counts as 0, as
    // does a negative one.
    const double web = std::max(0.0, at(result.solid.grainBurn.curve.webM, point));
    const double portRadius = 0.5 * first.coreDiameterM + (std::isfinite(web) ? web : 0.0);
    const double caseRadius = 0.5 * first.outerDiameterM;
    // Written as a negation so that a NaN radius is refused as well.
    if (!(portRadius < caseRadius))
        return refused(instant, "The bore has burnt out to the case at this point.");
    const double throatRadius = 0.5 * project.solid.throatDiameterM;
    if (!(portRadius > throatRadius))
        return refused(instant, "The port is not wider than the throat at this point.");

    // Each burning end face takes the web off the segment's length.
    double length = 0.0;
    for (const SolidGrainSegment& s : segments) {
        const int faces = (s.forwardEndBurning ? 1 : 0) + (s.aftEndBurning ? 1 : 0);
        // Two segments of 0.1 m with both ends burning and a web of 0.01 m leave 2 * (0.1 - 0.02)
        // = 0.16 m. A segment burnt through adds 0, and a count below 1 is taken as 1.
        length += std::max(1, int(s.count)) * std::max(0.0, s.lengthM - faces * web);
    }
    instant.ok = true;
    instant.timeS = at(curve.timeS, point);
    instant.webM = web;
    instant.chamberPressurePa = pc;
    instant.geometry.portRadiusM = portRadius;
    instant.geometry.grainLengthM = length;
    instant.geometry.caseRadiusM = caseRadius;
    instant.geometry.throatRadiusM = throatRadius;
    instant.geometry.expansionRatio = project.solid.expansionRatio;
    instant.geometry.convergingHalfAngleDeg = project.solid.convergingAngleDeg;
    instant.geometry.divergingHalfAngleDeg = project.solid.nozzleHalfAngleDeg;
    instant.settings.gamma = propellant.gamma;
    // A molecular mass of 25 kg/kmol gives 8314.46 / 25 = 332.6 J/(kg·K).
    instant.settings.gasConstantJKgK = kUniversalGasConstant / propellant.molecularWeightKgKmole;
    instant.settings.injectedMassFlowKgS = mdot;
    instant.settings.gasTemperatureK = propellant.flameTemperatureK;
    instant.settings.portLengthM = length;
    instant.settings.chamberPressurePa = pc;
    return instant;
}

FlowfieldMesh portMesh(const PortGeometry&, int, int)
{
    FlowfieldMesh mesh;
    mesh.statusText = QStringLiteral("The port mesher is not part of this build yet.");
    return mesh;
}

PortFlowResult solvePortFlow(const FlowfieldMesh&, const PortFlowSettings& settings)
{
    // ok and converged keep their default false, so a caller that tests them takes no flow field
    // from this result.
    PortFlowResult result;
    result.injectedMassFlowKgS = settings.injectedMassFlowKgS;
    result.message = QStringLiteral("The port-flow solver is not part of this build yet.");
    return result;
}

} // namespace thlm
