#pragma once

// --viscous-selftest: the laminar transport model and every viscous and turbulence path of the
// steady solver on the default liquid engine. The fixture both halves share and the halves in the
// order they run.

#include "app/selftests/flowfield/euler_selftest.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

struct ViscousSelftestFixture {
    ProjectData project;
    EngineSolveResult engine;
    EngineProfile profile;
    ViscousTransportModel transport;  // anchored to the solved engine
    FlowfieldMesh mesh;               // 60 × 24, wall refinement 6
    FlowfieldSolution reference;
    EulerSolverSettings inviscid;
    EulerSolverSettings laminar;
    EulerSolverResult inviscidResult;
    EulerSolverResult laminarResult;
    bool device = false;
};

// The per-cell field comparison of two results: largest relative density (floor 1e-9) and
// pressure (floor 1) differences; false when the fields are not comparable.
struct ViscousFieldParity {
    bool compared = false;
    double maxRelRho = 0.0;
    double maxRelP = 0.0;
};
ViscousFieldParity compareViscousFields(const EulerSolverResult& a, const EulerSolverResult& b);

// A backend text that claims the viscous terms ran on the CPU only.
bool readsAsCpuOnlyViscousNote(const QString& text);

void runViscousLaminarSections(EulerSelftestReport& t, ViscousSelftestFixture& fx);     // checks 11 to 56
void runViscousTurbulenceSections(EulerSelftestReport& t, ViscousSelftestFixture& fx);  // checks 57 to 120

}  // namespace thlm
