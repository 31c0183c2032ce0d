// The flown vehicle: a catalogue motor, the vehicle laid out around it, the example launch and
// recovery, Solve flight, and the same flight along the motor-design path and the solve entry.
#include "project/memory_outcome.h"
#include "app/selftests/flight_figures.h"
#include "app/selftests/window/driver_solve_steps.h"
#include "app/selftests/window/vehicle_first_run.h"
#include "app/selftests/window/vehicle_first_selftest.h"
#include "app/window/example_catalogue_motor.h"
#include "app/window/main_window.h"
#include "engine/engine_solve.h"

#include <cmath>
#include <cstdio>
#include <iostream>

namespace thlm {

namespace {

// One dimension or one part is enough, so a vehicle that is only begun counts too; whether it can
// fly is judged by the flight result.
bool hasVehicle(const VehicleInputs& v)
{
    return v.bodyDiameterM != 0.0 || v.nose.lengthM != 0.0 || !v.body.isEmpty() || !v.fins.isEmpty() ||
           !v.masses.isEmpty();
}

// Compared whole with the result's failureDetail below, so a change of wording there has to be
// made here too.
const QString kVehicleFlightNote =
    QStringLiteral("Vehicle flight project: no motor is designed; the flight flies the motor file.");

}  // namespace

// Needs the window, the solid example and the motor solve count from the opening phases. It leaves
// firstFlight and firstFlightProject behind as the baseline for the keep and compare checks.
void runVehicleFirstFlight(VehicleFirstRun& run)
{
    MainWindow& window = *run.window;

    // Phase 6: the example catalogue motor.
    QString description;
    // Starts as true so that the motor check can't pass on a value that was never written.
    bool outsideClass = true;
    const bool found = exampleCatalogueMotor(run.exampleMotor, description, outsideClass);
    std::cout << "    motor: " << description.toStdString() << "; file's impulse "
              << motorFileTotalImpulseNs(run.exampleMotor) << " N s" << std::endl;
    run.check(QStringLiteral("motor: an H or I motor of the bundled catalogue whose file's impulse is inside its class"),
              found && !outsideClass, description);

    // Phase 7: the vehicle laid out around it.
    window.testUseMotorFileAndLayOut(run.exampleMotor);
    // Read at once, since the solve that follows puts its own text in the status line.
    const QString layoutStatus = window.testStatusText();
    run.check(QStringLiteral("flight: the status line after the layout says a vehicle was laid out and to Solve flight"),
              layoutStatus.contains(QStringLiteral("A vehicle was laid out around")) &&
                  layoutStatus.contains(QStringLiteral("then Solve flight")));

    // Phase 8: Solve flight.
    window.applyExampleLaunchAndRecovery();
    // The example launch and recovery must be applied before this: the solved project is checked
    // below for their 1.5 m rail and 0.9 m parachute.
    solveMotorCaseStep(window);
    const QString status = window.testStatusText();
    std::printf("    status: %s\n", status.toUtf8().constData());
    run.check(QStringLiteral("status: a solved vehicle flight says \"Flight on the motor file … solved: apogee …\", never "
                             "the project's own motor or Review"),
              status.startsWith(QStringLiteral("Flight on the motor file ")) &&
                  status.contains(QStringLiteral("solved: apogee")) && !status.contains(QStringLiteral("own motor")) &&
                  !status.contains(QStringLiteral("Review")));
    // Stored in run because later solves in this window replace lastResult and solvedProject. The
    // references r and p point at the stored values and so stay on this flight.
    run.firstFlight = window.lastResult;
    run.firstFlightProject = window.solvedProject;
    const EngineSolveResult& r = run.firstFlight;
    const ProjectData& p = run.firstFlightProject;
    if (r.flight.solved) {
        // Seventeen significant digits tell any two doubles apart, so the apogees of two runs can
        // be compared exactly from their output.
        std::printf("    apogee %.17g m", r.flight.apogee_m);
        std::cout << ", rail exit " << r.flight.rail_exit_velocity_m_s << " m/s, at the ground "
                  << r.flight.landing_velocity_m_s << " m/s" << std::endl;
    } else {
        std::printf("    not flown: %s\n", unflownReason(r.flight).toUtf8().constData());
    }
    // Not converged is the right answer here, since a converged motor would mean that one had been
    // solved. The termination reason tells this case from a motor solve that failed, and the
    // unchanged count shows that none was started.
    run.check(QStringLiteral("flight: laid out around the motor and flown; no motor solve was run (serial unchanged, no "
                             "burn, not converged, \"no_motor_designed\")"),
              hasVehicle(p.flight.vehicle) && r.flight.solved && window.motorSolveCount == run.motorSolvesBeforeVehicle &&
                  !r.burn.valid && !r.summary.convergence.converged &&
                  r.summary.convergence.terminationReason == QLatin1String("no_motor_designed") &&
                  r.summary.convergence.failureDetail == kVehicleFlightNote);
    // NaN compares false, so a NaN in either flight value fails.
    run.check(QStringLiteral("flight: with the example rail and parachute it leaves the rail and descends under the "
                             "parachute"),
              r.flight.rail_exit_time_s >= 0.0 && p.flight.railLengthM == 1.5 && p.flight.parachuteDiameterM == 0.9 &&
                  r.flight.landing_velocity_m_s < 20.0);
    const QString stateRow = window.testStateRowText();
    const QString pill = window.testSolveStateLabel();
    // The line breaks are replaced in a copy, for printing on one line; stateRow itself goes
    // unchanged to the check below.
    std::printf("    state row: %s; pill %s\n",
                QString(stateRow).replace(QLatin1Char('\n'), QStringLiteral(" | ")).toUtf8().constData(),
                pill.toUtf8().constData());
    // "Motor flown" and "(motor file)" must both appear, while the words for a solved motor must
    // not: the flight is solved, but this project has no motor of its own.
    run.check(QStringLiteral("labels: Motor chip names the motor file flown; never \"Motor: solved\"; pill Flight solved; "
                             "button Solve flight again"),
              stateRow.contains(QStringLiteral("Motor flown: ")) && stateRow.contains(QStringLiteral("(motor file)")) &&
                  !stateRow.contains(QStringLiteral("Motor: solved")) && pill.startsWith(QStringLiteral("Flight solved")) &&
                  window.testSolveButtonText() == QLatin1String("Solve flight again") &&
                  !pill.contains(QStringLiteral("NOT CONVERGED")));

    // Phase 9: the motor-design path on the same file, and the solve entry.
    ProjectData m = p;
    // m starts as a copy of the flown project, so vehicle, launch, recovery and motor file stay
    // the same. It takes the solid example's motor and ambient pressure, which gives the
    // motor-design path a motor to solve while the flight still uses the file.
    m.projectPurpose = ProjectPurpose::MotorDesign;
    m.solid = run.solidExample.solid;
    m.ambientPressurePa = run.solidExample.ambientPressurePa;
    const EngineSolveResult a = unlessOutOfMemory(solveEngine(m, nullptr, nullptr));
    const EngineSolveResult b = unlessOutOfMemory(solveEngine(p, nullptr, nullptr));
    // An empty list means that the two flights agree; otherwise it names the fields that differ,
    // and they become the check's detail.
    const QList<QString> d = flightFieldDifferences(a, b);
    std::printf("    flight fields that differ from the motor-design path: %s\n",
                d.isEmpty() ? "none" : QStringList(d).join(QStringLiteral(", ")).toUtf8().constData());
    // Convergence is asked of the motor-design run as well: if its motor had failed, equal flights
    // would not show that a solved motor leaves a flight on a motor file unchanged.
    run.check(QStringLiteral("equality: the flight equals, field for field and curve for curve, the motor-design "
                             "project's flight on the same file"),
              a.summary.convergence.converged && a.flight.solved && d.isEmpty(), QStringList(d).join(QStringLiteral(", ")));
    // r is the flight the window stored for this same project, so this holds the direct call and
    // the Solve button to the same figures.
    run.check(QStringLiteral("solveEngine: a vehicle flight project runs no motor and gives the window's flight"),
              !b.burn.valid && !b.summary.convergence.converged && flightFieldDifferences(b, r).isEmpty());
}

}  // namespace thlm
