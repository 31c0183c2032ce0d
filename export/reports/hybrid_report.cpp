#include "export/reports/hybrid_report.h"

#include "export/reports/flown_motors.h"
#include "export/reports/hybrid_report_charts.h"
#include "export/reports/motor_flight_pages.h"
#include "export/reports/motor_report_formats.h"
#include "export/reports/motor_report_routines.h"
#include "export/reports/motor_report_rows.h"
#include "export/reports/report_document.h"
#include "export/reports/report_number_text.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QPainter>

#include <utility>
#include <vector>

namespace thlm {

namespace {

struct HybridReportInput {
    const ProjectData& project;
    const EngineSolveResult& result;
    const FlownMotorsReport& flown;
    double ambientPa;
    QString ambientText;
};

double averageThrustAtAmbient(const HybridReportInput& in)
{
    const BurnHistory& b = in.result.burn;
    return in.ambientPa > 0.0 ? b.averageThrustAmbientN : b.averageThrustVacN;
}

void drawMetricCards(ReportPageContext& page, const HybridReportInput& in)
{
    const BurnHistory& b = in.result.burn;
    ReportTextPairs cards = motorReportHeadlineTiles(b, in.ambientPa, in.ambientText);
    cards.emplace_back(reportFixed(in.result.hybrid.fuelBurn.mixtureRatioAverage, 2), QStringLiteral("Average O/F"));
    cards.push_back(motorReportDesignationTile(b, in.flown));
    cards.emplace_back(formatReportMass(b.propellantMassKg), QStringLiteral("Oxidizer and fuel used"));
    drawMotorReportTiles(page, cards, in.flown);
}

void drawSizingTargets(ReportPageContext& page, const HybridReportInput& in)
{
    const HybridSizingTargets& t = in.project.hybrid.sizing;
    const BurnHistory& b = in.result.burn;
    const HybridMotorResult& h = in.result.hybrid;
    ReportTextPairs rows;
    if (t.thrustN > 0.0) {
        const double thrust = averageThrustAtAmbient(in);
        rows.emplace_back(QStringLiteral("Average thrust"),
                          formatAgainstTarget(formatForce(thrust), formatForce(t.thrustN), false, thrust, t.thrustN));
    }
    if (t.burnTimeS > 0.0)
        rows.push_back(motorReportBurnTimeTarget(b.burnTimeS, t.burnTimeS));
    if (t.chamberPressurePa > 0.0) {
        const double pc = h.transients.initialChamberPressurePa;
        rows.emplace_back(QStringLiteral("Chamber pressure at ignition"),
                          formatAgainstTarget(formatPressure(pc), formatPressure(t.chamberPressurePa), false, pc, t.chamberPressurePa));
    }
    if (t.mixtureRatio > 0.0) {
        const double of = h.fuelBurn.mixtureRatioAverage;
        rows.emplace_back(QStringLiteral("Average O/F"),
                          formatAgainstTarget(reportFixed(of, 2), reportFixed(t.mixtureRatio, 2), false, of, t.mixtureRatio));
    }
    drawMotorReportTargets(page, rows);
}

void drawBurnSummary(ReportPageContext& page, const HybridReportInput& in)
{
    const BurnHistory& b = in.result.burn;
    const HybridMotorResult& h = in.result.hybrid;
    const HybridFuelBurn& f = h.fuelBurn;
    drawReportHeading(page, QStringLiteral("Burn summary"));
    drawReportRow(page, QStringLiteral("Burn time"), reportSecondsText(b.burnTimeS, 3));
    if (h.transients.ignitionComputed)
        drawReportMillisecondsRow(page, QStringLiteral("Ignition, to steady pressure"), h.transients.ignitionTimeS);
    if (h.transients.tailoffComputed)
        drawReportMillisecondsRow(page, QStringLiteral("Tail-off after the valve closes"), h.transients.tailoffTimeS);
    drawMotorReportBurnTotals(page, b, in.ambientText);
    drawReportRow(page, QStringLiteral("Oxidizer used"), formatReportMass(f.oxidizerUsedKg));
    drawReportRow(page, QStringLiteral("Fuel burnt"), formatReportMass(f.fuelBurntKg));
    drawReportRow(page, QStringLiteral("Fuel left in the grain"), formatReportMass(f.fuelRemainingKg));
    drawReportRow(page, QStringLiteral("O/F at ignition / average / at the end"),
                  QStringLiteral("%1 / %2 / %3")
                      .arg(reportFixed(f.mixtureRatioInitial, 3), reportFixed(f.mixtureRatioAverage, 3), reportFixed(f.mixtureRatioFinal, 3)));
    drawReportRow(page, QStringLiteral("Port diameter, start / end"),
                  QStringLiteral("%1 / %2").arg(formatLengthWithUnits(in.project.hybrid.portDiameterM),
                                                formatLengthWithUnits(f.portDiameterFinalM)));
    drawReportRow(page, QStringLiteral("Wall left at the end"), formatLengthWithUnits(f.webRemainingM));
    drawReportRow(page, QStringLiteral("Regression rate, average"), formatRegressionRate(f.regressionRateAverageMS));
    drawReportRow(page, QStringLiteral("Oxidizer mass flux, start / end"),
                  QStringLiteral("%1 / %2").arg(formatOxidizerFlux(f.oxidizerFluxInitialKgM2S), formatOxidizerFlux(f.oxidizerFluxFinalKgM2S)));
    drawReportRow(page, QStringLiteral("Total mass flux in the port, highest"), formatOxidizerFlux(f.totalFluxMaxKgM2S));
    drawReportRow(page, QStringLiteral("Port area over throat area at ignition"), reportFixed(f.portToThroatAreaRatioInitial, 2));
    drawReportRow(page, QStringLiteral("Mach number leaving the port at ignition"), reportFixed(f.portExitMachInitial, 3));
    if (f.timeOutsideLawRangeS > 0.0)
        drawReportRow(page, QStringLiteral("Time outside the regression law's tested flux range"),
                      reportSecondsText(f.timeOutsideLawRangeS, 3));
    page.y += 8;
}

void drawPeakOperatingPoint(ReportPageContext& page, const HybridReportInput& in)
{
    const PerformanceResult& perf = in.result.performance;
    drawMotorReportPeakHeading(page, in.result.hybrid.operatingPoint.instantTimeS, in.result.burn.peakChamberPressurePa);
    drawReportRow(page, QStringLiteral("O/F"), reportFixed(perf.effectiveMixtureRatio, 3));
    drawMotorReportThrustRows(page, perf, in.ambientText);
    drawReportRow(page, QStringLiteral("Oxidizer / fuel mass flow"),
                  QStringLiteral("%1 / %2").arg(formatMassFlow(perf.oxidizerMassFlowKgS), formatMassFlow(perf.fuelMassFlowKgS)));
    drawReportRow(page, QStringLiteral("c*, delivered"), formatVelocity(perf.cstarMS));
    drawReportRow(page, QStringLiteral("Flame temperature"), reportFixed(perf.chamberTemperatureK, 0) + QStringLiteral(" K"));
    drawMotorReportExitRows(page, perf);
    page.y += 8;
}

QString injectorText(const HybridFeedInputs& feed)
{
    return QStringLiteral("%1 / %2 / %3")
        .arg(QString::number(feed.injectorOrificeCount), formatLengthWithUnits(feed.injectorOrificeDiameterM),
             reportFixed(feed.injectorDischargeCoefficient, 3));
}

void drawFeedRows(ReportPageContext& page, const HybridReportInput& in)
{
    const HybridMotorInputs& h = in.project.hybrid;
    const HybridMotorResult& r = in.result.hybrid;
    const HybridFeedResult& f = r.feed;
    const QString valveOpen = reportSecondsText(h.burnTimeS, 3);
    if (hybridFeedHasTank(in.result)) {
        const bool held = f.mode == HybridFeedMode::PressurizedLiquid;
        drawReportRow(page, QStringLiteral("Oxidizer feed"),
                      held ? QStringLiteral("Nitrous oxide tank held at pressure by a regulated pressurant")
                           : QStringLiteral("Nitrous oxide tank blowdown"));
        drawReportRow(page, QStringLiteral("Tank volume / liquid fill / temperature"),
                      QStringLiteral("%1 L / %2 % / %3 K")
                          .arg(reportFixed(h.feed.tankVolumeM3 * 1000.0, 3), reportFixed(h.feed.tankLiquidFraction * 100.0, 1),
                               reportFixed(h.feed.tankTemperatureK, 2)));
        if (held)
            drawReportRow(page, QStringLiteral("Vapour pressure / liquid density"),
                          QStringLiteral("%1 / %2 kg/m³").arg(formatPressure(r.vapourPressurePa), reportFixed(r.liquidDensityKgM3, 2)));
        drawReportRow(page, QStringLiteral("Nitrous oxide loaded / left in the tank"),
                      QStringLiteral("%1 / %2").arg(formatReportMass(f.oxidizerLoadedKg), formatReportMass(f.oxidizerRemainingKg)));
        drawReportRow(page, QStringLiteral("Tank pressure, start / end"),
                      QStringLiteral("%1 / %2").arg(formatPressure(f.tankPressureInitialPa), formatPressure(f.tankPressureFinalPa)));
        drawReportRow(page, QStringLiteral("Liquid in the tank"),
                      f.liquidDepletionTimeS < 0.0 ? QStringLiteral("lasts the burn")
                                                   : QStringLiteral("runs out at %1 s").arg(reportFixed(f.liquidDepletionTimeS, 3)));
        drawReportRow(page, QStringLiteral("Injector: orifices / diameter / discharge coefficient"), injectorText(h.feed));
        drawReportRow(page, QStringLiteral("Injector pressure drop over chamber pressure, lowest"),
                      reportFixed(f.injectorPressureDropRatioMin, 3));
        drawReportRow(page, QStringLiteral("Valve open time"), valveOpen);
    } else if (f.mode == HybridFeedMode::RegulatedGas) {
        drawReportRow(page, QStringLiteral("Oxidizer feed"), QStringLiteral("Gaseous oxygen from a regulated supply"));
        drawReportRow(page, QStringLiteral("Supply pressure / temperature / density"),
                      QStringLiteral("%1 / %2 K / %3 kg/m³")
                          .arg(formatPressure(h.feed.supplyPressurePa), reportFixed(h.feed.supplyTemperatureK, 2),
                               reportFixed(f.supplyDensityKgM3, 3)));
        drawReportRow(page, QStringLiteral("Injector: orifices / diameter / discharge coefficient"), injectorText(h.feed));
        drawReportRow(page, QStringLiteral("Choked flow / critical chamber pressure"),
                      QStringLiteral("%1 / %2").arg(formatMassFlow(f.chokedFlowKgS), formatPressure(f.criticalPressurePa)));
        drawReportRow(page, QStringLiteral("Orifice choked"),
                      f.unchokedTimeS <= 0.0 ? QStringLiteral("through the burn")
                                             : QStringLiteral("not for %1 s of the burn").arg(reportFixed(f.unchokedTimeS, 3)));
        drawReportRow(page, QStringLiteral("Supply pressure drop over chamber pressure, lowest"),
                      reportFixed(f.injectorPressureDropRatioMin, 3));
        drawReportRow(page, QStringLiteral("Valve open time"), valveOpen);
    } else {
        drawReportRow(page, QStringLiteral("Oxidizer mass flow"), formatMassFlow(h.oxidizerMassFlowKgS));
        drawReportRow(page, QStringLiteral("Oxidizer flow time"), valveOpen);
    }
}

void drawGrainFeedAndNozzle(ReportPageContext& page, const HybridReportInput& in)
{
    const HybridMotorInputs& h = in.project.hybrid;
    const HybridMotorResult& r = in.result.hybrid;
    drawReportHeading(page, QStringLiteral("Fuel grain, oxidizer flow and nozzle"));
    drawReportRow(page, QStringLiteral("Fuel grain: outer / port / length"),
                  QStringLiteral("%1 / %2 / %3")
                      .arg(formatLengthWithUnits(h.grainOuterDiameterM), formatLengthWithUnits(h.portDiameterM),
                           formatLengthWithUnits(h.grainLengthM)));
    drawReportRow(page, QStringLiteral("Fuel mass before the burn"), formatReportMass(r.fuelBurn.fuelMassKg));
    drawFeedRows(page, in);
    const HybridThermoOxidizerState& s = r.thermoOxidizerState;
    if (r.feed.mode != HybridFeedMode::PrescribedFlow || s.enthalpyOffsetJKg != 0.0)
        drawReportRow(page, QStringLiteral("Oxidizer enthalpy from its table card"),
                      s.enthalpyOffsetMinJKg >= s.enthalpyOffsetMaxJKg - 1.0
                          ? QStringLiteral("%1 kJ/kg").arg(reportFixed(s.enthalpyOffsetJKg / 1000.0, 1))
                          : QStringLiteral("%1 to %2 kJ/kg")
                                .arg(reportFixed(s.enthalpyOffsetMinJKg / 1000.0, 1), reportFixed(s.enthalpyOffsetMaxJKg / 1000.0, 1)));
    drawMotorReportNozzleRows(page, in.result.geometry,
                              {h.nozzleHalfAngleDeg, h.convergingAngleDeg, h.cStarEfficiency, h.nozzleEfficiency}, in.ambientText);
    if (h.hardwareMassKg > 0.0)
        drawReportRow(page, QStringLiteral("Hardware mass (dry motor without the fuel grain)"), formatReportMass(h.hardwareMassKg));
    if (h.ignitionAndTailoff)
        drawReportRow(page, QStringLiteral("Chamber free volume at start / at shutdown"),
                      QStringLiteral("%1 / %2 L (pre/post chambers %3 L)")
                          .arg(reportFixed(r.transients.freeVolumeInitialM3 * 1000.0, 3),
                               reportFixed(r.transients.freeVolumeFinalM3 * 1000.0, 3),
                               reportFixed(h.prePostChamberVolumeM3 * 1000.0, 3)));
    page.y += 8;
}

void drawPropellantsAndLaw(ReportPageContext& page, const HybridReportInput& in)
{
    const HybridMotorInputs& h = in.project.hybrid;
    const HybridMotorResult& r = in.result.hybrid;
    const RegressionLaw& law = r.regressionLaw ? *r.regressionLaw : h.regressionLaw;
    const bool builtIn = !law.builtInId.trimmed().isEmpty();
    drawReportHeading(page, QStringLiteral("Propellants and regression law"));
    drawReportRow(page, QStringLiteral("Oxidizer / fuel"), h.oxidizer + QStringLiteral(" / ") + h.fuel);
    drawReportRow(page, QStringLiteral("Fuel density"), reportFixed(r.fuel.densityKgM3, 1) + QStringLiteral(" kg/m³"));
    if (!r.fuel.densitySource.trimmed().isEmpty())
        drawReportParagraph(page, QStringLiteral("Source: ") + r.fuel.densitySource);
    drawReportRow(page, QStringLiteral("Regression law"),
                  law.name + (builtIn ? QStringLiteral(" [built-in %1]").arg(law.builtInId) : QStringLiteral(" [user-defined]")));
    drawReportRow(page, QStringLiteral("r = a·G_ox^n"),
                  QStringLiteral("a = %1, n = %2 (%3)")
                      .arg(reportGeneral(law.coefficient, 6), reportGeneral(law.exponent, 4), regressionLawBasisLabel(law.basis)));
    drawReportRow(page, QStringLiteral("Oxidizer flux range of the tests behind the law"),
                  law.maxOxidizerFluxKgM2S > 0.0
                      ? QStringLiteral("%1 to %2").arg(formatOxidizerFlux(law.minOxidizerFluxKgM2S), formatOxidizerFlux(law.maxOxidizerFluxKgM2S))
                      : QStringLiteral("not stated"));
    if (!law.source.trimmed().isEmpty())
        drawReportParagraph(page, QStringLiteral("Source: ") + law.source);
    if (!law.conditions.trimmed().isEmpty())
        drawReportParagraph(page, QStringLiteral("Conditions of the data: ") + law.conditions);
    if (!builtIn)
        drawReportParagraph(page, QStringLiteral("User-defined law: values and source as entered by the user; not checked "
                                                 "against the source by KVR."));
    drawReportParagraph(page, QStringLiteral("Thermochemistry: ") + r.thermoSource);
    page.y += 8;
}

}  // namespace

bool isSolvedHybridMotor(const EngineSolveResult& result)
{
    return isSolvedMotorOfType(result, EngineType::Hybrid);
}

bool exportHybridPdfReport(const QString& path, const ProjectData& project, const EngineSolveResult& result,
                           const QString& headerImagePath, QString& error)
{
    if (!isSolvedHybridMotor(result)) {
        error = QString::fromUtf8(kNoSolvedHybridMotorText);
        return false;
    }
    ReportDocument document;
    if (!openReportDocument(document, path, error))
        return false;
    ReportPageContext& page = document.page;
    const FlownMotorsReport flown = reportFlownMotors(project, result);
    const double ambientPa = result.hybrid.operatingPoint.ambientPressurePa;
    const HybridReportInput in{project, result, flown, ambientPa, formatPressure(ambientPa)};

    const HybridMotorInputs& h = project.hybrid;
    drawMotorReportTitleBlock(page, headerImagePath, motorReportTitle(QStringLiteral("Hybrid"), result.flight), project,
                              QStringLiteral("%1 / %2  ·  %3  ·  peak Pc %4  ·  ε %5")
                                  .arg(h.oxidizer, h.fuel, motorDesignationOrAboveO(result.burn.motorDesignation),
                                       formatPressure(result.burn.peakChamberPressurePa),
                                       reportFixed(result.geometry.expansionRatio, 2)),
                              flown, result.summary.warnings);
    drawMetricCards(page, in);
    drawSizingTargets(page, in);
    const HybridReportCharts charts = renderHybridReportCharts(project, result, QSize(1996, 568));
    drawReportChart(page, QStringLiteral("Thrust"), charts.thrust, 300);
    drawReportChart(page, hybridFeedHasTank(result) ? QStringLiteral("Chamber and tank pressure") : QStringLiteral("Chamber pressure"),
                    charts.pressure, 300);
    drawReportChart(page, QStringLiteral("Mixture ratio"), charts.mixtureRatio, 300);
    drawBurnSummary(page, in);
    drawPeakOperatingPoint(page, in);
    drawReportChart(page, QStringLiteral("Regression rate"), charts.regressionRate, 300);
    drawReportChart(page, QStringLiteral("Port diameter"), charts.portDiameter, 300);
    drawReportChart(page, QStringLiteral("Motor section"), charts.motorSection, 300);
    drawGrainFeedAndNozzle(page, in);
    drawPropellantsAndLaw(page, in);
    return finishMotorReport(document, project, result, error);
}

}  // namespace thlm
