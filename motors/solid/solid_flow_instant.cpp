/*
 * Turns one point of the burn curve into chamber, throat and exit gas states by the constant-gamma
 * isentropic relations. Only the pressures change from point to point: the Mach numbers are 0, 1
 * and the exit value already stored in the performance block, so that block, the propellant and
 * the c* efficiency must be set before the call.
 */
#include "motors/solid/solid_flow_instant.h"

#include "motors/solid/burn_rate_law.h"

#include <cmath>

namespace thlm {
namespace {

EngineStationState station(const QString& name, double mach, double chamberPressurePa, double gamma,
                           double efficiency, double flameTemperatureK, double molecularWeight)
{
    EngineStationState s;
    s.name = name;
    s.mach = mach;
    s.gamma = gamma;
    // Ratio of stagnation to static temperature. With gamma 1.2 it is 1.1 at Mach 1, so the throat
    // pressure is 1.1^-6, about 0.564 of the chamber's.
    const double stagnation = 1.0 + 0.5 * (gamma - 1.0) * mach * mach;
    s.pressureRatioToChamber = std::pow(stagnation, -gamma / (gamma - 1.0));
    s.pressurePa = chamberPressurePa * s.pressureRatioToChamber;
    // c* varies with the square root of the gas temperature, so the efficiency enters squared:
    // 0.95 lowers 3000 K to 2707.5 K in the chamber.
    if (flameTemperatureK > 0.0)
        s.temperatureK = efficiency * efficiency * flameTemperatureK / stagnation;
    if (molecularWeight > 0.0) {
        s.molecularWeightKgKmol = molecularWeight;
        s.gasConstantJKgK = kMolarGasConstant / molecularWeight;
        s.specificHeatJKgK = s.gasConstantJKgK * gamma / (gamma - 1.0);
    }
    return s;
}

} // namespace

bool setSolidFlowInstant(EngineSolveResult& result, int index)
{
    const BurnCurve& curve = result.burn.curve;
    // These tests run before the first write, and the negated comparison also turns away a NaN
    // pressure.
    if (result.summary.engineType != EngineType::Solid || index < 0 || !result.burn.valid
        || static_cast<size_t>(index) >= curve.chamberPressurePa.size() || static_cast<size_t>(index) >= curve.timeS.size()
        || !(curve.chamberPressurePa[index] > 0.0))
        return false;
    const SolidMotorResult& solid = result.solid;
    const double gamma = solid.propellant ? solid.propellant->gamma : 0.0;
    const double flame = solid.propellant ? solid.propellant->flameTemperatureK : 0.0;
    const double weight = solid.propellant ? solid.propellant->molecularWeightKgKmole : 0.0;
    const double eta = solid.operatingPoint.cstarEfficiency;
    const double pc = curve.chamberPressurePa[index];
    result.summary.chamber = station(QStringLiteral("chamber"), 0.0, pc, gamma, eta, flame, weight);
    result.summary.throat = station(QStringLiteral("throat"), 1.0, pc, gamma, eta, flame, weight);
    result.summary.exit = station(QStringLiteral("exit"), result.performance.exitMach, pc, gamma, eta, flame, weight);
    result.solid.operatingPoint.flowInstantIndex = index;
    result.solid.operatingPoint.flowInstantTimeS = curve.timeS[index];
    return true;
}

} // namespace thlm
