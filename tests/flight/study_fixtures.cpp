/*
 * Loads the study project from its JSON fixture, flies it on its solved motor, and gives the
 * matching thrust curve to the point-mass reference.
 */
#include "study_fixtures.h"

#include "flight/flight_solve.h"
#include "flight_fixtures.h"
#include "project/project_json.h"

#include <QFile>
#include <QJsonDocument>

namespace thlm::test {

ProjectData quickDragFreeProject()
{
    QFile file(QStringLiteral(THLM_TEST_FIXTURES "/quick_drag_free_dispersion.json"));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

EngineSolveResult flownBaseline(const ProjectData& project)
{
    EngineSolveResult result = motorSolveOf(project);
    // The flight is added to the result that already holds the motor solve, so this call must come
    // second.
    solveFlight(project, result);
    return result;
}

PointMassMotor quickDragFreeMotor()
{
    return {{0, 0.05, 0.3, 1.0, 1.2, 1.3}, {0, 180, 200, 160, 40, 0}, 0.11};
}

}  // namespace thlm::test
