#pragma once

// --plume-euler-selftest: the nozzle solved together with its external plume domain on the pinned
// engine, and everything reported about the plume. The fixture the sections share, the small
// readings they take from a result, and the sections in the order they run.

#include "app/selftests/flowfield/euler_selftest.h"

#include "flowfield/mesh/mesh_settings.h"

namespace thlm {

struct PlumeSelftestFixture {
    ProjectData project;
    EngineSolveResult engine;
    EngineProfile profile;
    FlowfieldSolution reference;
    FlowfieldMeshSettings meshSettings;  // the plume mesh: 90 × 24, 50 plume cells, 6 × 4 De
    FlowfieldMesh mesh;
    EulerSolverSettings baseSettings;
    EulerSolverSettings referenceSettings;
    EulerSolverResult initial;
    EulerSolverResult base;
    double exitPressurePa = 0.0;  // the reference field's last-station static pressure, 0 without stations
    double exitRadiusM = 0.0;
    double exitXM = 0.0;
    double exitVelocityMS = 0.0;
    bool metalDevice = false;
    bool viscous = false;  // the laminar mode: base and reference settings carry the viscous terms
    // The Spalart-Allmaras runs on the plume mesh, CPU and Metal request.
    EulerSolverResult saCpu;
    EulerSolverResult saGpu;
};

// The boundary mass flows of a result and their net-to-inlet ratio.
struct PlumeMassFlows {
    double inlet = 0.0;
    double outlet = 0.0;
    double farfield = 0.0;
    double wall = 0.0;
    double axis = 0.0;
    double netRatio = 1.0;  // |outlet + farfield + wall + axis − inlet| / inlet, 1 for |inlet| ≤ 1e-9
};

// The base mesh settings of the mesh self-tests: the defaults with 120 × 32 cells, refinements
// 3, 3 and 1, no plume, the rectangular farfield.
FlowfieldMeshSettings plumeSelftestBaseMeshSettings();
PlumeMassFlows plumeMassFlows(const EulerSolverResult& result);
// True when some warning contains the text (exact case).
bool anyWarningContains(const EulerSolverResult& result, const char* text);
// "yes" or "no".
QString yesNo(bool value);
// The one-line summary of a named run.
void printPlumeRunSummary(EulerSelftestReport& report, const char* label, const EulerSolverResult& result);
// A Metal request without a device: a valid result that did not run resident on a GPU.
bool fellBackCleanly(const EulerSolverResult& result);
// The largest and RMS relative differences of density and pressure between two fields; infinite on
// a size mismatch.
struct PlumeFieldDifference {
    double maxRho = 0.0;
    double maxP = 0.0;
    double rmsRho = 0.0;
    double rmsP = 0.0;
};
PlumeFieldDifference plumeFieldDifference(const EulerSolverResult& a, const EulerSolverResult& reference);

void runPlumeBaseSections(EulerSelftestReport& report, PlumeSelftestFixture& fx);
void runPlumeMassDiagnosticSections(EulerSelftestReport& report, PlumeSelftestFixture& fx);
void runPlumeBackendAndRegimeSections(EulerSelftestReport& report, PlumeSelftestFixture& fx);
void runPlumeOpenBoundarySections(EulerSelftestReport& report, PlumeSelftestFixture& fx);

}  // namespace thlm
