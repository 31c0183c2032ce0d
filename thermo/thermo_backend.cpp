/*
 * Chooses a thermochemistry source for a project and returns a filled state, trying chemical
 * equilibrium, the embedded table and a screening correlation as the selection allows. The table
 * and screening paths share one sequence: chamber values and ideal thrust coefficients, then
 * classifyExpansion, the flow warnings and the equilibrium estimate; the table path ends with a
 * clamp to the tabulated ceiling. The order matters, since each step reads what the earlier ones
 * wrote. A fallback is reported through the state's source text and warnings, not through an error
 * return.
 */
#include "thermo/thermo_backend.h"

#include "thermo/nozzle_performance.h"
#include "thermo/table_point.h"
#include "chem/cea_tables.h"
#include "chem/nozzle_relations.h"
#include "chem/table_interpolation.h"
#include "project/project_data.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// The table and screening paths take the exact molar gas constant; the equilibrium path keeps
// the NASA value its data were fitted with.
constexpr double kGasConstant = 8314.46261815324;

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The temperature limits are written out in the text, so they have to be kept in step with the
// property table by hand.
QString nitrousOutsideTableWarning(double temperatureK)
{
    return QStringLiteral("NITROUS OXIDE TEMPERATURE OUTSIDE THE PROPERTY TABLE \u2014 the oxidizer inlet "
                          "temperature %1 K is outside 183 K to 307 K, where liquid nitrous oxide is "
                          "tabulated; the thermochemistry takes the table's N2O card (the gas at 298.15 K), "
                          "which overstates c* by 1 to 2 % for a liquid feed.")
        .arg(fixed(temperatureK, 2));
}

// Estimates a state from chamber pressure and O/F alone, at a fixed gamma of 1.2. The propellant
// names do not affect c*, temperature or gas properties here; they appear in the messages and in
// the table lookup of the equilibrium estimate.
ThermoState screeningThermoState(const ProjectData& project)
{
    const double pc = project.chamberPressurePa;
    const double pa = project.ambientPressurePa;
    const double pMPa = pc / 1e6;
    const double ratio = project.mixtureRatio;
    const double gamma = 1.2;

    ThermoState state;
    state.mode = ThermoBackendMode::FallbackCorrelation;
    state.embeddedTable = false;
    state.gamma = gamma;
    // The two branches meet at 1 MPa, where 1450 + 70 is 1520 m/s. At 5 MPa the result is about
    // 1547 m/s, and from 20 MPa up it stays at about 1577 m/s.
    state.cStarIdealMS = pMPa < 1.0 ? 1520.0 : 1450.0 + 70.0 * std::pow(std::min(pMPa, 20.0), 0.2);
    state.cStarMS = state.cStarIdealMS * project.combustionEfficiency;
    // Also continuous: both branches give 3040 K at an O/F of 1. The rise stops at 3.5, with 3390
    // K.
    state.chamberTemperatureK = ratio < 1.0 ? 3040.0 : 2900.0 + 140.0 * std::min(ratio, 3.5);

    const double eps = backendAreaRatio(project);
    state.cfVacIdeal = thrustCoefficientVac(eps, gamma);
    state.cfAmbientIdeal = state.cfVacIdeal - (pa / pc) * eps;

    // The gas constant that makes the ideal c* relation hold at this c* and temperature.
    const double a = std::pow((gamma + 1.0) / 2.0, (gamma + 1.0) / (2.0 * (gamma - 1.0)));
    // Uses the ideal c*, so combustion efficiency does not shift the gas properties. At 5 MPa and
    // O/F 2, a is 1.689, c* about 1547 m/s and the temperature 3180 K, which gives about 316 J/(kg
    // K) and a molecular weight near 26.3.
    state.gasConstantJKgK =
        gamma * std::pow(state.cStarIdealMS / a, 2.0) / std::max(state.chamberTemperatureK, 1.0);
    state.molecularWeightKgKmol = kGasConstant / std::max(state.gasConstantJKgK, 1e-12);

    ThermoStation& chamber = state.chamber;
    // classifyExpansion fills in the chamber's pressure, temperature and gamma but not these three
    // values, so they are set here.
    chamber.gasConstantJKgK = state.gasConstantJKgK;
    chamber.molecularWeightKgKmol = state.molecularWeightKgKmol;
    chamber.cpJKgK = gamma * state.gasConstantJKgK / std::max(gamma - 1.0, 1e-9);
    classifyExpansion(state, project);

    state.source = QStringLiteral("Screening correlation \u2014 no embedded CEA data for %1 + %2. Baseline "
                                  "frozen-flow nozzle assumption. Not chemistry-resolved; not suitable for "
                                  "final design.")
                       .arg(project.oxidizer, project.fuel);
    if (project.thermoModelSelection == ThermoModelSelection::TabulatedCea) {
        state.warnings.push_back(QStringLiteral("Tabulated CEA source was requested, but no embedded table was "
                                                "available for %1 + %2. Solver used the screening correlation.")
                                     .arg(project.oxidizer, project.fuel));
    }
    state.warnings.push_back(
        QStringLiteral("No embedded CEA data found for %1 + %2. Performance uses a screening correlation; O/F "
                       "trade studies remain approximate rather than chemistry-resolved. Select chemical "
                       "equilibrium as the thermochemistry source for chemistry-resolved results.")
            .arg(project.oxidizer, project.fuel));
    // The warnings are judged on the coefficients before the equilibrium estimate scales them.
    addNozzleWarnings(state, true);
    equilibriumExpansionEstimate(state, project);
    return state;
}

// Builds the state from the interpolated table point. A non-empty autoFailure means that Auto
// tried chemical equilibrium first, and it carries the reason that failed.
ThermoState tableThermoState(const ProjectData& project, const CeaTable& table, const QString& autoFailure)
{
    const double pc = project.chamberPressurePa;
    const double pa = project.ambientPressurePa;

    ThermoState state;
    state.mode = ThermoBackendMode::TabulatedCea;
    state.embeddedTable = true;

    const CeaOxidizerLevels levels = oxidizerEnthalpyLevels(&table);
    const bool nitrousFamily = levels.count > 1;
    // Worked out here for the messages only; projectTablePoint derives its own offset from the
    // same temperature. Other tables get 0, which counts as available.
    const double offset = nitrousFamily ? nitrousOxideFeedOffsetJKg(project.oxidizerInletTempK) : 0.0;
    const bool offsetAvailable = std::isfinite(offset);
    const CeaPoint point = projectTablePoint(table, project.mixtureRatio, pc, project.oxidizerInletTempK);

    state.cStarIdealMS = point.cStarMS;
    state.cStarMS = state.cStarIdealMS * project.combustionEfficiency;
    state.chamberTemperatureK = point.chamberTemperatureK;
    state.gamma = point.chamberGamma;

    const double eps = backendAreaRatio(project);
    state.cfVacIdeal = thrustCoefficientVac(eps, state.gamma);
    state.cfAmbientIdeal = state.cfVacIdeal - (pa / pc) * eps;

    state.molecularWeightKgKmol = point.molecularWeightKgKmole;
    // The floor avoids a division by zero if the table point has no molecular weight.
    state.gasConstantJKgK = kGasConstant / std::max(state.molecularWeightKgKmol, 1e-12);

    ThermoStation& chamber = state.chamber;
    chamber.gasConstantJKgK = state.gasConstantJKgK;
    chamber.molecularWeightKgKmol = state.molecularWeightKgKmol;
    // The table's cp is preferred; the perfect-gas value stands in when the table has none. The
    // throat and exit stations use the perfect-gas value in either case.
    chamber.cpJKgK = point.chamberCpJKgK > 0.0
        ? point.chamberCpJKgK
        : state.gamma * state.gasConstantJKgK / std::max(state.gamma - 1.0, 1e-9);
    // Both values are required, because the Prandtl number is a divisor below. This has to precede
    // classifyExpansion, which scales the chamber viscosity to the throat and exit.
    if (point.chamberViscosityPaS > 0.0 && point.chamberPrandtl > 0.0) {
        chamber.viscosityPaS = point.chamberViscosityPaS;
        chamber.prandtl = point.chamberPrandtl;
        chamber.conductivityWMK = chamber.cpJKgK * chamber.viscosityPaS / chamber.prandtl;
        chamber.hasTransport = true;
    }
    classifyExpansion(state, project);

    state.source = QStringLiteral("Embedded tabulated CEA source \u2014 %1 + %2. %3. Frozen-flow nozzle, "
                                  "infinite-area combustor assumption.")
                       .arg(project.oxidizer, project.fuel, ceaTableSource(project.oxidizer, project.fuel));
    if (nitrousFamily) {
        if (!offsetAvailable) {
            state.warnings.push_back(nitrousOutsideTableWarning(project.oxidizerInletTempK));
        } else {
            // The offset is negative for a liquid below the gas reference, so its sign is turned
            // for the text: -350000 J/kg prints as 350.0 kJ/kg below.
            state.source += QStringLiteral(" Nitrous oxide enters as the saturated liquid at %1 K, %2 kJ/kg below "
                                           "the table's N2O card (the gas at 298.15 K; Lemmon and Span equation "
                                           "of state); the table is read between oxidizer enthalpy levels "
                                           "100 kJ/kg apart there.")
                                .arg(fixed(project.oxidizerInletTempK, 2), fixed(-offset / 1000.0, 1));
        }
    }
    if (!autoFailure.isEmpty()) {
        state.source += QStringLiteral(" Auto mode: chemical equilibrium could not run; using the embedded table.");
        state.warnings.push_back(QStringLiteral("Thermochemistry source: Auto mode could not run the chemical "
                                                "equilibrium (")
                                 + autoFailure
                                 + QStringLiteral("). Results are using the embedded tabulated CEA source."));
    } else if (project.thermoModelSelection == ThermoModelSelection::Auto) {
        state.source += QStringLiteral(" Auto-selected embedded tabulated source.");
    }
    // Only adds a warning; the interpolated values stay as they are.
    if (ceaRequestOnGridFringe(table, project.mixtureRatio, pc)) {
        state.warnings.push_back(
            QStringLiteral("Requested O/F = %1 and Pc = %2 MPa fall in the outer grid interval of the embedded "
                           "CEA table for %3 + %4 (edge-clamped / extrapolation region). Tabulated accuracy is "
                           "lowest at the grid fringe; verify with direct NASA CEA.")
                .arg(fixed(project.mixtureRatio, 2), fixed(pc / 1e6, 3), project.oxidizer, project.fuel));
    }
    addNozzleWarnings(state, false);
    // The estimate runs before the clamp. Once it has brought the ideal Isp onto a tabulated
    // ceiling, the clamp finds nothing above its margin; for other flow modes the clamp is the
    // only correction.
    equilibriumExpansionEstimate(state, project);
    clampToIspVacCeiling(state, project);
    return state;
}

}  // namespace

// Auto tries equilibrium, then the table, then screening. An explicit equilibrium request goes
// from equilibrium to screening, a tabulated request from the table to screening, and
// EnhancedFallback straight to screening even if the pair has a table.
ThermoState EmbeddedCeaThermoBackend::evaluate(const ProjectData& project) const
{
    const ThermoModelSelection selection = project.thermoModelSelection;
    QString autoFailure;
    if (selection == ThermoModelSelection::Auto || selection == ThermoModelSelection::ChemicalEquilibrium) {
        ThermoState state;
        QString error;
        // A successful equilibrium state is returned without the table path's estimate or clamp
        // being applied here.
        if (evaluateEquilibriumBackend(project, state, error)) {
            if (selection == ThermoModelSelection::Auto)
                state.source += QStringLiteral(" Auto-selected chemical equilibrium.");
            return state;
        }
        if (selection == ThermoModelSelection::ChemicalEquilibrium) {
            // An explicit equilibrium request falls back to the screening correlation, not a table.
            state = screeningThermoState(project);
            state.warnings.push_back(QStringLiteral("Chemical equilibrium was requested but could not run: ") + error);
            return state;
        }
        // Only Auto gets this far after a failure; the reason is kept so that the path taken next
        // can report it.
        autoFailure = error;
    }

    const CeaTable* table = ceaTable(project.oxidizer, project.fuel);
    if (table && selection != ThermoModelSelection::EnhancedFallback)
        return tableThermoState(project, *table, autoFailure);

    ThermoState state = screeningThermoState(project);
    if (!autoFailure.isEmpty()) {
        state.source += QStringLiteral(" Auto mode: chemical equilibrium could not run; using screening correlation.");
        state.warnings.push_back(QStringLiteral("Thermochemistry source: Auto mode could not run the chemical "
                                                "equilibrium (")
                                 + autoFailure
                                 + QStringLiteral("). Results are using the screening correlation (not "
                                                  "chemistry-resolved)."));
    } else if (selection == ThermoModelSelection::Auto) {
        state.source += QStringLiteral(" Auto-selected screening correlation source.");
    }
    return state;
}

// A mode without its own case, the screening correlation among them, is reported as the fallback.
QString thermoBackendModeToString(ThermoBackendMode mode)
{
    switch (mode) {
    case ThermoBackendMode::TabulatedCea:
        return QStringLiteral("tabulated_cea");
    case ThermoBackendMode::ChemicalEquilibrium:
        return QStringLiteral("chemical_equilibrium");
    default:
        return QStringLiteral("fallback_correlation");
    }
}

}  // namespace thlm
