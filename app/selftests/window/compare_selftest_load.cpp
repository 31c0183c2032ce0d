// The Compare scenario, last phase: kept records leave the solve keys alone, renaming changes only
// names, loading a record brings its design back unsolved, a flight on a motor file says which
// motor its rows are, removal leaves the other records as they were, and a liquid project keeps
// nothing.
#include "app/selftests/window/compare_selftest_run.h"
#include "app/selftests/window/driver_solve_steps.h"

#include "app/selftests/window/window_selftest_steps.h"
#include "app/window/main_window.h"
#include "export/mesh_trust_source_key.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/mesh/mesh_settings.h"
#include "pages/compare/compare_panel.h"
#include "project/project_json.h"

#include <cmath>
#include <iostream>

namespace thlm {
namespace {

// Takes the project without records as the reference and holds three variants against it. A key
// that depended on the records would make a solved result look out of date as soon as it was kept
// or renamed.
void checkFingerprints(CompareRun& run)
{
    MainWindow& window = *run.window;
    window.readProjectFromUi();
    const ProjectData withRecords = window.project;
    ProjectData without = withRecords;
    without.keptResults.clear();
    without.flight.windTunnelStudies.clear();
    ProjectData renamed = withRecords;
    // first() and removeLast() must not be called on an empty list, so each change is guarded; a
    // variant whose lists are empty simply stays equal to its source.
    if (!renamed.keptResults.isEmpty())
        renamed.keptResults.first().name = QStringLiteral("renamed");
    if (!renamed.flight.windTunnelStudies.isEmpty())
        renamed.flight.windTunnelStudies.first().name = QStringLiteral("renamed");
    ProjectData removed = withRecords;
    if (!removed.keptResults.isEmpty())
        removed.keptResults.removeLast();
    if (!removed.flight.windTunnelStudies.isEmpty())
        removed.flight.windTunnelStudies.removeLast();

    // Default values, the same for each call, so a difference between two mesh-trust keys can come
    // only from the project.
    const FlowfieldMeshSettings mesh;
    const EulerSolverResult result;
    const EulerSolverSettings settings;
    const QString meshKey = meshTrustSourceKey(without, mesh, result, settings);
    const QString solveKey = window.solveKeyHash(without);
    bool same = true;
    const ProjectData* const variants[] = {&withRecords, &renamed, &removed};
    // Once one variant differs, `same` stays false and the && skips the remaining hashes.
    for (const ProjectData* p : variants)
        same = same && meshTrustSourceKey(*p, mesh, result, settings) == meshKey && window.solveKeyHash(*p) == solveKey;
    run.check(QStringLiteral("fingerprints: the mesh-trust key and the solve key are the same with no records, with "
                             "records, renamed and with one removed"),
              same);
}

// Expects "Candidate B" at index 1 and at least three studies. The new names stay in the project,
// so later phases see the renamed records.
void checkRenames(CompareRun& run, QString& e)
{
    MainWindow& window = *run.window;
    const QByteArray before = keptRecordJson(window.project.keptResults.value(1));
    const bool renamed = window.renameKeptResult(1, QStringLiteral("Candidate B, fins 110 mm"), &e);
    KeptResult copy = window.project.keptResults.value(1);
    const bool named = copy.name == QLatin1String("Candidate B, fins 110 mm");
    // The old name is put back on the copy only. If its JSON then equals the text taken before,
    // nothing but the name was changed by the rename.
    copy.name = QStringLiteral("Candidate B");
    run.check(QStringLiteral("rename: only the name changes"), renamed && named && keptRecordJson(copy) == before);
    // Cleared so that the detail of the next check cannot show a reason left by the first rename.
    e.clear();
    run.check(QStringLiteral("rename study: only the name changes"),
              window.renameKeptStudy(2, QStringLiteral("Study B again"), &e) &&
                  window.project.flight.windTunnelStudies.value(2).name == QLatin1String("Study B again"),
              joinedReasons({run.studiesMissing, e}));
}

// Loads record A over the design on the screen, then solves again to show that the loaded inputs
// reproduce its result. Record A has to be at index 0.
void checkLoad(CompareRun& run, QString& e)
{
    MainWindow& window = *run.window;
    QString w;
    // Solved first so that there is a result to lose: hasResult being false after the load then
    // shows that the load dropped it.
    solveMotorCaseStep(window);
    const bool allowed = window.canLoadKeptInputs(&w);
    // Taken before the load, as the state the load must leave alone. Records are compared by their
    // full text, studies only by their number.
    const QByteArray records = keptRecordsJson(window.project.keptResults);
    const qsizetype studies = window.project.flight.windTunnelStudies.size();
    // The load is tried only when it is allowed, so after a refusal w still holds the reason and
    // the check prints it.
    const bool loaded = allowed && window.loadKeptInputs(0, &w);
    window.readProjectFromUi();
    const ProjectData p = window.project;
    const bool recordsEqual = keptRecordsJson(p.keptResults) == records;
    const bool studiesEqual = p.flight.windTunnelStudies.size() == studies;
    // Equal keys show that the screen took over all the inputs that count for a solve. The fin
    // span below is tested separately, against the value noted before the edit.
    const bool keyEqual = window.solveKeyHash(p) == run.recordA.solveKey;
    run.check(QStringLiteral("load: allowed when the present design is a kept record; afterwards the records are intact, "
                             "nothing is solved, and the inputs' solve key is the record's"),
              loaded && recordsEqual && studiesEqual && !window.hasResult && keyEqual &&
                  std::fabs(p.flight.vehicle.fins.value(0).spanM - run.spanBeforeEdit) <= 1e-12,
              QStringLiteral("allowed %1, loaded %2, records %3, studies %4, solved %5, key %6: %7")
                  .arg(int(allowed))
                  .arg(int(loaded))
                  .arg(int(recordsEqual))
                  .arg(int(studiesEqual))
                  .arg(int(window.hasResult))
                  .arg(int(keyEqual))
                  .arg(w));
    run.check(QStringLiteral("load: the project is marked modified, and loading again stays allowed (the present "
                             "design is record A)"),
              window.isWindowModified() && window.canLoadKeptInputs(&w));
    // The solve is repeated because loading brings back inputs only. The result then goes into a
    // local record and not into the project, whose count must stay as it was.
    solveMotorCaseStep(window);
    KeptResult present;
    window.presentResultRecord(present, &e);
    const KeptRow* apogee = findKeptRow(present, QStringLiteral("flight.apogee"));
    const KeptRow* apogeeA = findKeptRow(run.recordA, QStringLiteral("flight.apogee"));
    // Apogees are compared exactly, without a tolerance: the same inputs have to give the same
    // number. Both pointers are tested first, as a failed flight may leave the row out.
    run.check(QStringLiteral("load: solved again, the loaded inputs give record A's apogee"),
              present.rows.size() == run.recordA.rows.size() && apogee && apogeeA && apogee->value == apogeeA->value);
}

// Flies the project on the second stage's motor file of another example and keeps that flight.
// This adds a third record at the end of the list, which the caller removes by its position.
void checkMotorFileRecord(CompareRun& run, QString& e)
{
    MainWindow& window = *run.window;
    const ProjectData twoStage = projectFromJson(readProjectFixture(QStringLiteral("examples/two_stage_rocket.json")));
    const MotorFileData m = twoStage.flight.stage2.motor;
    window.useMotorFile(m, false);
    solveMotorCaseStep(window);
    KeptResult f;
    // If the example has no thrust curve, this text explains the failed check. Otherwise e starts
    // empty and a refused keep fills it.
    e = m.thrustN.empty() ? QStringLiteral("the two-stage example's sustainer has no motor file") : QString();
    if (!m.thrustN.empty() && window.keepPresentResult(QStringLiteral("Motor file flight"), &e))
        f = window.project.keptResults.value(window.project.keptResults.size() - 1);
    const QString flownA = QStringList(run.recordA.motorsFlown).join(QStringLiteral("; "));
    const QString flownF = QStringList(f.motorsFlown).join(QStringLiteral("; "));
    const QString caveats = caveatLines(compareCaveats(run.recordA, f));
    std::cout << "    motors flown: " << flownF.toStdString() << std::endl;
    // The id is tested first because f stays a default record when nothing was kept. Its flownF
    // would then be empty, and contains() is true for empty text.
    run.check(QStringLiteral("motor file: the caveat names both motors flown, and that the motor rows are the designed "
                             "motor"),
              !f.id.isEmpty() && caveats.contains(QStringLiteral("Different motors flown")) && caveats.contains(flownA) &&
                  caveats.contains(flownF) &&
                  QStringList(f.motorsFlown).join(QLatin1Char(' ')).contains(QStringLiteral("(motor file)")) &&
                  caveats.contains(QStringLiteral("the project's designed motor")),
              e);
    window.showCompare(0);
    // The pair is chosen by id, so the selection does not depend on where the records stand in the
    // list.
    if (run.panel)
        run.panel->selectPair(run.recordA.id, f.id);
    const QString shown = run.panel ? run.panel->resultsText() : QString();
    run.check(QStringLiteral("motor file: the chart is \"Designed motor thrust against time\" with the line that the "
                             "curve is not the motor flown"),
              shown.contains(QStringLiteral("CHART Designed motor thrust against time")) &&
                  shown.contains(QStringLiteral("Motor file flight: flown on ") + flownF +
                                 QStringLiteral("; the curve is the project's designed motor, not the motor flown.")));
    // Null when the keep failed, since a default record has no rows; the check tests it before
    // reading the group.
    const KeptRow* impulse = findKeptRow(f, QStringLiteral("motor.totalImpulse"));
    run.check(QStringLiteral("motor file: its motor rows are labelled as the designed motor, not the motor flown"),
              impulse && impulse->group.contains(QStringLiteral("not the motor flown")));
}

}  // namespace

// The order matters: the key checks need records and studies in place, the load needs record A at
// index 0, and the removal below takes the last record, the one checkMotorFileRecord added.
void runCompareLoadAndRemove(CompareRun& run)
{
    MainWindow& window = *run.window;
    QString e;
    checkFingerprints(run);
    checkRenames(run, e);
    checkLoad(run, e);
    checkMotorFileRecord(run, e);

    // With three records the index is 3 - 1 = 2. Record A must then still match the text stored in
    // the first phase, after the renames, the file round trip and the load.
    run.check(QStringLiteral("remove: the motor-file record removed, the others intact"),
              window.removeKeptResult(static_cast<int>(window.project.keptResults.size()) - 1, &e) &&
                  window.project.keptResults.size() == 2 &&
                  keptRecordJson(window.project.keptResults.value(0)) == run.recordAText);

    // A default project serves as the liquid one. It replaces everything on the screen, kept
    // records included, so this check comes last.
    window.testProjectAfterUiRoundTrip(ProjectData(), EngineeringUnitSystem::Si, run.messages);
    const bool hidden = !compareTabShown(window);
    // Cleared so that the words looked for can come only from this refusal.
    e.clear();
    const bool refused = !window.keepPresentResult(QStringLiteral("liquid"), &e);
    run.check(QStringLiteral("liquid: the Compare tab is hidden and keeping is refused"),
              hidden && refused && e.contains(QStringLiteral("solid and hybrid")),
              hidden ? e : QStringLiteral("the Compare tab is shown"));
}

}  // namespace thlm
