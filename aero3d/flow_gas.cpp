/*
 * Holds the gas relations and checks that flow solves share: properties of an air and exhaust
 * mixture, the free-stream speed, the thread count and a test of the settings. The settings test
 * answers with a sentence for the first problem it meets, and with an empty string when there is
 * none.
 */
#include "aero3d/flow_result.h"

#include <cmath>

namespace thlm::aero3d {

// Gives gamma and the gas constant of the mixture. R and cp are averaged by mass fraction and
// gamma follows as cp / (cp - R); gammas themselves do not average that way. Pure exhaust with
// gamma 1.2 and R 350 has cp 2100 and returns 2100 / 1750 = 1.2. exhaustGamma may not be 1 even at
// fraction 0, where the term would be 0 / 0.
std::pair<double, double> mixtureGas(double exhaustFraction, double exhaustGamma, double exhaustGasConstant)
{
    const double y = exhaustFraction;
    const double r = y * exhaustGasConstant + (1.0 - y) * kAirGasConstant;
    const double cp = (1.0 - y) * kAirCp + y * exhaustGamma * exhaustGasConstant / (exhaustGamma - 1.0);
    return {cp / (cp - r), r};
}

double freeStreamSpeedMS(double mach, double temperatureK)
{
    return mach * std::sqrt(kAirGammaR * temperatureK);
}

int solveThreads(int setting, unsigned hardwareThreads)
{
    if (setting > 0)
        return setting;
    // Leaves two threads free from four upwards: 8 gives 6, 4 gives 2. Fewer, or a count of 0 for
    // unknown, gives 1.
    const int h = static_cast<int>(hardwareThreads);
    return h >= 4 ? h - 2 : 1;
}

QString flowSettingsProblem(const Mesh& mesh, const FlowSettings& s)
{
    if (!mesh.ok || mesh.cells.empty())
        return QStringLiteral("The mesh is not usable: ") + mesh.message;
    const bool finite = std::isfinite(s.mach) && std::isfinite(s.pressurePa) && std::isfinite(s.temperatureK) &&
                        std::isfinite(s.pitchRateRadS);
    // The angle needs no finite test of its own, because NaN and infinity both fail the comparison
    // with 0.5 rad.
    if (!finite || !(s.mach > 0.0) || !(s.pressurePa > 0.0) || !(s.temperatureK > 0.0) || !(std::abs(s.alphaRad) <= 0.5))
        return QStringLiteral("Mach number, pressure and temperature must be above 0, and the angle of attack within "
                              "28 degrees.");
    if (s.maxIterations < 101 || !(s.cfl > 0.0) || !(s.cfl <= 50.0) || !(s.tolerance > 0.0) || !(s.tolerance < 1.0) ||
        s.sweeps < 1 || s.sweeps > 20)
        return QStringLiteral("Iterations must be above 100, the CFL number above 0 and at most 50, the tolerance "
                              "between 0 and 1, and the relaxation sweeps 1 to 20.");
    // A time step of 0 means a steady solve, for which these values are not checked.
    if (s.timeStepS > 0.0 &&
        (s.steps < 1 || s.innerIterations < 1 || s.innerIterations > 500 || s.frameInterval < 1 ||
         !std::isfinite(s.timeStepS) || !(s.innerTolerance > 0.0) || !(s.innerDrop > 0.0) || !(s.innerDrop < 1.0)))
        return QStringLiteral("Time-accurate: at least one step, 1 to 500 inner iterations, a frame interval of 1 or "
                              "more, and inner tests above 0.");
    if (s.jet.on && !(mesh.nozzleExitRadius > 0.0))
        return QStringLiteral("The jet needs a mesh with a nozzle exit at the base.");
    if (s.jet.on) {
        const FlowSettings::Jet& j = s.jet;
        const bool jetFinite = std::isfinite(j.exitPressurePa) && std::isfinite(j.exitTemperatureK) &&
                               std::isfinite(j.exitVelocityMS) && std::isfinite(j.gamma) &&
                               std::isfinite(j.gasConstantJKgK);
        // The velocity must reach the exit's speed of sound: gamma 1.2, R 350 and 2000 K give
        // about 917 m/s, so 900 m/s is refused.
        if (!jetFinite || !(j.exitPressurePa > 0.0) || !(j.exitTemperatureK > 0.0) || !(j.gamma > 1.0) ||
            !(j.gamma < 2.0) || !(j.gasConstantJKgK > 0.0) ||
            !(j.exitVelocityMS >= std::sqrt(j.gamma * j.gasConstantJKgK * j.exitTemperatureK)))
            return QStringLiteral("The jet needs an exit pressure, temperature, gamma between 1 and 2, a gas "
                                  "constant, and a supersonic exit velocity.");
    }
    return {};
}

}  // namespace thlm::aero3d
