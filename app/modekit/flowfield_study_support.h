#pragma once

// What the flowfield studies of the command line share: the project they solve (the default one,
// or a --project file that is a project body or a validation case holding one), the engine solve
// and start field behind every study, and the plain printing they use.

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QString>
#include <QJsonObject>
#include <QStringList>

namespace thlm {

struct FlowfieldStudyCase {
    ProjectData project;
    EngineSolveResult result;
    EngineProfile profile;
    FlowfieldSolution reference;
};

// A liquid project read from a file, or why it was not: the file cannot be opened, is not a JSON
// object, has none of the project fields (`unrecognised`), or is not a liquid engine. `root` is the
// document, which may wrap the project in a "project" object.
struct StudyProjectFile {
    ProjectData project;
    QJsonObject root;
    QString error;  // empty when read; otherwise the reason, starting "--project"
    bool unrecognised = false;
};
StudyProjectFile readLiquidStudyProjectFile(const QString& path);

// Reads --project when present into `project`. Prints the mode's error lines and returns false on
// a file that cannot be opened, is not JSON, has no project fields, or is not a liquid engine; on
// success prints the "  engine case: " line (only with a file).
bool loadFlowfieldStudyProject(const QStringList& arguments, const QString& modeTag, ProjectData& project);

// The first-pass liquid solve, its profile and the quasi-1D start field of the default
// visualization settings.
FlowfieldStudyCase solveFlowfieldStudyCase(const ProjectData& project);

// The study's nozzle on an axisymmetric mesh of `axialCells` x `radialCells`, every other mesh
// setting at its default.
FlowfieldMesh flowfieldStudyMesh(const FlowfieldStudyCase& study, int axialCells, int radialCells);
// Euler settings started from the study's quasi-1D field, stopping after `maxIterations`.
EulerSolverSettings flowfieldStudyEulerSettings(const FlowfieldStudyCase& study, int maxIterations);

// The first-pass liquid solve of the project with its geometry and its chamber, throat and exit gas
// states overwritten by one fixed engine (expansion ratio 45.6, 3120 K, gamma 1.19), so that the
// flowfield self-tests start from the same chamber on every machine. The station names and every
// other field keep what the solve produced; the exit area is not rewritten.
EngineSolveResult pinnedChamberSolve(const ProjectData& project);

// Writes text to standard output as it stands and flushes.
void printText(const QString& text);

// The reason of a mode's own failure, as one line on standard error: the report on standard output
// says it too, but a script may read only standard error, or standard output may be lost.
void printFailureReason(const QString& text);

// A mode's refused arguments: "[tag] ERROR: <text>" and "RESULT: ERROR (bad arguments)" on standard
// output, and the reason on standard error too, so that it is not lost with an output that cannot
// be written.
void printArgumentError(const QString& modeTag, const QString& text);

// A ladder's --json report, written whole or not at all: prints "  JSON written: <path>" or
// "  JSON write FAILED: <path>" (the reason on standard error) and returns whether it was written.
bool writeStudyJsonReport(const QString& path, const QJsonObject& document);

// Six significant digits, the default form of a printed double.
QString defaultNumber(double value);

}  // namespace thlm
