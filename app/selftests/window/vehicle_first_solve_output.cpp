// A vehicle-flight project outside the pages: the --solve path's result JSON with and without a
// motor file, a legacy motor-file project marked as a vehicle flight, and the window refusing a
// missing or invalid motor file without inventing thrust.
#include "project/memory_outcome.h"
#include "app/selftests/flight_figures.h"
#include "app/selftests/window/driver_solve_steps.h"
#include "app/selftests/window/vehicle_first_run.h"
#include "app/selftests/window/vehicle_first_selftest.h"
#include "app/window/main_window.h"
#include "engine/engine_solve.h"
#include "export/solve_result_json.h"
#include "project/project_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace thlm {

namespace {

// Checks what a vehicle-flight project gives when it is solved directly and turned into result
// JSON, and then how the window treats a missing, an invalid and a good motor file. The direct
// solves work on an input file and on copies of the project of the first flight, and leave the
// window alone. The window phase runs last and ends on the example motor, solved again, so the
// next phase starts from a flown vehicle. Baselines such as the first flight's apogee and the
// motor solve count come from the earlier phases through the shared run.
const char* const kQaInputPath = "../../research/kvr-next-2026-11-15/qa/vehicle-05-legacy-input.json";

// Result keys that belong to a designed motor, none of which a vehicle flight may carry. A solid
// motor's result has five of the six, all but "hybrid", as expectedKeys below shows.
const QList<QString> kMotorBlocks = {QStringLiteral("performance"), QStringLiteral("thermo"), QStringLiteral("geometry"),
                                     QStringLiteral("solid"),       QStringLiteral("hybrid"), QStringLiteral("burn")};

QString joined(const QList<QString>& texts, const QString& separator)
{
    return QStringList(texts).join(separator);
}

// Solves one input twice, the second time with nothing changed but the purpose, so a difference
// between the flights can only come from the purpose. When the input cannot be opened, no check is
// reported and the run does not fail for it.
void legacyInputPhase(VehicleFirstRun& run)
{
    // The path is relative, so it is resolved against the process's working directory.
    QFile file(QString::fromLatin1(kQaInputPath));
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("    (skipped: QA input not beside the source: %s)\n", kQaInputPath);
        return;
    }
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // This solve has to come before the insert below, which marks the same root object as a
    // vehicle flight.
    const EngineSolveResult legacy = unlessOutOfMemory(solveEngine(projectFromJson(root), nullptr, nullptr));
    root.insert(QStringLiteral("projectPurpose"), QStringLiteral("vehicle_flight"));
    const ProjectData marked = projectFromJson(root);
    const EngineSolveResult flown = unlessOutOfMemory(solveEngine(marked, nullptr, nullptr));
    const QJsonObject json = solveResultToJson(flown);
    const QList<QString> differing = flightFieldDifferences(legacy, flown);
    const auto apogee = [](const FlightResult& flight) {
        // Seventeen significant digits are enough to tell any two doubles apart, so apogees that
        // differ only in the last bit print differently. A flight that did not solve prints its
        // reason instead of a number.
        return flight.solved ? QStringLiteral("%1 m").arg(flight.apogee_m, 0, 'g', 17)
                             : QStringLiteral("none (%1)").arg(unflownReason(flight));
    };
    // The UTF-8 temporaries live until the end of this statement, which keeps the pointers valid
    // for printf; storing constData() beforehand would leave them dangling.
    std::printf("    QA input (TEST-S1): legacy apogee %s, vehicle_flight apogee %s; differing fields: %s\n",
                apogee(legacy.flight).toUtf8().constData(), apogee(flown.flight).toUtf8().constData(),
                differing.isEmpty() ? "none" : joined(differing, QStringLiteral(", ")).toUtf8().constData());
    // An unconverged motor is the expected outcome here, not an error: no motor is solved, while
    // the flight must be.
    run.check(QStringLiteral("--solve path with \"projectPurpose\": \"vehicle_flight\": no motor burn, motor not "
                             "converged, flight solved"),
              marked.projectPurpose == ProjectPurpose::VehicleFlight && !flown.burn.valid &&
                  !flown.summary.convergence.converged && flown.flight.solved &&
                  json.value(QStringLiteral("flight")).toObject().value(QStringLiteral("solved")).toBool());
    // The comparison covers whole curves, so one differing sample puts that curve's key in the
    // list and fails the check.
    run.check(QStringLiteral("--solve path: the flight equals the legacy motor-file path on QA's input, field for field"),
              differing.isEmpty(), joined(differing, QStringLiteral(", ")));
}

// Turns three results into JSON: the first flight's project solved afresh, the same project
// without its motor file, and the stored result of the solid example.
void solveOutputPhases(VehicleFirstRun& run)
{
    // Phase 11: the solved vehicle flight.
    const QJsonObject solved = solveResultToJson(unlessOutOfMemory(
        solveEngine(run.firstFlightProject, nullptr, nullptr)));
    const QJsonObject flight = solved.value(QStringLiteral("flight")).toObject();
    const QJsonValue apogee = flight.value(QStringLiteral("apogee_m"));
    std::printf("    --solve output keys (solved): %s; apogee %s\n",
                solved.keys().join(QStringLiteral(", ")).toUtf8().constData(),
                flight.value(QStringLiteral("solved")).toBool() && apogee.isDouble()
                    ? QStringLiteral("%1 m").arg(apogee.toDouble(), 0, 'g', 17).toUtf8().constData()
                    : "none (the flight did not solve)");
    const QList<QString> blocks = presentKeys(kMotorBlocks, solved);
    // designedMotor is compared with a JSON false and not read with toBool(), which would also
    // return false for a missing key. The blocks found, if there are any, become the failure
    // detail.
    run.check(QStringLiteral("--solve output, solved: ok true, purpose tag, designedMotor false, the note, the motor flown "
                             "named; no motor blocks"),
              solved.value(QStringLiteral("ok")).toBool() &&
                  solved.value(QStringLiteral("projectPurpose")).toString() == QLatin1String("vehicle_flight") &&
                  solved.value(QStringLiteral("designedMotor")) == QJsonValue(false) &&
                  solved.value(QStringLiteral("note")).toString() ==
                      QLatin1String("Vehicle flight project: no motor is designed; the flight flies the motor file.") &&
                  solved.value(QStringLiteral("motorFlown")).toObject().value(QStringLiteral("name")).toString() ==
                      run.exampleMotor.name &&
                  flight.value(QStringLiteral("solved")).toBool() && blocks.isEmpty(),
              joined(blocks, QStringLiteral(", ")));

    // Phase 12: no motor file, and a solid motor project's keys.
    ProjectData noFile = run.firstFlightProject;
    // Only the motor file is emptied, so the vehicle and the rest of the inputs cannot be the
    // cause of the refusal.
    noFile.flight.motorFile = MotorFileData();
    const QJsonObject refused = solveResultToJson(solveEngine(noFile, nullptr, nullptr));
    std::printf("    --solve output keys (no motor file): %s; error: %s\n",
                refused.keys().join(QStringLiteral(", ")).toUtf8().constData(),
                refused.value(QStringLiteral("error")).toString().toUtf8().constData());
    // The default of true makes a missing "ok" fail the check. A missing flight "solved" reads as
    // false and counts as not solved.
    run.check(QStringLiteral("--solve output, no motor file: ok false, flight not solved, the message at the top, no "
                             "motor blocks"),
              !refused.value(QStringLiteral("ok")).toBool(true) &&
                  !refused.value(QStringLiteral("flight")).toObject().value(QStringLiteral("solved")).toBool() &&
                  refused.value(QStringLiteral("error")).toString().contains(QStringLiteral("no motor file imported")) &&
                  !refused.value(QStringLiteral("errors")).toArray().isEmpty() &&
                  presentKeys(kMotorBlocks, refused).isEmpty() &&
                  refused.value(QStringLiteral("projectPurpose")).toString() == QLatin1String("vehicle_flight"));
    const QJsonObject solidJson = solveResultToJson(run.solidResult);
    // Keep this list in alphabetical order: QJsonObject::keys() returns sorted keys and the lists
    // are compared element by element. A key that is added, such as projectPurpose, fails the
    // check as surely as one that is lost.
    const QStringList expectedKeys = {QStringLiteral("burn"),        QStringLiteral("flight"),  QStringLiteral("geometry"),
                                      QStringLiteral("ok"),          QStringLiteral("performance"), QStringLiteral("solid"),
                                      QStringLiteral("summary"),     QStringLiteral("thermo"),  QStringLiteral("warnings")};
    run.check(QStringLiteral("--solve output of a solid motor project: the same keys as before the change, no purpose "
                              "tag"),
              solidJson.keys() == expectedKeys && solidJson.value(QStringLiteral("ok")).toBool(),
              solidJson.keys().join(QStringLiteral(", ")));
}

void motorFilesInTheWindow(VehicleFirstRun& run)
{
    MainWindow& window = *run.window;
    // Reads lastResult at each call, so the text belongs to the latest solve.
    const auto errorsText = [&window] { return joined(window.lastResult.flight.errors, QStringLiteral(" ")); };

    window.useMotorFile(MotorFileData(), false);
    solveMotorCaseStep(window);
    // A reference into the window's current result, so it is to be used only before the next
    // solve.
    const FlightResult& none = window.lastResult.flight;
    // The motor solve count must still equal the one taken before the first vehicle solve, which
    // shows that none of the solves since then ran a motor. The empty thrust curves show that no
    // thrust was made up for the missing file.
    run.check(QStringLiteral("no motor file with a vehicle: not flown, \"flight.motorFile: no motor file imported\", no "
                             "motor run, no thrust"),
              !none.solved && errorsText().contains(QStringLiteral("flight.motorFile: no motor file imported")) &&
                  window.testStatusText().contains(QStringLiteral("choose a motor file")) &&
                  window.lastResult.burn.curve.thrustAmbientN.empty() && none.curve.thrust_n.empty() &&
                  window.motorSolveCount == run.motorSolvesBeforeVehicle &&
                  window.testStateRowText().contains(QStringLiteral("Motor: none chosen")),
              errorsText());

    MotorFileData heavy = run.exampleMotor;
    // Loaded mass includes the propellant, so this file is impossible: 2 kg loaded would hold 3 kg
    // of propellant.
    heavy.propellantMassKg = 1.5 * heavy.loadedMassKg;
    window.useMotorFile(heavy, false);
    solveMotorCaseStep(window);
    // The error is looked up by loadedMassKg although propellantMassKg was changed, since the
    // problem lies in the relation between the two.
    run.check(QStringLiteral("invalid file (propellant above loaded mass): not flown, the file's problem given, status to "
                             "choose a motor file"),
              !window.lastResult.flight.solved && errorsText().contains(QStringLiteral("loadedMassKg")) &&
                  window.testStatusText().contains(QStringLiteral("choose a motor file")),
              errorsText());

    // Puts the good motor back for the phases that follow. The exact match with the first flight's
    // apogee shows that the two refused files left nothing behind that alters the flight.
    window.useMotorFile(run.exampleMotor, false);
    solveMotorCaseStep(window);
    run.check(QStringLiteral("the good file again: flown, the same apogee as before"),
              window.lastResult.flight.solved && window.lastResult.flight.apogee_m == run.firstFlight.flight.apogee_m);
}

}  // namespace

void runVehicleFirstSolveOutput(VehicleFirstRun& run)
{
    legacyInputPhase(run);
    solveOutputPhases(run);
    motorFilesInTheWindow(run);
}

}  // namespace thlm
