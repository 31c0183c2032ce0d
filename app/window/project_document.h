#pragma once

#include "project/project_file.h"

#include <QString>

#include <vector>

namespace thlm {

// The document a save writes: the project, the unit system, and those stored custom propellants
// whose names the project's oxidizer or fuel use exactly, in the stored order.
ProjectDocument currentProjectDocument(const ProjectData& project, EngineeringUnitSystem units,
                                       const std::vector<CustomPropellant>& stored);

// The file name the Save As dialog suggests for a project name: trimmed, spaces as underscores,
// and the characters a file name cannot hold ("/", "\", ":" and control characters) as "_";
// "thrust_loom_project" for a blank name. The project extension is appended.
QString suggestedProjectFileName(const QString& projectName);

} // namespace thlm
