/*
 * Gathers what a save writes and proposes a file name for it; both functions work on copies and
 * leave their arguments unchanged.
 */
#include "app/window/project_document.h"

namespace thlm {

ProjectDocument currentProjectDocument(const ProjectData& project, EngineeringUnitSystem units,
                                       const std::vector<CustomPropellant>& stored)
{
    ProjectDocument document;
    document.project = project;
    document.engineeringUnitSystem = units;
    // One test covers both roles, so a propellant used as oxidizer and fuel is added once; a name
    // with no stored match adds nothing.
    for (const CustomPropellant& p : stored)
        if (p.name == project.oxidizer || p.name == project.fuel)
            document.customPropellants.push_back(p);
    return document;
}

QString suggestedProjectFileName(const QString& projectName)
{
    QString name = projectName.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("thrust_loom_project");
    // Characters are replaced one for one and runs are not merged: "a: b" becomes "a__b".
    for (QChar& c : name) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return name + QLatin1Char('.') + kProjectFileExtension;
}

} // namespace thlm
