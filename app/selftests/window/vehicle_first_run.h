#pragma once

// What the phases of the vehicle-first scenario share: the window, the checks and the values one
// phase records for the ones after it.

#include "app/selftests/window_selftest_report.h"
#include "project/kept_result.h"
#include "project/motor_file_data.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "platform/process_scratch.h"

#include <QJsonObject>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace thlm {

class MainWindow;

struct VehicleFirstRun {
    QString outputDirectory;
    WindowSelftestChecks checks;
    QTemporaryDir temp{scratchFolderTemplate()};
    QString storePath;  // the window's project store in `temp`
    std::unique_ptr<MainWindow> window;
    QList<QString> messages;  // every read message of the run's round trips; no check reads it

    ProjectData solidExample;
    ProjectData hybridExample;

    // The solid example as first solved, before any vehicle-flight project existed.
    double solidApogee = 0.0;
    double solidImpulse = 0.0;
    QString solidButton;
    QStringList solidTabs;
    QString solidStateRow;
    ProjectData solidSolvedProject;
    EngineSolveResult solidResult;

    // The hybrid example as first solved.
    double hybridApogee = 0.0;
    double hybridImpulse = 0.0;
    QString hybridButton;
    QStringList hybridTabs;

    long motorSolvesBeforeVehicle = 0;  // before the first Solve of the vehicle-flight project
    MotorFileData exampleMotor;
    EngineSolveResult firstFlight;   // R: right after the first solved vehicle flight
    ProjectData firstFlightProject;  // P: the project that flight was solved on

    KeptResult recordA;
    KeptResult recordB;

    void check(const QString& label, bool pass, const QString& detail = QString())
    {
        checks.report(label, pass, detail);
    }
};

// The phases in the order they run; each leaves the window as the next expects.
void runVehicleFirstFixturesAndExamples(VehicleFirstRun& run);  // fixtures, both examples, new project
void runVehicleFirstFlight(VehicleFirstRun& run);               // motor, layout, flight, equality
void runVehicleFirstSolveOutput(VehicleFirstRun& run);          // --solve output, motor files
void runVehicleFirstKeepAndCompare(VehicleFirstRun& run);       // keep, compare, 3-D flow, exports
void runVehicleFirstProjectFile(VehicleFirstRun& run);          // JSON, solve key, file, examples

// The "flight" object of the result JSON; empty when the result carries none.
QJsonObject flightJsonOf(const EngineSolveResult& result);

}  // namespace thlm
