// The Spalart-Allmaras model as the steady march's transported turbulence model.

#include "flowfield/turbulence/march_turbulence.h"
#include "flowfield/turbulence/turbulence_sa.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

void initializeSa(MarchTurbulenceFields& fields, const std::vector<EulerConservedState>& U,
                  const EulerSolverSettings& settings, std::vector<double>& muT)
{
    const std::size_t n = U.size();
    fields.nuTilde.assign(n, 1e-12);
    fields.gradA.assign(n, Vec2{});
    muT.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const MarchInitialCell c = marchInitialCell(U[i], settings);
        // Three times the laminar kinematic viscosity: a fully turbulent start the model can hold.
        const double nt = (c.rho > 0.0 && c.mu > 0.0) ? std::max(3.0 * c.mu / c.rho, 1e-12) : 1e-12;
        fields.nuTilde[i] = nt;
        // Derived from the same nt that was just stored, so the first step sees an eddy viscosity
        // consistent with nuTilde.
        muT[i] = flowfieldSaTurbulentViscosity(c.rho, c.mu, nt);
    }
}

// Runs one step in place on nuTilde, muT and gradA and copies the outcome into the march's
// model-neutral record. The pointers in the inputs are dereferenced unchecked, so they must be
// set, and fields.wallDistance must already be filled.
MarchTurbulenceStep advanceSa(MarchTurbulenceFields& fields, const MarchTurbulenceInputs& in, std::vector<double>& muT)
{
    const SaStepResult s = advanceSaEquation(*in.connectivity, *in.W, *in.gradUx, *in.gradUr, *in.settings,
                                             *in.areaPlanar, *in.volume, fields.wallDistance, *in.spectralSum, in.cfl,
                                             fields.nuTilde, muT, fields.gradA, fields.saWork, &fields.invD, &fields.ex,
                                             &fields.er);
    MarchTurbulenceStep out;
    out.ok = s.ok;
    out.message = s.message;
    // One transported equation, so only slot 0 of the residual sums is written; this matches the 1
    // in the model table below.
    out.components = 1;
    out.residualSquareSum[0] = s.residualSquareSum;
    out.lowClampedCells = s.lowClampedCells;
    out.highClampedCells = s.highClampedCells;
    out.invalidCells = s.invalidCells;
    out.correctedFaces = s.correctedFaces;
    out.maxEddyViscosityRatio = s.maxEddyViscosityRatio;
    return out;
}

}  // namespace

const MarchTurbulenceModel& saMarchTurbulenceModel()
{
    // Built once, on the first call, and alive until the program ends, so callers may keep the
    // reference.
    static const MarchTurbulenceModel model{FlowfieldTurbulenceModel::SpalartAllmaras,
                                            1,
                                            QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2)"),
                                            QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) update failed: "),
                                            &initializeSa,
                                            &advanceSa};
    return model;
}

}  // namespace thlm
