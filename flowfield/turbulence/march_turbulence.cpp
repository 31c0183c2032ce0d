/*
 * Supplies what the transported models share: selection by enum, per-face correction arrays and a
 * primitive view of the initial conserved state.
 */
#include "flowfield/turbulence/march_turbulence.h"

#include <cmath>

namespace thlm {

const MarchTurbulenceModel* findMarchTurbulenceModel(FlowfieldTurbulenceModel model)
{
    switch (model) {
    case FlowfieldTurbulenceModel::SpalartAllmaras:
        return &saMarchTurbulenceModel();
    case FlowfieldTurbulenceModel::KOmegaSst:
        return &sstMarchTurbulenceModel();
    // Null tells the march to run without a transported model, so callers must test for it.
    default:
        return nullptr;
    }
}

void setMarchTurbulenceFaceCorrection(MarchTurbulenceFields& fields, const std::vector<FaceViscGeom>& geometry)
{
    const std::size_t n = geometry.size();
    fields.invD.resize(n);
    fields.ex.resize(n);
    fields.er.resize(n);
    for (std::size_t f = 0; f < n; ++f) {
        fields.invD[f] = geometry[f].invD;
        fields.ex[f] = geometry[f].ex;
        fields.er[f] = geometry[f].er;
    }
}

MarchInitialCell marchInitialCell(const EulerConservedState& u, const EulerSolverSettings& settings)
{
    MarchInitialCell c;
    c.rho = u.rho;
    const double ux = u.rho != 0.0 ? u.rhoUx / u.rho : 0.0;
    const double ur = u.rho != 0.0 ? u.rhoUr / u.rho : 0.0;
    c.speed = std::sqrt(ux * ux + ur * ur);
    const double R = settings.gasConstantJKgK;
    // Internal energy is total minus kinetic. At rest with gamma 1.4, rho 1, R 287 and rhoE
    // 215250, this gives 0.4 · 215250 / 287 = 300 K. Without positive density and R the
    // temperature stays 0.
    if (u.rho > 0.0 && R > 0.0)
        c.temperature = (settings.gamma - 1.0) * (u.rhoE - 0.5 * u.rho * (ux * ux + ur * ur)) / (u.rho * R);
    c.mu = settings.transport.viscosity(c.temperature);
    if (!std::isfinite(c.mu))
        c.mu = 0.0;
    return c;
}

}  // namespace thlm
