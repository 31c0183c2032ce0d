#pragma once

// The example projects the studio tests edit, read from the compiled-in resources.
#include "project/project_json.h"

#include <QFile>
#include <QJsonDocument>

namespace thlm::studio::fixtures {

inline ProjectData exampleProject(const char* resource = ":/examples/solid_rocket_knsb.json")
{
    QFile file(QString::fromUtf8(resource));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

inline ProjectData twoStageProject()
{
    return exampleProject(":/examples/two_stage_rocket.json");
}

}  // namespace thlm::studio::fixtures
