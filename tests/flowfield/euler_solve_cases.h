#pragma once

// The marched cases the solver tests share: a conical nozzle whose exit Mach number and choked mass
// flow are known in closed form, meshed at a given resolution with its quasi-1D start field.

#include "flowfield_test_cases.h"

#include "engine/engine_profile.h"
#include "flowfield/euler_settings.h"
#include "flowfield/flowfield_mesh.h"
#include "flowfield/quasi1d_flowfield.h"

#include <cmath>

namespace thlm::test {

struct ConicalCase {
    NozzleContourSpec spec;
    EngineProfile profile;
    FlowfieldSolution reference;
    FlowfieldMesh mesh;
    EulerSolverSettings settings;
    double gamma = 1.2;
};

// 15° conical nozzle of area ratio epsilon, chamber 5 MPa / 3000 K, R 350 J/(kg K).
inline ConicalCase conicalCase(double epsilon, double gamma, int axialCells, int radialCells)
{
    ConicalCase c;
    c.gamma = gamma;
    c.spec = conicalSpec(epsilon);
    c.profile = buildEngineProfile(c.spec);
    c.reference = generateQuasi1DFlowfield(chamberOnlySource(c.spec, gamma), c.profile, {});
    FlowfieldMeshSettings m;
    m.axialCells = axialCells;
    m.radialCells = radialCells;
    c.mesh = generateAxisymmetricMesh(c.spec, c.profile, m);
    c.settings = eulerSettingsFromQuasi1D(c.reference);
    return c;
}

// The isentropic choked mass flow P0·A*·sqrt(gamma/(R·T0))·(2/(gamma+1))^((gamma+1)/(2(gamma−1))).
inline double chokedMassFlow(double p0, double t0, double gas, double gamma, double throatArea)
{
    return p0 * throatArea * std::sqrt(gamma / (gas * t0))
           * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
}

}  // namespace thlm::test
