#pragma once

// The pitch plane of a 3-D solution as a 2-D field in (x, r): the cells next to φ = 0 give the top
// side (+y), those next to φ = π the bottom side, so the 2-D flow views can show a 3-D solution.

#include "aero3d/flow_result.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <vector>

namespace thlm::aero3d {

struct PitchPlaneSlice {
    bool ok = false;
    FlowfieldMesh mesh;
    std::vector<EulerCellState> topStates;
    std::vector<EulerCellState> bottomStates;
};

// Needs the mesh the result was solved on; ok false when the counts do not match.
PitchPlaneSlice pitchPlaneSlice(const Mesh& mesh, const FlowResult& result);

}  // namespace thlm::aero3d
