// Sections 6 to 8 of the engine report: the chamber, throat and exit gas states, the same states as
// CFD boundary-condition blocks, and the species at each station.
#include "export/reports/engine_report_sections.h"

#include "export/reports/report_number_text.h"
#include "project/engine_station_state.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <cmath>

namespace thlm {

namespace {

// The leading blank is part of the unit, so callers append this directly to a formatted number, as
// in "350.00" giving "350.00 J/kg-K".
const QString kJPerKgK = QStringLiteral(" J/kg-K");

// Both arguments are evaluated before the call, so the number is formatted even when the test
// fails and the text is then dropped. Callers write the test so that a NaN makes it false, which
// turns the row into the fallback wording instead of a meaningless figure.
QString notComputableOr(bool computable, const QString& text)
{
    return computable ? text : QStringLiteral("Not computable");
}

}  // namespace

// Draws one station as a column of labelled rows, each label carrying the origin of its value in
// brackets. Values are read from the station as solved; the bulk modulus is the one quantity
// computed here. `result` is needed just for the name of the thermochemistry backend, and
// `isThroat` just for the validation.
void drawStationGasState(ReportPageContext& page, const EngineSolveResult& result, const QString& heading,
                         const EngineStationState& station, bool isThroat)
{
    drawReportHeading(page, heading);
    // Validation comes before the first number, so a rejected station shows a single row with the
    // reason and no partial list of values. The flag is handed on so that the check knows which
    // station it is judging.
    const StationStateCheck check = validateStationState(station, isThroat);
    if (!check.ok) {
        drawReportKeyValue(page, QStringLiteral("State"), QStringLiteral("Unavailable: ") + check.failure);
        // The early return leaves the same gap as the normal end of the routine, so the next
        // heading keeps its spacing either way.
        page.y += 6;
        return;
    }
    // The backend name goes into the labels as the solve reported it, so a change of source shows
    // up in the report without a change here.
    const QString& backend = result.summary.thermoBackend;
    drawReportKeyValue(page, QStringLiteral("Pressure  [") + backend + QStringLiteral(" / isentropic]"),
                       formatPressure(station.pressurePa));
    drawReportKeyValue(page, QStringLiteral("Pressure ratio P/Pc  [Isentropic]"), reportFixed(station.pressureRatioToChamber, 5));
    drawReportKeyValue(page, QStringLiteral("Temperature  [") + backend + QStringLiteral(" / isentropic]"),
                       formatTemperature(station.temperatureK));
    drawReportKeyValue(page, QStringLiteral("Gamma γ  [") + backend + QStringLiteral("]"), reportFixed(station.gamma, 4));
    drawReportKeyValue(page, QStringLiteral("Molecular weight  [") + backend + QStringLiteral("]"),
                       reportFixed(station.molecularWeightKgKmol, 3) + QStringLiteral(" kg/kmol"));
    drawReportKeyValue(page, QStringLiteral("Gas constant R  [Ideal gas: R_u / Mw]"),
                       reportFixed(station.gasConstantJKgK, 2) + kJPerKgK);
    drawReportKeyValue(page, QStringLiteral("Mach number  [Isentropic area-Mach relation]"), reportFixed(station.mach, 3));
    // K_s = γ × P needs no transport data, so it is computed ahead of the branch and used in both
    // arms. With γ = 1.2 and P = 7,000,000 Pa it is 8,400,000 Pa.
    const double bulkModulus = station.gamma * station.pressurePa;
    // This flag decides where Cp is said to come from and whether μ, k and Pr are printed at all.
    // Without it those three rows stay in place with a "not available" text, so the reader sees
    // that they are absent and not forgotten.
    if (station.hasTransportProperties) {
        drawReportKeyValue(page, QStringLiteral("Cp  [Transport model]"), reportFixed(station.specificHeatJKgK, 1) + kJPerKgK);
        drawReportKeyValue(page, QStringLiteral("Dynamic viscosity μ  [Transport model]"),
                           reportExponent(station.viscosityPaS, 3) + QStringLiteral(" Pa-s"));
        drawReportKeyValue(page, QStringLiteral("Thermal conductivity k  [Transport model]"),
                           reportFixed(station.thermalConductivityWMK, 4) + QStringLiteral(" W/m-K"));
        drawReportKeyValue(page, QStringLiteral("Prandtl number Pr  [Cp × μ / k]"), reportFixed(station.prandtl, 4));
        drawReportKeyValue(page, QStringLiteral("Isentropic bulk modulus K_s = γ × P  [Ideal gas relation]"),
                           reportExponent(bulkModulus, 4) + QStringLiteral(" Pa"));
    } else {
        // The label names the calorically perfect relation, but the figure is the station's stored
        // Cp; nothing is evaluated here. For γ = 1.2 and R = 350 J/kg-K the relation gives 1.2 ×
        // 350 / 0.2 = 2100 J/kg-K. A zero, negative or NaN value is reported as not available.
        if (station.specificHeatJKgK > 0.0)
            drawReportKeyValue(page, QStringLiteral("Cp  [Calorically-perfect: γ R / (γ – 1)]"),
                               reportFixed(station.specificHeatJKgK, 1) + kJPerKgK);
        else
            drawReportKeyValue(page, QStringLiteral("Cp"), QStringLiteral("Not available"));
        const QString missing = QStringLiteral("Not available from current thermochemistry source");
        drawReportKeyValue(page, QStringLiteral("Dynamic viscosity μ"), missing);
        drawReportKeyValue(page, QStringLiteral("Thermal conductivity k"), missing);
        drawReportKeyValue(page, QStringLiteral("Prandtl number Pr"), missing);
        // A γ of 1 or less, or a pressure of zero or less, gives "Not computable" instead of a
        // product that would look like a real modulus.
        if (station.gamma > 1.0 && station.pressurePa > 0.0)
            drawReportKeyValue(page, QStringLiteral("Isentropic bulk modulus K_s = γ × P  [Ideal gas — always valid]"),
                               reportExponent(bulkModulus, 4) + QStringLiteral(" Pa"));
        else
            drawReportKeyValue(page, QStringLiteral("Isentropic bulk modulus K_s = γ × P"), QStringLiteral("Not computable"));
        drawReportParagraph(page, QStringLiteral("Viscosity, conductivity, and Prandtl number come with chemical "
                                                 "equilibrium as the thermochemistry source. Do not substitute "
                                                 "liquid-phase bulk modulus for gas CFD compressibility inputs."));
    }
    page.y += 6;
}

// Restates one station as boundary-condition values in plain SI units. Density, sound speed,
// velocity and bulk modulus are derived here from P, T, R, γ and Mach and are not read from the
// station, so they agree with the figures printed beside them. The block takes no solve result and
// therefore cannot name the backend.
void drawCfdReferenceBlock(ReportPageContext& page, const QString& heading, const EngineStationState& station)
{
    // Room is asked for before the heading is drawn; asking afterwards could leave the heading on
    // one page and its values on the next.
    applyReportPageBreak(page, 260);
    drawReportHeading(page, heading);
    const double p = station.pressurePa;
    const double t = station.temperatureK;
    const double r = station.gasConstantJKgK;
    const double gamma = station.gamma;
    // The test is written as a negated "all positive" so that a NaN in any of the four values also
    // lands in the unavailable box; comparing with <= would let it through. It also protects the
    // division and the square root below. Mach is not part of it and is dealt with at the velocity
    // row.
    if (!(p > 0.0 && t > 0.0 && r > 0.0 && gamma > 1.0)) {
        drawReportNotesBox(page, QStringLiteral("Station data unavailable"),
                           QStringLiteral("This station's thermodynamic state was not computed (P, T, or γ is zero). "
                                          "Check that the solve completed successfully and that the thermochemistry "
                                          "thermochemistry source returned valid chamber conditions. CFD boundary "
                                          "conditions cannot be generated for this station."),
                           reportcolor::red());
        page.y += 6;
        return;
    }
    // Worked example: P = 2,100,000 Pa, R = 350 J/kg-K, T = 3000 K and γ = 1.2 give ρ = 2,100,000
    // / 1,050,000 = 2.0 kg/m³, a = √1,260,000 ≈ 1122.5 m/s and K_s = 2,520,000 Pa. At Mach 1 the
    // velocity equals a.
    const double rho = p / (r * t);
    const double a = std::sqrt(gamma * r * t);
    const double v = station.mach * a;
    const double ks = gamma * p;
    // These rows use fixed SI units with the symbol and unit in the value, not the formatPressure
    // and formatTemperature helpers of section 6, because the section text promises SI units
    // throughout.
    drawReportKeyValue(page, QStringLiteral("// Pressure BC  [Solver — isentropic station]"),
                       QStringLiteral("P = %1 Pa").arg(reportExponent(p, 4)));
    drawReportKeyValue(page, QStringLiteral("// Temperature BC  [Solver — isentropic station]"),
                       QStringLiteral("T = %1 K").arg(reportFixed(t, 1)));
    drawReportKeyValue(page, QStringLiteral("// Mach number  [Isentropic area-Mach relation]"),
                       QStringLiteral("Ma = %1").arg(reportFixed(station.mach, 4)));
    drawReportKeyValue(page, QStringLiteral("// Ratio of specific heats  [Thermochemistry source]"),
                       QStringLiteral("γ = %1").arg(reportFixed(gamma, 4)));
    drawReportKeyValue(page, QStringLiteral("// Specific gas constant (R = R_u / Mw)  [Ideal gas]"),
                       QStringLiteral("R = %1 J/kg·K").arg(reportFixed(r, 2)));
    // Once the guard above has passed, this test fails just in extreme cases, such as an infinite
    // P over an infinite R × T, which yields NaN.
    drawReportKeyValue(page, QStringLiteral("// Density  [ρ = P / (R T)  — ideal gas]"),
                       notComputableOr(rho > 0.0, QStringLiteral("ρ = %1 kg/m³").arg(reportExponent(rho, 4))));
    drawReportKeyValue(page, QStringLiteral("// Speed of sound  [a = √(γ R T)]"),
                       notComputableOr(a > 0.0, QStringLiteral("a = %1 m/s").arg(reportFixed(a, 1))));
    // A non-finite Mach fails the test as well as a negative one.
    drawReportKeyValue(page, QStringLiteral("// Bulk velocity  [V = Ma × a]"),
                       notComputableOr(v >= 0.0, QStringLiteral("V = %1 m/s").arg(reportFixed(v, 1))));
    drawReportKeyValue(page, QStringLiteral("// Isentropic bulk modulus  [K_s = γ × P  — use for ideal-gas CFD compressibility]"),
                       notComputableOr(ks > 0.0, QStringLiteral("K_s = %1 Pa").arg(reportExponent(ks, 4))));
    // All four transport values hang on the one flag. Without it a single row covers Cp, μ, k and
    // Pr together, and even a stored Cp is not printed; the note gives the relation instead, while
    // section 6 prints the stored number.
    if (station.hasTransportProperties) {
        drawReportKeyValue(page, QStringLiteral("// Specific heat Cp  [Transport model / Sutherland scaling]"),
                           QStringLiteral("Cp = %1 J/kg·K").arg(reportFixed(station.specificHeatJKgK, 1)));
        drawReportKeyValue(page, QStringLiteral("// Dynamic viscosity  [Transport model / Sutherland scaling]"),
                           QStringLiteral("μ = %1 Pa·s").arg(reportExponent(station.viscosityPaS, 3)));
        drawReportKeyValue(page, QStringLiteral("// Thermal conductivity  [Transport model / Sutherland scaling]"),
                           QStringLiteral("k = %1 W/m·K").arg(reportFixed(station.thermalConductivityWMK, 5)));
        drawReportKeyValue(page, QStringLiteral("// Prandtl number  [Cp × μ / k]"),
                           QStringLiteral("Pr = %1").arg(reportFixed(station.prandtl, 4)));
    } else {
        drawReportKeyValue(page, QStringLiteral("// Cp, μ, k, Pr  [Transport properties]"),
                           QStringLiteral("NOT AVAILABLE — select chemical equilibrium for transport properties"));
        drawReportParagraph(page, QStringLiteral("NOTE: Cp can be estimated from the calorically-perfect relation Cp = γ "
                                                 "R / (γ – 1) if a station-specific Cp is not required. For viscous CFD, "
                                                 "select chemical equilibrium for station transport properties."));
    }
    // Species are tested on their own list and not on the transport flag, since the two are
    // separate fields of the station. The row gives a count and points to section 8, so the
    // section number in the text must follow any renumbering.
    drawReportKeyValue(page, QStringLiteral("// Species composition (mole/mass fractions)"),
                       station.species.empty()
                           ? QStringLiteral("NOT AVAILABLE for this station — select chemical equilibrium for reacting-flow CFD")
                           : QStringLiteral("%1 species available for this station (see Section 8)").arg(station.species.size()));
    page.y += 6;
}

// Lists the species of one station in stored order, without sorting or dropping small fractions,
// and closes with the sums of both columns.
void drawStationSpeciesList(ReportPageContext& page, const QString& title, const EngineStationState& station)
{
    applyReportPageBreak(page, 120);
    // An empty list ends here, because the sums below would otherwise print as zero and read like
    // a failed normalization.
    if (station.species.empty()) {
        drawReportKeyValue(page, title, QStringLiteral("Not available for this station"));
        return;
    }
    drawReportParagraph(page, title + QStringLiteral("  (Species  /  mole x  /  mass Y):"));
    // The sums take the unrounded fractions, not the five-decimal texts. Three species at 0.333333
    // each print as 0.33333, which add up to 0.99999 by hand, while the sum line shows 1.0000.
    double moleSum = 0.0;
    double massSum = 0.0;
    for (const StationSpecies& s : station.species) {
        drawReportKeyValue(page, QStringLiteral("   ") + s.species + QStringLiteral("  [") + s.phase + QStringLiteral("]"),
                           QStringLiteral("x = %1    Y = %2").arg(reportFixed(s.moleFraction, 5), reportFixed(s.massFraction, 5)));
        moleSum += s.moleFraction;
        massSum += s.massFraction;
    }
    // The totals are shown for the reader to judge; no tolerance is applied and the fractions are
    // not rescaled.
    drawReportParagraph(page, QStringLiteral("   Σ mole = %1,  Σ mass = %2  (normalization check).")
                                  .arg(reportFixed(moleSum, 4), reportFixed(massSum, 4)));
    page.y += 2;
}

// Draws three sections from the same three summary stations, in flow order within each: chamber,
// throat, exit. Each call starts where the previous one left the page cursor, so the order of the
// calls is the order on paper.
void drawEngineStationSections(ReportPageContext& page, const EngineReportInput& in)
{
    const EngineSolveResult& r = in.result;
    const SolveSummary& s = r.summary;
    drawStationGasState(page, r, QStringLiteral("6a  Chamber Gas State"), s.chamber, false);
    // Just the throat passes true, so that it is validated as the throat station.
    drawStationGasState(page, r, QStringLiteral("6b  Throat Gas State"), s.throat, true);
    drawStationGasState(page, r, QStringLiteral("6c  Exit Gas State"), s.exit, false);

    drawReportHeading(page, QStringLiteral("7  CFD Reference Material Blocks"));
    drawReportParagraph(page, QStringLiteral("These blocks are formatted for CFD inlet/outlet boundary condition setup. All "
                                             "values are in SI units. Transport properties are included when available. "
                                             "Fields marked NOT AVAILABLE must be obtained from an independent source "
                                             "before use in a CFD simulation. Do not use liquid-phase bulk modulus for "
                                             "gas-phase compressibility. The isentropic bulk modulus K_s = γ × P is the "
                                             "correct compressibility input for ideal gas CFD."));
    page.y += 4;
    drawCfdReferenceBlock(page, QStringLiteral("7a  CFD Block — Chamber (inlet BC)"), s.chamber);
    drawCfdReferenceBlock(page, QStringLiteral("7b  CFD Block — Throat (critical section)"), s.throat);
    drawCfdReferenceBlock(page, QStringLiteral("7c  CFD Block — Exit (outlet BC)"), s.exit);

    drawReportHeading(page, QStringLiteral("8  Combustion Product Species Composition"));
    // One station with species is enough to open the per-station lists; a station without them
    // then says so in its own row. The result is kept because the closing note of the section
    // depends on it too.
    const bool anySpecies = stationsWithSpecies(r) > 0;
    if (anySpecies) {
        // An unset assumption is described as equilibrium, so it cannot trigger the frozen
        // paragraph below. That comparison is case-sensitive: "frozen" matches, "Frozen" does not.
        const QString label = s.chemistryAssumption.isEmpty() ? QStringLiteral("equilibrium") : s.chemistryAssumption;
        drawReportParagraph(page, QStringLiteral("Combustion product species from the chemical equilibrium (") + label +
                                      QStringLiteral(" nozzle chemistry). Mole fraction x and mass fraction Y are listed "
                                                     "per station at the converged operating point. Σ mole / Σ mass are "
                                                     "shown as a normalization check."));
        if (label == QLatin1String("frozen"))
            drawReportParagraph(page, QStringLiteral("Frozen chemistry: composition is fixed at the chamber value and is "
                                                     "identical at throat and exit (only temperature-dependent transport "
                                                     "changes downstream)."));
        page.y += 4;
        drawStationSpeciesList(page, QStringLiteral("8a  Chamber"), s.chamber);
        drawStationSpeciesList(page, QStringLiteral("8b  Throat"), s.throat);
        drawStationSpeciesList(page, QStringLiteral("8c  Exit"), s.exit);
    } else if (!s.thermoBackend.contains(QStringLiteral("equilibrium"), Qt::CaseInsensitive)) {
        // Reached when no station has species and the backend name lacks the word "equilibrium" in
        // any letter case. The backend then does not claim to supply species, so the text explains
        // the source and not a failed result.
        drawReportParagraph(page, QStringLiteral("Species composition is NOT AVAILABLE from the embedded CEA table source, "
                                                 "which provides Tc, γ, Mw, and c* from pre-computed lookup tables only. "
                                                 "Select chemical equilibrium for per-station species composition."));
    } else {
        // An equilibrium backend without species is explained by the solve's own reason when it
        // gave one, and by a general sentence otherwise.
        drawReportParagraph(page, s.speciesUnavailableReason.isEmpty()
                                      ? QStringLiteral("The chemical equilibrium returned no species fractions for this solve.")
                                      : s.speciesUnavailableReason);
    }
    // The operating point is printed whether or not species exist, as the composition is tied to
    // it. The mixture ratio is the effective one from the performance result, and the chamber
    // pressure is the value chosen for the report.
    drawReportKeyValue(page, QStringLiteral("Propellants"), in.project.oxidizer + QStringLiteral(" / ") + in.project.fuel);
    drawReportKeyValue(page, QStringLiteral("O/F (by mass)"), reportFixed(r.performance.effectiveMixtureRatio, 4));
    drawReportKeyValue(page, QStringLiteral("Chamber pressure"), formatPressure(in.values.reportChamberPressurePa));
    drawReportKeyValue(page, QStringLiteral("Expansion ratio"), reportFixed(r.geometry.expansionRatio, 4));
    // Ties back to section 7, where blocks of stations without species carry the NOT AVAILABLE
    // marking. It is skipped as soon as one station has a list.
    if (!anySpecies)
        drawReportParagraph(page, QStringLiteral("Species fields in Section 7 (CFD blocks) are marked NOT AVAILABLE and "
                                                 "need chemical equilibrium as the source before use in reacting-flow CFD."));
    page.y += 8;
}

}  // namespace thlm
