#pragma once

// The marched cases the solver tests share: a conical nozzle whose exit Mach number and choked mass
// flow are known in closed form, meshed at a given resolution with its quasi-1D start field.

#include "tests/flowfield/mesh/flowfield_test_cases.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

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

// The fixed gas transport of the viscous marches: viscosity 1e-4 Pa·s at 3000 K, Prandtl number 0.7,
// and the heat capacity of a gas of R 350 J/(kg K) and gamma 1.25.
inline void useTestTransport(EulerSolverSettings& s)
{
    s.transport.valid = true;
    s.transport.status = QStringLiteral("Test transport.");
    s.transport.refTemperatureK = 3000.0;
    s.transport.refViscosityPaS = 1e-4;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 350.0 * 1.25 / 0.25;
}

// A turbulent march of the case on that transport at CFL 0.8.
inline EulerSolverSettings turbulentMarchSettings(const ConicalCase& c, FlowfieldTurbulenceModel model, int iterations,
                                                  double tolerance)
{
    EulerSolverSettings s = c.settings;
    s.maxIterations = iterations;
    s.tolerance = tolerance;
    s.cfl = 0.8;
    s.turbulenceModel = model;
    useTestTransport(s);
    return s;
}

// The isentropic choked mass flow P0·A*·sqrt(gamma/(R·T0))·(2/(gamma+1))^((gamma+1)/(2(gamma−1))).
inline double chokedMassFlow(double p0, double t0, double gas, double gamma, double throatArea)
{
    return p0 * throatArea * std::sqrt(gamma / (gas * t0))
           * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
}

}  // namespace thlm::test
