#pragma once

// The flowfield benchmarks' case: the default engine solved once, its nozzle meshed at 160 x 80
// cells with wall refinement 6, and its quasi-1D field as the start. One instance serves every
// benchmark of the program.

#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "project/project_data.h"

namespace thlm::bench {

struct ReferenceNozzleCase {
    ProjectData project;
    EngineSolveResult result;
    FlowfieldSolution reference;
    FlowfieldMesh mesh;
};

inline const ReferenceNozzleCase& referenceNozzleCase()
{
    static const ReferenceNozzleCase c = [] {
        ReferenceNozzleCase k;
        k.result = Solver().solve(k.project, nullptr);
        const NozzleContourSpec contour = nozzleContourSpec(k.project, k.result);
        const EngineProfile profile = buildEngineProfile(k.project, k.result);
        k.reference = generateQuasi1DFlowfield(k.project, k.result, profile, {});
        FlowfieldMeshSettings s;
        s.axialCells = 160;
        s.radialCells = 80;
        s.wallRefinement = 6.0;
        k.mesh = generateAxisymmetricMesh(contour, profile, s);
        return k;
    }();
    return c;
}

} // namespace thlm::bench
