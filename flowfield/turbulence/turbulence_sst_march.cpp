// The k-omega SST model as the steady march's transported turbulence model.

#include "flowfield/turbulence/march_turbulence.h"
#include "flowfield/turbulence/turbulence_sst.h"

namespace thlm {
namespace {

// U is used for both the seeding and the field size, so the two gradient arrays end up with one
// entry per cell of U.
void initializeSst(MarchTurbulenceFields& fields, const std::vector<EulerConservedState>& U,
                   const EulerSolverSettings& settings, std::vector<double>& muT)
{
    sstInitialFields(U, settings, fields.k, fields.omega, muT);
    // Zero vectors give the first step gradient arrays of the right length. Any later change in
    // cell count has to pass through here again.
    fields.gradA.assign(U.size(), Vec2{});
    fields.gradB.assign(U.size(), Vec2{});
}

MarchTurbulenceStep advanceSst(MarchTurbulenceFields& fields, const MarchTurbulenceInputs& in,
                               std::vector<double>& muT)
{
    // An empty vector takes the place of the radius array when that pointer is null. The other
    // pointers dereferenced in this call have no such fallback, so the caller must set them.
    static const std::vector<double> none;
    const SstStepResult s = advanceKOmegaSstEquation(
        *in.connectivity, *in.W, *in.gradUx, *in.gradUr, *in.settings, *in.areaPlanar, *in.volume, in.cfl,
        in.cellRadius ? *in.cellRadius : none, fields.wallDistance, *in.spectralSum, fields.k, fields.omega, muT,
        fields.gradA, fields.gradB, fields.sstWork, &fields.invD, &fields.ex, &fields.er);
    MarchTurbulenceStep out;
    out.ok = s.ok;
    out.message = s.message;
    // Slot 0 holds k and slot 1 holds omega. The count must agree with the 2 in the model
    // descriptor below.
    out.components = 2;
    out.residualSquareSum[0] = s.kResidualSquareSum;
    out.residualSquareSum[1] = s.omegaResidualSquareSum;
    out.kClampedCells = s.kClampedCells;
    out.omegaClampedCells = s.omegaClampedCells;
    out.invalidCells = s.invalidCells;
    out.maxEddyViscosityRatio = s.maxEddyViscosityRatio;
    out.minF1 = s.minF1;
    out.maxF1 = s.maxF1;
    out.minF2 = s.minF2;
    out.maxF2 = s.maxF2;
    out.limiterActive = s.limiterActive;
    return out;
}

}  // namespace

const MarchTurbulenceModel& sstMarchTurbulenceModel()
{
    // Built once, on the first call, so the returned reference stays valid until the program shuts
    // down. The values are positional and must follow the member order of the struct.
    static const MarchTurbulenceModel model{FlowfieldTurbulenceModel::KOmegaSst,
                                            2,
                                            QStringLiteral("k-omega SST RANS"),
                                            QStringLiteral("k-omega SST RANS update failed: "),
                                            &initializeSst,
                                            &advanceSst};
    return model;
}

}  // namespace thlm
