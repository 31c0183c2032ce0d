#include "flowfield/views/flowfield_view_cells.h"

#include <cmath>
#include <limits>

namespace thlm {

bool flowfieldPhysicalPrimitive(const EulerConservedState& u, double gamma, EulerPrimitiveState& w)
{
    w = conservedToPrimitive(u, gamma);
    return eulerStatePhysical(w);
}

double flowfieldCellRuleValue(const EulerConservedState& u, double gamma, double gasConstant, FlowfieldField field)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EulerPrimitiveState w;
    if (!flowfieldPhysicalPrimitive(u, gamma, w))
        return nan;
    switch (field) {
    case FlowfieldField::Mach: {
        const double a = eulerSoundSpeed(w, gamma);
        return a > 0.0 ? std::hypot(w.ux, w.ur) / a : nan;
    }
    case FlowfieldField::StaticPressure: return w.p;
    case FlowfieldField::StaticTemperature: return gasConstant > 0.0 ? eulerTemperature(w, gasConstant) : nan;
    case FlowfieldField::Density: return w.rho;
    case FlowfieldField::Velocity: return std::hypot(w.ux, w.ur);
    case FlowfieldField::RadialVelocity: return w.ur;
    default: return nan;
    }
}

const std::vector<double>* eulerFieldVector(const EulerSolverResult& result, FlowfieldField field)
{
    switch (field) {
    case FlowfieldField::EddyViscosity:
        return result.turbulencePreviewAvailable ? &result.eddyViscosityField : nullptr;
    case FlowfieldField::TurbViscosityRatio:
        return result.turbulencePreviewAvailable ? &result.viscosityRatioField : nullptr;
    case FlowfieldField::EffectiveViscosity:
        return result.turbulencePreviewAvailable ? &result.effectiveViscosityField : nullptr;
    case FlowfieldField::TurbulentKineticEnergy:
    case FlowfieldField::SpecificDissipationRate: {
        const std::vector<double>& v =
            field == FlowfieldField::TurbulentKineticEnergy ? result.kField : result.omegaField;
        if (result.turbulenceModelUsed != FlowfieldTurbulenceModel::KOmegaSst || v.empty() ||
            v.size() != result.cellStates.size())
            return nullptr;
        return &v;
    }
    default: return nullptr;
    }
}

}  // namespace thlm
