// The purpose of a project through every way it is stored and restored, and the motor-design
// examples afterwards, which must solve exactly as they did before any vehicle-flight project.
#include "app/selftests/window/vehicle_first_run.h"
#include "app/selftests/window/driver_solve_steps.h"
#include "app/window/main_window.h"
#include "project/project_file.h"
#include "project/project_json.h"

#include <QPushButton>

namespace thlm {

namespace {

// Takes the solved vehicle-flight project left by the earlier phases through JSON, through a
// project file that is then applied to the window and read back, and through a kept record's
// inputs, and afterwards solves both example projects again. The snapshot taken at the start is
// the reference for the file round trip. The record is loaded into the window state that the round
// trip leaves, with its two kept records. The examples come last because applying them replaces
// the project in the window; their expected figures were stored in the run before any
// vehicle-flight project existed.
const QStringList kVehicleTabs = {QStringLiteral("Define"), QStringLiteral("Flight"), QStringLiteral("Compare")};

bool isVehicleFlight(const ProjectData& project)
{
    return project.projectPurpose == ProjectPurpose::VehicleFlight;
}

// Two projects count as flying the same vehicle when the motor file's name and the vehicle's shape
// key agree; no other field takes part.
bool sameFlownVehicle(const ProjectData& a, const ProjectData& b)
{
    return a.flight.motorFile.name == b.flight.motorFile.name &&
           vehicleShapeKey(a.flight.vehicle) == vehicleShapeKey(b.flight.vehicle);
}

ProjectDocument siDocument(const ProjectData& project)
{
    ProjectDocument document;
    document.project = project;
    document.engineeringUnitSystem = EngineeringUnitSystem::Si;
    return document;
}

// Both members come from one reading of the window, so json is the serialised form of exactly this
// project.
struct Saved {
    ProjectData project;
    QJsonObject json;
};

Saved purposeInJson(VehicleFirstRun& run, QList<QString>& warnings)
{
    MainWindow& window = *run.window;
    // The screen is read into window.project before the copy, because the copy becomes the
    // reference for the later comparisons.
    window.readProjectFromUi();
    Saved saved{window.project, projectToJson(window.project)};
    const ProjectData reread = projectFromJson(saved.json);
    run.check(QStringLiteral("json: \"projectPurpose\": \"vehicle_flight\" written and read; motor file, vehicle and "
                             "records kept"),
              saved.json.value(QStringLiteral("projectPurpose")).toString() == QLatin1String("vehicle_flight") &&
                  isVehicleFlight(reread) && reread.flight.motorSource == FlightMotorSource::File &&
                  sameFlownVehicle(reread, saved.project) &&
                  reread.keptResults.size() == saved.project.keptResults.size() && reread.problems.isEmpty());

    run.check(QStringLiteral("json: a motor design project writes no purpose key; a file without it opens as a motor "
                             "design"),
              !projectToJson(run.solidExample).contains(QStringLiteral("projectPurpose")) &&
                  !isVehicleFlight(run.solidExample) && run.solidExample.problems.isEmpty());

    // The edit is made on a copy, so the JSON handed back in saved keeps its valid purpose.
    QJsonObject odd = saved.json;
    odd.insert(QStringLiteral("projectPurpose"), QStringLiteral("rocket_garden"));
    const ProjectData oddProject = projectFromJson(odd);
    // The document starts out valid and only its "project" member is replaced, so the warning
    // looked for below comes from the odd purpose and not from a broken envelope.
    QJsonObject documentJson = projectDocumentToJson(siDocument(saved.project), QStringLiteral("selftest"));
    documentJson.insert(QStringLiteral("project"), odd);
    ProjectDocument oddDocument;
    QString error;
    projectDocumentFromJson(documentJson, oddDocument, error, warnings);
    // The two readers report in different places: the project reader in the project's own
    // problems, the document reader in the warnings. Joining each list lets the text be found in
    // whichever entry holds it.
    run.check(QStringLiteral("json: an unknown purpose opens as a motor design and is reported"),
              !isVehicleFlight(oddProject) &&
                  QStringList(oddProject.problems).join(QLatin1Char(' ')).contains(QStringLiteral("rocket_garden")) &&
                  QStringList(warnings).join(QLatin1Char(' ')).contains(QStringLiteral("Project input not used: projectPurpose")));

    // Only the purpose differs from the saved project, so a different hash can come from nothing
    // else.
    ProjectData design = saved.project;
    design.projectPurpose = ProjectPurpose::MotorDesign;
    run.check(QStringLiteral("solve key: differs between the two purposes"),
              window.solveKeyHash(design) != window.solveKeyHash(saved.project));
    return saved;
}

void saveAndReopen(VehicleFirstRun& run, const Saved& saved, QList<QString>& warnings)
{
    MainWindow& window = *run.window;
    const QString path = run.temp.path() + QStringLiteral("/vehicle.kvrproj");
    QString error;
    ProjectDocument reopened;
    const bool written = writeProjectFile(path, siDocument(saved.project), QStringLiteral("selftest"), error);
    // A failed write skips the read, so error still holds the write's message when the check
    // prints it.
    const bool read = written && readProjectFile(path, reopened, error, warnings);
    // The motor-design example goes through the window first. Without it, a vehicle purpose or
    // tabs left from the earlier phase could pass for ones restored from the file.
    window.testProjectAfterUiRoundTrip(run.solidExample, EngineeringUnitSystem::Si, run.messages);
    window.testProjectAfterUiRoundTrip(reopened.project, EngineeringUnitSystem::Si, run.messages);
    window.readProjectFromUi();
    const ProjectData project = window.project;
    run.check(QStringLiteral("save and reopen (file, then the screen's read/apply): purpose, motor file, vehicle and "
                             "records kept; vehicle tabs"),
              isVehicleFlight(project) && written && read && project.flight.motorSource == FlightMotorSource::File &&
                  sameFlownVehicle(project, saved.project) && project.keptResults.size() == 2 &&
                  window.testVisibleMainTabs() == kVehicleTabs,
              error);
}

void loadRecordA(VehicleFirstRun& run)
{
    MainWindow& window = *run.window;
    // Solved first so that there is a result to drop: the check below wants no result and the
    // label "Unsolved" once the inputs are loaded.
    solveMotorCaseStep(window);
    QString reason;
    const bool allowed = window.canLoadKeptInputs(&reason);
    // Index 0 has to be record A, since the solve key is compared with that record's. When loading
    // is not allowed, the reason for the refusal is kept for the report.
    const bool loaded = allowed && window.loadKeptInputs(0, &reason);
    window.readProjectFromUi();
    const ProjectData project = window.project;
    // The purpose is also read from the record's own inputs, which tells a record that lost it
    // from a load that lost it.
    run.check(QStringLiteral("load: record A's inputs restore the purpose and the inputs (A's solve key); results "
                             "unsolved; records intact"),
              isVehicleFlight(project) && loaded && isVehicleFlight(projectFromJson(run.recordA.inputs)) &&
                  window.solveKeyHash(project) == run.recordA.solveKey && !window.hasResult &&
                  project.keptResults.size() == 2 && window.testSolveStateLabel() == QLatin1String("Unsolved") &&
                  window.testVisibleMainTabs() == kVehicleTabs,
              reason);
}

void examplesAgain(VehicleFirstRun& run)
{
    MainWindow& window = *run.window;
    window.testProjectAfterUiRoundTrip(run.solidExample, EngineeringUnitSystem::Si, run.messages);
    solveMotorCaseStep(window);
    // Exact equality of doubles is intended: the same inputs must give the same bits, so a change
    // in the last digit fails.
    const bool sameNumbers = window.lastResult.flight.apogee_m == run.solidApogee &&
                             window.lastResult.burn.totalImpulseAmbientNS == run.solidImpulse;
    run.check(QStringLiteral("after: the solid example solves its motor and flight with the same apogee and impulse, the "
                             "same labels and tabs"),
              sameNumbers && window.testSolveButtonText() == run.solidButton &&
                  window.testVisibleMainTabs() == run.solidTabs &&
                  window.testStateRowText().contains(QStringLiteral("Motor: solved")) && !isVehicleFlight(window.project),
              window.testSolveButtonText() + QStringLiteral(" | ") + window.testVisibleMainTabs().join(QLatin1Char(',')));
    QString reason;
    // The detail parameter is a reference to reason, so the check sees the text the call wrote,
    // whichever argument is evaluated first.
    run.check(QStringLiteral("after: the solid example's exports are enabled again"),
              window.testExportButtonsEnabled(&reason), reason);

    window.testProjectAfterUiRoundTrip(run.hybridExample, EngineeringUnitSystem::Si, run.messages);
    solveMotorCaseStep(window);
    run.check(QStringLiteral("after: the hybrid example: the same apogee, impulse, labels and tabs"),
              window.lastResult.flight.apogee_m == run.hybridApogee &&
                  window.lastResult.burn.totalImpulseAmbientNS == run.hybridImpulse &&
                  window.testSolveButtonText() == run.hybridButton && window.testVisibleMainTabs() == run.hybridTabs);

    window.testProjectAfterUiRoundTrip(ProjectData(), EngineeringUnitSystem::Si, run.messages);
    // The button is tested with isHidden, which is true only for a widget hidden itself, or a
    // window not shown; isVisible would also need every parent on screen. The null test comes
    // first because findChild returns null when no such button exists.
    const QPushButton* commercial = window.findChild<QPushButton*>(QStringLiteral("homeStartCommercial"));
    run.check(QStringLiteral("home: \"Fly a commercial or imported motor\" is shown for a liquid project too"),
              commercial && !commercial->isHidden() &&
                  commercial->text() == QLatin1String("Fly a commercial or imported motor"));
}

}  // namespace

void runVehicleFirstProjectFile(VehicleFirstRun& run)
{
    QList<QString> warnings;  // shared by the document reader and the file reader
    const Saved saved = purposeInJson(run, warnings);
    saveAndReopen(run, saved, warnings);
    loadRecordA(run);
    examplesAgain(run);
}

}  // namespace thlm
