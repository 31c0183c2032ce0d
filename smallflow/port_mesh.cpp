/*
 * Describes a motor's port and nozzle as an engine contour and has the general axisymmetric mesher
 * fill it.
 */
#include "smallflow/port_flow.h"

#include "engine/engine_profile.h"

#include <cmath>

namespace thlm {

// Both half angles must be above zero, since their tangents divide below.
NozzleContourSpec portContour(const PortGeometry& g)
{
    const double toRad = M_PI / 180.0;
    NozzleContourSpec spec;
    spec.contourKind = 0;
    spec.nozzleHalfAngleDeg = g.divergingAngleDeg;
    spec.exitAngleDeg = 0.0;
    spec.chamberDiameterM = 2.0 * g.portRadius;
    // The chamber covers the grain and the converging cone: from a 0.06 m case to a 0.02 m throat
    // radius at 45 degrees the cone adds 0.04 m.
    spec.chamberLengthM = g.grainLength + (g.outerRadius - 0.5 * g.throatDiameter) / std::tan(g.convergingAngleDeg * toRad);
    spec.convergingAngleDeg = g.convergingAngleDeg;
    spec.throatDiameterM = g.throatDiameter;
    // The expansion ratio is one of areas, so a ratio of 9 triples the diameter.
    spec.exitDiameterM = g.throatDiameter * std::sqrt(g.expansionRatio);
    spec.expansionRatio = g.expansionRatio;
    spec.nozzleLengthM = 0.5 * (spec.exitDiameterM - spec.throatDiameterM) / std::tan(g.divergingAngleDeg * toRad);
    return spec;
}

FlowfieldMesh portMesh(const PortGeometry& geometry, int axialCells, int radialCells)
{
    const NozzleContourSpec spec = portContour(geometry);
    const EngineProfile profile = buildEngineProfile(spec);
    FlowfieldMeshSettings settings;
    settings.axialCells = axialCells;
    settings.radialCells = radialCells;
    settings.throatRefinement = 2.0;
    settings.wallRefinement = 1.0;
    return generateAxisymmetricMesh(spec, profile, settings);
}

} // namespace thlm
