// Sections 1 to 3 of the engine report: the design inputs, the reactants and the model validity
// summary.
#include "export/reports/engine_report_sections.h"

#include "export/reports/report_number_text.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QPainter>

#include <cmath>

namespace thlm {

namespace {

// The text carries the one quantity that the chosen mode takes as known, read from the project and
// not from the result. Injector geometry has no single such value, so it gets a description only.
QString sizingModeText(const ProjectData& project)
{
    switch (project.sizingMode) {
    case SizingMode::TargetThrust:
        return QStringLiteral("Target thrust: %1").arg(formatForce(project.targetThrustN));
    case SizingMode::TotalMassFlow:
        return QStringLiteral("Total mass flow: %1").arg(formatMassFlow(project.knownTotalMassFlowKgS));
    case SizingMode::InjectorGeometry:
        return QStringLiteral("Injector geometry (mass flow derived from orifice sizing)");
    case SizingMode::ThroatDiameter:
        return QStringLiteral("Known throat diameter: %1").arg(formatLengthWithUnits(project.knownThroatDiameterM));
    case SizingMode::FeedTankPressure:
        return QStringLiteral("Feed tank pressure: %1").arg(formatPressure(project.feedTankPressurePa));
    }
    // Reached only when sizingMode holds a value outside the listed cases. With no default in the
    // switch, a compiler can warn when a new mode is added without a case here.
    return QStringLiteral("Unknown");
}

// Zero, negative and NaN densities all fail the comparison and print as not available, so a
// missing value does not show up as 0.0 kg/m³.
QString densityText(double densityKgM3)
{
    return densityKgM3 > 0.0 ? reportFixed(densityKgM3, 1) + QStringLiteral(" kg/m³")
                             : QStringLiteral("Not available from current model");
}

// Prints where the viscosity came from, not its value. An empty source string is the sign that
// there is no viscosity, and the row then changes its label as well as its text.
void drawViscosityRow(ReportPageContext& page, const QString& side, const QString& source)
{
    if (!source.isEmpty())
        drawReportKeyValue(page, side + QStringLiteral(" viscosity source"), source);
    else
        drawReportKeyValue(page, side + QStringLiteral(" dynamic viscosity"),
                           QStringLiteral("Not available from current model"));
}

}  // namespace

// Draws the band above a validity table and leaves page.y at its lower edge, ready for the first
// row. The outer captions come from the caller while the middle one is fixed. It sits outside the
// anonymous namespace, so other files can reuse it for their own tables.
void drawReportValidityHeader(ReportPageContext& page, const QString& first, const QString& third)
{
    // Asks for 22 units, slightly more than the 20 that the band takes. This must come before
    // page.y is read for the rectangles, because a break would change the position they are drawn
    // at.
    applyReportPageBreak(page, 22);
    QPainter& p = *page.painter;
    // The pen, brush and font set below would otherwise leak into whatever is drawn next with the
    // same painter.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(reportcolor::band());
    p.drawRect(QRect(kReportLeft, page.y, kReportColumnWidth, 20));
    p.setFont(reportSansFont(7, true));
    p.setPen(reportcolor::ink());
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    // The three cells leave gaps of 4 units: 92 + 381 ends at 473 and the next starts at 477, then
    // 477 + 178 ends at 655 and the last starts at 659. Change a width and the next start
    // together, and keep them in step with the rows drawn below.
    p.drawText(QRect(92, page.y, 381, 20), left, first);
    p.drawText(QRect(477, page.y, 178, 20), left, QStringLiteral("STATUS"));
    p.drawText(QRect(659, page.y, 443, 20), left, third);
    p.restore();
    page.y += 20;
}

// The backend text has two uses: it decides between AVAILABLE and LIMITED, and it is printed
// unchanged as the note. The wording of that string therefore affects the status, so pass the
// solver's own text and not an edited label.
void drawThermochemistryValidityRow(ReportPageContext& page, const QString& backendText)
{
    const bool available = thermoBackendIsAvailable(backendText);
    drawReportValidityRow(page, QStringLiteral("Thermochemistry (Tc, γ, Mw, c*)"),
                          available ? QStringLiteral("AVAILABLE") : QStringLiteral("LIMITED"),
                          available ? reportcolor::green() : reportcolor::amber(), backendText);
}

// Mostly echoes the project as entered, so that a reader can tell the request from the outcome.
// The bracketed tag in a label names the origin of the value. The contour type and thermochemistry
// source are read from the result, and the flow model label comes ready-made in in.values.
void drawEngineDesignInputsSection(ReportPageContext& page, const EngineReportInput& in)
{
    const ProjectData& project = in.project;
    const EngineSolveResult& result = in.result;
    drawReportHeading(page, QStringLiteral("1  Design Inputs"));
    drawReportKeyValue(page, QStringLiteral("Sizing mode  [User input]"), sizingModeText(project));
    drawReportKeyValue(page, QStringLiteral("Oxidizer / Fuel  [User input]"),
                       project.oxidizer + QStringLiteral(" / ") + project.fuel);
    drawReportKeyValue(page, QStringLiteral("Mixture ratio O/F  [User input]"), reportFixed(project.mixtureRatio, 3));
    const double effective = result.performance.effectiveMixtureRatio;
    // The solved ratio gets its own row only when it differs visibly from the requested one. For a
    // requested 2.500, a solved 2.530 differs by 0.030 and is shown, while 2.505 differs by 0.005
    // and is left out. A NaN also fails the test and adds no row.
    if (std::fabs(effective - project.mixtureRatio) > 0.01)
        drawReportKeyValue(page, QStringLiteral("Effective O/F (as-solved)  [Solver]"), reportFixed(effective, 3));
    drawReportKeyValue(page, QStringLiteral("Chamber pressure Pc  [User input]"), formatPressure(project.chamberPressurePa));
    drawReportKeyValue(page, QStringLiteral("Ambient pressure Pa  [User input]"), formatPressure(project.ambientPressurePa));
    drawReportKeyValue(page, QStringLiteral("Expansion ratio ε = Ae/At  [User input]"), reportFixed(project.expansionRatio, 3));
    drawReportKeyValue(page, QStringLiteral("Combustion efficiency η_c*  [User input]"),
                       reportPercent(project.combustionEfficiency));
    drawReportKeyValue(page, QStringLiteral("Nozzle efficiency η_Cf  [User input]"), reportPercent(project.nozzleEfficiency));
    drawReportKeyValue(page, QStringLiteral("Nozzle contour type  [User input]"), result.geometry.contourType);
    drawReportKeyValue(page, QStringLiteral("Nozzle flow model  [User input]"), in.values.nozzleFlowModelLabel);
    drawReportKeyValue(page, QStringLiteral("Thermochemistry source  [Solver selection]"), result.summary.thermoBackend);
    drawReportKeyValue(page, QStringLiteral("Feed system type  [User input]"), feedSystemTypeName(project.feedSystemType));
    // A duration of zero or less counts as not specified, so the row is dropped instead of
    // printing 0.0 s.
    if (project.burnDurationS > 0.0)
        drawReportKeyValue(page, QStringLiteral("Burn duration  [User input]"),
                           reportFixed(project.burnDurationS, 1) + QStringLiteral(" s"));
    page.y += 8;
}

// Mixes three origins: propellant names from the project, densities and flows from the solved
// result, and source names from the solve summary. The oxidizer and fuel rows follow the same
// pattern, so a change to one side normally belongs on the other too.
void drawEngineReactantsSection(ReportPageContext& page, const EngineReportInput& in)
{
    const ProjectData& project = in.project;
    const EngineSolveResult& result = in.result;
    const SolveSummary& s = result.summary;
    drawReportHeading(page, QStringLiteral("2  Reactants"));
    drawReportParagraph(page, QStringLiteral("Propellant physical properties are used for injector sizing, feed system "
                                             "analysis, and regenerative cooling. Thermochemical properties (Tc, γ, Mw, "
                                             "c*) are from the thermochemistry source."));
    page.y += 4;
    drawReportKeyValue(page, QStringLiteral("Oxidizer  [User input]"), project.oxidizer);
    // The source name becomes part of the label, so the tag in brackets follows the property
    // source actually used and is not a fixed text like the others.
    drawReportKeyValue(page, QStringLiteral("Oxidizer density  [") + s.oxidizerDensitySource + QStringLiteral("]"),
                       densityText(result.feedSystem.oxidizerDensityKgM3));
    drawViscosityRow(page, QStringLiteral("Oxidizer"), s.oxidizerViscositySource);
    drawReportKeyValue(page, QStringLiteral("Fuel  [User input]"), project.fuel);
    drawReportKeyValue(page, QStringLiteral("Fuel density  [") + s.fuelDensitySource + QStringLiteral("]"),
                       densityText(result.feedSystem.fuelDensityKgM3));
    drawViscosityRow(page, QStringLiteral("Fuel"), s.fuelViscositySource);
    drawReportKeyValue(page, QStringLiteral("Oxidizer mass flow  [Solver]"), formatMassFlow(result.performance.oxidizerMassFlowKgS));
    drawReportKeyValue(page, QStringLiteral("Fuel mass flow  [Solver]"), formatMassFlow(result.performance.fuelMassFlowKgS));
    // Printed without a condition here, unlike Section 1, where the row depends on the difference
    // from the requested ratio. Here it belongs with the two mass flows above it.
    drawReportKeyValue(page, QStringLiteral("Effective O/F  [Solver]"), reportFixed(result.performance.effectiveMixtureRatio, 3));
    page.y += 8;
}

// Turns flags of the solve result into one table row per subsystem. Green marks a usable or
// favourable state, amber a limited one, red a missing or failed one, and muted an analysis that
// was not enabled or not run. The header must be drawn first, since the rows continue from the
// cursor it leaves behind.
void drawEngineModelValiditySection(ReportPageContext& page, const EngineReportInput& in)
{
    const EngineSolveResult& result = in.result;
    const QString& backend = result.summary.thermoBackend;
    drawReportHeading(page, QStringLiteral("3  Model Validity Summary"));
    drawReportParagraph(page, QStringLiteral("Subsystems marked LIMITED or UNAVAILABLE must not be used for design "
                                             "decisions without independent verification. Values that are unavailable "
                                             "are reported as 'Not available from current model' and are not estimated."));
    page.y += 6;
    drawReportValidityHeader(page, QStringLiteral("SUBSYSTEM"), QStringLiteral("NOTES / SOURCE"));

    drawThermochemistryValidityRow(page, backend);
    // Fixed status: the one-dimensional model is reported as modelled for every solve, and only
    // the flow model label in the note varies.
    drawReportValidityRow(page, QStringLiteral("Nozzle expansion (1-D isentropic)"), QStringLiteral("MODELED"),
                          reportcolor::green(),
                          in.values.nozzleFlowModelLabel +
                              QStringLiteral(" — boundary layer, divergence, and heat loss not modelled"));
    // One flag drives the status, colour and note, so the three cells of the row cannot disagree.
    const bool transport = anyStationHasTransport(result);
    drawReportValidityRow(page, QStringLiteral("Transport properties (Cp, μ, k, Pr)"),
                          transport ? QStringLiteral("AVAILABLE") : QStringLiteral("UNAVAILABLE"),
                          transport ? reportcolor::green() : reportcolor::red(),
                          transport ? QStringLiteral("Available at chamber, throat, exit stations")
                                    : QStringLiteral("Not available from current thermochemistry source; select "
                                                     "chemical equilibrium"));
    // Uses the same count as the status box at the front of the report: 3 is available, 0 is
    // unavailable, and 1 or 2 is partial. Keep both places in step if the number of stations
    // changes.
    const int species = stationsWithSpecies(result);
    if (species == 3)
        drawReportValidityRow(page, QStringLiteral("Species composition (mole/mass fractions)"), QStringLiteral("AVAILABLE"),
                              reportcolor::green(),
                              QStringLiteral("Chamber, throat, and exit species from the chemical equilibrium — see Section 8"));
    else if (species == 0)
        drawReportValidityRow(page, QStringLiteral("Species composition (mole/mass fractions)"),
                              QStringLiteral("UNAVAILABLE"), reportcolor::red(),
                              QStringLiteral("Not available from current thermochemistry source; see Section 8"));
    else
        drawReportValidityRow(page, QStringLiteral("Species composition (mole/mass fractions)"), QStringLiteral("PARTIAL"),
                              reportcolor::amber(), QStringLiteral("Species available for some stations — see Section 8"));

    const ThermalResult& thermal = result.thermal;
    // Enabled and valid must be told apart. A cooling model that was switched on but gave no valid
    // result is a red failure, whereas one that was switched off is muted, whatever its valid flag
    // says.
    if (thermal.regenEnabled && thermal.valid)
        drawReportValidityRow(page, QStringLiteral("Regenerative cooling"), QStringLiteral("AVAILABLE"), reportcolor::green(),
                              thermal.modelNotes);
    else if (thermal.regenEnabled)
        drawReportValidityRow(page, QStringLiteral("Regenerative cooling"), QStringLiteral("NOT CONVERGED"),
                              reportcolor::red(), QStringLiteral("Thermal model did not converge"));
    else
        drawReportValidityRow(page, QStringLiteral("Regenerative cooling"), QStringLiteral("NOT ACTIVE"),
                              reportcolor::muted(), QStringLiteral("Not enabled in this project"));

    // Does not look at the result: the row stays amber because the loss model itself is a
    // percentage estimate, however well the solve went.
    drawReportValidityRow(page, QStringLiteral("Feed system (pressure budget)"), QStringLiteral("SCREENING — percentage model"),
                          reportcolor::amber(),
                          QStringLiteral("Line and valve losses are fixed fractions of Pc, not physics-solved pipe flow. "
                                         "Tank pressure and injector ΔP are calculated from user inputs and model "
                                         "assumptions."));
    const StabilityAssessment& stability = result.stabilityAssessment;
    if (stability.valid)
        drawReportValidityRow(page, QStringLiteral("Acoustic combustion stability"), QStringLiteral("ASSESSED"),
                              reportcolor::green(), stability.status + QStringLiteral(" — empirical acoustic mode analysis"));
    else
        drawReportValidityRow(page, QStringLiteral("Acoustic combustion stability"), QStringLiteral("NOT RUN"),
                              reportcolor::muted(), QStringLiteral("Stability analysis was not run for this case"));
    const SeparationResult& separation = result.separation;
    // The attached or separated verdict is read only when the separation result is valid. Without
    // that test, a case that was not assessed could be shown as ATTACHED in green.
    if (separation.valid)
        drawReportValidityRow(page, QStringLiteral("Nozzle flow separation"),
                              in.values.separationDetected ? QStringLiteral("SEPARATED — see warning") : QStringLiteral("ATTACHED"),
                              in.values.separationDetected ? reportcolor::red() : reportcolor::green(), separation.assessment);
    else
        drawReportValidityRow(page, QStringLiteral("Nozzle flow separation"), QStringLiteral("NOT ASSESSED"),
                              reportcolor::muted(), QStringLiteral("Separation analysis data not available"));
    page.y += 10;
}

}  // namespace thlm
