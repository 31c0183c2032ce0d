/*
 * Turns a chamber state into nozzle performance under constant-gamma relations, then corrects the
 * result against the tabulated equilibrium Isp. The caller first fills in gamma, chamber
 * temperature, gas properties, c* and the ideal vacuum and ambient thrust coefficients;
 * classifyExpansion adds the stations, the exit pressure and the sea-level coefficient. The two
 * corrections scale the ideal coefficients and then derive the delivered values again. They leave
 * the stations, exit pressure and expansion class as they were.
 */
#include "thermo/nozzle_performance.h"

#include "thermo/table_point.h"
#include "chem/cea_tables.h"
#include "chem/nozzle_relations.h"
#include "chem/table_interpolation.h"
#include "project/project_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Constant-pressure specific heat of a calorically perfect gas.
double perfectGasCp(double gamma, double gasConstant)
{
    // The floor keeps the division finite as gamma approaches 1. With gamma 1.2 and a gas constant
    // of 350 J/(kg K), cp is 2100 J/(kg K).
    return gamma * gasConstant / std::max(gamma - 1.0, 1e-9);
}

// Touches the ideal coefficients only, so the delivered ones are stale until
// applyDeliveredPerformance runs again.
void scaleIdealCoefficients(ThermoState& state, double factor)
{
    state.cfAmbientIdeal *= factor;
    state.cfVacIdeal *= factor;
    state.cfSeaLevelIdeal *= factor;
}

}  // namespace

// The floor keeps the exit distinct from the sonic throat, which an area ratio of 1 would make it.
double backendAreaRatio(const ProjectData& project)
{
    return std::max(project.expansionRatio, 1.01);
}

// Works from the ideal coefficients each time, so it can run again after a correction without
// applying the nozzle efficiency twice. The state's cStarMS must already be set, with any
// combustion efficiency in it.
void applyDeliveredPerformance(ThermoState& state, const ProjectData& project)
{
    const double eta = project.nozzleEfficiency;
    state.cfAmbient = state.cfAmbientIdeal * eta;
    state.cfVac = state.cfVacIdeal * eta;
    state.cfSeaLevel = state.cfSeaLevelIdeal * eta;
    state.ispAmbientS = state.cfAmbient * state.cStarMS / kStandardGravity;
    state.ispVacS = state.cfVac * state.cStarMS / kStandardGravity;
    state.ispSeaLevelS = state.cfSeaLevel * state.cStarMS / kStandardGravity;
    const ThermoStation& exit = state.exit;
    // Mach number times the local speed of sound, so the nozzle efficiency does not lower it. An
    // exit station that is not filled in gives 0 instead of an invalid root.
    state.exitVelocityMS =
        (exit.gamma > 1.0 && exit.mach > 0.0 && exit.gasConstantJKgK > 0.0 && exit.temperatureK > 0.0)
        ? exit.mach * std::sqrt(exit.gamma * exit.gasConstantJKgK * exit.temperatureK)
        : 0.0;
    state.effectiveExhaustVelocityMS = state.ispVacS * kStandardGravity;
}

// The 0.4 limit must be tested before the 0.95 one, or separated flow would be reported as merely
// overexpanded. At 101325 Pa ambient the limits are 40530, about 96259 and about 111458 Pa. In
// vacuum any positive exit pressure is underexpanded.
QString expansionClassFor(double pe, double pa)
{
    if (pe > 1.1 * pa)
        return QStringLiteral("underexpanded");
    if (pe < 0.4 * pa)
        return QStringLiteral("separated_likely");
    if (pe < 0.95 * pa)
        return QStringLiteral("overexpanded");
    return QStringLiteral("near_optimum");
}

// Needs a positive chamber pressure and gamma above 1, since both pc and gamma - 1 are divisors.
// Chamber transport data must be set before the call if the throat and exit are to receive any.
void classifyExpansion(ThermoState& state, const ProjectData& project)
{
    const double pc = project.chamberPressurePa;
    const double eps = backendAreaRatio(project);
    const double gamma = state.gamma;
    const double tc = state.chamberTemperatureK;
    const double w = 0.5 * (gamma - 1.0);

    const double machExit = exitMach(eps, gamma);
    state.exitMach = machExit;
    // The isentropic static-to-chamber pressure ratio at the exit Mach number; the exit
    // temperature below uses the same bracket without the exponent.
    state.exitPressureRatio = std::pow(1.0 + w * machExit * machExit, -gamma / (gamma - 1.0));
    state.exitPressurePa = pc * state.exitPressureRatio;
    state.expansionExitPressurePa = state.exitPressurePa;

    ThermoStation& chamber = state.chamber;
    chamber.pressurePa = pc;
    chamber.pressureRatio = 1.0;
    chamber.temperatureK = tc;
    chamber.gamma = gamma;
    chamber.mach = 0.0;

    const auto nozzleStation = [&](double pressureRatio, double temperature, double mach) {
        ThermoStation s;
        s.pressurePa = pc * pressureRatio;
        s.pressureRatio = pressureRatio;
        s.temperatureK = temperature;
        s.gamma = gamma;
        s.gasConstantJKgK = state.gasConstantJKgK;
        s.molecularWeightKgKmol = state.molecularWeightKgKmol;
        s.mach = mach;
        s.cpJKgK = perfectGasCp(gamma, state.gasConstantJKgK);
        return s;
    };
    // Sonic conditions: with gamma 1.2 the throat is at 0.564 of the chamber pressure and 0.909 of
    // its temperature.
    state.throat = nozzleStation(std::pow(2.0 / (gamma + 1.0), gamma / (gamma - 1.0)),
                                 2.0 * tc / (gamma + 1.0), 1.0);
    state.exit = nozzleStation(state.exitPressureRatio, tc / (1.0 + w * machExit * machExit), machExit);

    // Back pressure costs (pa / pc) times the area ratio: at 5 MPa and a ratio of 40, sea level
    // takes 0.811 off the vacuum coefficient.
    state.cfSeaLevelIdeal = state.cfVacIdeal - (kSeaLevelPressurePa / pc) * eps;
    state.expansionClass = expansionClassFor(state.exitPressurePa, project.ambientPressurePa);

    // Viscosity scales as T^0.7 from the chamber; the Prandtl number is kept.
    if (chamber.hasTransport && chamber.viscosityPaS > 0.0) {
        for (ThermoStation* s : {&state.throat, &state.exit}) {
            s->viscosityPaS = chamber.viscosityPaS * std::pow(s->temperatureK / tc, 0.7);
            s->prandtl = chamber.prandtl;
            // Solves the definition of the Prandtl number for conductivity, with the station's own
            // perfect-gas cp.
            s->conductivityWMK = s->viscosityPaS * s->cpJKgK / std::max(s->prandtl, 1e-6);
            s->hasTransport = true;
        }
    }
    // Has to come last, because the exit velocity is read from the exit station built above.
    applyDeliveredPerformance(state, project);
}

// Reads the ambient coefficient and the class, so classifyExpansion must have run. The two tests
// are independent and both warnings can be added.
void addNozzleWarnings(ThermoState& state, bool screeningWording)
{
    if (state.cfAmbient < 0.0) {
        const QString head = QStringLiteral("Nozzle is severely over-expanded at ambient conditions: Cf_amb = %1. ")
                                 .arg(fixed(state.cfAmbient, 3));
        state.warnings.push_back(
            head
            + (screeningWording
                   ? QStringLiteral("Vacuum values remain the authoritative thrust basis.")
                   : QStringLiteral("Sea-level flow separation is expected; vacuum values remain "
                                    "authoritative.")));
    }
    if (state.expansionClass == QLatin1String("separated_likely")) {
        state.warnings.push_back(QStringLiteral("Exit pressure is far below current ambient pressure. "
                                                "Internal flow separation is likely in the nozzle."));
    }
}

double projectIspVacCeilingS(const ProjectData& project)
{
    const CeaTable* table = ceaTable(project.oxidizer, project.fuel);
    if (!table || table->rows.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const CeaPoint point = projectTablePoint(*table, project.mixtureRatio, project.chamberPressurePa,
                                             project.oxidizerInletTempK);
    return equilibriumIspVacCeilingS(point, backendAreaRatio(project), table->ispAreaRatioLow,
                                     table->ispAreaRatioHigh);
}

// The mode is copied before the early return, so the state records it even when nothing is scaled.
void equilibriumExpansionEstimate(ThermoState& state, const ProjectData& project)
{
    state.nozzleFlowMode = project.nozzleFlowMode;
    if (project.nozzleFlowMode != NozzleFlowMode::EquilibriumEstimate)
        return;
    const double eps = backendAreaRatio(project);
    const double ceiling = projectIspVacCeilingS(project);
    // Both sides are free of efficiencies: the ideal c* is used here, and the losses come back in
    // through applyDeliveredPerformance.
    const double ideal = state.cfVacIdeal * state.cStarIdealMS / kStandardGravity;
    double factor = 1.0;
    QString basis;
    if (std::isfinite(ceiling) && ceiling > 0.0 && ideal > 0.0) {
        // The factor can raise or lower the coefficients: a ceiling of 330 s over an ideal 320 s
        // gives 1.03125.
        factor = ceiling / ideal;
        basis = QStringLiteral("tabulated NASA CEA shifting-equilibrium Isp_vac ceiling");
    } else {
        // Starts at zero for an area ratio of 1 and levels off at 1.8 %; a ratio of 10 gives about
        // 1.33 %.
        factor = 1.0 + 0.018 * (1.0 - std::exp(-0.15 * (eps - 1.0)));
        basis = QStringLiteral("screening equilibrium/frozen heuristic (no embedded table)");
    }
    scaleIdealCoefficients(state, factor);
    applyDeliveredPerformance(state, project);

    const double percent = (factor - 1.0) * 100.0;
    // A negative number already prints its own minus sign.
    const QString sign = percent >= 0.0 ? QStringLiteral("+") : QString();
    state.warnings.push_back(
        QStringLiteral("Equilibrium-expansion estimate applied: %1%2% Cf for %3 / %4 at \u03b5 = %5 (%6). "
                       "Select chemical equilibrium for a solve at the exact conditions.")
            .arg(sign, fixed(percent, 2), project.oxidizer, project.fuel, fixed(eps, 1), basis));
    state.source += QStringLiteral(" Nozzle: equilibrium-expansion estimate (%1%2% Cf at \u03b5 = %3).")
                        .arg(sign, fixed(percent, 2), fixed(eps, 1));
}

void clampToIspVacCeiling(ThermoState& state, const ProjectData& project)
{
    // Below the smaller tabulated area ratio the ceiling is an extrapolation, not a bound: for
    // fuel-rich low-pressure chambers it falls several percent under NASA CEA's own shifting
    // Isp, where the constant-gamma value is close to it. Only a tabulated or interpolated
    // value may cut the estimate.
    const CeaTable* table = ceaTable(project.oxidizer, project.fuel);
    if (!table || backendAreaRatio(project) < table->ispAreaRatioLow)
        return;
    const double ceiling = projectIspVacCeilingS(project);
    if (!(std::isfinite(ceiling) && ceiling > 0.0 && state.cStarIdealMS > 0.0))
        return;
    const double ideal = state.cStarIdealMS * state.cfVacIdeal / kStandardGravity;
    // The margin keeps rounding differences from triggering a clamp: with a ceiling of 330 s, the
    // ideal value must exceed 330.165 s.
    if (!(std::isfinite(ideal) && ideal > 1.0005 * ceiling))
        return;
    scaleIdealCoefficients(state, ceiling / ideal);
    applyDeliveredPerformance(state, project);
    state.warnings.push_back(
        QStringLiteral("Embedded CEA source: constant-\u03b3 ideal Cf gave vacuum Isp = %1 s, which exceeds "
                       "the NASA CEA shifting-equilibrium ceiling (%2 s) for %3/%4 at \u03b5 = %5 \u2014 "
                       "physically impossible for an ideal (\u03b7=1) nozzle. Clamped ideal Cf/Isp to the "
                       "equilibrium bound. For chemistry-resolved high-\u03b5 performance select chemical "
                       "equilibrium.")
            .arg(fixed(ideal, 1), fixed(ceiling, 1), project.oxidizer, project.fuel,
                 fixed(backendAreaRatio(project), 1)));
}

}  // namespace thlm
