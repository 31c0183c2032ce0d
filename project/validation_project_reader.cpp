/*
 * Builds a project record from JSON by passing each member to the reader for its key, then runs
 * the shared-input checks on the result.
 */
#include "project/validation_project_reader.h"

#include "project/project_json_members.h"

namespace thlm {

bool validationProjectFromJson(const QJsonObject& object, ProjectData& project, QString& error)
{
    project = ProjectData();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString& key = it.key();
        if (key == QLatin1String("engineType")) {
            applyEngineTypeJson(project, *it);
        } else if (key == QLatin1String("solid")) {
            project.solid = solidMotorInputsFromJson(*it);
        } else if (key == QLatin1String("hybrid")) {
            project.hybrid = hybridMotorInputsFromJson(*it);
        } else if (key == QLatin1String("flight")) {
            project.flight = flightInputsFromJson(*it);
        } else if (const FlatMember* member = findFlatMember(key); member && member->validationKey) {
            member->read(project, *it);
        } else {
            // A flat member whose row lacks validationKey ends up here too, just like an unknown
            // name.
            error = key;
            return false;
        }
    }
    // Reached only when no key was refused, so the checks see every member applied.
    checkSolidSharedInputs(project, object);
    checkHybridSharedInputs(project, object);
    return true;
}

}  // namespace thlm
