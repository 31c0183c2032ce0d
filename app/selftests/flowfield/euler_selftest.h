#pragma once

// --euler-selftest: the steady axisymmetric Euler solver checked from its state conversions up to
// the GPU backend and the march controls. The fixtures all sections share, and the sections in the
// order they run.

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QString>

namespace thlm {

struct EulerSelftestFixture {
    ProjectData project;
    EngineSolveResult engine;
    EngineProfile profile;
    FlowfieldMesh mesh0;  // default mesh settings
    FlowfieldSolution reference;
    EulerSolverSettings settings0;
    EulerSolverResult initial;
    FlowfieldMesh mesh1;  // 60 × 16 reference mesh
    EulerConnectivity connectivity1;
    EulerSolverSettings settings1;  // cap 8000, tolerance 1e-4, CFL 0.5
    EulerSolverResult result1;
};

// The check reporter of this mode and its skip line.
struct EulerSelftestReport {
    bool ok = true;
    void check(const char* label, bool pass);
    void skip(const char* label, const char* needs);
    void info(const QString& text);
};

// |a − b| / d ≤ tol with d = |b|, or 1e-9 when |b| < 1e-9; both finite.
bool withinTolerance(double a, double b, double tolerance);
// Case-insensitive containment.
bool containsText(const QString& text, const char* part);
// Every cell physical with a positive temperature.
bool solutionIsPhysical(const EulerSolverResult& result);
// The largest |a − b| / max(|b|, floor) of a component over the cells; infinity on a size mismatch.
double maxRelativeDensityDifference(const EulerSolverResult& a, const EulerSolverResult& b, double floor);

void runEulerStateSections(EulerSelftestReport& report, EulerSelftestFixture& fx);        // checks 1 to 83
void runEulerClassificationSections(EulerSelftestReport& report, EulerSelftestFixture& fx);  // 84 to 139
void runEulerMetalSection(EulerSelftestReport& report, EulerSelftestFixture& fx);           // 140 to 192
void runEulerControlSections(EulerSelftestReport& report, EulerSelftestFixture& fx);        // 193 to 254

}  // namespace thlm
