#pragma once

// The physical checks every marched field goes through: the station-wise comparison of the nozzle
// with the quasi-one-dimensional isentropic reference, the strongest density gradient and where it
// lies, the note that no mesh-refinement study is attached, and the per-cell |grad rho| and
// vorticity the views and exports show. A sanity check, not validation; the texts say so.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <QString>

#include <vector>

namespace thlm {

struct NozzleVerificationCheck {
    QString name;
    bool evaluated = true;
    bool passed = false;
    QString detail;
};

struct NozzleVerificationReport {
    bool ran = false;
    QString summary;
    std::vector<NozzleVerificationCheck> checks;
    std::vector<QString> warnings;
    int passedCount = 0;
    int totalCount = 0;
    bool allPassed = false;
    bool sourceConverged = false;
    double throatMach2d = 0.0;
    double exitPressure2dPa = 0.0;
    double exitPressureReferencePa = 0.0;
    double exitVelocity2dMS = 0.0;
    double exitVelocityReferenceMS = 0.0;
    double exitMach2d = 0.0;
    double exitMachReference = 0.0;
    double inletMassFlowKgS = 0.0;
    double exitMassFlowKgS = 0.0;
    double massImbalanceFraction = 0.0;
    double maxNearAxisMachRelError = 0.0;
    bool pressureMonotonic = false;
    bool temperatureMonotonic = false;
};

// One value per cell, NaN where the cell or its neighbours give none.
std::vector<double> eulerDensityGradientMagnitude(const FlowfieldMesh& mesh, const EulerSolverResult& result);
// |d ux/dr − d ur/dx|, the azimuthal vorticity of the meridian plane.
std::vector<double> eulerVorticityMagnitude(const FlowfieldMesh& mesh, const EulerSolverResult& result);

NozzleVerificationReport verifyNozzleInternal(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                              const EulerSolverResult& result);

// The finishing stage's three writers of the reference blocks.
void compareWithQuasi1DReference(EulerSolverResult& result, const FlowfieldMesh& mesh, const FlowfieldSolution& reference);
void classifyDensityGradientLocation(EulerSolverResult& result, const FlowfieldMesh& mesh,
                                     const std::vector<FlowfieldStation>& stations);
void meshRefinementStudyNote(EulerSolverResult& result, const FlowfieldMesh& mesh);

}  // namespace thlm
