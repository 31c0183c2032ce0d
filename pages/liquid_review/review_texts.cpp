/*
 * Turns a finished engine solve into the wording of its result views: card titles and values,
 * key/value rows, table cells, banners and multi-line notes. The functions keep no state between
 * calls: each reads the result it is given, often with the project inputs beside it, and writes
 * text. Small helpers at the top decide what may be shown, such as whether the solve was coupled,
 * whether thermal figures count or whether ambient performance applies, so that the sections agree
 * on it. Solved figures come from the result, while settings such as efficiencies, ambient
 * pressure and channel sizes come from the project. The two arguments should therefore belong to
 * the same case.
 */
#include "pages/liquid_review/review_texts.h"

#include "pages/liquid_definition/liquid_choice_labels.h"
#include "pages/liquid_review/sweep_study.h"
#include "project/engine_station_state.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <cmath>

namespace thlm {

namespace {

// Format 'f' keeps plain decimal notation whatever the size, so 0.00001234 with 5 decimals reads
// "0.00001". A value that is not finite comes out as "nan" or "inf", which is why callers that
// expect one test for it first.
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Only this mode has iterations, residuals and a feed boundary worth showing; the rows and banners
// for them hang on this test.
bool coupled(const EngineSolveResult& r) { return r.summary.solveMode == SolveMode::CoupledSteadyState; }
bool cancelled(const EngineSolveResult& r)
{
    // A prefix test, so a reason with a suffix, such as "canceled_x", still counts. It is
    // case-sensitive and needs the one-l spelling, so the solver's reason strings and this literal
    // must change together.
    return r.summary.convergence.terminationReason.startsWith(QLatin1String("canceled"));
}
// Both flags are needed: cooling may be switched on and still give no valid result. The thermal
// parts of the systems table, the warnings, the geometry text and the thermal notes all depend on
// this one test.
bool thermalShown(const EngineSolveResult& r) { return r.thermal.regenEnabled && r.thermal.valid; }

QString flowModelText(const ProjectData& p)
{
    return p.nozzleFlowMode == NozzleFlowMode::EquilibriumEstimate ? QStringLiteral("Equilibrium estimate")
                                                                   : QStringLiteral("Frozen");
}

// Takes a fraction, not a percentage: 0.975 gives "97.5 %".
QString percent(double fraction) { return fixed(fraction * 100.0, 1) + QStringLiteral(" %"); }

// The ratio Pe/Pa is shown only for a valid diagnosis at a positive ambient pressure.
bool ratioShown(const EngineSolveResult& r, const ProjectData& p)
{
    // The comparison with zero also rejects a NaN ambient pressure, and the last test keeps "inf"
    // or "nan" out of the text. Both off-design texts use this to choose between the number and
    // their fallback line.
    return r.expansionDiagnostics.valid && p.ambientPressurePa > 0.0 && std::isfinite(r.expansionDiagnostics.peOverPa);
}

bool stationHasTransport(const EngineStationState& s) { return s.hasTransportProperties; }

// An ambient or sea-level figure as the engine report shows it: the figure for attached flow, the
// separated-flow text otherwise.
QString ambientFigure(const EngineSolveResult& r, const QString& figure)
{
    // The caller has already formatted the figure, and this only picks between it and the
    // replacement text. Route each ambient or sea-level thrust, Isp or Cf through here; vacuum
    // figures do not depend on the test and are shown directly.
    return ambientPerformanceAttached(r) ? figure : separatedFlowText();
}

QString coolantStreamText(const QString& key)
{
    // Any key other than "oxidizer", in whatever letter case, reads as Fuel, and that includes an
    // empty key.
    return key.compare(QLatin1String("oxidizer"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Oxidizer")
                                                                            : QStringLiteral("Fuel");
}

} // namespace

QStringList homeCardTitles()
{
    // The titles pair with homeCardValues by position, so entry n here names entry n there.
    // Adding, removing or moving a card means making the same change in both lists, which hold
    // eight entries each.
    return {QStringLiteral("Thrust (vac)"),    QStringLiteral("Isp (vac)"),     QStringLiteral("Mass Flow"),
            QStringLiteral("Throat Diameter"), QStringLiteral("Exit Diameter"), QStringLiteral("Tank Pressure"),
            QStringLiteral("Injector Pressure"), QStringLiteral("Chamber Pressure")};
}

QStringList homeCardValues(const EngineSolveResult& r, const ProjectData& p)
{
    const double stationPc = r.summary.chamber.pressurePa;
    // A solved chamber pressure that is zero, negative, NaN or infinite is replaced by the
    // project's input pressure. With a station value of 0 and an input of 2.0e6 Pa, the card shows
    // 2.0e6 Pa in the display units rather than zero.
    const double pc = std::isfinite(stationPc) && stationPc > 0.0 ? stationPc : p.chamberPressurePa;
    return {formatForce(r.performance.thrustN),
            fixed(r.performance.ispVacS, 2) + QStringLiteral(" s"),
            formatMassFlow(r.performance.totalMassFlowKgS),
            formatLengthWithUnits(r.geometry.throatDiameterM),
            formatLengthWithUnits(r.geometry.exitDiameterM),
            formatPressure(r.feedSystem.requiredTankPressurePa),
            formatPressure(r.feedSystem.injectorInletPressurePa),
            formatPressure(pc)};
}

// The tests run from the most specific state to the leftover one. A first-pass solve leaves at
// once, because its convergence record is not consulted. Cancellation comes before convergence, so
// a canceled run gets the first-pass message. Whatever remains is a coupled solve that ended
// without converging. The flag beside the text is true for the first two good outcomes, first-pass
// and converged, and false for the other two.
SolveBanner solveBanner(const EngineSolveResult& r)
{
    if (!coupled(r))
        return {QStringLiteral("Solved \u2014 first-pass (one-pass closed-form)"), true};
    if (cancelled(r))
        return {QStringLiteral("Coupled solve canceled \u2014 first-pass result shown (NON-CONVERGED)"), false};
    if (r.summary.convergence.converged)
        return {QStringLiteral("Coupled solve converged in %1 iteration(s)").arg(r.summary.convergence.iterations), true};
    // The reason is copied because replace() edits in place and the result is const. An identifier
    // such as "max_iterations" then reads "max iterations" in the banner.
    return {QStringLiteral("Coupled solve DID NOT CONVERGE (%1) \u2014 first-pass shown")
                .arg(QString(r.summary.convergence.terminationReason).replace(QLatin1Char('_'), QLatin1Char(' '))),
            false};
}

// Returns the tail of a sentence, punctuation included, so the caller must supply the start
// without a full stop. No warnings give ".", one gives ", 1 warning (listed on Review)." and three
// give ", 3 warnings (listed on Review).".
QString solveWarningsEnding(const EngineSolveResult& r)
{
    const int n = int(r.summary.warnings.size());
    if (n == 0)
        return QStringLiteral(".");
    return QStringLiteral(", %1 warning%2 (listed on Review).").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
}

// The addition binds tighter than the conditional, so the ending is joined to the second text
// only, and each outcome has exactly one full stop. Two warnings give "Engine solved, 2 warnings
// (listed on Review).".
QString firstPassSolvedStatus(const EngineSolveResult& r)
{
    // A solve with warnings is not told as a plain success.
    return r.summary.warnings.empty() ? QStringLiteral("Engine solved successfully.")
                                      : QStringLiteral("Engine solved") + solveWarningsEnding(r);
}

QString resultBannerStyleSheet(const QString& textColor, const QString& backgroundColor)
{
    // The text colour fills both %1 places and so also draws the border. Both colours go into a
    // single arg() call, which replaces the markers in one pass.
    return QStringLiteral(
               "color:%1; background:%2; border:1px solid %1; border-radius:8px; padding:8px 12px; font-weight:600;")
        .arg(textColor, backgroundColor);
}

QString solveModeText(const EngineSolveResult& r)
{
    if (r.summary.solveMode == SolveMode::TargetDriven)
        return QStringLiteral("Target-driven design iteration");
    if (coupled(r))
        return QStringLiteral("Coupled injector/nozzle/chamber steady-state solve");
    // The fallback for every mode that is neither target-driven nor coupled, so a newly added
    // solve mode would be called first-pass until it gets its own branch.
    return QStringLiteral("First-pass sizing");
}

// Builds the table in display order: the solve mode, then the convergence rows for a coupled
// solve, the main figures common to every mode, the thermochemistry source and last the feed
// boundary. The row count therefore varies with the solve, so a reader of the table must look rows
// up by label and not by a fixed index.
KeyValueRows solveSummaryRows(const EngineSolveResult& r)
{
    const SolveConvergence& c = r.summary.convergence;
    KeyValueRows rows = {{QStringLiteral("Solve mode"), solveModeText(r)}};
    if (coupled(r)) {
        rows.append({QStringLiteral("Convergence"), c.converged    ? QStringLiteral("Converged")
                                                    : cancelled(r) ? QStringLiteral("Canceled")
                                                                   : QStringLiteral("Did not converge")});
        rows.append({QStringLiteral("Iterations"), QString::number(c.iterations)});
        // The residuals are stored as fractions and shown as percentages with two significant
        // digits: 0.00123 becomes 0.123 and prints as "0.12%". Format 'g' turns to exponents at
        // the extremes, so 2.5 prints as "2.5e+02%". The argument order must follow the order
        // named in the label: Pc, O/F, mass flow, thrust.
        rows.append({QStringLiteral("Residuals (Pc / O\u00b7F / \u1e41 / F)"),
                     QStringLiteral("%1% / %2% / %3% / %4%")
                         .arg(c.pcResidual * 100.0, 0, 'g', 2)
                         .arg(c.ofResidual * 100.0, 0, 'g', 2)
                         .arg(c.massFlowResidual * 100.0, 0, 'g', 2)
                         .arg(c.thrustResidual * 100.0, 0, 'g', 2)});
    }
    rows.append({QStringLiteral("Chamber pressure (solved)"), formatPressure(r.summary.chamber.pressurePa)});
    rows.append({QStringLiteral("Mixture ratio O/F (effective)"), fixed(r.performance.effectiveMixtureRatio, 4)});
    rows.append({QStringLiteral("Total mass flow"), formatMassFlow(r.performance.totalMassFlowKgS)});
    rows.append({QStringLiteral("Thrust (vac)"), formatForce(r.performance.thrustN)});
    rows.append({QStringLiteral("Isp (vac)"), fixed(r.performance.ispVacS, 2) + QStringLiteral(" s")});
    rows.append({QStringLiteral("c*"), formatVelocity(r.performance.cstarMS)});
    const CoupledThermoReport& thermo = r.summary.coupledThermo;
    // The detailed report is used only when a coupled solve filled it in. Otherwise a single row
    // gives the backend string as the summary stores it, so the table names a source either way.
    if (!coupled(r) || !thermo.reported) {
        rows.append({QStringLiteral("Thermochemistry source"), r.summary.thermoBackend});
    } else {
        rows.append({QStringLiteral("Thermochemistry fidelity"), thermo.fidelityRequested});
        rows.append({QStringLiteral("Thermochemistry source used"), thermo.thermoBackendUsed});
        rows.append({QStringLiteral("Equilibrium solves / cache hits"),
                     QStringLiteral("%1 / %2").arg(thermo.equilibriumCalls).arg(thermo.cachedThermoHits)});
    }
    const FeedBoundary& feed = r.feedSystem.feedBoundary;
    if (coupled(r) && feed.present) {
        // The mode strings are matched exactly. Anything but the two names tested here, an empty
        // string included, is shown as the fixed injector pressure-drop ratio, so a new mode needs
        // its own branch.
        const QString mode = feed.mode == QLatin1String("fixed_injector_inlet_pressure")
                                 ? QStringLiteral("Fixed injector inlet pressure")
                             : feed.mode == QLatin1String("fixed_supply_with_estimated_losses")
                                 ? QStringLiteral("Fixed supply pressure with estimated losses")
                                 : QStringLiteral("Fixed injector \u0394P/Pc");
        rows.append({QStringLiteral("Feed boundary mode"), mode});
        rows.append({QStringLiteral("Oxidizer injector inlet P"), formatPressure(feed.oxidizerInletPressurePa)});
        rows.append({QStringLiteral("Fuel injector inlet P"), formatPressure(feed.fuelInletPressurePa)});
        rows.append({QStringLiteral("Oxidizer injector \u0394P"), formatPressure(feed.oxidizerInjectorDpPa)});
        rows.append({QStringLiteral("Fuel injector \u0394P"), formatPressure(feed.fuelInjectorDpPa)});
        if (feed.lineValveLossEstimateUsed)
            rows.append({QStringLiteral("Feed losses"), QStringLiteral("Screening estimate (Mode 3)")});
    }
    return rows;
}

QString exportStatusText(const EngineSolveResult& r, bool stale)
{
    const bool species = !r.summary.chamber.species.empty();
    // One station with transport properties is enough for "available"; the report need not have
    // them at all three. Species are judged by the chamber station alone.
    const bool transport = stationHasTransport(r.summary.chamber) || stationHasTransport(r.summary.throat) ||
                           stationHasTransport(r.summary.exit);
    // All four texts go into one arg() call, so a percent sign inside a substituted text could not
    // be taken for a later marker. Staleness is the caller's knowledge and cannot be told from the
    // result.
    return QStringLiteral("Result: %1.   Report includes: convergence status (%2), product species (%3), transport "
                          "properties (%4).")
        .arg(stale ? QStringLiteral("STALE \u2014 re-solve before export to match current inputs")
                   : QStringLiteral("fresh, matches current inputs"),
             solveModeText(r), species ? QStringLiteral("available") : QStringLiteral("not available"),
             transport ? QStringLiteral("available") : QStringLiteral("not available"));
}

KeyValueRows performanceRows(const EngineSolveResult& r, const ProjectData& p)
{
    const PerformanceResult& f = r.performance;
    // The ambient and sea-level rows pass through ambientFigure, so with separated flow they keep
    // their place in the table but show text instead of a number. The sizing mode is the
    // project's; the other rows are solved values.
    return {{QStringLiteral("Mode"), sizingModeLabel(int(p.sizingMode))},
            {QStringLiteral("Thrust"), formatForce(f.thrustN)},
            {QStringLiteral("Isp (vac)"), fixed(f.ispVacS, 2) + QStringLiteral(" s")},
            {QStringLiteral("Isp (ambient)"), ambientFigure(r, fixed(f.ispAmbientS, 2) + QStringLiteral(" s"))},
            {QStringLiteral("Isp (sea level)"), ambientFigure(r, fixed(f.ispSeaLevelS, 2) + QStringLiteral(" s"))},
            {QStringLiteral("c*"), formatVelocity(f.cstarMS)},
            {QStringLiteral("Cf (vac)"), fixed(f.cfVac, 4)},
            {QStringLiteral("Cf (ambient)"), ambientFigure(r, fixed(f.cfAmbient, 4))},
            {QStringLiteral("Total mass flow"), formatMassFlow(f.totalMassFlowKgS)},
            {QStringLiteral("Chamber temperature"), formatTemperature(f.chamberTemperatureK)},
            {QStringLiteral("Nozzle regime"), nozzleRegimeLabel(f.nozzleRegime)}};
}

KeyValueRows configurationRows(const EngineSolveResult& r, const ProjectData& p)
{
    // The selection row is what the project asked for, and the source row is what the solve
    // reports having used, so the two may differ. The combustor and performance model rows are
    // constant text and do not vary with the case.
    return {{QStringLiteral("Thermo selection"), thermoSelectionLabel(int(p.thermoModelSelection))},
            {QStringLiteral("Thermochemistry source"), thermoSourceLabel(r.summary.thermoBackend)},
            {QStringLiteral("Nozzle flow mode"), flowModelText(p)},
            {QStringLiteral("Combustion efficiency"), percent(p.combustionEfficiency)},
            {QStringLiteral("Nozzle efficiency"), percent(p.nozzleEfficiency)},
            {QStringLiteral("Combustor treatment"), QStringLiteral("IAC / injector-face reference")},
            {QStringLiteral("Performance model"), QStringLiteral("1-D isentropic nozzle")},
            {QStringLiteral("Expansion assumption"), p.nozzleFlowMode != NozzleFlowMode::Frozen
                                                         ? QStringLiteral("Equilibrium estimate nozzle")
                                                         : QStringLiteral("Frozen-flow nozzle")}};
}

KeyValueRows geometryRows(const EngineSolveResult& r, const ProjectData& p)
{
    const GeometryResult& g = r.geometry;
    // The contraction ratio is the one row read from the project inputs; the rest are solved
    // dimensions. If the project was edited after the solve, that row already shows the new input
    // beside the old geometry.
    return {{QStringLiteral("Chamber diameter"), formatLengthWithUnits(g.chamberDiameterM)},
            {QStringLiteral("Throat diameter"), formatLengthWithUnits(g.throatDiameterM)},
            {QStringLiteral("Exit diameter"), formatLengthWithUnits(g.exitDiameterM)},
            {QStringLiteral("Chamber length"), formatLengthWithUnits(g.chamberLengthM)},
            {QStringLiteral("Nozzle length"), formatLengthWithUnits(g.nozzleLengthM)},
            {QStringLiteral("Contour type"), g.contourType},
            {QStringLiteral("Expansion ratio"), fixed(g.expansionRatio, 3)},
            {QStringLiteral("Contraction ratio"), fixed(p.contractionRatio, 2)}};
}

QList<SystemsRow> systemsRows(const EngineSolveResult& r, const ProjectData& p)
{
    const FeedSystemResult& feed = r.feedSystem;
    const InjectorResult& inj = r.injector;
    // The switch relies on the numeric values of the pattern enum: 1, 2 and 3 have names below,
    // while 0 and any unexpected number keep this default. Reordering the enum would silently
    // change the labels.
    QString pattern = QStringLiteral("Unlike doublet");
    switch (int(p.injectorPattern)) {
    case 1: pattern = QStringLiteral("O-F-O triplet"); break;
    case 2: pattern = QStringLiteral("F-O-F triplet"); break;
    case 3: pattern = QStringLiteral("Showerhead"); break;
    default: break;
    }
    const QString f = QStringLiteral("Feed"), i = QStringLiteral("Injector"), t = QStringLiteral("Thermal");
    // Each row repeats its section name as the first cell, and the rows stay grouped as Feed,
    // Injector, Thermal. The hole count and diameter rows put oxidizer before fuel, as their
    // labels say.
    QList<SystemsRow> rows = {
        {f, QStringLiteral("Injector inlet pressure"), formatPressure(feed.injectorInletPressurePa)},
        {f, QStringLiteral("Line losses"), formatPressure(feed.lineLossPa)},
        {f, QStringLiteral("Valve losses"), formatPressure(feed.valveLossPa)},
        {f, QStringLiteral("Required tank pressure"), formatPressure(feed.requiredTankPressurePa)},
        {f, QStringLiteral("Path screening"),
         feed.feedWarning.isEmpty() ? QStringLiteral("No network warning") : feed.feedWarning},
        {i, QStringLiteral("Pattern"), pattern},
        {i, QStringLiteral("Ox / Fuel hole count"),
         QStringLiteral("%1 / %2").arg(inj.oxidizer.orificeCount).arg(inj.fuel.orificeCount)},
        {i, QStringLiteral("Ox / Fuel hole diameter"),
         formatLengthWithUnits(inj.oxidizer.orificeDiameterM) + QStringLiteral(" / ") +
             formatLengthWithUnits(inj.fuel.orificeDiameterM)},
        {i, QStringLiteral("Momentum ratio"), fixed(inj.momentumRatio, 3)},
        {i, QStringLiteral("Estimated spray angle"), fixed(inj.estimatedSprayIncludedAngleDeg, 2) + QStringLiteral(" deg")},
        {i, QStringLiteral("Effective element count"), fixed(inj.elementCount, 0)},
    };
    const ThermalResult& th = r.thermal;
    // The heat rows need a valid regenerative result, since the fields would otherwise hold no
    // solved figures to show. Units change on the way: W becomes kW by dividing by 1000, and W/m²
    // becomes MW/m² by dividing by 1.0e6, so 12500000 reads "12.500 MW/m²".
    if (thermalShown(r)) {
        rows.append({t, QStringLiteral("Coolant stream"), coolantStreamText(th.coolantSource)});
        rows.append({t, QStringLiteral("Total heat load"), fixed(th.totalHeatLoadW / 1000.0, 1) + QStringLiteral(" kW")});
        rows.append({t, QStringLiteral("Peak throat heat flux"),
                     fixed(th.throatHeatFluxWM2 / 1.0e6, 3) + QStringLiteral(" MW/m\u00b2")});
        rows.append({t, QStringLiteral("Coolant outlet"), formatTemperature(th.coolantOutletTempK)});
        rows.append({t, QStringLiteral("Coolant pressure drop"), formatPressure(th.coolantPressureDropPa)});
    } else {
        rows.append({t, QStringLiteral("Cooling mode"), QStringLiteral("Regenerative cooling disabled")});
    }
    return rows;
}

// Appends to the caller's text instead of returning its own, and ends with a line break, so
// successive calls build one line per zone. The heat flux is converted from W/m² to MW/m².
void appendZoneHeatLine(QString& text, const ThermalZone& zone)
{
    text += zone.name + QStringLiteral(": q'' ") + fixed(zone.heatFluxWM2 / 1.0e6, 3) + QStringLiteral(" MW/m^2, dP ") +
            formatPressure(zone.pressureDropPa) + QStringLiteral(", coolant out ") +
            formatTemperature(zone.coolantOutTempK) + QStringLiteral("\n");
}

QString modelNotesText(const EngineSolveResult& r, const ProjectData& p)
{
    QString text = QStringLiteral("Model notes\n  c* and Cf are reduced by the applied combustion and nozzle efficiencies.\n");
    const bool nitrous = p.oxidizer.contains(QLatin1String("N2O"), Qt::CaseInsensitive) ||
                         p.oxidizer.contains(QLatin1String("Nitrous"), Qt::CaseInsensitive);
    text += nitrous ? QStringLiteral("  Feed-system closure is station-based, with compressible/choked screening and "
                                     "flashing-risk checks applied to the nitrous oxide path.\n")
                    : QStringLiteral("  Feed-system closure is station-based, with compressible/choked screening on gas "
                                     "paths.\n");
    // The Warnings heading is written in both cases, so an empty list is stated as "None" and not
    // left for the reader to infer from a missing section.
    if (r.summary.warnings.empty()) {
        text += QStringLiteral("\nWarnings\n  None for the solved case.\n");
    } else {
        text += QStringLiteral("\nWarnings\n");
        for (const QString& w : r.summary.warnings)
            text += QStringLiteral("  - ") + w + QStringLiteral("\n");
    }
    return text;
}

QStringList thermochemistryMetricTexts(const EngineSolveResult& r, const ProjectData& p)
{
    // Six values without labels, in the order source, flow model, gamma, molecular weight, c* and
    // chamber temperature. The receiver must match them by position, so the order is part of the
    // contract.
    return {thermoSourceLabel(r.summary.thermoBackend), flowModelText(p), fixed(r.summary.gamma, 4),
            fixed(r.summary.molecularWeightKgKmol, 3) + QStringLiteral(" kg/kmol"), formatVelocity(r.performance.cstarMS),
            formatTemperature(r.performance.chamberTemperatureK)};
}

// Returns the cells of one station row. A valid station yields seven cells whatever columnCount
// says, so the table should have seven columns; a failed one yields its name and the reason,
// padded to columnCount. The throat flag is handed to the validation, which must be told which
// station it is judging.
QStringList stationRowTexts(const EngineStationState& s, bool isThroat, int columnCount, bool* valid)
{
    const StationStateCheck check = validateStationState(s, isThroat);
    // The out parameter is optional: pass null when the verdict is not needed. When given, it is
    // written on both paths.
    if (valid)
        *valid = check.ok;
    if (!check.ok) {
        QStringList cells = {s.name, QStringLiteral("Unavailable: ") + check.failure};
        // Empty cells overwrite whatever the remaining columns held from an earlier solve. With
        // seven columns, the name and the reason are followed by five blanks.
        while (cells.size() < columnCount)
            cells.append(QString());
        return cells;
    }
    return {s.name,
            formatPressure(s.pressurePa),
            fixed(s.pressureRatioToChamber, 5),
            formatTemperature(s.temperatureK),
            fixed(s.gamma, 4),
            fixed(s.molecularWeightKgKmol, 3) + QStringLiteral(" kg/kmol"),
            fixed(s.mach, 3)};
}

QStringList transportRowTexts(const EngineStationState& s, bool isThroat)
{
    // A station that fails validation shows dashes even if it carries transport values, which
    // keeps this table in step with stationRowTexts. Both paths return five cells, so the column
    // layout does not depend on the outcome.
    if (!s.hasTransportProperties || !validateStationState(s, isThroat).ok)
        return {s.name, QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("--")};
    // Viscosity is written in exponent form because its values are tiny in Pa-s: 0.000095 reads
    // "9.500e-05 Pa-s", where four fixed decimals would leave "0.0001".
    return {s.name, fixed(s.specificHeatJKgK, 1) + QStringLiteral(" J/kg-K"),
            QString::number(s.viscosityPaS, 'e', 3) + QStringLiteral(" Pa-s"),
            fixed(s.thermalConductivityWMK, 4) + QStringLiteral(" W/m-K"), fixed(s.prandtl, 4)};
}

QString thermochemistrySourceText(const EngineSolveResult& r, const ProjectData& p)
{
    const SolveSummary& s = r.summary;
    // Requested model and source used are put on separate lines because the solve may report a
    // source other than the one selected. The solver's own source note stands as a paragraph
    // between these lines and the fluid property sources.
    return QStringLiteral("Selected model: ") + thermoSelectionLabel(int(p.thermoModelSelection)) +
           QStringLiteral("\nThermochemistry source used: ") + thermoSourceLabel(s.thermoBackend) +
           QStringLiteral("\nNozzle flow mode: ") + flowModelText(p) + QStringLiteral("\n\n") + s.source +
           QStringLiteral("\n\nFluid property sources\n  Ox density: ") + s.oxidizerDensitySource +
           QStringLiteral("\n  Fuel density: ") + s.fuelDensitySource + QStringLiteral("\n  Ox viscosity: ") +
           s.oxidizerViscositySource + QStringLiteral("\n  Fuel viscosity: ") + s.fuelViscositySource +
           QStringLiteral("\n");
}

QString offDesignText(const EngineSolveResult& r, const ProjectData& p)
{
    const PerformanceResult& f = r.performance;
    const ExpansionDiagnostics& d = r.expansionDiagnostics;
    QString text = QStringLiteral("Exit Mach: ") + fixed(f.exitMach, 3) + QStringLiteral("\nExit pressure: ") +
                   formatPressure(f.exitPressurePa) + QStringLiteral("\nExit pressure ratio Pe/Pc: ") +
                   fixed(f.exitPressureRatio, 5) + QStringLiteral("\nAmbient pressure Pa: ") +
                   formatPressure(p.ambientPressurePa) + QStringLiteral("\n");
    text += ratioShown(r, p) ? QStringLiteral("Exit-to-ambient ratio Pe/Pa: ") + fixed(d.peOverPa, 4) + QStringLiteral("\n")
                             : QStringLiteral("Exit-to-ambient ratio Pe/Pa: not finite for Pa <= 0\n");
    // The classification, matched area ratio, basis and warning belong to the expansion diagnosis
    // and are left out together when it is not valid. The matched ratio has a further flag of its
    // own, as a valid diagnosis need not provide one.
    if (d.valid) {
        text += QStringLiteral("Expansion classification: ") + d.classification + QStringLiteral("\n");
        if (d.matchedExpansionAvailable)
            text += QStringLiteral("Matched Ae/At for final Pc and Pa: ") + fixed(d.matchedExpansionRatio, 3) +
                    QStringLiteral("\n");
        text += QStringLiteral("Expansion basis: ") + d.basis + QStringLiteral("\n");
        if (!d.warning.isEmpty())
            text += QStringLiteral("Expansion warning: ") + d.warning + QStringLiteral("\n");
    }
    // These lines come from the performance result and not from the diagnosis, so they appear
    // whether or not it was valid. Thrust and Cf at ambient conditions may be replaced by the
    // separated-flow text; the vacuum Cf is not.
    text += QStringLiteral("Equivalent optimum ambient pressure: ") + formatPressure(f.optimumAmbientPressurePa) +
            QStringLiteral("\nRegime at current ambient: ") + nozzleRegimeLabel(f.nozzleRegime) +
            QStringLiteral("\nThrust at current ambient: ") + ambientFigure(r, formatForce(f.thrustAmbientN)) +
            QStringLiteral("\nThrust at sea level: ") + ambientFigure(r, formatForce(f.thrustSeaLevelN)) +
            QStringLiteral("\nCf (vac): ") + fixed(f.cfVac, 4) + QStringLiteral("\nCf (amb): ") +
            ambientFigure(r, fixed(f.cfAmbient, 4)) + QStringLiteral("\n");
    return text;
}

QString warningsText(const EngineSolveResult& r)
{
    QString text;
    if (r.summary.warnings.empty())
        text = QStringLiteral("No solver warnings for this case.");
    else
        for (const QString& w : r.summary.warnings)
            text += QStringLiteral("- ") + w + QStringLiteral("\n");
    // The heading starts with a line break because the "No solver warnings" text has none at its
    // end. After a list of warnings, whose lines do end with one, the same break leaves a blank
    // line.
    if (thermalShown(r)) {
        text += QStringLiteral("\nThermal zoning\n");
        // The loop runs over pointers into the result, so no zone is copied, and their order sets
        // the order of the lines: chamber, throat, nozzle.
        for (const ThermalZone* zone : {&r.thermal.chamberZone, &r.thermal.throatZone, &r.thermal.nozzleZone})
            appendZoneHeatLine(text, *zone);
        if (!r.thermal.warning.isEmpty())
            text += QStringLiteral("\nThermal caution\n- ") + r.thermal.warning + QStringLiteral("\n");
    }
    return text;
}

QString solvedGeometryText(const EngineSolveResult& r, const ProjectData& p)
{
    const GeometryResult& g = r.geometry;
    const PerformanceResult& f = r.performance;
    const ExpansionDiagnostics& d = r.expansionDiagnostics;
    QString text = QStringLiteral("Solved geometry\n  Contour type: ") + g.contourType +
                   QStringLiteral("\n  Chamber diameter: ") + formatLengthWithUnits(g.chamberDiameterM) +
                   QStringLiteral("\n  Throat diameter: ") + formatLengthWithUnits(g.throatDiameterM) +
                   QStringLiteral("\n  Throat blend radius R: ") + formatLengthWithUnits(g.throatBlendRadiusM) +
                   QStringLiteral("\n  Exit diameter: ") + formatLengthWithUnits(g.exitDiameterM) +
                   QStringLiteral("\n  Chamber length: ") + formatLengthWithUnits(g.chamberLengthM) +
                   QStringLiteral("\n  Nozzle length: ") + formatLengthWithUnits(g.nozzleLengthM) +
                   QStringLiteral("\n  Area ratio: ") + fixed(g.expansionRatio, 3) +
                   QStringLiteral("\n\nOff-design nozzle state\n  Exit Mach: ") + fixed(f.exitMach, 3) +
                   QStringLiteral("\n  Exit pressure: ") + formatPressure(f.exitPressurePa) +
                   QStringLiteral("\n  Ambient pressure: ") + formatPressure(p.ambientPressurePa) + QStringLiteral("\n");
    text += ratioShown(r, p) ? QStringLiteral("  Pe/Pa: ") + fixed(d.peOverPa, 4) + QStringLiteral("\n")
                             : QStringLiteral("  Pe/Pa: not finite for Pa <= 0\n");
    text += QStringLiteral("  Expansion classification: ") + d.classification + QStringLiteral("\n");
    if (d.matchedExpansionAvailable)
        text += QStringLiteral("  Matched Ae/At for final Pc and Pa: ") + fixed(d.matchedExpansionRatio, 3) +
                QStringLiteral("\n");
    text += QStringLiteral("  Regime: ") + nozzleRegimeLabel(f.nozzleRegime) +
            QStringLiteral("\n  Optimum ambient pressure: ") + formatPressure(f.optimumAmbientPressurePa) +
            QStringLiteral("\n\n");
    // The wall, channel, land and jacket sizes are project inputs, while the pressure drop, heat
    // flux and zone temperatures are solved. The whole block is dropped without a valid thermal
    // result, so that input sizes are not presented as part of a solved cooling design.
    if (thermalShown(r)) {
        const ThermalResult& t = r.thermal;
        text += QStringLiteral("Thermal sizing\n  Hot-wall thickness: ") + formatLengthWithUnits(p.hotWallThicknessM) +
                QStringLiteral("\n  Channel count: ") + QString::number(p.channelCount) +
                QStringLiteral("\n  Channel width \u00d7 depth: ") + formatLengthWithUnits(p.channelWidthM) +
                QStringLiteral(" \u00d7 ") + formatLengthWithUnits(p.channelDepthM) + QStringLiteral("\n  Land width: ") +
                formatLengthWithUnits(p.landWidthM) + QStringLiteral("\n  Outer jacket thickness: ") +
                formatLengthWithUnits(p.jacketThicknessM) + QStringLiteral("\n  Coolant pressure drop: ") +
                formatPressure(t.coolantPressureDropPa) + QStringLiteral("\n  Throat heat flux: ") +
                fixed(t.throatHeatFluxWM2 / 1.0e6, 3) + QStringLiteral(" MW/m^2\n\nAxial zones\n  Chamber coolant out: ") +
                formatTemperature(t.chamberZone.coolantOutTempK) + QStringLiteral("\n  Throat coolant out: ") +
                formatTemperature(t.throatZone.coolantOutTempK) + QStringLiteral("\n  Nozzle coolant out: ") +
                formatTemperature(t.nozzleZone.coolantOutTempK) + QStringLiteral("\n\n");
    }
    text += QStringLiteral(
        "Definitions\n"
        "  Dc  \u2014 Chamber inner diameter\n"
        "  Lc  \u2014 Chamber cylindrical length\n"
        "  R   \u2014 Throat blend radius\n"
        "  Dt  \u2014 Throat diameter\n"
        "  Ln  \u2014 Nozzle length (throat to exit plane)\n"
        "  De  \u2014 Nozzle exit diameter\n"
        "  \u03b8   \u2014 Converging section half-angle\n"
        "  \u03b1   \u2014 Nozzle diverging half-angle (conical) or\n"
        "        initial wall angle (bell, at throat)\n"
        "  \u03b1\u2091  \u2014 Bell nozzle exit wall angle\n\n"
        "Current geometry controls\n");
    // The contour is compared by number: 0 is conical, 2 is TIC and other values take the bell
    // label. The exit angle and length fraction below are added for 1 alone, since they describe
    // only the bell contour. Renumbering the enum would break both choices.
    const int contour = int(p.nozzleContourType);
    text += QStringLiteral("  Contour: ") +
            (contour == 0 ? QStringLiteral("Conical") : contour == 2 ? QStringLiteral("TIC") : QStringLiteral("Bell (Rao)")) +
            QStringLiteral("\n  \u03b8: ") + fixed(p.convergingAngleDeg, 1) + QStringLiteral("\u00b0\n  \u03b1: ") +
            fixed(p.nozzleHalfAngleDeg, 1) + QStringLiteral("\u00b0\n");
    if (contour == 1)
        text += QStringLiteral("  \u03b1\u2091: ") + fixed(p.bellExitAngleDeg, 1) +
                QStringLiteral("\u00b0\n  Bell length fraction: ") + fixed(p.bellLengthFraction, 3) + QStringLiteral("\n");
    text += QStringLiteral(
        "\nReference example\n"
        "  Startup case uses Apollo LMAE reference values.\n"
        "  Source values: 3500 lbf thrust, 122 psia chamber pressure,\n"
        "  MR 1.6, expansion ratio 45.6, NTO/Aerozine-50.\n\n"
        "DXF export\n"
        "  Export includes upper contour, lower contour, and centerline.\n");
    return text;
}

QString thermalNotesText(const EngineSolveResult& r)
{
    const ThermalResult& t = r.thermal;
    // A missing thermal result has two causes, and the cooling switch tells them apart: on means
    // that the model failed to return a valid result, off means that no analysis was wanted.
    if (!thermalShown(r))
        return t.regenEnabled ? QStringLiteral("Thermal model did not return a valid result.")
                              : QStringLiteral("Regenerative cooling analysis is disabled for this case.");
    QString text = QStringLiteral("Model source\n  ") + t.modelNotes + QStringLiteral("\n\nCooling path\n  Coolant stream: ") +
                   coolantStreamText(t.coolantSource) + QStringLiteral("\n  Wall material: ") + t.wallMaterial +
                   QStringLiteral("\n  Hydraulic diameter: ") + formatLengthWithUnits(t.hydraulicDiameterM) +
                   QStringLiteral("\n  Coolant Reynolds: ") + fixed(t.coolantReynolds, 0) +
                   QStringLiteral("\n  Coolant velocity: ") + formatVelocity(t.coolantVelocityMS) +
                   QStringLiteral("\n  Total heat load: ") + fixed(t.totalHeatLoadW / 1000.0, 1) +
                   QStringLiteral(" kW\n  Average heat flux: ") + fixed(t.averageHeatFluxWM2 / 1.0e6, 3) +
                   QStringLiteral(" MW/m\u00b2\n");
    if (!t.warning.isEmpty())
        text += QStringLiteral("\nCaution\n  ") + t.warning + QStringLiteral("\n");
    return text;
}

QString injectorFaceNoteText(const EngineSolveResult& r)
{
    const InjectorResult& i = r.injector;
    // Written as a negated comparison so that NaN is caught along with zero and negative
    // diameters; "<= 0.0" would let NaN through. Nothing else is shown without a face diameter.
    if (!(i.faceDiameterM > 0.0))
        return QStringLiteral("Face diameter not set \u2014 enter a value or solve with geometry to derive it.");
    QString text = QStringLiteral("Face \u00f8 %1 mm  \u00b7  ").arg(fixed(i.faceDiameterM * 1000.0, 1)) +
                   QStringLiteral("Element pitch %1 mm  \u00b7  ").arg(fixed(i.elementPitchM * 1000.0, 2));
    // A ligament that is zero, negative or NaN is left out instead of being printed. Each optional
    // part ends with its own separator, and the packing figure is added last without one, so the
    // line closes properly whichever parts are present.
    if (i.oxLigamentM > 0.0)
        text += QStringLiteral("Ox lig. %1 mm  \u00b7  ").arg(fixed(i.oxLigamentM * 1000.0, 2));
    if (i.fuelLigamentM > 0.0)
        text += QStringLiteral("Fuel lig. %1 mm  \u00b7  ").arg(fixed(i.fuelLigamentM * 1000.0, 2));
    text += QStringLiteral("Packing %1%").arg(fixed(i.facePackingFraction * 100.0, 1));
    return text;
}

QStringList drillChartRowTexts(const EngineSolveResult& r, bool oxidizer)
{
    // The side's record holds the per-hole figures, but Cd and total mass flow are stored
    // elsewhere, so all three picks must follow the same flag or the row would mix the two
    // propellants.
    const InjectorSide& s = oxidizer ? r.injector.oxidizer : r.injector.fuel;
    const double cd = oxidizer ? r.injector.oxidizerCd : r.injector.fuelCd;
    const double total = oxidizer ? r.performance.oxidizerMassFlowKgS : r.performance.fuelMassFlowKgS;
    // Eight cells in fixed column order without units, so the column headers have to supply them.
    // Metres become millimetres, kg/s becomes g/s and the pressure drop fraction becomes a
    // percentage: an element flow of 0.0125 kg/s reads "12.500", and a fraction of 0.2 reads
    // "20.0".
    return {QString::number(s.orificeCount),
            fixed(cd, 3),
            fixed(s.orificeDiameterM * 1000.0, 3),
            fixed(s.massFlowPerElementKgS * 1000.0, 3),
            fixed(s.injectionVelocityMS, 1),
            fixed(s.reynoldsNumber, 0),
            fixed(s.pressureDropFraction * 100.0, 1),
            fixed(total * 1000.0, 2)};
}

} // namespace thlm
