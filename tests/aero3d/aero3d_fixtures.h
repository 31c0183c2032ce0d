#pragma once

// Small bodies and meshes for the 3-D solver's tests.

#include "aero3d/aero3d_mesh.h"
#include "smallflow/body_flow.h"
#include "vehicle/vehicle_geometry.h"

#include <cmath>
#include <vector>

namespace thlm::aero3d::testing {

// A cone of half-angle theta and length coneLength on a cylinder of radius coneLength·tan(theta).
inline BodyProfile coneCylinder(double thetaRad, double coneLength, double cylinderLength)
{
    BodyProfile b;
    const double rb = coneLength * std::tan(thetaRad);
    b.x = {0.0, coneLength, coneLength + cylinderLength};
    b.radius = {0.0, rb, rb};
    b.length = coneLength + cylinderLength;
    b.referenceArea = 3.14159265358979323846 * rb * rb;
    b.joints = {coneLength};
    return b;
}

// The least mesh the settings admit: 16/4/4 columns, 12 rows, 4 core rows, 8 slices.
inline MeshSettings leastSettings()
{
    MeshSettings s;
    s.bodyColumns = 16;
    s.aheadColumns = 4;
    s.wakeColumns = 4;
    s.radialCells = 12;
    s.finSpanCells = 6;
    s.wakeRadialCells = 4;
    s.azimuthalCells = 8;
    return s;
}

inline VehicleFinPlaced trapezoidFins(int count, double rootLeadingEdge, double root, double tip, double span,
                                      double sweep, double bodyRadius)
{
    VehicleFinPlaced f;
    f.count = count;
    f.rootChordM = root;
    f.tipChordM = tip;
    f.spanM = span;
    f.sweepM = sweep;
    f.rootLeadingEdgeM = rootLeadingEdge;
    f.bodyRadiusM = bodyRadius;
    return f;
}

}  // namespace thlm::aero3d::testing
