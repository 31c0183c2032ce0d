/*
 * Builds the proposed save path for an export from a start folder, the project name and a suffix.
 */
#include "pages/flowfield_exports/flowfield_export_paths.h"
#include "ui/dialog_folders.h"


namespace thlm {

QString flowfieldExportBaseName(const QString& projectName)
{
    const QString trimmed = projectName.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("flowfield") : trimmed;
}

QString flowfieldExportStartFolder(const QString& defaultExportDirectory)
{
    return uiExportStartFolder(defaultExportDirectory);
}

QString flowfieldProposedExportPath(const QString& startFolder, const QString& projectName, const QString& suffix)
{
    // Folder "out", project " A1 " and suffix "wall.csv" give "out/A1_wall.csv"; a blank project
    // name gives "out/flowfield_wall.csv".
    return startFolder + QLatin1Char('/') + flowfieldExportBaseName(projectName) + QLatin1Char('_') + suffix;
}

}  // namespace thlm
