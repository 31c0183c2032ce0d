/*
 * Writes the plain-text report on where a flowfield's input data came from. Facts are gathered
 * line by line from the solution, the engine result and the preview mesh, and lines without data
 * are mostly left out. The warnings of all three sources follow in that order, with repeated texts
 * dropped through a shared list of those already seen. A solution that is not ready yields its own
 * warnings alone.
 */
#include "pages/flowfield/flowfield_source_summary.h"

#include "project/units.h"

#include <QStringList>

namespace thlm {

namespace {

// Adds a warning once. Texts are compared without their prefix, so when two sources report the
// same text, the first one added decides which prefix is shown.
void addWarning(QStringList& lines, QStringList& seen, const QString& text, const QString& prefix = QStringLiteral("- "))
{
    if (seen.contains(text))
        return;
    seen << text;
    lines << prefix + text;
}

}  // namespace

QString flowfieldSourceSummaryText(const FlowfieldSolution& solution, const EngineSolveResult& engine,
                                   const FlowfieldMesh& previewMesh)
{
    QStringList lines;
    QStringList seen;
    const bool ready = solution.valid && !solution.stations.empty();
    // Without a valid solution that has stations, the values below would mean nothing, so the
    // engine and mesh data are not read. The result is empty when there are no warnings either.
    if (!ready) {
        for (const QString& warning : solution.warnings)
            addWarning(lines, seen, warning);
        return lines.join(QLatin1Char('\n')).trimmed();
    }
    lines << QStringLiteral("Source model: ") + solution.sourceModel;
    if (!solution.thermochemistrySource.isEmpty())
        lines << QStringLiteral("Thermochemistry source: ") + solution.thermochemistrySource;
    lines << QStringLiteral("Station anchoring: chamber %1, throat %2, exit %3")
                 .arg(solution.chamberAnchored ? QStringLiteral("stagnation ref") : QStringLiteral("reconstructed"),
                      solution.throatAnchored ? QStringLiteral("solver-anchored") : QStringLiteral("reconstructed"),
                      solution.exitAnchored ? QStringLiteral("solver-anchored") : QStringLiteral("reconstructed"));
    if (!engine.summary.source.isEmpty())
        lines << QStringLiteral("Performance source: ") + engine.summary.source;
    const CoupledThermoReport& coupled = engine.summary.coupledThermo;
    // Both coupled lines depend on the report being marked as present; each is then skipped
    // separately when its text is empty.
    if (coupled.reported) {
        if (!coupled.summary.isEmpty())
            lines << QStringLiteral("Coupled thermo: ") + coupled.summary;
        if (!coupled.fallbackReason.isEmpty())
            lines << QStringLiteral("Fallback: ") + coupled.fallbackReason;
    }
    lines << QStringLiteral("Chamber (total) pressure P0: ") + formatPressure(solution.chamberPressurePa);
    lines << QStringLiteral("Chamber (total) temperature T0: ") + formatTemperature(solution.chamberTemperatureK);
    lines << QStringLiteral("gamma: %1    R: %2 J/(kg K)")
                 .arg(QString::number(solution.gamma, 'f', 4), QString::number(solution.gasConstantJKgK, 'f', 2));
    // A mass flow of zero, below zero or NaN gets no line.
    if (solution.massFlowKgS > 0.0)
        lines << QStringLiteral("Mass flow: ") + formatMassFlow(solution.massFlowKgS);
    if (!solution.sourceConverged)
        lines << QStringLiteral("Note: source solve was not converged.");
    // The area is converted from m^2 to mm^2, so 2.5e-7 m^2 shows as 0.25. A mesh that is not
    // valid gives a line only if it has a status text, and a growth ratio that is not available
    // shows "n/a".
    if (previewMesh.valid)
        lines << QStringLiteral("Mesh: %1 x %2 cells, %3 nodes; min area %4 mm^2, max aspect %5, max growth %6%7")
                     .arg(previewMesh.axialCells)
                     .arg(previewMesh.radialCells)
                     .arg(previewMesh.nodes.size())
                     .arg(QString::number(previewMesh.minAreaM2 * 1e6, 'g', 3),
                          QString::number(previewMesh.maxAspectRatio, 'f', 1),
                          previewMesh.growthRatioAvailable ? QString::number(previewMesh.maxGrowthRatio, 'f', 2)
                                                           : QStringLiteral("n/a"),
                          previewMesh.qualityOk ? QStringLiteral(" (quality ok)") : QString());
    else if (!previewMesh.statusText.isEmpty())
        lines << QStringLiteral("Mesh: unavailable \u2014 ") + previewMesh.statusText;
    // An empty line sets the warnings apart from the facts; when no warning follows, the final
    // trim removes it again.
    lines << QString();
    for (const QString& warning : solution.warnings)
        addWarning(lines, seen, warning);
    for (const QString& warning : engine.summary.warnings)
        addWarning(lines, seen, warning);
    // Mesh advisories come last and carry a tag, "- [mesh] " or "- [mesh BLOCKING] ", in place of
    // the plain dash.
    for (const FlowfieldMeshAdvisory& advisory : previewMesh.advisories)
        addWarning(lines, seen, advisory.text,
                   QStringLiteral("- [mesh%1] ").arg(advisory.blocking ? QStringLiteral(" BLOCKING") : QString()));
    return lines.join(QLatin1Char('\n')).trimmed();
}

}  // namespace thlm
