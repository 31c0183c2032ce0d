#pragma once

// The body and meshes the 3-D benchmarks share: a tangent-ogive nose of 0.3 m on a cylinder of
// radius 0.04 m, 1.2 m in all, on the default mesh (854,400 cells with the wake core) or on the
// march's mesh of 96,000 cells (120 x 40 x 20 with a sting).

#include "aero3d/aero3d_mesh.h"
#include "smallflow/body_flow.h"

#include <algorithm>
#include <cmath>

namespace thlm::aero3d::bench {

inline BodyProfile ogiveCylinder()
{
    BodyProfile b;
    const double nose = 0.3;
    const double radius = 0.04;
    for (int k = 0; k <= 40; ++k) {
        const double x = nose * k / 40.0;
        const double t = x / nose;
        b.x.push_back(x);
        b.radius.push_back(radius * std::sqrt(std::max(0.0, 1.0 - (1.0 - t) * (1.0 - t))));
    }
    b.x.push_back(1.2);
    b.radius.push_back(radius);
    b.length = 1.2;
    b.referenceArea = 3.14159265358979323846 * radius * radius;
    b.joints = {nose};
    return b;
}

// The march's mesh; a first cell of 20 µm for the viscous models.
inline MeshSettings marchMeshSettings(bool viscous)
{
    MeshSettings s;
    s.bodyColumns = 80;
    s.aheadColumns = 15;
    s.wakeColumns = 25;
    s.radialCells = 40;
    s.azimuthalCells = 20;
    s.sting = true;
    s.firstCellM = viscous ? 2e-5 : 0.0;
    return s;
}

inline const Mesh& marchMesh(bool viscous)
{
    static const Mesh inviscid = buildMesh(ogiveCylinder(), {}, marchMeshSettings(false));
    static const Mesh wall = buildMesh(ogiveCylinder(), {}, marchMeshSettings(true));
    return viscous ? wall : inviscid;
}

}  // namespace thlm::aero3d::bench
