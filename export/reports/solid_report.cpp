#include "export/reports/solid_report.h"

#include "export/reports/flown_motors.h"
#include "export/reports/motor_flight_pages.h"
#include "export/reports/motor_report_formats.h"
#include "export/reports/motor_report_routines.h"
#include "export/reports/motor_report_rows.h"
#include "export/reports/report_document.h"
#include "export/reports/report_number_text.h"
#include "motors/solid/motor_case_check.h"
#include "motors/solid/port_shape.h"
#include "motors/solid/port_table.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <memory>

#include <utility>
#include <vector>

namespace thlm {

namespace {

struct SolidReportInput {
    const ProjectData& project;
    const EngineSolveResult& result;
    const FlownMotorsReport& flown;
    const SolidPropellant& propellant;
    double ambientPa;
    QString ambientText;
};

bool ambientGiven(const SolidReportInput& in) { return in.ambientPa > 0.0; }

double tileImpulse(const SolidReportInput& in)
{
    const BurnHistory& b = in.result.burn;
    return ambientGiven(in) ? b.totalImpulseAmbientNS : b.totalImpulseVacNS;
}

void drawMetricTiles(ReportPageContext& page, const SolidReportInput& in)
{
    const BurnHistory& b = in.result.burn;
    ReportTextPairs tiles = motorReportHeadlineTiles(b, in.ambientPa, in.ambientText);
    tiles.emplace_back(formatReportMass(b.propellantMassKg), QStringLiteral("Propellant mass"));
    tiles.push_back(motorReportDesignationTile(b, in.flown));
    tiles.emplace_back(reportFixed(in.result.solid.grainBurn.knMax, 0), QStringLiteral("Highest Kn"));
    drawMotorReportTiles(page, tiles, in.flown);
}

void drawSizingTargets(ReportPageContext& page, const SolidReportInput& in)
{
    const SolidSizingTargets& targets = in.project.solid.sizing;
    const BurnHistory& b = in.result.burn;
    ReportTextPairs rows;
    if (targets.totalImpulseNs > 0.0)
        rows.emplace_back(QStringLiteral("Total impulse"),
                          formatAgainstTarget(formatImpulse(tileImpulse(in)), formatImpulse(targets.totalImpulseNs), false,
                                              tileImpulse(in), targets.totalImpulseNs));
    if (targets.burnTimeS > 0.0)
        rows.push_back(motorReportBurnTimeTarget(b.burnTimeS, targets.burnTimeS));
    if (targets.maxChamberPressurePa > 0.0)
        rows.emplace_back(QStringLiteral("Peak chamber pressure"),
                          formatAgainstTarget(formatPressure(b.peakChamberPressurePa), formatPressure(targets.maxChamberPressurePa),
                                              true, b.peakChamberPressurePa, targets.maxChamberPressurePa));
    drawMotorReportTargets(page, rows);
}

QString erosiveBurningText(const SolidErosiveBurning& e)
{
    if (!e.screened)
        return QStringLiteral("not screened (no gas viscosity in the propellant entry)");
    if (e.ratioMax > 1.0)
        return QStringLiteral("%1 at %2 s, segment %3")
            .arg(reportFixed(e.ratioMax, 3), reportFixed(e.ratioMaxTimeS, 3), QString::number(e.ratioMaxEntry + 1));
    return QStringLiteral("1 (below the threshold)");
}

void drawBurnSummary(ReportPageContext& page, const SolidReportInput& in)
{
    const BurnHistory& b = in.result.burn;
    const SolidGrainBurn& g = in.result.solid.grainBurn;
    const SolidBurnTransients& t = g.transients;
    drawReportHeading(page, QStringLiteral("Burn summary"));
    drawReportKeyValue(page, QStringLiteral("Burn time"), reportSecondsText(b.burnTimeS, 3));
    if (t.ignitionComputed)
        drawReportMillisecondsRow(page, QStringLiteral("Ignition, to steady pressure"), t.ignitionTimeS);
    if (t.tailoffComputed)
        drawReportMillisecondsRow(page, QStringLiteral("Tail-off after burnout"), t.tailoffTimeS);
    drawMotorReportBurnTotals(page, b, in.ambientText);
    drawReportKeyValue(page, QStringLiteral("Propellant mass"), formatReportMass(b.propellantMassKg));
    if (g.unburntPropellantKg > 0.0)
        drawReportKeyValue(page, QStringLiteral("Propellant not burnt in this result"), formatReportMass(g.unburntPropellantKg));
    drawReportKeyValue(page, QStringLiteral("Web burnt"), formatLengthWithUnits(g.webM));
    drawReportKeyValue(page, QStringLiteral("Kn at start / highest / at end"),
                       QStringLiteral("%1 / %2 / %3").arg(reportFixed(g.knInitial, 1), reportFixed(g.knMax, 1), reportFixed(g.knFinal, 1)));
    drawReportKeyValue(page, QStringLiteral("Erosive burning, r/r0 highest (Mukunda-Paul Eq. 12, screened only)"),
                       erosiveBurningText(g.erosiveBurning));
    if (g.maxPortToThroatMassFluxRatio > 0.0)
        drawReportKeyValue(page, QStringLiteral("Port mass flux over throat mass flux, highest"),
                           reportFixed(g.maxPortToThroatMassFluxRatio, 3));
    if (g.aftPortToThroatAreaRatioInitial > 0.0)
        drawReportKeyValue(page, QStringLiteral("Aft port area over throat area at start"),
                           reportFixed(g.aftPortToThroatAreaRatioInitial, 2));
    page.y += 8;
}

void drawPeakOperatingPoint(ReportPageContext& page, const SolidReportInput& in)
{
    const SolidMotorResult& s = in.result.solid;
    const PerformanceResult& perf = in.result.performance;
    drawMotorReportPeakHeading(page, s.operatingPoint.instantTimeS, s.operatingPoint.chamberPressurePa);
    drawReportKeyValue(page, QStringLiteral("Burn rate"), formatBurnRate(s.operatingPoint.burnRateMS));
    drawReportKeyValue(page, QStringLiteral("Kn"), reportFixed(s.kn, 1));
    drawMotorReportThrustRows(page, perf, in.ambientText);
    drawReportKeyValue(page, QStringLiteral("Mass flow"), formatMassFlow(perf.totalMassFlowKgS));
    drawReportKeyValue(page, QStringLiteral("c*, delivered"), formatVelocity(perf.cstarMS));
    drawMotorReportExitRows(page, perf);
    page.y += 8;
}

QString burningSurfacesText(const SolidGrainSegment& segment)
{
    QStringList faces;
    if (segment.coreBurning)
        faces << QStringLiteral("core");
    if (segment.forwardEndBurning)
        faces << QStringLiteral("forward end");
    if (segment.aftEndBurning)
        faces << QStringLiteral("aft end");
    return faces.join(QStringLiteral(", "));
}

void drawGrainAndNozzle(ReportPageContext& page, const SolidReportInput& in)
{
    const SolidMotorInputs& motor = in.project.solid;
    drawReportHeading(page, QStringLiteral("Grain and nozzle"));
    for (qsizetype i = 0; i < motor.segments.size(); ++i) {
        const SolidGrainSegment& segment = motor.segments[i];
        const QString n = QString::number(i + 1);
        drawReportKeyValue(page,
                           QStringLiteral("Segment %1%2: outer / core / length")
                               .arg(n, segment.count >= 2 ? QStringLiteral(" (%1 off)").arg(segment.count) : QString()),
                           QStringLiteral("%1 / %2 / %3")
                               .arg(formatLengthWithUnits(segment.outerDiameterM), formatLengthWithUnits(segment.coreDiameterM),
                                    formatLengthWithUnits(segment.lengthM)));
        drawReportKeyValue(page, QStringLiteral("Segment %1: burning surfaces").arg(n), burningSurfacesText(segment));
        if (segment.port == SolidPortKind::Circular)
            continue;
        drawReportKeyValue(page, QStringLiteral("Segment %1: port").arg(n), solidPortDescription(segment));
        const std::shared_ptr<const SolidPortTable> table = solidPortTable(segment);
        if (!table || !table->message.isEmpty())
            continue;
        if (solidPortSlotsThrough(segment))
            drawReportKeyValue(page, QStringLiteral("Segment %1: web").arg(n),
                               formatLengthWithUnits(table->endWebM) + QStringLiteral(" (slots through to the case)"));
        else
            drawReportKeyValue(page, QStringLiteral("Segment %1: web / front reaches the case / sliver").arg(n),
                               QStringLiteral("%1 / %2 / %3 %")
                                   .arg(formatLengthWithUnits(table->endWebM), formatLengthWithUnits(table->contactWebM),
                                        reportFixed(table->sliverFraction() * 100.0, 1)));
    }
    drawMotorReportNozzleRows(page, in.result.geometry,
                              {motor.nozzleHalfAngleDeg, motor.convergingAngleDeg, motor.cStarEfficiency, motor.nozzleEfficiency},
                              in.ambientText);
    if (motor.hardwareMassKg > 0.0)
        drawReportKeyValue(page, QStringLiteral("Hardware mass (case, nozzle, closures)"), formatReportMass(motor.hardwareMassKg));
    page.y += 8;
}

void drawCaseStrength(ReportPageContext& page, const SolidReportInput& in)
{
    const MotorCaseInputs& c = in.project.solid.motorCase;
    if (!motorCaseDescribed(c))
        return;
    const MotorCaseResult& check = in.result.solid.caseCheck;
    drawReportHeading(page, QStringLiteral("Case strength"));
    if (check.checked) {
        drawReportKeyValue(page, QStringLiteral("Inner / outer diameter, wall"),
                           QStringLiteral("%1 / %2, %3")
                               .arg(formatLengthWithUnits(check.innerDiameterM), formatLengthWithUnits(check.outerDiameterM),
                                    formatLengthWithUnits(c.wallThicknessM)));
        drawReportKeyValue(page, QStringLiteral("Yield / ultimate strength"),
                           QStringLiteral("%1 / %2").arg(formatPressure(c.yieldStrengthPa), formatPressure(c.ultimateStrengthPa)));
        if (!c.material.isEmpty())
            drawReportKeyValue(page, QStringLiteral("Material"), c.material);
        drawReportKeyValue(page, QStringLiteral("Design factors, yield / ultimate"),
                           QStringLiteral("%1 / %2").arg(reportFixed(c.yieldFactor, 2), reportFixed(c.ultimateFactor, 2)));
        drawReportKeyValue(page, QStringLiteral("Equivalent stress (max shear) at peak pressure"),
                           QStringLiteral("%1 at %2").arg(formatPressure(check.equivalentStressPa), formatPressure(check.peakChamberPressurePa)));
        drawReportKeyValue(page, QStringLiteral("Hoop / axial / radial stress"),
                           QStringLiteral("%1 / %2 / %3")
                               .arg(formatPressure(check.hoopStressPa), formatPressure(check.axialStressPa),
                                    formatPressure(-check.peakChamberPressurePa)));
        const bool negative = std::min(check.yieldMargin, check.ultimateMargin) < 0.0;
        drawReportKeyValue(page, QStringLiteral("Margin of safety, yield / ultimate"),
                           formatSignedMargin(check.yieldMargin) + QStringLiteral(" / ") + formatSignedMargin(check.ultimateMargin) +
                               (negative ? QStringLiteral("  NEGATIVE") : QString()));
        drawReportKeyValue(page, QStringLiteral("Highest peak pressure the cylinder wall allows"),
                           formatPressure(check.allowedPeakPressurePa));
        drawReportParagraph(page, motorCaseBasis(c, check));
    } else {
        drawReportKeyValue(page, QStringLiteral("Case"), QStringLiteral("not checked: ") + check.errors.join(QStringLiteral("; ")));
    }
    page.y += 8;
}

QString burnRateBasisText(BurnRateCoefficientBasis basis)
{
    switch (basis) {
    case BurnRateCoefficientBasis::MSPa:
        return QStringLiteral("r in m/s, p in Pa");
    case BurnRateCoefficientBasis::MmSMpa:
        return QStringLiteral("r in mm/s, p in MPa");
    case BurnRateCoefficientBasis::InSPsi:
        return QStringLiteral("r in in/s, p in psi");
    default:
        return QStringLiteral("unit basis not given");
    }
}

void drawPropellant(ReportPageContext& page, const SolidReportInput& in)
{
    const SolidPropellant& e = in.propellant;
    const SolidMotorResult& s = in.result.solid;
    const bool builtIn = !e.builtInId.trimmed().isEmpty();
    drawReportHeading(page, QStringLiteral("Propellant"));
    drawReportKeyValue(page, QStringLiteral("Entry"),
                       e.name + (builtIn ? QStringLiteral(" [built-in %1]").arg(e.builtInId) : QStringLiteral(" [user-defined]")));
    drawSourcedReportRow(page, QStringLiteral("Density"), reportFixed(e.densityKgM3, 1) + QStringLiteral(" kg/m³"), e.densitySource);
    drawSourcedReportRow(page, QStringLiteral("Ratio of specific heats"), reportFixed(e.gamma, 4), e.gammaSource);
    if (s.cstarDerived)
        drawReportKeyValue(page, QStringLiteral("c*, ideal (derived from gamma, flame temperature and molecular mass)"),
                           formatVelocity(s.cstarIdealMS));
    else
        drawSourcedReportRow(page, QStringLiteral("c*, theoretical"), formatVelocity(e.cStarMS), e.cStarSource);
    if (e.flameTemperatureK > 0.0)
        drawSourcedReportRow(page, QStringLiteral("Flame temperature"), reportFixed(e.flameTemperatureK, 0) + QStringLiteral(" K"),
                             e.flameTemperatureSource);
    if (e.molecularWeightKgKmole > 0.0)
        drawSourcedReportRow(page, QStringLiteral("Molecular mass"), reportFixed(e.molecularWeightKgKmole, 2) + QStringLiteral(" kg/kmol"),
                             e.molecularWeightSource);
    const QList<BurnRateRange>& ranges = e.burnRateRanges;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const BurnRateRange& r = ranges[i];
        drawReportKeyValue(page,
                           QStringLiteral("Burn rate, %1 to %2").arg(formatPressure(r.minPressurePa), formatPressure(r.maxPressurePa)),
                           QStringLiteral("a = %1, n = %2").arg(reportGeneral(r.coefficient, 6), reportGeneral(r.exponent, 4)));
        const bool sharedWithNext = i + 1 < ranges.size() && ranges[i + 1].source == r.source &&
                                    ranges[i + 1].coefficientBasis == r.coefficientBasis;
        if (!sharedWithNext)
            drawReportParagraph(page, QStringLiteral("r = a·p^n with %1.%2")
                                          .arg(burnRateBasisText(r.coefficientBasis),
                                               r.source.trimmed().isEmpty() ? QString() : QStringLiteral(" Source: ") + r.source));
    }
    if (!builtIn)
        drawReportParagraph(page, QStringLiteral("User-defined entry: values and sources as entered by the user; not checked "
                                                 "against the sources by KVR."));
    page.y += 8;
}

}  // namespace

bool isSolvedSolidMotor(const EngineSolveResult& result)
{
    return isSolvedMotorOfType(result, EngineType::Solid);
}

bool exportSolidPdfReport(const QString& path, const ProjectData& project, const EngineSolveResult& result,
                          const QString& logoPath, QString& error)
{
    if (project.projectPurpose == ProjectPurpose::VehicleFlight) {
        error = QString::fromUtf8(kNoDesignedMotorText);
        return false;
    }
    if (!isSolvedSolidMotor(result)) {
        error = QString::fromUtf8(kNoSolvedSolidMotorText);
        return false;
    }
    ReportDocument document;
    if (!openReportDocument(document, path, error))
        return false;
    ReportPageContext& page = document.page;
    const FlownMotorsReport flown = reportFlownMotors(project, result);
    const double ambientPa = result.solid.operatingPoint.ambientPressurePa;
    const SolidPropellant& propellant = result.solid.propellant ? *result.solid.propellant : project.solid.propellant;
    const SolidReportInput in{project, result, flown, propellant, ambientPa, formatPressure(ambientPa)};

    drawMotorReportTitleBlock(page, logoPath, motorReportTitle(QStringLiteral("Solid"), result.flight), project,
                              QStringLiteral("%1  ·  %2  ·  peak Pc %3  ·  ε %4")
                                  .arg(propellant.name, motorDesignationOrAboveO(result.burn.motorDesignation),
                                       formatPressure(result.burn.peakChamberPressurePa),
                                       reportFixed(result.geometry.expansionRatio, 2)),
                              flown, result.summary.warnings);
    drawMetricTiles(page, in);
    drawSizingTargets(page, in);
    const SolidReportImages images = renderSolidReportImages(project, result, QSize(1996, 568));
    drawReportChartFrame(page, QStringLiteral("Thrust"), images.thrustChart, 300);
    drawReportChartFrame(page, QStringLiteral("Chamber pressure"), images.chamberPressureChart, 300);
    drawBurnSummary(page, in);
    drawPeakOperatingPoint(page, in);
    drawReportChartFrame(page, QStringLiteral("Motor section"), images.motorSection, 300);
    if (!images.portEndViews.isNull())
        drawReportChartFrame(page, QStringLiteral("Port end views, with the burning front at equal steps of web to the last "
                                                  "propellant"),
                             images.portEndViews, 300);
    drawGrainAndNozzle(page, in);
    drawCaseStrength(page, in);
    drawPropellant(page, in);
    return finishMotorReport(document, project, result, error);
}

}  // namespace thlm
