// The scenario's opening: the two motor-design examples solved before any vehicle-flight project
// exists (their numbers are what the closing checks hold them to), then a fresh vehicle-flight
// project and its Solve without a motor file.
#include "app/selftests/window/vehicle_first_run.h"
#include "app/selftests/window/driver_solve_steps.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "app/window/main_window.h"
#include "project/project_json.h"

#include <cstdio>

namespace thlm {

namespace {

bool isVehicleFlight(const ProjectData& project)
{
    return project.projectPurpose == ProjectPurpose::VehicleFlight;
}

}  // namespace

// Has to run before the other phases: it reads the examples, makes the window and stores what they
// compare with. It leaves the window on a vehicle-flight project that was solved once without a
// motor file.
void runVehicleFirstFixturesAndExamples(VehicleFirstRun& run)
{
    // Phase 1: the fixtures, before the window exists.
    run.solidExample = projectFromJson(readProjectFixture(QStringLiteral("examples/solid_rocket_knsb.json")));
    run.hybridExample = projectFromJson(readProjectFixture(QStringLiteral("examples/hybrid_rocket_nitrous.json")));
    run.check(QStringLiteral("fixtures: the solid and hybrid examples read (run from the build or source folder)"),
              run.solidExample.engineType == EngineType::Solid && !isVehicleFlight(run.solidExample) &&
                  run.hybridExample.engineType == EngineType::Hybrid && !isVehicleFlight(run.hybridExample));
    // The reference taken below is good for as long as run.window holds this same window.
    run.window = makeSiSelftestWindow(run.storePath);
    showSelftestWindow(*run.window);
    MainWindow& window = *run.window;

    // Phase 2: the solid example.
    window.testProjectAfterUiRoundTrip(run.solidExample, EngineeringUnitSystem::Si, run.messages);
    solveMotorCaseStep(window);
    // Taken before the hybrid solve replaces lastResult and solvedProject. The solid example's
    // project and result are kept whole, because a kept record is made from them later for the
    // comparison with a vehicle flight.
    run.solidResult = window.lastResult;
    run.solidSolvedProject = window.solvedProject;
    run.solidApogee = run.solidResult.flight.apogee_m;
    run.solidImpulse = run.solidResult.burn.totalImpulseAmbientNS;
    run.solidButton = window.testSolveButtonText();
    run.solidTabs = window.testVisibleMainTabs();
    run.solidStateRow = window.testStateRowText();
    run.check(QStringLiteral("before: the solid example solves its motor and flies"),
              run.solidResult.summary.convergence.converged && run.solidResult.flight.solved &&
                  run.solidStateRow.contains(QStringLiteral("Motor: solved")));

    // Phase 3: the hybrid example.
    window.testProjectAfterUiRoundTrip(run.hybridExample, EngineeringUnitSystem::Si, run.messages);
    solveMotorCaseStep(window);
    // For the hybrid example the two figures and the labels are enough, so its result is not
    // stored.
    run.hybridApogee = window.lastResult.flight.apogee_m;
    run.hybridImpulse = window.lastResult.burn.totalImpulseAmbientNS;
    run.hybridButton = window.testSolveButtonText();
    run.hybridTabs = window.testVisibleMainTabs();
    run.check(QStringLiteral("before: the hybrid example solves its motor"),
              window.lastResult.summary.convergence.converged);

    // Phase 4: the new vehicle-flight project.
    window.startVehicleProject();
    // Stays false when the purpose or the engine type is wrong. Otherwise the pages are read back
    // into the project first, so that the motor source judged is the one the pages hold.
    bool fresh = false;
    if (isVehicleFlight(window.project) && window.project.engineType == EngineType::Solid) {
        window.readProjectFromUi();
        fresh = window.project.flight.motorSource == FlightMotorSource::File && !window.hasResult;
    }
    run.check(QStringLiteral("new: purpose VehicleFlight, a solid container flying a motor file, no vehicle, nothing "
                             "solved"),
              fresh);
    std::printf("    tabs: %s; Define: %s\n", window.testVisibleMainTabs().join(QStringLiteral(", ")).toUtf8().constData(),
                window.testVisibleDefinePages().join(QStringLiteral(", ")).toUtf8().constData());
    // The lists are compared whole, so an extra tab, a missing one or a changed order fails.
    run.check(QStringLiteral("new: tabs Define (Program only), Flight and Compare; Home, Review and Motor CFD hidden"),
              window.testVisibleMainTabs() ==
                      QStringList{QStringLiteral("Define"), QStringLiteral("Flight"), QStringLiteral("Compare")} &&
                  window.testVisibleDefinePages() == QStringList{QStringLiteral("Program")});
    run.check(QStringLiteral("new: Motor chip \"Motor: none chosen\", solve button \"Solve flight\", pill \"Unsolved\""),
              window.testStateRowText().contains(QStringLiteral("Motor: none chosen")) &&
                  window.testSolveButtonText() == QLatin1String("Solve flight") &&
                  window.testSolveStateLabel() == QLatin1String("Unsolved"));
    // Receives the explanation given for the disabled exports; it is checked for the scope and
    // also printed as the check's detail.
    QString reason;
    const bool exportsEnabled = window.testExportButtonsEnabled(&reason);
    run.check(QStringLiteral("exports: Export PDF, PNGs and DXF disabled with the scope stated"),
              !exportsEnabled && reason.contains(QStringLiteral("describes a designed motor; this project has none")),
              reason);

    // Phase 5: Solve with no motor file.
    run.motorSolvesBeforeVehicle = window.motorSolveCount;
    solveMotorCaseStep(window);
    const EngineSolveResult& result = window.lastResult;
    const QString status = window.testStatusText();
    // hasResult is expected to be true although nothing flew: Solve stores a result whose flight
    // is unsolved. The invalid burn and the empty thrust curve show that no motor figures were put
    // in its place.
    run.check(QStringLiteral("no motor file (and no vehicle yet): not flown; no motor is run and no thrust is made up"),
              window.hasResult && !result.flight.solved && status.contains(QStringLiteral("choose a motor file")) &&
                  !result.burn.valid && result.burn.curve.thrustAmbientN.empty() &&
                  window.motorSolveCount == run.motorSolvesBeforeVehicle,
              status + QStringLiteral(" | ") + QStringList(result.flight.errors).join(QLatin1Char(' ')));
    // The pill read "Unsolved" before this Solve, so the new text tells a flight that was tried
    // from one that never was.
    run.check(QStringLiteral("no motor file: the pill says Flight not solved, never a motor state"),
              window.testSolveStateLabel() == QLatin1String("Flight not solved"));
}

}  // namespace thlm
