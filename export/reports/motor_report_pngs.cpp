/*
 * Writes the charts and drawings of a solved solid or hybrid motor as separate picture files. Both
 * exports run in the same order: refuse an unsuitable project or result, make the folder, render
 * every picture in memory, then save them one by one. A refusal therefore leaves the disk
 * untouched, while a failed save can leave earlier files behind. The caller's path list is only
 * appended to, so it may carry entries from a previous export.
 */
#include "export/reports/motor_report_pngs.h"

#include "export/reports/hybrid_report.h"
#include "export/reports/hybrid_report_charts.h"
#include "export/reports/motor_report_routines.h"
#include "export/reports/solid_report.h"
#include "project/project_data.h"
#include "platform/picture_file.h"

#include <QDir>
#include <QImage>

#include <utility>
#include <vector>

namespace thlm {

namespace {

const QSize kPngSize(1800, 1000);

bool makeFolder(const QString& folder, QString& error)
{
    // mkpath also creates missing parent folders.
    if (QDir(folder).exists() || QDir().mkpath(folder))
        return true;
    error = QStringLiteral("Could not create the export folder ") + folder;
    return false;
}

// Saves each picture that is not null as "<folder>/<base>_<key>.png", stopping at the first
// failure.
bool savePictures(const QString& folder, const QString& baseName, const std::vector<std::pair<QString, QImage>>& pictures,
                  QList<QString>& paths, QString& error)
{
    // Files are written in list order. If the third of five fails, the first two stay on disk and
    // in paths, and the last two are not tried.
    for (const auto& [key, image] : pictures) {
        if (image.isNull())
            continue;
        // Both texts go into one arg call, so a base name that itself contains "%2" is kept as it
        // is.
        const QString path = QDir(folder).filePath(QStringLiteral("%1_%2.png").arg(baseName, key));
        if (!savePictureFile(image, path)) {
            error = QStringLiteral("Could not write ") + path;
            return false;
        }
        paths.append(path);
    }
    return true;
}

}  // namespace

bool exportSolidReportPngs(const QString& folder, const QString& baseName, const ProjectData& project,
                           const EngineSolveResult& result, QList<QString>& paths, QString& error)
{
    if (project.projectPurpose == ProjectPurpose::VehicleFlight) {
        error = QString::fromUtf8(kNoDesignedMotorText);
        return false;
    }
    if (!isSolvedSolidMotor(result)) {
        error = QString::fromUtf8(kNoSolvedSolidMotorText);
        return false;
    }
    // Made before rendering, so a folder that cannot be created costs no drawing work.
    if (!makeFolder(folder, error))
        return false;
    const SolidReportImages images = renderSolidReportCharts(project, result, kPngSize);
    // The port end views are null when every segment is circular; savePictures then skips that
    // entry and four files result instead of five.
    return savePictures(folder, baseName,
                        {{QStringLiteral("thrust"), images.thrustChart},
                         {QStringLiteral("chamber_pressure"), images.chamberPressureChart},
                         {QStringLiteral("kn"), images.knChart},
                         {QStringLiteral("motor_section"), images.motorSection},
                         {QStringLiteral("port_sections"), images.portEndViews}},
                        paths, error);
}

bool exportHybridReportPngs(const QString& folder, const QString& baseName, const ProjectData& project,
                            const EngineSolveResult& result, QList<QString>& paths, QString& error)
{
    if (!isSolvedHybridMotor(result)) {
        error = QString::fromUtf8(kNoSolvedHybridMotorText);
        return false;
    }
    if (!makeFolder(folder, error))
        return false;
    const HybridReportCharts charts = renderHybridReportCharts(project, result, kPngSize);
    return savePictures(folder, baseName,
                        {{QStringLiteral("thrust"), charts.thrust},
                         {QStringLiteral("chamber_pressure"), charts.pressure},
                         {QStringLiteral("mixture_ratio"), charts.mixtureRatio},
                         {QStringLiteral("regression_rate"), charts.regressionRate},
                         {QStringLiteral("port_diameter"), charts.portDiameter},
                         {QStringLiteral("motor_section"), charts.motorSection}},
                        paths, error);
}

}  // namespace thlm
