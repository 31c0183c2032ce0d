/*
 * Reads an example project from the Qt resources; text that is not valid JSON reaches the project
 * reader as an empty object.
 */
#include "test_projects.h"

#include "project/project_json.h"

#include <QFile>
#include <QJsonDocument>

namespace thlm::test {

ProjectData exampleProject(const char* fileName)
{
    QFile file(QStringLiteral(":/examples/") + QString::fromUtf8(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

}  // namespace thlm::test
