/*
 * Renders the report charts to PNG files in one folder and returns the paths written. The mass
 * budget chart needs a valid budget and the thermal charts need cooling that is enabled and
 * converged, while the two injector charts have no such condition. The first save that fails sets
 * the error text and ends the export with false; files saved before it stay on disk. Thermal paths
 * and the injector pair are listed only once their whole group is saved.
 */
#include "export/reports/engine_report_pngs.h"

#include "export/reports/engine_report_charts.h"
#include "project/mass_budget_result.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "platform/picture_file.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace thlm {

bool exportReportPngAssets(const QString& dir, const QString& baseName, const ProjectData& project,
                           const EngineSolveResult& result, const MassBudgetResult& massBudget, QList<QString>& written,
                           QString& error)
{
    (void)project;
    // Cleared before the first check, so even an early failure does not hand back paths from a
    // previous export.
    written.clear();
    if (dir.trimmed().isEmpty()) {
        error = QStringLiteral("PNG export directory was empty.");
        return false;
    }
    // A relative directory is resolved against the current working directory, so the returned
    // paths are absolute.
    const QString folder = QFileInfo(dir).absoluteFilePath();
    const QString base = baseName.trimmed().isEmpty() ? QStringLiteral("engine_report") : baseName.trimmed();
    const auto pathFor = [&](const QString& suffix) { return folder + QLatin1Char('/') + base + suffix; };

    if (massBudget.valid) {
        const QString path = pathFor(QStringLiteral("_mass_budget.png"));
        if (!savePictureFile(renderMassBudgetChart(massBudget), path, "PNG")) {
            error = QStringLiteral("Failed to save mass budget PNG.");
            return false;
        }
        written.append(path);
    }
    if (result.thermal.regenEnabled && result.thermal.valid) {
        QList<QString> thermalPaths;
        // Each spec needs its own file suffix, or a later chart would be written to the path of an
        // earlier one.
        for (const ThermalZoneChartSpec& spec : thermalZoneChartSpecs()) {
            const QString path = pathFor(spec.fileSuffix);
            if (!savePictureFile(renderThermalZoneChart(result, spec.title, spec.value, spec.axisTitle, spec.color), path, "PNG")) {
                error = spec.saveFailedText;
                return false;
            }
            thermalPaths.append(path);
        }
        written.append(thermalPaths);
    }
    const InjectorResult& injector = result.injector;
    const QList<QString> streams = {QStringLiteral("Oxidizer"), QStringLiteral("Fuel")};
    const QString flowSplitPath = pathFor(QStringLiteral("_injector_flow_split.png"));
    // The values follow the order of streams, oxidizer first. The factor 1000 turns kg/s into g/s,
    // so 0.0125 becomes 12.5.
    const QImage flowSplit = renderStreamComparisonChart(
        QStringLiteral("Injector Per-Element Flow Split"), streams,
        {injector.oxidizer.massFlowPerElementKgS * 1000.0, injector.fuel.massFlowPerElementKgS * 1000.0},
        QStringLiteral("g/s per hole"), QColor(0x11, 0x11, 0x11));
    if (!savePictureFile(flowSplit, flowSplitPath, "PNG")) {
        error = QStringLiteral("Failed to save injector flow-split PNG.");
        return false;
    }
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    // Feet per metre: 30 m/s is plotted as about 98.4 ft/s. The axis label tests the same flag,
    // which keeps number and unit matched.
    const double velocityFactor = si ? 1.0 : 3.280839895013123;
    const QString velocityPath = pathFor(QStringLiteral("_injector_velocity.png"));
    const QImage velocity = renderStreamComparisonChart(
        QStringLiteral("Injector Jet Velocity"), streams,
        {injector.oxidizer.injectionVelocityMS * velocityFactor, injector.fuel.injectionVelocityMS * velocityFactor},
        QStringLiteral("Velocity (%1)").arg(si ? QStringLiteral("m/s") : QStringLiteral("ft/s")), QColor(0x6E, 0x6E, 0x73));
    if (!savePictureFile(velocity, velocityPath, "PNG")) {
        error = QStringLiteral("Failed to save injector velocity PNG.");
        return false;
    }
    written.append(flowSplitPath);
    written.append(velocityPath);
    return true;
}

}  // namespace thlm
