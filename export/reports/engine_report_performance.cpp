// Sections 4, 4.1, 4.2 and 5 of the engine report: the headline metrics, the fidelity summary, the
// CFD property package and the thermochemical performance rows.
#include "export/reports/engine_report_sections.h"

#include "export/reports/report_number_text.h"
#include "project/mass_budget_result.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

namespace thlm {

namespace {

// The caller picks the decimals: the Isp tile asks for one and the key/value rows for two, so the
// same figure can appear in the report at two precisions.
QString secondsText(double value, int decimals)
{
    return reportFixed(value, decimals) + QStringLiteral(" s");
}

// Station data, transport at chamber or throat, and species at all three stations: how many of
// the three a CFD set-up can take from the report.
struct CfdPackage {
    // Set from the chamber pressure alone; the throat and exit pressures are not consulted.
    bool stationData = false;
    bool transport = false;
    // True only when the chamber, throat and exit all have species. One or two stations leave it
    // false, even though the species row of section 4.1 then reads PARTIAL.
    bool allSpecies = false;
    // Each bool converts to 0 or 1, so the sum runs from 0 to 3. Station data and transport
    // without species gives 1 + 1 + 0 = 2. The count does not say which part is missing; code that
    // needs that reads the flags.
    int count() const { return int(stationData) + int(transport) + int(allSpecies); }
};

// Sections 4.1 and 4.2 both get their CFD verdict here, so they judge a result by the same tests,
// and a changed test moves both. The pressure must be strictly above zero, which makes a zero or
// NaN chamber pressure count as no station data.
CfdPackage cfdPackage(const EngineSolveResult& result)
{
    const SolveSummary& s = result.summary;
    CfdPackage package;
    package.stationData = s.chamber.pressurePa > 0.0;
    package.transport = s.chamber.hasTransportProperties || s.throat.hasTransportProperties;
    package.allSpecies = stationsWithSpecies(result) == 3;
    return package;
}

// Lays out two rows of four tiles at fixed offsets, then continues with ordinary key/value rows
// below them. The tiles are filled whatever the flow regime; only the ambient rows at the end
// depend on attachedFlow.
void drawKeyMetrics(ReportPageContext& page, const EngineReportInput& in)
{
    const EngineSolveResult& r = in.result;
    const PerformanceResult& perf = r.performance;
    drawReportHeading(page, QStringLiteral("4  Key Performance Metrics"));
    drawReportParagraph(page, QStringLiteral("Vacuum Isp and vacuum thrust are the headline design metrics. Ambient "
                                             "performance is reported below the cards with flow-regime context. Ambient "
                                             "values are suppressed if flow separation is detected."));
    // The starting height is kept because page.y is set from it again for each tile row and for
    // the text below, so nothing the tile calls do to page.y can add up. With top at 100 the rows
    // sit at 104 and 168, and the text resumes at 246.
    const int top = page.y;
    page.y = top + 4;
    // thrustN is the vacuum thrust although its name does not say so; the ambient and sea-level
    // values have their own fields. The four calls of a row set no height between them, so they
    // line up only as long as drawing a tile leaves page.y alone.
    drawReportMetricTile(page, kReportTileX[0], formatForce(perf.thrustN), QStringLiteral("Thrust (vacuum)"));
    drawReportMetricTile(page, kReportTileX[1], secondsText(perf.ispVacS, 1), QStringLiteral("Isp (vacuum)"));
    drawReportMetricTile(page, kReportTileX[2], formatVelocity(perf.cstarMS), QStringLiteral("c*"));
    drawReportMetricTile(page, kReportTileX[3], formatMassFlow(perf.totalMassFlowKgS), QStringLiteral("Mass flow"));
    page.y = top + 4 + 64;
    drawReportMetricTile(page, kReportTileX[0], formatLengthWithUnits(r.geometry.throatDiameterM), QStringLiteral("Throat Dt"));
    drawReportMetricTile(page, kReportTileX[1], formatLengthWithUnits(r.geometry.exitDiameterM), QStringLiteral("Exit De"));
    drawReportMetricTile(page, kReportTileX[2], formatTemperature(perf.chamberTemperatureK), QStringLiteral("Tc (chamber)"));
    // The chamber pressure is taken from the prepared report values, not from the performance
    // result that feeds most of the other tiles.
    drawReportMetricTile(page, kReportTileX[3], formatPressure(in.values.reportChamberPressurePa),
                         QStringLiteral("Pc (chamber)"));
    // This offset must clear both tile rows. It leaves 78 units from the top of the second row, so
    // a taller tile or a third row means raising it.
    page.y = top + 146;
    drawReportKeyValue(page, QStringLiteral("Nozzle regime at design point  [Solver]"), perf.nozzleRegime);
    // Ambient figures are printed only for attached flow; otherwise the same two rows carry the
    // separated-flow text. Section 5 applies the same flag to its own rows, so a change to this
    // rule has to be made in both places.
    if (in.values.attachedFlow) {
        drawReportKeyValue(page, QStringLiteral("Isp, ambient  [Solver — attached flow, valid]"), secondsText(perf.ispAmbientS, 2));
        drawReportKeyValue(page, QStringLiteral("Thrust, ambient  [Solver — attached flow, valid]"), formatForce(perf.thrustAmbientN));
    } else {
        const QString na = separatedFlowText() + QStringLiteral(" (see warning above)");
        drawReportKeyValue(page, QStringLiteral("Isp, ambient"), na);
        drawReportKeyValue(page, QStringLiteral("Thrust, ambient"), na);
    }
    page.y += 8;
}

// Draws one status row per subsystem, each with a status word, a colour and a note. Every if/else
// chain here ends in a plain else, so a subsystem gets its row whatever state the solve left
// behind.
void drawFidelitySummary(ReportPageContext& page, const EngineReportInput& in)
{
    const EngineSolveResult& r = in.result;
    drawReportHeading(page, QStringLiteral("4.1  Engineering Fidelity Summary"));
    drawReportParagraph(page, QStringLiteral("Quick-reference fidelity status for all model subsystems. Subsystems marked "
                                             "SCREENING or UNAVAILABLE require independent verification before any "
                                             "design decision."));
    page.y += 4;
    drawReportValidityHeader(page, QStringLiteral("MODEL / SUBSYSTEM"), QStringLiteral("FIDELITY NOTE"));

    const QString& backend = r.summary.thermoBackend;
    drawThermochemistryValidityRow(page, backend);
    // The status of this row and of the nozzle row below is fixed and does not depend on the
    // solve. Only the feed system name and the nozzle model label vary.
    drawReportValidityRow(page, QStringLiteral("Feed / cycle model"), QStringLiteral("SCREENING"), reportcolor::amber(),
                          feedSystemTypeName(in.project.feedSystemType) +
                              QStringLiteral(" — line/valve losses are % of Pc fractions, not pipe-flow physics"));
    drawReportValidityRow(page, QStringLiteral("Nozzle flow (1-D isentropic)"), QStringLiteral("MODELED"),
                          reportcolor::green(), in.values.nozzleFlowModelLabel);

    const ThermalResult& thermal = r.thermal;
    // The enabled flag is tested before the valid flag, so a project without cooling reads OFF and
    // not NOT CONVERGED, whatever valid holds.
    if (!thermal.regenEnabled)
        drawReportValidityRow(page, QStringLiteral("Regenerative cooling"), QStringLiteral("OFF"), reportcolor::muted(),
                              QStringLiteral("Not enabled in this project"));
    else if (thermal.valid)
        drawReportValidityRow(page, QStringLiteral("Regenerative cooling"), QStringLiteral("AVAILABLE"), reportcolor::green(),
                              QStringLiteral("Bartz / Dittus-Boelter, 3-zone lumped model"));
    else
        drawReportValidityRow(page, QStringLiteral("Regenerative cooling"), QStringLiteral("NOT CONVERGED"),
                              reportcolor::amber(), QStringLiteral("Thermal model did not converge — see warnings"));

    const MassBudgetResult& budget = in.massBudget;
    // The tank masses are read only once the budget is known to be valid. One tank above 1e-6 kg
    // is enough for SCREENING, so 12.5 kg of oxidizer tank with 0 kg of fuel tank qualifies; with
    // both at or below the limit the row reads PARTIAL. Both cases stay amber.
    if (!budget.valid)
        drawReportValidityRow(page, QStringLiteral("Mass budget"), QStringLiteral("N/A"), reportcolor::muted(),
                              QStringLiteral("No burn duration entered — mass budget not computed"));
    else
        drawReportValidityRow(page, QStringLiteral("Mass budget"),
                              budget.oxidizer_tank_mass_kg > 1e-6 || budget.fuel_tank_mass_kg > 1e-6
                                  ? QStringLiteral("SCREENING")
                                  : QStringLiteral("PARTIAL"),
                              reportcolor::amber(),
                              QStringLiteral("Engine: empirical regression ±30%; Tanks: thin-wall hoop stress screening"));

    // Three stations give AVAILABLE, none gives UNAVAILABLE, and one or two fall through to
    // PARTIAL.
    const int species = stationsWithSpecies(r);
    if (species == 3)
        drawReportValidityRow(page, QStringLiteral("Species composition"), QStringLiteral("AVAILABLE"), reportcolor::green(),
                              QStringLiteral("Chamber/throat/exit mole+mass fractions from the chemical equilibrium — see Section 8"));
    else if (species == 0)
        drawReportValidityRow(page, QStringLiteral("Species composition"), QStringLiteral("UNAVAILABLE"), reportcolor::red(),
                              QStringLiteral("Not available from current thermochemistry source — select chemical equilibrium"));
    else
        drawReportValidityRow(page, QStringLiteral("Species composition"), QStringLiteral("PARTIAL"), reportcolor::amber(),
                              QStringLiteral("Species available for some stations — see Section 8"));

    const CfdPackage package = cfdPackage(r);
    // Status, colour and note all test the same flag, so they cannot disagree. The flag is a plain
    // bool, which is why this row has no PARTIAL state.
    drawReportValidityRow(page, QStringLiteral("Transport properties (Cp, μ, k, Pr)"),
                          package.transport ? QStringLiteral("AVAILABLE") : QStringLiteral("UNAVAILABLE"),
                          package.transport ? reportcolor::green() : reportcolor::red(),
                          package.transport ? QStringLiteral("Available at chamber, throat, exit from the chemical equilibrium")
                                            : QStringLiteral("Not available — required for viscous/heat-transfer CFD"));
    // This count selects the status, the colour and the note together: 3 is green, 0 is red, and 1
    // or 2 is amber. With only species absent, k is 2 and the note lists OK, OK and missing.
    const int k = package.count();
    const auto okText = [](bool ok) { return ok ? QStringLiteral("OK") : QStringLiteral("missing"); };
    // The three texts go into a single arg call, which fills %1 to %3 in one pass in the order
    // station data, transport, species.
    drawReportValidityRow(page, QStringLiteral("CFD property package"),
                          k == 3   ? QStringLiteral("COMPLETE")
                          : k == 0 ? QStringLiteral("INCOMPLETE")
                                   : QStringLiteral("PARTIAL"),
                          k == 3 ? reportcolor::green() : k == 0 ? reportcolor::red() : reportcolor::amber(),
                          k == 3 ? QStringLiteral("Station P/T/M, transport, and species available (1-D ideal-gas "
                                                  "reference; CFD model setup is the user's)")
                                 : QStringLiteral("Station props: %1  Transport: %2  Species: %3  — see CFD block below")
                                       .arg(okText(package.stationData), okText(package.transport),
                                            okText(package.allSpecies)));

    const std::vector<QString>& warnings = r.summary.warnings;
    // Warnings are plain strings with no stored severity, so hardness is decided from the text
    // itself. Rewording a warning can therefore change how it is counted here.
    int hard = 0;
    for (const QString& w : warnings)
        hard += isHardDesignWarning(w) ? 1 : 0;
    // Hard warnings are a subset of the total, and a single one turns the row red. Five warnings
    // with two hard give "HARD: 2 of 5"; five with none hard give "CAUTION: 5" in amber.
    const int n = int(warnings.size());
    if (n == 0)
        drawReportValidityRow(page, QStringLiteral("Design warnings"), QStringLiteral("NONE"), reportcolor::green(),
                              QStringLiteral("No design warnings generated"));
    else
        drawReportValidityRow(page, QStringLiteral("Design warnings"),
                              hard > 0 ? QStringLiteral("HARD: %1 of %2").arg(hard).arg(n) : QStringLiteral("CAUTION: %1").arg(n),
                              hard > 0 ? reportcolor::red() : reportcolor::amber(),
                              QStringLiteral("%1 total (%2 hard) — see Section 15 for full list").arg(n).arg(hard));
    page.y += 10;
}

// Works out the package again from the same result as section 4.1. The separate flags word the
// availability rows, and their count picks the closing notes box.
void drawCfdProperties(ReportPageContext& page, const EngineReportInput& in)
{
    const EngineSolveResult& r = in.result;
    const CfdPackage package = cfdPackage(r);
    drawReportHeading(page, QStringLiteral("4.2  CFD Reference Properties Availability"));
    drawReportParagraph(page, QStringLiteral("Specific fields needed for CFD inlet/outlet boundary condition setup. Fields "
                                             "marked NOT AVAILABLE need chemical equilibrium as the thermochemistry source "
                                             "before use in a CFD simulation. Formatted CFD input blocks are in Section 7."));
    page.y += 4;
    // This row and the next are fixed statements of the gas model and read nothing from the
    // result.
    drawReportKeyValue(page, QStringLiteral("Gas-phase model  [All stations]"), QStringLiteral("Ideal gas  —  P = ρ R_specific T"));
    drawReportKeyValue(page, QStringLiteral("Equation of state  [All stations]"), QStringLiteral("Calorically perfect ideal gas"));
    // Zero, negative and NaN values fail the test below and print as "Not available", so no
    // meaningless constant reaches a CFD set-up.
    const double gasConstant = r.summary.gasConstantJKgK;
    drawReportKeyValue(page, QStringLiteral("R_specific (chamber)  [R_universal / Mw]"),
                       gasConstant > 0.0 ? reportFixed(gasConstant, 1) + QStringLiteral(" J/kg-K") : QStringLiteral("Not available"));
    drawReportKeyValue(page, QStringLiteral("Station properties (P, T, Ma, γ, R)  [Isentropic solver]"),
                       package.stationData ? QStringLiteral("Available — 3 stations: chamber, throat, exit")
                                           : QStringLiteral("NOT AVAILABLE — solve must complete successfully first"));
    drawReportKeyValue(page, QStringLiteral("Transport properties (Cp, μ, k, Pr)  [Fluid model]"),
                       package.transport ? QStringLiteral("Available at all 3 stations from the chemical equilibrium")
                                         : QStringLiteral("NOT AVAILABLE — required for viscous CFD; select chemical equilibrium"));
    drawReportKeyValue(page, QStringLiteral("Species composition (mole/mass fractions)"),
                       package.allSpecies
                           ? QStringLiteral("Available at all 3 stations (mole+mass) from the chemical equilibrium — see Section 8")
                           : QStringLiteral("NOT AVAILABLE — required for reacting-flow CFD; select chemical equilibrium"));
    // The count cannot leave 0 to 3, so the default branch stands for exactly zero, when the
    // chamber pressure is not positive either.
    switch (package.count()) {
    case 3:
        drawReportNotesBox(page,
                           QStringLiteral("CFD property package: COMPLETE — station P/T/M, transport, and species available. "
                                          "These are 1-D ideal-gas reference properties (frozen/equilibrium per your "
                                          "selection); building and validating the CFD model/mesh remains the user's "
                                          "responsibility"),
                           QString(), reportcolor::green());
        break;
    case 2:
        drawReportNotesBox(page, QStringLiteral("CFD property package: PARTIAL — species composition still needed for reacting-flow CFD"),
                           QString(), reportcolor::green());
        break;
    case 1:
        drawReportNotesBox(page, QStringLiteral("CFD property package: PARTIAL — transport properties and species data needed"),
                           QString(), reportcolor::amber());
        break;
    default:
        drawReportNotesBox(page,
                           QStringLiteral("CFD property package: INCOMPLETE — thermochemistry source returned no valid "
                                          "station data (P/T = 0); check source selection and re-solve"),
                           QString(), reportcolor::red());
        break;
    }
    page.y += 10;
}

// Vacuum and chamber rows are printed for any flow regime, while ambient and sea-level rows depend
// on attachedFlow. Both branches print the same number of rows in the same order, so the section
// keeps its layout when flow separates.
void drawThermoPerformance(ReportPageContext& page, const EngineReportInput& in)
{
    const EngineSolveResult& r = in.result;
    const PerformanceResult& perf = r.performance;
    const QString backend = r.summary.thermoBackend;
    // The tags name the thermochemistry source beside each figure that rests on it. A backend
    // called "Demo" gives "Isp, vacuum  [Demo + isentropic nozzle]"; the two leading spaces match
    // the spacing of the fixed labels.
    const QString nozzleTag = QStringLiteral("  [") + backend + QStringLiteral(" + isentropic nozzle]");
    const QString backendTag = QStringLiteral("  [") + backend + QStringLiteral("]");
    drawReportHeading(page, QStringLiteral("5  Thermochemical Performance"));
    drawReportKeyValue(page, QStringLiteral("Thrust, vacuum") + nozzleTag, formatForce(perf.thrustN));
    drawReportKeyValue(page, QStringLiteral("Isp, vacuum") + nozzleTag, secondsText(perf.ispVacS, 2));
    const QString na = separatedFlowText();
    // Held in a local because it is tested twice: the vacuum Cf row, which needs no such test,
    // sits between the two blocks.
    const bool attached = in.values.attachedFlow;
    if (attached) {
        drawReportKeyValue(page, QStringLiteral("Isp, ambient  [Valid — attached flow]"), secondsText(perf.ispAmbientS, 2));
        // The sea-level rows are gated by the same flag as the ambient ones, and the label carries
        // the further condition about the sea-level regime.
        drawReportKeyValue(page, QStringLiteral("Isp, sea level  [Valid — if sea-level regime is attached]"),
                           secondsText(perf.ispSeaLevelS, 2));
        drawReportKeyValue(page, QStringLiteral("Thrust, ambient  [Valid — attached flow]"), formatForce(perf.thrustAmbientN));
        drawReportKeyValue(page, QStringLiteral("Thrust, sea level  [Valid — if sea-level regime is attached]"),
                           formatForce(perf.thrustSeaLevelN));
    } else {
        drawReportKeyValue(page, QStringLiteral("Isp, ambient"), na);
        drawReportKeyValue(page, QStringLiteral("Isp, sea level"), na);
        drawReportKeyValue(page, QStringLiteral("Thrust, ambient"), na);
        drawReportKeyValue(page, QStringLiteral("Thrust, sea level"), na);
    }
    // Cf is a dimensionless ratio, so the number is printed without a unit.
    drawReportKeyValue(page, QStringLiteral("Cf, vacuum  [Isentropic nozzle relation]"), reportFixed(perf.cfVac, 4));
    if (attached) {
        drawReportKeyValue(page, QStringLiteral("Cf, ambient  [Isentropic nozzle relation]"), reportFixed(perf.cfAmbient, 4));
        drawReportKeyValue(page, QStringLiteral("Cf, sea level  [Isentropic nozzle relation]"), reportFixed(perf.cfSeaLevel, 4));
    } else {
        drawReportKeyValue(page, QStringLiteral("Cf, ambient"), na);
        drawReportKeyValue(page, QStringLiteral("Cf, sea level"), na);
    }
    drawReportKeyValue(page, QStringLiteral("c* (characteristic velocity)") + backendTag, formatVelocity(perf.cstarMS));
    drawReportKeyValue(page, QStringLiteral("Chamber temperature Tc") + backendTag, formatTemperature(perf.chamberTemperatureK));
    drawReportKeyValue(page, QStringLiteral("Gamma γ (chamber)") + backendTag, reportFixed(r.summary.gamma, 4));
    // The unit is written into the text here and for the gas constant below, so both rows stay in
    // these units.
    drawReportKeyValue(page, QStringLiteral("Molecular weight Mw") + backendTag,
                       reportFixed(r.summary.molecularWeightKgKmol, 3) + QStringLiteral(" kg/kmol"));
    // The label gives the relation: with R_u near 8314.5 J/kmol-K, an Mw of 22 kg/kmol means R of
    // about 377.9 J/kg-K.
    drawReportKeyValue(page, QStringLiteral("Gas constant R  [Ideal gas: R_u / Mw]"),
                       reportFixed(r.summary.gasConstantJKgK, 2) + QStringLiteral(" J/kg-K"));
    drawReportKeyValue(page, QStringLiteral("Total mass flow ṁ  [Solver]"), formatMassFlow(perf.totalMassFlowKgS));
    // The split is already done in the result and is only printed here. By the labelled formulas,
    // 10 kg/s at O/F 2.5 gives 25 / 3.5 = 7.143 kg/s of oxidizer and 10 / 3.5 = 2.857 kg/s of
    // fuel, which add up to the total again.
    drawReportKeyValue(page, QStringLiteral("Oxidizer mass flow  [Solver: O/F × ṁ / (1 + O/F)]"),
                       formatMassFlow(perf.oxidizerMassFlowKgS));
    drawReportKeyValue(page, QStringLiteral("Fuel mass flow  [Solver: ṁ / (1 + O/F)]"), formatMassFlow(perf.fuelMassFlowKgS));
    // Both efficiencies are read from the project, not the solve result, so they show what the
    // project holds when the report is drawn.
    drawReportKeyValue(page, QStringLiteral("Combustion efficiency η_c*  [User input]"), reportPercent(in.project.combustionEfficiency));
    drawReportKeyValue(page, QStringLiteral("Nozzle efficiency η_Cf  [User input]"), reportPercent(in.project.nozzleEfficiency));
    page.y += 8;
}

}  // namespace

// The call order is the page order. Each section draws from the current page.y and leaves it below
// its own content, so swapping two calls would put the numbered headings out of sequence.
void drawEnginePerformanceSections(ReportPageContext& page, const EngineReportInput& in)
{
    drawKeyMetrics(page, in);
    drawFidelitySummary(page, in);
    drawCfdProperties(page, in);
    drawThermoPerformance(page, in);
}

}  // namespace thlm
