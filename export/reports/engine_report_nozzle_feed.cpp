// Sections 9 to 11 of the engine report: the chamber and nozzle geometry, the off-design nozzle
// analysis and the feed-system pressure budget with its feed paths.
#include "export/reports/engine_report_sections.h"

#include "export/reports/report_number_text.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Expects a value already in degrees and does no conversion from radians.
QString degreesText(double value)
{
    return reportFixed(value, 1) + QStringLiteral("°");
}

// Solved dimensions come from the result, while contraction ratio, characteristic length and bell
// fraction come from the project. The formulas in the labels only tell the reader how a value
// arises; nothing is recomputed here, so a change to the solver's method means changing the label
// by hand.
void drawGeometry(ReportPageContext& page, const EngineReportInput& in)
{
    const GeometryResult& g = in.result.geometry;
    const ProjectData& project = in.project;
    drawReportHeading(page, QStringLiteral("9  Nozzle and Chamber Geometry"));
    drawReportKeyValue(page, QStringLiteral("Nozzle contour  [User input]"), g.contourType);
    drawReportKeyValue(page, QStringLiteral("Chamber diameter Dc  [Solver: Ac/At × Dt]"), formatLengthWithUnits(g.chamberDiameterM));
    drawReportKeyValue(page, QStringLiteral("Throat diameter Dt  [Solver: sizing mode]"), formatLengthWithUnits(g.throatDiameterM));
    drawReportKeyValue(page, QStringLiteral("Exit diameter De  [Solver: ε × At = Ae]"), formatLengthWithUnits(g.exitDiameterM));
    drawReportKeyValue(page, QStringLiteral("Expansion ratio ε = Ae/At  [Solver]"), reportFixed(g.expansionRatio, 3));
    drawReportKeyValue(page, QStringLiteral("Contraction ratio Ac/At  [User input]"), reportFixed(project.contractionRatio, 2));
    drawReportKeyValue(page, QStringLiteral("Chamber length Lc  [L* characteristic length method]"),
                       formatLengthWithUnits(g.chamberLengthM));
    drawReportKeyValue(page, QStringLiteral("Nozzle length Ln  [Contour geometry / bell fraction]"),
                       formatLengthWithUnits(g.nozzleLengthM));
    drawReportKeyValue(page, QStringLiteral("Throat blend radius  [JANNAF standard: 1.5×Rt upstream, 0.382×Rt downstream]"),
                       formatLengthWithUnits(g.throatBlendRadiusM));
    drawReportKeyValue(page, QStringLiteral("Converging angle θ  [User input]"), degreesText(g.convergingAngleDeg));
    drawReportKeyValue(page, QStringLiteral("Diverging half-angle α/α_e  [User input]"), degreesText(g.exitWallAngleDeg));
    // Stored in metres but shown in whole centimetres: 1.2 m times 100 prints as 120 cm.
    drawReportKeyValue(page, QStringLiteral("L* (characteristic length)  [User input]"),
                       reportFixed(project.characteristicLengthM * 100.0, 0) + QStringLiteral(" cm"));
    // The length fraction has meaning only for bell-type contours, which are recognised by their
    // name. The match is case-sensitive, so renaming a contour type can make this row disappear
    // without any error.
    if (g.contourType.contains(QLatin1String("Bell")) || g.contourType.contains(QLatin1String("TIC")))
        drawReportKeyValue(page, QStringLiteral("Bell / TIC length fraction  [User input]"), reportFixed(project.bellLengthFraction, 3));
    page.y += 8;
}

// Runs from general to specific: the vacuum note if it applies, the exit state, the expansion
// diagnostics, the thrust and Isp rows, then the separation details. Two separate sources decide
// what is shown: attachedFlow controls the performance figures and the separation result controls
// the closing block.
void drawOffDesign(ReportPageContext& page, const EngineReportInput& in)
{
    const ProjectData& project = in.project;
    const PerformanceResult& perf = in.result.performance;
    const ExpansionDiagnostics& x = in.result.expansionDiagnostics;
    const SeparationResult& sep = in.result.separation;
    drawReportHeading(page, QStringLiteral("10  Off-Design Nozzle Analysis"));
    // Written as a negated comparison so that zero, negative and NaN pressures all take the vacuum
    // branch; a plain <= 0.0 would let NaN through.
    if (!(project.ambientPressurePa > 0.0)) {
        drawReportParagraph(page, QStringLiteral("Absolute vacuum selected (ambient pressure = 0). A finite matched expansion "
                                                 "ratio does not exist because Pe = 0 would require infinite expansion. The "
                                                 "ideal unconstrained vacuum solution tends toward infinite ε; the expansion "
                                                 "ratio was selected using a finite design constraint: %1.")
                                      .arg(vacuumExpansionStrategyLabel(int(project.vacuumExpansionStrategy))));
        page.y += 2;
    }
    drawReportKeyValue(page, QStringLiteral("Exit Mach Me  [Isentropic area-Mach relation]"), reportFixed(perf.exitMach, 3));
    drawReportKeyValue(page, QStringLiteral("Exit pressure Pe  [Isentropic]"), formatPressure(perf.exitPressurePa));
    drawReportKeyValue(page, QStringLiteral("Exit pressure ratio Pe/Pc  [Isentropic]"), reportFixed(perf.exitPressureRatio, 5));
    drawReportKeyValue(page, QStringLiteral("Ambient pressure Pa  [Solved project]"), formatPressure(project.ambientPressurePa));
    // The ratio is printed only if the diagnostics are valid, the ambient pressure is positive and
    // the stored value is finite. The last test keeps an infinity or NaN out of the report.
    drawReportKeyValue(page, QStringLiteral("Exit-to-ambient pressure ratio Pe/Pa  [Diagnostic]"),
                       x.valid && project.ambientPressurePa > 0.0 && std::isfinite(x.peOverPa)
                           ? reportFixed(x.peOverPa, 5)
                           : QStringLiteral("Not finite for Pa <= 0"));
    drawReportKeyValue(page, QStringLiteral("Expansion classification  [Diagnostic]"),
                       x.classification.isEmpty() ? QStringLiteral("Unavailable") : x.classification);
    // A matched ratio does not exist in every case, as in absolute vacuum, so its flag is checked
    // before the number is used.
    if (x.matchedExpansionAvailable)
        drawReportKeyValue(page, QStringLiteral("Matched expansion ratio for final Pc and Pa  [Diagnostic]"),
                           reportFixed(x.matchedExpansionRatio, 3));
    // The three diagnostic texts are independent of each other; an empty one is skipped so that no
    // blank paragraph or bare prefix is printed.
    if (!x.assessment.isEmpty())
        drawReportParagraph(page, x.assessment);
    if (!x.warning.isEmpty())
        drawReportParagraph(page, QStringLiteral("Warning: ") + x.warning);
    if (!x.basis.isEmpty())
        drawReportParagraph(page, QStringLiteral("Expansion basis: ") + x.basis);
    drawReportKeyValue(page, QStringLiteral("Optimum ambient pressure (Pe = Pa for matched)  [Isentropic]"),
                       formatPressure(perf.optimumAmbientPressurePa));
    drawReportKeyValue(page, QStringLiteral("Nozzle regime at design ambient  [Solver]"), perf.nozzleRegime);
    // Ambient and sea-level figures assume a nozzle that flows full, so the numbers appear only
    // for attached flow. Otherwise the same four quantities keep their rows but carry a common
    // replacement text, which shows the reader that they were withheld and not forgotten.
    if (in.values.attachedFlow) {
        drawReportKeyValue(page, QStringLiteral("Thrust at current ambient  [Valid — attached flow]"), formatForce(perf.thrustAmbientN));
        drawReportKeyValue(page, QStringLiteral("Thrust at sea level (101325 Pa)  [Valid if sea-level is attached]"),
                           formatForce(perf.thrustSeaLevelN));
        drawReportKeyValue(page, QStringLiteral("Isp, ambient  [Valid — attached flow]"),
                           reportFixed(perf.ispAmbientS, 2) + QStringLiteral(" s"));
        drawReportKeyValue(page, QStringLiteral("Isp, sea level  [Valid if sea-level is attached]"),
                           reportFixed(perf.ispSeaLevelS, 2) + QStringLiteral(" s"));
    } else {
        const QString na = separatedFlowText();
        drawReportKeyValue(page, QStringLiteral("Thrust at current ambient"), na);
        drawReportKeyValue(page, QStringLiteral("Thrust at sea level"), na);
        drawReportKeyValue(page, QStringLiteral("Isp, ambient"), na);
        drawReportKeyValue(page, QStringLiteral("Isp, sea level"), na);
    }
    // An invalid separation result prints nothing here. A valid one prints its assessment and the
    // key to the variables even when the flow is attached, because the assessment text may use
    // those symbols.
    if (sep.valid) {
        page.y += 4;
        drawReportParagraph(page, QStringLiteral("Separation analysis: ") + sep.assessment);
        drawReportParagraph(page, QStringLiteral("Variable key:  Psep = wall static pressure at predicted separation location "
                                                 "(Pa).  epsSep = local expansion ratio Ae_sep/At at separation point "
                                                 "(dimensionless).  x/Ln = fractional axial position along nozzle contour "
                                                 "length."));
        // Location, diameter and effective ratio describe a separation point, so they are read
        // only when one was found.
        if (sep.separated) {
            drawReportKeyValue(page, QStringLiteral("Separation screen  [") + sep.criterion + QStringLiteral("]"),
                               QStringLiteral("Separation risk flagged (screening heuristic, not a prediction)"));
            drawReportKeyValue(page, QStringLiteral("Separation location x/Ln  [") + sep.criterion + QStringLiteral(" criterion]"),
                               reportFixed(sep.separationXOverL, 3));
            drawReportKeyValue(page, QStringLiteral("Wall diameter at separation  [Geometry]"),
                               formatLengthWithUnits(sep.separationDiameterM));
            drawReportKeyValue(page, QStringLiteral("Effective expansion ratio at separation  [Geometry]"),
                               reportFixed(sep.effectiveExpansionRatio, 3));
            // Nested inside the separated case: a side-load flag on its own, without separation,
            // draws no box.
            if (sep.sideLoadRisk)
                drawReportNotesBox(page, QStringLiteral("Side-load Risk"),
                                   QStringLiteral("Asymmetric side-load conditions may be elevated at this operating point. "
                                                  "Review structural margins on the nozzle assembly and gimbal attachments."),
                                   reportcolor::amber());
        }
    }
    page.y += 8;
}

// Translates the stored key of the boundary mode into report text. Only two keys are compared, so
// the third wording also covers an empty or unknown key; a new mode needs its own test here or it
// will be reported as fixed ΔP/Pc.
QString feedBoundaryModeText(const QString& key)
{
    if (key == QLatin1String("fixed_injector_inlet_pressure"))
        return QStringLiteral("Fixed injector inlet pressure");
    if (key == QLatin1String("fixed_supply_with_estimated_losses"))
        return QStringLiteral("Fixed supply pressure with estimated losses");
    return QStringLiteral("Fixed injector ΔP/Pc");
}

// Two independent choices shape this section: whether a coupled-solve boundary is present and
// whether the feed is pump-fed. All four combinations can occur, so each block below tests just
// the flag it depends on. The order runs from boundary and caveats through the pressure budget and
// pump rows to the individual feed paths.
void drawFeedBudget(ReportPageContext& page, const EngineReportInput& in)
{
    const ProjectData& project = in.project;
    const FeedSystemResult& feed = in.result.feedSystem;
    const FeedBoundary& boundary = feed.feedBoundary;
    // Coupled mode is inferred from the boundary record in the feed result, not from the solve
    // mode, so the rows below appear exactly when there is a record to read.
    const bool coupled = boundary.present;
    const bool pumpFed = project.feedSystemType == FeedSystemType::PumpFed;
    drawReportHeading(page, QStringLiteral("11  Feed System Pressure Budget"));
    if (coupled) {
        drawReportKeyValue(page, QStringLiteral("Feed boundary condition  [Coupled solve]"), feedBoundaryModeText(boundary.mode));
        drawReportKeyValue(page, QStringLiteral("Oxidizer injector inlet P  [Boundary]"), formatPressure(boundary.oxidizerInletPressurePa));
        drawReportKeyValue(page, QStringLiteral("Fuel injector inlet P  [Boundary]"), formatPressure(boundary.fuelInletPressurePa));
        drawReportKeyValue(page, QStringLiteral("Oxidizer injector ΔP  [Boundary]"), formatPressure(boundary.oxidizerInjectorDpPa));
        drawReportKeyValue(page, QStringLiteral("Fuel injector ΔP  [Boundary]"), formatPressure(boundary.fuelInjectorDpPa));
        drawReportKeyValue(page, QStringLiteral("Line/valve loss estimate used"),
                           boundary.lineValveLossEstimateUsed ? QStringLiteral("Yes — screening estimate (not physics-solved)")
                                                              : QStringLiteral("No"));
        if (!boundary.note.isEmpty())
            drawReportParagraph(page, boundary.note);
    }
    drawReportParagraph(page, QStringLiteral("Feed system losses are treated as boundary conditions or user estimates. For "
                                             "highest-fidelity prediction, use measured injector inlet pressures and "
                                             "measured flow data from testing."));
    if (pumpFed) {
        // Staged combustion gets a red box because its power balance and preburner are not solved.
        // Any other cycle name goes into the amber heading as it stands, so a new cycle needs no
        // change unless it calls for a stronger caveat.
        if (project.pumpFedCycle == QLatin1String("StagedCombustion"))
            drawReportNotesBox(page, QStringLiteral("Pump-Side Preliminary Closure Only — Staged Combustion Cycle"),
                               QStringLiteral("Staged combustion cycle is selected. Only pump shaft power and tank pressure "
                                              "have been estimated. Preburner split, turbine power balance, and coupled "
                                              "chamber/preburner thermochemistry are NOT solved. Results in this section "
                                              "are NOT valid for staged combustion design decisions."),
                               reportcolor::red());
        else
            drawReportNotesBox(page, QStringLiteral("Pump-Fed %1 Cycle — Preliminary Closure").arg(project.pumpFedCycle),
                               QStringLiteral("Pump shaft power is estimated from injector inlet pressure minus tank inlet "
                                              "pressure. Turbine work, GG flow fraction, cycle efficiency, and detailed pump "
                                              "maps are not modelled."),
                               reportcolor::amber());
    }
    drawReportKeyValue(page, QStringLiteral("Feed system type  [User input]"), feedSystemTypeName(project.feedSystemType));
    // Chamber pressure changes its role here. In a coupled solve it is an output and is read from
    // the solved chamber state; in the other modes it is the user's input and the base for the
    // percentage losses. Swapping the two sources would make the label untrue.
    if (coupled) {
        drawReportKeyValue(page, QStringLiteral("Chamber pressure Pc  [Coupled solve — solved output]"),
                           formatPressure(in.result.summary.chamber.pressurePa));
        // The parentheses around the conditional are needed because + binds more tightly than ?:.
        // Both alternatives finish the sentence, one with a pointer to the boundary note and the
        // other with just a full stop.
        drawReportParagraph(page, QStringLiteral("Injector inlet pressures and ΔP listed above are the coupled-solve feed "
                                                 "boundary condition. The chamber-pressure-fraction line/valve budget of the "
                                                 "other modes is NOT used in this mode") +
                                      (boundary.lineValveLossEstimateUsed
                                           ? QStringLiteral(" (the Mode-3 screening line/valve estimate is shown in the "
                                                            "boundary note above).")
                                           : QStringLiteral(".")));
    } else {
        drawReportKeyValue(page, QStringLiteral("Chamber pressure Pc  [User input]"), formatPressure(project.chamberPressurePa));
        drawReportKeyValue(page, QStringLiteral("Injector pressure drop ΔP_inj / Pc  [User input — percentage of Pc]"),
                           reportPercent(project.injectorPressureDropFraction));
        // Shows the solver's stored pressure and does not apply the formula in the label. As a
        // check, a Pc of 5 MPa with a ΔP/Pc of 0.2 corresponds to 5 × 1.2 = 6 MPa.
        drawReportKeyValue(page, QStringLiteral("Injector inlet pressure P_inj  [Solver: Pc × (1 + ΔP/Pc)]"),
                           formatPressure(feed.injectorInletPressurePa));
        // The label carries the user's fraction as a whole percentage and the value carries the
        // resulting pressure: a fraction of 0.05 reads as 5% of Pc.
        drawReportKeyValue(page, QStringLiteral("Line losses ΔP_line  [Estimate: ") + reportFixed(project.lineLossFraction * 100.0, 0) +
                                     QStringLiteral("% of Pc — not physics-solved]"),
                           formatPressure(feed.lineLossPa));
        drawReportKeyValue(page, QStringLiteral("Valve losses ΔP_valve  [Estimate: ") + reportFixed(project.valveLossFraction * 100.0, 0) +
                                     QStringLiteral("% of Pc — not physics-solved]"),
                           formatPressure(feed.valveLossPa));
        // Tank margin and required supply pressure describe a feed in which the tank itself
        // delivers the pressure. For a pump-fed engine the pump rows further down take their
        // place.
        if (!pumpFed) {
            drawReportKeyValue(page, QStringLiteral("Tank margin fraction  [User input]"), reportPercent(project.tankMarginFraction));
            drawReportKeyValue(page, QStringLiteral("Required supply pressure (feed tank minimum)  [Solver]"),
                               formatPressure(feed.requiredTankPressurePa));
        }
    }
    // Outside the coupled test on purpose of layout: pump rows follow either kind of budget, since
    // they depend only on the feed type.
    if (pumpFed) {
        // Zero or less means that no inlet pressure was given. Both rows that need it then say so,
        // because treating zero as a real inlet pressure would overstate the pressure rise.
        const double inlet = project.pumpInletPressPa;
        drawReportKeyValue(page, QStringLiteral("Pump inlet / NPSH reference pressure  [User input]"),
                           inlet > 0.0 ? formatPressure(inlet) : QStringLiteral("Not specified"));
        drawReportKeyValue(page, QStringLiteral("Pump discharge target (injector inlet)  [Solver]"),
                           formatPressure(feed.injectorInletPressurePa));
        // Computed here from the two pressures: 6 MPa at the injector minus 0.3 MPa at the inlet
        // gives 5.7 MPa. If the inlet is already above the injector pressure, the maximum with 0.0
        // stops the row from showing a negative rise.
        drawReportKeyValue(page, QStringLiteral("Pump pressure rise ΔP_pump  [Solver: P_inj − P_inlet]"),
                           inlet > 0.0 ? formatPressure(std::max(feed.injectorInletPressurePa - inlet, 0.0))
                                       : QStringLiteral("Not specified — pump inlet pressure required"));
        drawReportKeyValue(page, QStringLiteral("Turbopump efficiency η  [User input]"), reportPercent(project.turbopumpEfficiency));
    }
    drawReportKeyValue(page, QStringLiteral("Ambient pressure Pa  [User input]"), formatPressure(project.ambientPressurePa));
    // Left out for a coupled solve, where the percentage rows that this note qualifies are not
    // printed.
    if (!coupled)
        drawReportParagraph(page, QStringLiteral("NOTE: Line and valve losses are fixed fractions of Pc, not physics-solved "
                                                 "incompressible pipe flow. For accurate feed line pressure drop, perform a "
                                                 "separate Darcy-Weisbach or similar analysis and replace these estimates."));
    if (!feed.feedWarning.isEmpty())
        drawReportNotesBox(page, QStringLiteral("Feed System Warning"), feed.feedWarning, reportcolor::amber());
    // No test is needed before these calls, because a path without stations draws nothing, not
    // even its heading.
    drawFeedPathDetails(page, feed.oxidizerPath);
    drawFeedPathDetails(page, feed.fuelPath);
    drawFeedPathDetails(page, feed.pressurantPath);
    page.y += 8;
}

}  // namespace

// Takes a plain number, so the cases must follow the numbering of the project's strategy enum.
// Zero and any number outside 1 to 4 give the maximum expansion ratio text.
QString vacuumExpansionStrategyLabel(int strategy)
{
    switch (strategy) {
    case 1:
        return QStringLiteral("Maximum exit diameter");
    case 2:
        return QStringLiteral("Maximum nozzle length");
    case 3:
        return QStringLiteral("Minimum practical exit pressure");
    case 4:
        return QStringLiteral("User-specified design ε");
    default:
        return QStringLiteral("Maximum expansion ratio");
    }
}

void drawFeedPathDetails(ReportPageContext& page, const FeedPath& path)
{
    if (path.stations.empty())
        return;
    drawReportHeading(page, path.name);
    drawReportKeyValue(page, QStringLiteral("Model  [Source]"), path.model);
    if (!path.basis.isEmpty())
        drawReportParagraph(page, QStringLiteral("Model description: ") + path.basis);
    // The fidelity note is chosen by words in the path name, ignoring case, while the
    // compressibility note below depends on the gasPath flag. A path can therefore get both, one
    // or neither, and renaming a path may drop the first.
    if (path.name.contains(QStringLiteral("pressurant"), Qt::CaseInsensitive) ||
        path.name.contains(QStringLiteral("pressurization"), Qt::CaseInsensitive))
        drawReportParagraph(page, QStringLiteral("FIDELITY NOTE: Pressurant path uses a regulated pressurant ideal-gas "
                                                 "screening model. Regulator dynamics, choked-flow segments, downstream Mach "
                                                 "numbers, and regulator/restriction orifice sizing are NOT solved. If any "
                                                 "station in this path is at or near choked conditions, a separate isentropic "
                                                 "orifice sizing analysis is required."));
    if (!path.warning.isEmpty())
        drawReportNotesBox(page, QStringLiteral("Path Warning"), path.warning, reportcolor::amber());
    if (path.gasPath)
        drawReportParagraph(page, QStringLiteral("NOTE: This path contains compressible flow segments. Use isentropic bulk "
                                                 "modulus K_s = γP for compressibility — do not use liquid-phase bulk modulus."));
    // Pressure is printed for each station; the other figures appear only when they are above
    // zero. A zero thus reads as not applicable, as with a Mach number in a liquid line, and keeps
    // the list short.
    for (const FeedStation& node : path.stations) {
        page.y += 2;
        drawReportKeyValue(page, node.name + QStringLiteral(" — Pressure"), formatPressure(node.pressurePa));
        if (!node.phaseText.isEmpty())
            drawReportKeyValue(page, node.name + QStringLiteral(" — Phase / regime"), node.phaseText);
        if (node.velocityMS > 0.0)
            drawReportKeyValue(page, node.name + QStringLiteral(" — Bulk velocity"), formatVelocity(node.velocityMS));
        if (node.mach > 0.0)
            drawReportKeyValue(page, node.name + QStringLiteral(" — Mach"), reportFixed(node.mach, 3));
        if (node.reynoldsNumber > 0.0)
            drawReportKeyValue(page, node.name + QStringLiteral(" — Reynolds"), reportFixed(node.reynoldsNumber, 0));
        // Only a positive drop is shown, so a station where the pressure is unchanged or rises
        // gets no ΔP row.
        if (node.pressureDropPa > 0.0)
            drawReportKeyValue(page, node.name + QStringLiteral(" — ΔP"), formatPressure(node.pressureDropPa));
        if (node.twoPhaseRisk)
            drawReportParagraph(page, QStringLiteral("WARNING: ") + node.name +
                                          QStringLiteral(": Two-phase / flashing risk at this condition. Review propellant "
                                                         "inlet conditions and subcooling margin."));
        if (!node.stationNote.isEmpty())
            drawReportParagraph(page, node.name + QStringLiteral(" note: ") + node.stationNote);
    }
}

// Single entry point for three sections whose numbers are fixed in their headings, so the call
// order has to stay 9, 10, 11. Each one starts at the page.y left by the one before.
void drawEngineGeometryAndFeedSections(ReportPageContext& page, const EngineReportInput& in)
{
    drawGeometry(page, in);
    drawOffDesign(page, in);
    drawFeedBudget(page, in);
}

}  // namespace thlm
