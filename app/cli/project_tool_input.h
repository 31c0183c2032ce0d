#pragma once

// The project the project tools of the command line (--solve, --auto-eps, --export-dxf) work on:
// one reader, so that a body and a saved project file are read, and refused, alike by all of them.

#include "app/cli/json_tool_support.h"
#include "project/custom_propellant.h"
#include "project/project_data.h"

#include <QString>

#include <optional>
#include <vector>

namespace thlm {

// A project body, or a saved project file read as File > Open reads it with the custom
// propellants it carries (none for a body).
struct ProjectToolInput {
    ProjectData project;
    std::vector<CustomPropellant> customPropellants;
};

// The project the tool's input holds, or nothing with the refusal in `error`: an input over the
// cap, text that is not one JSON object, a project file that does not open or is of a newer
// schema, or an object with no member of a body or a file. The empty object is the default project.
std::optional<ProjectToolInput> readProjectToolInput(const ToolInput& input, QString& error);

}  // namespace thlm
