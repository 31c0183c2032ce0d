#include "pages/flowfield/flowfield_transient_frame_scalars.h"

#include "flowfield/turbulence/viscous_transport.h"
#include "flowfield/views/flowfield_view_cells.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double at(const std::vector<double>& values, std::size_t index)
{
    return index < values.size() ? values[index] : kNaN;
}

}  // namespace

bool flowfieldTurbulenceField(FlowfieldField field)
{
    switch (field) {
    case FlowfieldField::EddyViscosity:
    case FlowfieldField::TurbViscosityRatio:
    case FlowfieldField::EffectiveViscosity:
    case FlowfieldField::TurbulentKineticEnergy:
    case FlowfieldField::SpecificDissipationRate:
        return true;
    default:
        return false;
    }
}

double transientFrameCellFieldValue(const EulerConservedState& cell, FlowfieldField field, double gamma,
                                    double gasConstant, double laminarViscosity, double eddyViscosity, double k,
                                    double omega)
{
    switch (field) {
    case FlowfieldField::EddyViscosity: return eddyViscosity;
    case FlowfieldField::TurbViscosityRatio:
        return laminarViscosity > 0.0 && std::isfinite(eddyViscosity) ? eddyViscosity / laminarViscosity : kNaN;
    case FlowfieldField::EffectiveViscosity:
        return std::isfinite(laminarViscosity) && std::isfinite(eddyViscosity)
                   ? laminarViscosity + std::max(eddyViscosity, 0.0)
                   : kNaN;
    case FlowfieldField::TurbulentKineticEnergy: return k;
    case FlowfieldField::SpecificDissipationRate: return omega;
    default: return flowfieldCellRuleValue(cell, gamma, gasConstant, field);
    }
}

std::vector<double> transientFrameFieldValues(const TransientFrame& frame, FlowfieldField field, double gamma,
                                              double gasConstant, const ViscousTransportModel& transport)
{
    const std::size_t n = frame.state.size();
    std::vector<double> values(n, kNaN);
    if (!flowfieldTurbulenceField(field)) {
        for (std::size_t c = 0; c < n; ++c)
            values[c] = transientFrameCellFieldValue(frame.state[c], field, gamma, gasConstant, kNaN, kNaN, kNaN, kNaN);
        return values;
    }
    // Only the viscosity ratio and the effective viscosity need the laminar viscosity.
    const bool laminar = transport.valid &&
                         (field == FlowfieldField::TurbViscosityRatio || field == FlowfieldField::EffectiveViscosity);
    for (std::size_t c = 0; c < n; ++c) {
        double mu = kNaN;
        if (laminar) {
            const EulerPrimitiveState w = conservedToPrimitive(frame.state[c], gamma);
            const double t = gasConstant > 0.0 ? eulerTemperature(w, gasConstant) : kNaN;
            mu = std::isfinite(t) && t > 0.0 ? transport.viscosity(t) : kNaN;
        }
        values[c] = transientFrameCellFieldValue(frame.state[c], field, gamma, gasConstant, mu, at(frame.muT, c),
                                                 at(frame.k, c), at(frame.omega, c));
    }
    return values;
}

bool transientFramesHoldEddyViscosity(const TransientSolveResult& result)
{
    return std::any_of(result.frames.begin(), result.frames.end(),
                       [](const TransientFrame& frame) { return !frame.muT.empty(); });
}

bool transientFramesHoldKOmega(const TransientSolveResult& result)
{
    return std::any_of(result.frames.begin(), result.frames.end(),
                       [](const TransientFrame& frame) { return !frame.k.empty() && !frame.omega.empty(); });
}

std::vector<FlowfieldField> transientFrameSequenceFields(const TransientSolveResult& result)
{
    std::vector<FlowfieldField> fields = {FlowfieldField::Mach,           FlowfieldField::StaticPressure,
                                          FlowfieldField::StaticTemperature, FlowfieldField::Density,
                                          FlowfieldField::Velocity,       FlowfieldField::RadialVelocity,
                                          FlowfieldField::DensityGradient, FlowfieldField::Vorticity};
    if (transientFramesHoldEddyViscosity(result))
        fields.insert(fields.end(), {FlowfieldField::EddyViscosity, FlowfieldField::TurbViscosityRatio,
                                     FlowfieldField::EffectiveViscosity});
    if (transientFramesHoldKOmega(result))
        fields.insert(fields.end(), {FlowfieldField::TurbulentKineticEnergy, FlowfieldField::SpecificDissipationRate});
    return fields;
}

}  // namespace thlm
