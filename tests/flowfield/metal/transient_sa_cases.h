#pragma once

// The small Spalart-Allmaras case of the time-accurate device tests: a walled channel of 8 × 4
// cells with a sheared stream (axial velocity growing with radius) and transport properties of
// air, so that every SA term (production by the shear, wall destruction, diffusion, convection)
// is active from the first step.

#include "tests/flowfield/transient/transient_test_cases.h"

#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/transient/transient_settings.h"

#include <vector>

namespace thlm::test {

inline EulerSolverSettings saChannelSettings(EulerExecutionBackend backend)
{
    EulerSolverSettings s = transientAirSettings();
    s.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    s.viscous = true;
    s.transport.valid = true;
    s.transport.refTemperatureK = 300.0;
    s.transport.refViscosityPaS = 1.8e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1005.0;
    s.transport.omega = 0.66;
    s.backend = backend;
    return s;
}

struct SaChannel {
    FlowfieldMesh mesh = rectangleMesh(8, 4, 0.0, 0.08, 0.1, 0.14, closedLabels());
    EulerSolverSettings settings;
    explicit SaChannel(EulerExecutionBackend backend) : settings(saChannelSettings(backend))
    {
        for (const FlowfieldMeshCell& c : mesh.cells)
            settings.initialState.push_back(primitiveToConserved({1.2, 30.0 * (c.r - 0.1) / 0.04, 0.0, 1e5}, 1.4));
    }
};

inline TransientSolveSettings saFixedSteps(double dt, int steps)
{
    TransientSolveSettings t;
    t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    t.timeStepMode = TransientTimeStepMode::FixedDt;
    t.fixedDtS = dt;
    t.maxPhysicalSteps = steps;
    t.saveEveryN = steps;
    t.recordStepHistory = true;
    return t;
}

}  // namespace thlm::test
