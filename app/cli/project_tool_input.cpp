#include "app/cli/project_tool_input.h"

#include "project/project_file.h"
#include "project/project_json.h"

#include <QJsonObject>
#include <QList>

namespace thlm {

std::optional<ProjectToolInput> readProjectToolInput(const ToolInput& input, QString& error)
{
    if (input.oversized) {
        error = oversizedInputError();
        return std::nullopt;
    }
    const std::optional<QJsonObject> object = parseObject(input.bytes, error);
    if (!object)
        return std::nullopt;
    ProjectToolInput read;
    if (hasProjectDocumentMember(*object)) {
        ProjectDocument document;
        QList<QString> warnings;
        if (!readProjectFileBytes(input.bytes, document, error, warnings))
            return std::nullopt;
        // A file of a newer schema is refused rather than worked on with what this build leaves
        // out of it.
        if (document.schemaVersion > kProjectSchemaVersion) {
            error = newerProjectSchemaSentence(document.schemaVersion) +
                    QStringLiteral(" It is not solved: the settings this version does not recognize would be left out "
                                   "of the solve.");
            return std::nullopt;
        }
        // As opening the file in the window does, a carried propellant whose values cannot be
        // used is left out, so a liquid engine that names it is refused rather than solved with it.
        for (const CustomPropellant& propellant : document.customPropellants)
            if (customPropellantValuesUsable(propellant))
                read.customPropellants.push_back(propellant);
        read.project = document.project;
        return read;
    }
    // An object whose members are all unknown is refused, as it is most likely some other file.
    if (!object->isEmpty() && !hasProjectBodyMember(*object)) {
        error = QStringLiteral("The input is neither a project body nor a project file: it has no member that either "
                               "of them holds.");
        return std::nullopt;
    }
    read.project = projectFromJson(*object);
    return read;
}

}  // namespace thlm
