/*
 * Builds a temperature law for laminar viscosity and conductivity from one solved engine station.
 * The builder tries the stations in order and copies the first usable one; both property functions
 * then work from that copy alone. Without a usable station the model stays invalid, carries a
 * status text and returns zero for both properties.
 */
#include "flowfield/turbulence/viscous_transport.h"

#include "flowfield/mesh/flow_source.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "project/solve_result.h"

#include <cmath>

namespace thlm {
namespace {

// All four values are needed together: viscosity and temperature anchor the power law, while Pr
// and cp turn viscosity into conductivity.
bool stationQualifies(const EngineStationState& s)
{
    return s.hasTransportProperties && positiveFinite(s.viscosityPaS) && positiveFinite(s.prandtl)
           && positiveFinite(s.specificHeatJKgK) && positiveFinite(s.temperatureK);
}

}  // namespace

double ViscousTransportModel::viscosity(double temperatureK) const
{
    // The negated comparisons also catch NaN, which then yields 0 rather than spreading through
    // pow.
    if (!valid || !(temperatureK > 0.0) || !(refTemperatureK > 0.0) || !(refViscosityPaS > 0.0)
        || !std::isfinite(omega))
        return 0.0;
    // At half the reference temperature with omega = 0.66 the factor is 0.5^0.66, about 0.63.
    return refViscosityPaS * std::pow(temperatureK / refTemperatureK, omega);
}

double ViscousTransportModel::conductivity(double temperatureK) const
{
    if (!valid || !(prandtl > 0.0) || !(cpJkgK > 0.0))
        return 0.0;
    // Pr and cp stay at their station values, so conductivity follows temperature with the same
    // exponent as viscosity.
    const double mu = viscosity(temperatureK);
    return mu > 0.0 ? cpJkgK * mu / prandtl : 0.0;
}

ViscousTransportModel buildViscousTransportModel(const FlowSource& source, double omega)
{
    ViscousTransportModel model;
    model.omega = positiveFinite(omega) ? omega : 0.66;
    const struct {
        const EngineStationState* state;
        const char* name;
    } stations[] = {{&source.throat, "throat"}, {&source.chamber, "chamber"}, {&source.exit, "exit"}};
    // The array order is the preference: the chamber is used only if the throat fails, the exit
    // only if both do.
    for (const auto& station : stations) {
        if (!stationQualifies(*station.state))
            continue;
        model.valid = true;
        model.status = QStringLiteral("Laminar transport anchored to the solved thermo.");
        model.referenceStation = QString::fromLatin1(station.name);
        model.refTemperatureK = station.state->temperatureK;
        model.refViscosityPaS = station.state->viscosityPaS;
        model.prandtl = station.state->prandtl;
        model.cpJkgK = station.state->specificHeatJKgK;
        return model;
    }
    model.status = QStringLiteral(
        "No solved transport properties (viscosity / Prandtl / Cp) are available for any station; a laminar viscous "
        "solve cannot be run without inventing transport data. Use a thermochemistry source that provides transport "
        "properties (chemical equilibrium).");
    return model;
}

ViscousTransportModel buildViscousTransportModel(const EngineSolveResult& result, double omega)
{
    // Only these three stations are read by the other overload, so the rest of the source can stay
    // at its defaults.
    FlowSource source;
    source.chamber = result.summary.chamber;
    source.throat = result.summary.throat;
    source.exit = result.summary.exit;
    return buildViscousTransportModel(source, omega);
}

}  // namespace thlm
