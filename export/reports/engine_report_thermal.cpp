// Sections 12 to 14 of the engine report: regenerative cooling, the injector and the acoustic
// combustion stability screen.
#include "export/reports/engine_report_sections.h"

#include "engine/liquid_solver.h"
#include "export/reports/report_number_text.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QPainter>

namespace thlm {

namespace {

// Converts W/m² to MW/m² with three decimals and the unit: 12,500,000 becomes "12.500 MW/m²". The
// rows and the zone texts share it, so all fluxes of the section read alike.
QString fluxMWText(double fluxWM2)
{
    return reportFixed(fluxWM2 / 1e6, 3) + QStringLiteral(" MW/m²");
}

// Anything under 1 W/m², including a zone left at zero, counts as having no result. The limit is
// far below the last printed decimal, which stands for 1000 W/m², so no flux that would show as
// nonzero is lost.
QString zoneHeatFluxText(const ThermalZone& zone)
{
    return zone.heatFluxWM2 < 1.0 ? QStringLiteral("Not calculated") : fluxMWText(zone.heatFluxWM2);
}

// An outlet at or below 1 K is taken as unset, since no liquid coolant leaves a channel that cold.
// The comparison is false for NaN, which gives the same text.
QString zoneOutletText(const ThermalZone& zone)
{
    return zone.coolantOutTempK > 1.0 ? formatTemperature(zone.coolantOutTempK) : QStringLiteral("Not calculated");
}

// Puts the coolant pressure drop against the supply pressure and draws the verdict at the head of
// the section. `supplyPa` must be above zero because it is the divisor; the caller checks this.
void drawFeasibilityBox(ReportPageContext& page, double dropPa, double supplyPa)
{
    const double ratio = dropPa / supplyPa;
    QString status;
    QColor color;
    // The limits are tested from the worst down. A drop of 3 MPa on a supply of 5 MPa gives 0.6
    // and a warning; a ratio of exactly 1.0 already fails, while exactly 0.5 still passes.
    // drawFeedPressureNotes repeats both limits, so a change must be made in both places or the
    // box and the notes will disagree.
    if (ratio >= 1.0) {
        status = QStringLiteral("FAIL — coolant ΔP exceeds available feed pressure");
        color = reportcolor::red();
    } else if (ratio > 0.5) {
        status = QStringLiteral("WARNING — coolant ΔP > 50% of available feed pressure");
        color = reportcolor::amber();
    } else {
        status = QStringLiteral("PASS — coolant ΔP within feed pressure budget");
        color = reportcolor::green();
    }
    drawReportVerdictBox(page, QStringLiteral("THERMAL FEASIBILITY STATUS"), status, color,
                         QStringLiteral("Coolant ΔP: %1  |  Available supply: %2  |  Ratio ΔP/P_supply: %3")
                             .arg(formatPressure(dropPa), formatPressure(supplyPa), reportFixed(ratio, 2)));
}

// Prints the full table of cooling values in four groups set apart by small gaps: inputs, coolant
// flow, heat transfer, then temperatures and pressure drop. Channel dimensions come from the
// project, while stream, wall material and computed values come from the thermal result, so the
// two arguments must belong to the same solve.
void drawInputAndFlowRows(ReportPageContext& page, const ProjectData& project, const ThermalResult& t)
{
    // Letter case is ignored, and any text other than "oxidizer", an empty one included, is shown
    // as Fuel.
    drawReportKeyValue(page, QStringLiteral("Coolant stream  [User input]"),
                       t.coolantSource.compare(QStringLiteral("oxidizer"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Oxidizer")
                                                                                                      : QStringLiteral("Fuel"));
    drawReportKeyValue(page, QStringLiteral("Wall material  [User input]"), t.wallMaterial);
    drawReportKeyValue(page, QStringLiteral("Wall thermal conductivity  [Material database]"),
                       reportFixed(t.wallConductivityWMK, 2) + QStringLiteral(" W/m-K"));
    drawReportKeyValue(page, QStringLiteral("Hot-wall thickness  [User input]"), formatLengthWithUnits(project.hotWallThicknessM));
    // The count is a whole number and goes through QString::number, while the lengths around it
    // use the unit-aware formatter.
    drawReportKeyValue(page, QStringLiteral("Channel count  [User input]"), QString::number(project.channelCount));
    drawReportKeyValue(page, QStringLiteral("Channel width  [User input]"), formatLengthWithUnits(project.channelWidthM));
    drawReportKeyValue(page, QStringLiteral("Channel depth  [User input]"), formatLengthWithUnits(project.channelDepthM));
    drawReportKeyValue(page, QStringLiteral("Land width  [User input]"), formatLengthWithUnits(project.landWidthM));
    drawReportKeyValue(page, QStringLiteral("Outer jacket thickness  [User input]"), formatLengthWithUnits(project.jacketThicknessM));
    drawReportKeyValue(page, QStringLiteral("Coolant inlet temperature  [User input]"), formatTemperature(project.coolantInletTempK));
    page.y += 4;
    // From here on the rows describe the flow in the channels, beginning with the hydraulic
    // diameter because the Reynolds number further down is defined on it.
    drawReportKeyValue(page, QStringLiteral("Hydraulic diameter Dh  [Channel geometry]"), formatLengthWithUnits(t.hydraulicDiameterM));
    drawReportKeyValue(page, QStringLiteral("Coolant mass flow  [Solver: from engine flow + O/F]"), formatMassFlow(t.coolantMassFlowKgS));
    drawReportKeyValue(page, QStringLiteral("Coolant bulk velocity  [Continuity]"), formatVelocity(t.coolantVelocityMS));
    drawReportKeyValue(page, QStringLiteral("Coolant Reynolds number  [Re = ρvDh/μ]"), reportFixed(t.coolantReynolds, 0));
    drawReportKeyValue(page, QStringLiteral("Coolant Cp  [Fluid database]"), reportFixed(t.coolantCpJKgK, 0) + QStringLiteral(" J/kg-K"));
    drawReportKeyValue(page, QStringLiteral("Coolant k  [Fluid database]"),
                       reportFixed(t.coolantConductivityWMK, 4) + QStringLiteral(" W/m-K"));
    drawReportKeyValue(page, QStringLiteral("Coolant Pr  [Cp × μ / k]"), reportFixed(t.coolantPrandtl, 3));
    page.y += 4;
    // Both film coefficients are printed without decimals, and the fluxes in MW/m², to keep large
    // numbers readable.
    drawReportKeyValue(page, QStringLiteral("Gas-side h  [Bartz correlation]"), reportFixed(t.gasSideHtcWM2K, 0) + QStringLiteral(" W/m²-K"));
    drawReportKeyValue(page, QStringLiteral("Coolant-side h  [Dittus-Boelter]"),
                       reportFixed(t.coolantSideHtcWM2K, 0) + QStringLiteral(" W/m²-K"));
    drawReportKeyValue(page, QStringLiteral("Throat heat flux  [Bartz]"), fluxMWText(t.throatHeatFluxWM2));
    drawReportKeyValue(page, QStringLiteral("Average heat flux  [Bartz integrated]"), fluxMWText(t.averageHeatFluxWM2));
    // The load is stored in watts: 250,000 W prints as "250.0 kW".
    drawReportKeyValue(page, QStringLiteral("Total heat load  [Bartz integrated over wetted area]"),
                       reportFixed(t.totalHeatLoadW / 1000.0, 1) + QStringLiteral(" kW"));
    page.y += 4;
    drawReportKeyValue(page, QStringLiteral("Hot-gas wall temperature  [Solver: 1-D wall conduction]"), formatTemperature(t.hotGasWallTempK));
    drawReportKeyValue(page, QStringLiteral("Coolant-side wall temperature  [Solver]"), formatTemperature(t.coolantSideWallTempK));
    drawReportKeyValue(page, QStringLiteral("Coolant outlet temperature  [Solver: energy balance]"), formatTemperature(t.coolantOutletTempK));
    // Printed even when the drop is zero. The notes and the verdict box, in contrast, appear just
    // for a drop above zero.
    drawReportKeyValue(page, QStringLiteral("Coolant pressure drop  [Darcy-Weisbach approximation]"), formatPressure(t.coolantPressureDropPa));
}

// Draws one box at most: red when the solver raised its boiling flag, amber for a thin margin
// without the flag, and none otherwise. All figures in the text are taken from the result, so the
// margin is not recomputed here.
void drawBoilingNotes(ReportPageContext& page, const ThermalResult& t)
{
    // A saturation temperature at or below 1 K, or NaN, means there is no estimate to compare
    // with. Leaving here keeps a margin without basis from raising a warning.
    if (!(t.coolantSaturationTempK > 1.0))
        return;
    // The flag is tested first, so a flagged case is red whatever its margin. With the flag clear,
    // a margin of 20 K gives the amber box and exactly 30 K gives none. The 30 also stands in the
    // message text and must be changed together with the test.
    if (t.boilingRisk)
        drawReportNotesBox(page, QStringLiteral("Coolant Boiling Risk"),
                           QStringLiteral("Coolant outlet temperature (%1) is approaching the estimated saturation "
                                          "temperature (%2). Boiling margin: %3 K. Increase coolant flow rate, reduce "
                                          "channel hydraulic diameter, or reduce heat load.")
                               .arg(formatTemperature(t.coolantOutletTempK), formatTemperature(t.coolantSaturationTempK),
                                    reportFixed(t.boilingMarginK, 1)),
                           reportcolor::red());
    else if (t.boilingMarginK < 30.0)
        drawReportNotesBox(page, QStringLiteral("Coolant Boiling — Reduced Margin"),
                           QStringLiteral("Boiling margin is %1 K (outlet %2 vs saturation %3). Margin is below 30 K; "
                                          "monitor during detailed design.")
                               .arg(reportFixed(t.boilingMarginK, 1), formatTemperature(t.coolantOutletTempK),
                                    formatTemperature(t.coolantSaturationTempK)),
                           reportcolor::amber());
}

// Reports film cooling in one of three forms: enabled with an effectiveness, enabled with none, or
// disabled. The last two say so in words, so that a lack of temperature reduction is explained in
// the report.
void drawFilmCooling(ReportPageContext& page, const ThermalResult& t)
{
    page.y += 4;
    if (t.filmCoolingEnabled) {
        // Adds to the gap above, making 8 in all before the subheading; the disabled case, a
        // single row, gets 4.
        page.y += 4;
        drawReportHeading(page, QStringLiteral("Film Cooling"));
        drawReportKeyValue(page, QStringLiteral("Film cooling  [User input]"), QStringLiteral("Enabled"));
        drawReportKeyValue(page, QStringLiteral("Fuel fraction for film  [User input]"), reportPercent(t.filmCoolingFuelFraction));
        // Zero is treated as a model that produced nothing, not as a film without effect, so the
        // temperature reduction is left out and the reader is sent to check the inputs.
        if (t.filmEffectiveness > 0.0) {
            drawReportKeyValue(page, QStringLiteral("η_film (computed effectiveness)  [Empirical slot model]"),
                               reportFixed(t.filmEffectiveness, 3) +
                                   QStringLiteral("  —  0 = no reduction, 1 = full T_aw suppression"));
            drawReportKeyValue(page, QStringLiteral("T_aw reduction applied to chamber zone  [Film model]"),
                               reportFixed(t.filmAdiabaticWallDropK, 0) + QStringLiteral(" K"));
            // The formula and its 1.5 are just text here; the effectiveness above comes ready from
            // the thermal result. If the film model changes, this paragraph has to be edited by
            // hand to match.
            drawReportParagraph(page, QStringLiteral("Film cooling covers the chamber cylindrical section only. Throat and "
                                                     "nozzle zones are not film-cooled in this model. η_film = min(1, f_film × "
                                                     "ρ_liquid/ρ_hot × C_slot) where C_slot = 1.5 (empirical). This is a "
                                                     "screening correlation, not a detailed film analysis."));
        } else {
            drawReportKeyValue(page, QStringLiteral("η_film"),
                               QStringLiteral("Not calculated — film effectiveness model returned zero"));
            drawReportParagraph(page, QStringLiteral("Film cooling was enabled but effectiveness computed to zero. Verify "
                                                     "film fraction, coolant density, and gas properties are valid."));
        }
    } else {
        drawReportKeyValue(page, QStringLiteral("Film cooling  [User input]"),
                           QStringLiteral("Disabled — no film-cooling reduction applied"));
    }
    page.y += 4;
}

// Adds the explanatory boxes after the zone rows. The caller has made sure that the drop is above
// zero but hands over the supply pressure untested, so this routine checks it before dividing.
void drawFeedPressureNotes(ReportPageContext& page, double dropPa, double supplyPa)
{
    if (supplyPa > 0.0) {
        // Uses the same ratio and limits as the verdict box. A drop of 2.5 MPa on a supply of 2.0
        // MPa gives 1.25 and the red box, and 0.6 gives the amber one. At 0.5 or below no box is
        // drawn.
        const double ratio = dropPa / supplyPa;
        if (ratio >= 1.0)
            drawReportNotesBox(page, QStringLiteral("HARD WARNING — Thermal / Feed System"),
                               QStringLiteral("Coolant channel pressure drop exceeds available feed pressure. The "
                                              "regenerative cooling geometry is not feasible with the selected supply "
                                              "pressure.\nCoolant ΔP: %1\nAvailable supply pressure: %2\nRatio ΔP / "
                                              "P_supply: %3\nAction: Increase channel cross-section or count, reduce "
                                              "channel length, raise coolant supply pressure, or revise cooling "
                                              "architecture.")
                                   .arg(formatPressure(dropPa), formatPressure(supplyPa), reportFixed(ratio, 2)),
                               reportcolor::red());
        else if (ratio > 0.5)
            drawReportNotesBox(page, QStringLiteral("Warning — Thermal / Feed System"),
                               QStringLiteral("Coolant pressure drop is more than 50% of available supply pressure (ratio "
                                              "= %1). This leaves minimal margin for feed losses and manifolding. Review "
                                              "channel geometry and supply pressure budget before committing to hardware.")
                                   .arg(reportFixed(ratio, 2)),
                               reportcolor::amber());
    }
    // Stands outside the supply test, because the drop has to be added to the feed budget even
    // when no supply pressure is known to compare it with.
    drawReportParagraph(page, QStringLiteral("IMPORTANT: Coolant pressure drop (") + formatPressure(dropPa) +
                                  QStringLiteral(") is not included in the feed system pressure budget in Section 11. Add "
                                                 "this to the required supply pressure when performing feed system sizing."));
}

}  // namespace

// Draws section 12 in full for a valid thermal result, and as one paragraph when cooling is off or
// the model gave no valid result. The verdict comes before the table so that an infeasible design
// is seen first; the longer explanation follows the zone rows.
void drawEngineThermalSection(ReportPageContext& page, const EngineReportInput& in)
{
    const ThermalResult& t = in.result.thermal;
    page.y += 8;
    drawReportHeading(page, QStringLiteral("12  Thermal and Regenerative Cooling"));
    // Tested ahead of `valid`, so that a project without cooling is told it is disabled and is not
    // sent looking for faulty inputs.
    if (!t.regenEnabled) {
        drawReportParagraph(page, QStringLiteral("Regenerative cooling is disabled for this project. Enable on the Hardware "
                                                 "tab to compute cooling channel geometry, heat load, and wall temperatures."));
        return;
    }
    // No number is printed from an invalid result, not even the user's inputs, so a partial table
    // cannot be mistaken for a solved one.
    if (!t.valid) {
        drawReportParagraph(page, QStringLiteral("Regenerative cooling was enabled but the thermal model did not return a "
                                                 "valid result. Verify that wall material and channel geometry parameters "
                                                 "are physically reasonable. No thermal data is available from this solve."));
        return;
    }
    const double drop = t.coolantPressureDropPa;
    // The supply pressure is worked out once from the project and the feed result and then shared
    // by the verdict box and the notes, so both show the same ratio.
    const double supply = coolantSupplyPressurePa(in.project, in.result.feedSystem);
    // Both values must be positive: the supply is the divisor, and a drop of zero would otherwise
    // earn a PASS with nothing behind it.
    if (drop > 0.0 && supply > 0.0)
        drawFeasibilityBox(page, drop, supply);
    drawInputAndFlowRows(page, in.project, t);
    drawBoilingNotes(page, t);
    if (drop > 0.0)
        drawReportParagraph(page, QStringLiteral("IMPORTANT: Coolant pressure drop (") + formatPressure(drop) +
                                      QStringLiteral(") is NOT included in the feed system pressure budget above. Add this "
                                                     "to the required tank pressure when performing feed system sizing."));
    drawFilmCooling(page, t);
    // Each zone is judged by itself, so one zone without a result reads "Not calculated" while the
    // other two keep their numbers.
    drawReportKeyValue(page, QStringLiteral("Chamber zone heat flux  [Bartz]"), zoneHeatFluxText(t.chamberZone));
    drawReportKeyValue(page, QStringLiteral("Throat zone heat flux  [Bartz]"), zoneHeatFluxText(t.throatZone));
    drawReportKeyValue(page, QStringLiteral("Nozzle zone heat flux  [Bartz]"), zoneHeatFluxText(t.nozzleZone));
    drawReportKeyValue(page, QStringLiteral("Chamber coolant outlet  [Energy balance]"), zoneOutletText(t.chamberZone));
    drawReportKeyValue(page, QStringLiteral("Throat coolant outlet  [Energy balance]"), zoneOutletText(t.throatZone));
    drawReportKeyValue(page, QStringLiteral("Nozzle coolant outlet  [Energy balance]"), zoneOutletText(t.nozzleZone));
    // Needs just the drop. With no supply pressure the callee leaves out the boxes and still
    // prints the budget reminder.
    if (drop > 0.0)
        drawFeedPressureNotes(page, drop, supply);
    // The model's own notes close the section for every valid result, whereas the warning box
    // below appears just when the solver left a text.
    drawReportParagraph(page, QStringLiteral("Thermal model: ") + t.modelNotes);
    if (!t.warning.isEmpty())
        drawReportNotesBox(page, QStringLiteral("Thermal Warning"), t.warning, reportcolor::amber());
}

// Prints the injector result without a validity test, unlike the thermal and stability sections.
// Just the Reynolds and face rows depend on their values. Oxidizer and fuel rows alternate so that
// the two streams can be compared line by line.
void drawEngineInjectorSection(ReportPageContext& page, const EngineReportInput& in)
{
    const InjectorResult& inj = in.result.injector;
    page.y += 8;
    drawReportHeading(page, QStringLiteral("13  Injector Design"));
    drawReportKeyValue(page, QStringLiteral("Pattern  [User input]"), inj.pattern);
    drawReportKeyValue(page, QStringLiteral("Oxidizer orifice count  [User input]"), QString::number(inj.oxidizer.orificeCount));
    drawReportKeyValue(page, QStringLiteral("Fuel orifice count  [User input]"), QString::number(inj.fuel.orificeCount));
    // The label names two origins because the diameter may be entered or solved for; the value
    // printed is the one held in the injector result.
    drawReportKeyValue(page, QStringLiteral("Oxidizer orifice diameter  [User input / solver]"),
                       formatLengthWithUnits(inj.oxidizer.orificeDiameterM));
    drawReportKeyValue(page, QStringLiteral("Fuel orifice diameter  [User input / solver]"), formatLengthWithUnits(inj.fuel.orificeDiameterM));
    drawReportKeyValue(page, QStringLiteral("Oxidizer Cd  [User input]"), reportFixed(inj.oxidizerCd, 3));
    drawReportKeyValue(page, QStringLiteral("Fuel Cd  [User input]"), reportFixed(inj.fuelCd, 3));
    // The drop is stored as a fraction of chamber pressure and scaled here: 0.2 prints as "20.00
    // %".
    drawReportKeyValue(page, QStringLiteral("Oxidizer ΔP / Pc  [Solver: Bernoulli + Cd]"),
                       reportFixed(inj.oxidizer.pressureDropFraction * 100.0, 2) + QStringLiteral(" %"));
    drawReportKeyValue(page, QStringLiteral("Fuel ΔP / Pc  [Solver: Bernoulli + Cd]"),
                       reportFixed(inj.fuel.pressureDropFraction * 100.0, 2) + QStringLiteral(" %"));
    drawReportKeyValue(page, QStringLiteral("Oxidizer injection velocity  [Solver: Bernoulli]"), formatVelocity(inj.oxidizer.injectionVelocityMS));
    drawReportKeyValue(page, QStringLiteral("Fuel injection velocity  [Solver: Bernoulli]"), formatVelocity(inj.fuel.injectionVelocityMS));
    // One wording serves both streams, so that the two rows cannot drift apart.
    const QString noViscosity = QStringLiteral("Not computed — viscosity data not available");
    // A Reynolds number that is not above zero means no viscosity was at hand. The label then
    // drops its formula as well, as nothing was evaluated. Each stream is tested separately, so
    // one can show a number while the other does not.
    if (inj.oxidizer.reynoldsNumber > 0.0)
        drawReportKeyValue(page, QStringLiteral("Oxidizer Reynolds number  [Re = ρvd/μ]"), reportFixed(inj.oxidizer.reynoldsNumber, 0));
    else
        drawReportKeyValue(page, QStringLiteral("Oxidizer Reynolds number"), noViscosity);
    if (inj.fuel.reynoldsNumber > 0.0)
        drawReportKeyValue(page, QStringLiteral("Fuel Reynolds number  [Re = ρvd/μ]"), reportFixed(inj.fuel.reynoldsNumber, 0));
    else
        drawReportKeyValue(page, QStringLiteral("Fuel Reynolds number"), noViscosity);
    // Oxidizer is on top, so J above 1 means the oxidizer jet carries more momentum flux. For
    // example, 1140 kg/m³ at 30 m/s gives 1,026,000 and 800 kg/m³ at 40 m/s gives 1,280,000, so J
    // ≈ 0.802. The value is read from the result, not formed here.
    drawReportKeyValue(page, QStringLiteral("Momentum flux ratio J = (ρv²)_ox / (ρv²)_f  [Solver]"), reportFixed(inj.momentumRatio, 3));
    drawReportKeyValue(page, QStringLiteral("Estimated spray deflection  [Empirical: J correlation]"),
                       reportFixed(inj.sprayDeflectionDeg, 2) + QStringLiteral("°"));
    // Pitch and packing are both tied to the injector face, so without a face diameter above zero
    // all three rows are left out.
    if (inj.faceDiameterM > 0.0) {
        drawReportKeyValue(page, QStringLiteral("Injector face OD  [Solver: chamber OD × 0.9 or user override]"),
                           formatLengthWithUnits(inj.faceDiameterM));
        drawReportKeyValue(page, QStringLiteral("Element pitch  [Geometry]"), formatLengthWithUnits(inj.elementPitchM));
        drawReportKeyValue(page, QStringLiteral("Face packing fraction  [Geometry: Σ(orifice area) / face area]"),
                           reportPercent(inj.facePackingFraction));
    }
    // States the limits of the model behind the pressure drops and velocities above, and is
    // printed for every case.
    drawReportParagraph(page, QStringLiteral("Bernoulli orifice model: ΔP = (ρv²) / (2 Cd²). Does not account for two-phase "
                                             "flow, manifold distribution effects, or cavitation."));
}

// Lists the injection frequencies next to the chamber's acoustic modes, so that a reader can see
// which of them lie close together. The judgement itself comes from the assessment in the solve
// result.
void drawEngineStabilitySection(ReportPageContext& page, const EngineReportInput& in)
{
    const StabilityAssessment& s = in.result.stabilityAssessment;
    page.y += 8;
    drawReportHeading(page, QStringLiteral("14  Acoustic Combustion Stability"));
    // An assessment that did not run ends here; its zero frequencies would otherwise look like
    // computed ones.
    if (!s.valid) {
        drawReportParagraph(page, QStringLiteral("Acoustic stability analysis was not computed for this case. This may "
                                                 "indicate that chamber geometry was not available, or that the analysis "
                                                 "was not triggered. Re-solve to attempt stability computation."));
        return;
    }
    drawReportKeyValue(page, QStringLiteral("Assessment  [Empirical acoustic mode coupling]"), s.status);
    drawReportKeyValue(page, QStringLiteral("Speed of sound in chamber gas  [Ideal gas: γRT]"), formatVelocity(s.soundSpeedMs));
    drawReportKeyValue(page, QStringLiteral("Oxidizer injection frequency  [Solver]"),
                       reportFixed(s.oxidizerInjectionFrequencyHz, 1) + QStringLiteral(" Hz"));
    drawReportKeyValue(page, QStringLiteral("Fuel injection frequency  [Solver]"), reportFixed(s.fuelInjectionFrequencyHz, 1) + QStringLiteral(" Hz"));
    // Modes appear in stored order, and an empty list just adds no rows. The coupled mark follows
    // the flag set by the analysis; the ±30% is text and is not tested here, so it has to be kept
    // in step with the analysis by hand.
    for (const AcousticMode& mode : s.modes)
        drawReportKeyValue(page, QStringLiteral("Mode %1  [Acoustic analysis]").arg(mode.name),
                           reportFixed(mode.frequencyHz, 1) + QStringLiteral(" Hz") +
                               (mode.coupled ? QStringLiteral("  — COUPLED (within ±30%)") : QString()));
    // The closing message is optional, and testing for it avoids an empty paragraph at the end of
    // the section.
    if (!s.message.isEmpty())
        drawReportParagraph(page, s.message);
}

}  // namespace thlm
