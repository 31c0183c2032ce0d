/*
 * Builds the project's JSON and strips the kept results and wind-tunnel studies from it.
 */
#include "project/kept_inputs.h"

#include "project/project_json.h"

namespace thlm {

QJsonObject keptInputsOf(const ProjectData& project)
{
    QJsonObject body = projectToJson(project);
    body.remove(QStringLiteral("keptResults"));
    if (auto it = body.find(QStringLiteral("flight")); it != body.end()) {
        // toObject returns a copy, so the edited flight has to be assigned back.
        QJsonObject flight = it->toObject();
        flight.remove(QStringLiteral("windTunnelStudies"));
        *it = flight;
    }
    return body;
}

}  // namespace thlm
