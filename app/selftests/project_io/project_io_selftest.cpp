/*
 * Runs the whole project I/O self-test and turns it into an exit code, 0 when every check passed
 * and 1 otherwise. The checks without a window come first; then projects from files and from code
 * go through the pages of one real window and are compared as JSON. The same window then serves
 * the recovery copy checks and the catalogue, motor and recovery groups, so the order matters:
 * each group finds the window as the last one left it. The motor chosen in the catalogue opening
 * checks is handed on to the Flight page and motor file checks. All results meet in one flag,
 * `ok`.
 */
#include "app/selftests/window/shell_selftest_modes.h"
#include "app/selftests/selftest_store.h"

#include "app/window/main_window.h"
#include "app/selftests/project_io/project_io_flight_checks.h"
#include "app/selftests/project_io/project_io_identity_checks.h"
#include "app/selftests/project_io/project_io_stage_recovery_checks.h"
#include "app/selftests/selftest_report.h"
#include "pages/catalog/catalog_selftest_checks.h"
#include "project/project_file.h"
#include "project/project_json.h"
#include "platform/process_scratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>

namespace thlm {

namespace {

// Adds the differences of two JSON values to `changes`; numbers within 1e-5 relative count equal.
void compareJson(const QString& label, const QString& path, const QJsonValue& a, const QJsonValue& b, QStringList& changes)
{
    // The tolerance follows the larger number: 1000 against 1000.005 passes, as 0.005 is below
    // about 0.01, while 1000 against 1000.02 is listed. Two zeros are equal, but zero against any
    // other number is a change, however small that number is.
    if (a.isDouble() && b.isDouble()) {
        const double x = a.toDouble(), y = b.toDouble();
        if (std::fabs(x - y) > 1e-5 * std::max(std::fabs(x), std::fabs(y)))
            changes << QStringLiteral("%1 %2: %3 -> %4").arg(label, path, QString::number(x, 'g', 10), QString::number(y, 'g', 10));
        return;
    }
    if (a.isArray() && b.isArray()) {
        const QJsonArray x = a.toArray(), y = b.toArray();
        if (x.size() != y.size()) {
            changes << QStringLiteral("%1 %2: %3 items -> %4").arg(label, path).arg(x.size()).arg(y.size());
            return;
        }
        // The path gets "[]" without the index, so one exception such as
        // "/flight/vehicle/body[]/name" covers every element.
        for (qsizetype i = 0; i < x.size(); ++i)
            compareJson(label, path + QStringLiteral("[]"), x[i], y[i], changes);
        return;
    }
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        // Keys of both sides are joined, so a key that only one side has is compared with an
        // undefined value and listed as a change.
        QStringList keys = x.keys() + y.keys();
        keys.removeDuplicates();
        for (const QString& key : keys) {
            const QString child = path + QLatin1Char('/') + key;
            // Written from the oxidizer's coefficient, and the second stage only in use.
            if (child == QLatin1String("/dischargeCoefficient"))
                continue;
            // `x` is the project as it went in, so its own "enabled" decides. An enabled second
            // stage is compared member by member.
            if (child == QLatin1String("/flight/stage2") && !x.value(key).toObject().value(QStringLiteral("enabled")).toBool())
                continue;
            // An unnamed body section comes back named for its shape ("Body tube", "Boattail").
            if (child == QLatin1String("/flight/vehicle/body[]/name") && x.value(key).toString().isEmpty())
                continue;
            compareJson(label, child, x.value(key), y.value(key), changes);
        }
        return;
    }
    // Strings, booleans, nulls and values of two different kinds end here. Each value is wrapped
    // in an array because a QJsonDocument takes only an array or an object at its top.
    if (a != b)
        changes << QStringLiteral("%1 %2: %3 -> %4")
                       .arg(label, path, QString::fromUtf8(QJsonDocument(QJsonArray{a}).toJson(QJsonDocument::Compact)),
                            QString::fromUtf8(QJsonDocument(QJsonArray{b}).toJson(QJsonDocument::Compact)));
}

} // namespace

int runProjectIoSelftestMode(const CliContext&)
{
    std::fputs("[project-io-selftest]\n", stdout);
    bool ok = true;
    const auto report = [&ok](const QString& label, bool pass) { reportCheck(ok, label, pass); };
    // The call stands before the &&, so the checks run whatever `ok` already holds.
    ok = runProjectIoSelfTest(report) && ok;

    // Round trips through the pages of a real window.
    QList<QPair<QString, ProjectData>> entries;
    QStringList changes;
    QStringList sources;
    // A relative path, so the cases are found only when the program is started from a folder that
    // holds them.
    const QDir cases(QStringLiteral("validation_cases"));
    for (const QFileInfo& info : cases.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        sources << info.filePath();
    sources << QStringLiteral(":/examples/solid_rocket_knsb.json") << QStringLiteral(":/examples/hybrid_rocket_nitrous.json")
            << QStringLiteral(":/examples/two_stage_rocket.json");
    // The three built-in examples are always in the list, so four or more means that at least one
    // validation case was found.
    reportCheck(ok, QStringLiteral("round trip: %1 projects found (run from the build or source folder)").arg(sources.size()),
                sources.size() >= 4);
    QTemporaryDir temp{scratchFolderTemplate()};
    const SelftestStore store = prepareSelftestStore(temp, QStringLiteral("project_io.sqlite3"));
    // Without a store there is nothing to open the window on, so the run ends here with its own
    // FAIL line.
    if (!store.failure.isEmpty()) {
        reportCheck(ok, QString::fromLatin1(kSelftestStoreCheck), false);
        std::printf("    [!!] store — %s\nRESULT: FAIL\n", qUtf8Printable(store.failure));
        return 1;
    }
    auto window = std::make_unique<MainWindow>(store.path);
    ProjectData solidExample;
    for (const QString& source : sources) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) {
            // An unreadable source does not stop the run; its line in `changes` fails the "every
            // input survives" check further down.
            changes << source + QStringLiteral(": cannot be read");
            continue;
        }
        QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        if (object.contains(QStringLiteral("checks")))
            object = object.value(QStringLiteral("project")).toObject();
        entries.append({QFileInfo(source).fileName(), projectFromJson(object)});
        // Kept because the solid, vehicle-less and parked entries below start from this example.
        if (source.endsWith(QLatin1String("solid_rocket_knsb.json")))
            solidExample = entries.last().second;
    }
    // Values with more digits than a short display would keep. A page that showed 1.0567 as 1.06
    // would return it about 0.3 % off, far beyond the 1e-5 that compareJson allows.
    ProjectData awkward;
    awkward.filmCoolingEnabled = true;
    awkward.filmCoolingFuelFraction = 0.01234;
    awkward.massBudget.safetyFactor = 1.2345;
    awkward.massBudget.fittingFactor = 1.0567;
    awkward.massBudget.engineRegressionMultiplier = 0.987;
    awkward.massBudget.feedHardwareFraction = 0.0123;
    awkward.massBudget.massMarginFraction = 0.1234;
    entries.append({QStringLiteral("awkward liquid values"), awkward});
    ProjectData awkwardSolid = solidExample;
    awkwardSolid.solid.throatDiameterM = 0.00987654;
    awkwardSolid.solid.hardwareMassKg = 0.12345;
    entries.append({QStringLiteral("awkward solid values"), awkwardSolid});
    ProjectData noVehicle = solidExample;
    // The vehicle and the simple mass, diameter and drag are all cleared, which leaves only launch
    // site, parachute and wind inputs. They must be saved even though there is nothing to fly yet.
    noVehicle.flight.vehicle = VehicleInputs();
    noVehicle.flight.vehicleMassKg = 0;
    noVehicle.flight.bodyDiameterM = 0;
    noVehicle.flight.dragCoefficient = 0;
    noVehicle.flight.launchAltitudeM = 1234.5;
    noVehicle.flight.railLengthM = 2.345;
    noVehicle.flight.parachuteDiameterM = 0.9876;
    noVehicle.flight.windSpeedMS = 3.21;
    noVehicle.flight.windDirectionDeg = 250;
    entries.append({QStringLiteral("flight inputs without a vehicle"), noVehicle});
    reportCheck(ok, QStringLiteral("save: Flight inputs entered before a vehicle are written"),
                projectToJson(noVehicle).value(QStringLiteral("flight")).toObject().value(QStringLiteral("railLengthM")).toDouble() ==
                    2.345);
    ProjectData parked = solidExample;
    // The copy has to come before the reset on the next line, or an empty vehicle would be parked.
    // The simple mass, diameter and drag below then take the built vehicle's place.
    parked.flight.parkedVehicle = parked.flight.vehicle;
    parked.flight.vehicle = VehicleInputs();
    parked.flight.vehicleMassKg = 1.5;
    parked.flight.bodyDiameterM = 0.054;
    parked.flight.dragCoefficient = 0.5;
    // Shows first that there is something to park, so that a failure of the next check points at
    // the writing and not at the example.
    reportCheck(ok, QStringLiteral("round trip: the solid example has a built vehicle to park"),
                !vehicleIsEmpty(parked.flight.parkedVehicle));
    const QJsonObject parkedFlight = projectToJson(parked).value(QStringLiteral("flight")).toObject();
    reportCheck(ok, QStringLiteral("save: the parked built vehicle is written"),
                parkedFlight.contains(QStringLiteral("parkedVehicle")) &&
                    !vehicleIsEmpty(projectFromJson(projectToJson(parked)).flight.parkedVehicle));
    entries.append({QStringLiteral("parked vehicle"), parked});
    int trips = 0;
    for (const auto& [name, entry] : entries) {
        for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
            const QString label = name + (system == EngineeringUnitSystem::Si ? QStringLiteral(" SI") : QStringLiteral(" US"));
            QList<QString> messages;
            const ProjectData back = window->testProjectAfterUiRoundTrip(entry, system, messages);
            // Read errors join the same list as changed values, so either kind fails the check.
            for (const QString& message : messages)
                changes << label + QStringLiteral(" read error: ") + message;
            compareJson(label, QString(), projectToJson(entry), projectToJson(back), changes);
            ++trips;
        }
    }
    // Prints 40 lines at most; the check's label still gives the full count.
    for (const QString& line : changes.mid(0, 40))
        std::printf("    %s\n", line.toUtf8().constData());
    // Four sources and the four entries built above make 8 projects, each in two unit systems, so
    // 16 trips.
    reportCheck(ok, QStringLiteral("every input survives the screen (%1 round trips, SI and US units; %2 changed)")
                        .arg(trips)
                        .arg(changes.size()),
                changes.isEmpty() && trips >= 7);

    // A copy restored twice uses the entry imported the first time.
    window->storedCustomPropellants.clear();
    QString loadError;
    window->repository.loadCustomPropellants(window->storedCustomPropellants, loadError);
    ProjectData withFuel;
    withFuel.fuel = QStringLiteral("Selftest fuel");
    CustomPropellant selftestFuel;
    selftestFuel.id = -1;
    selftestFuel.name = QStringLiteral("Selftest fuel");
    selftestFuel.type = QStringLiteral("fuel");
    selftestFuel.densityKgM3 = 812.5;
    // Same name but another density, 700 against 812.5, so the file's fuel clashes with the local
    // one and has to come in under a new name.
    CustomPropellant localFuel = selftestFuel;
    localFuel.densityKgM3 = 700.0;
    QString storeError;
    window->repository.saveCustomPropellant(localFuel, storeError);
    ProjectDocument recovery;
    recovery.project = withFuel;
    recovery.customPropellants = {selftestFuel};
    writeProjectFile(window->recoveryFilePath(), recovery, QStringLiteral("test"), storeError);
    std::vector<CustomPropellant> stored = {localFuel};
    window->testRestoreRecoveryCopy(stored);
    // The second restore starts from the list the first one left, with the imported entry already
    // in it.
    stored = window->storedCustomPropellants;
    window->testRestoreRecoveryCopy(stored);
    int copies = 0;
    // Counted by the start of the name, so a second import named "(from project 2)" would raise
    // the count to 2.
    for (const CustomPropellant& c : window->storedCustomPropellants)
        copies += c.name.startsWith(QLatin1String("Selftest fuel (from project")) ? 1 : 0;
    reportCheck(ok, QStringLiteral("custom propellant: a copy restored twice uses the entry imported the first time"),
                copies == 1 && window->project.fuel == QLatin1String("Selftest fuel (from project)"));

    // "21.5" typed into the bottle pressure, in SI units (MPa), is what the copy must hold. The
    // restores above replaced the pages, so the value is typed after them.
    window->readProjectFromUi();
    window->engineeringUnitSystem = EngineeringUnitSystem::Si;
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    window->refreshEngineeringUnitUi();
    window->applyProjectToUi();
    // The field is recognised by the start of its tooltip, so rewording that tooltip leaves this
    // null and fails the check below.
    QLineEdit* bottle = nullptr;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (edit->toolTip().startsWith(QLatin1String("Initial high-pressure pressurant bottle MEOP")))
            bottle = edit;
    if (bottle) {
        // Selecting first makes insert replace the old text. No Enter follows, so the copy has to
        // pick up a value that is still being typed.
        bottle->selectAll();
        bottle->insert(QStringLiteral("21.5"));
    }
    const QString copyPath = window->testWriteRecoveryCopy();
    ProjectDocument copy;
    QList<QString> copyWarnings;
    QString copyError;
    const bool copyRead = !copyPath.isEmpty() && readProjectFile(copyPath, copy, copyError, copyWarnings);
    // 21.5 MPa is 21.5e6 Pa in the file, and the unit conversion may be off by 1 Pa at most.
    reportCheck(ok, QStringLiteral("recovery copy: written beside the internal store, holds the value on screen"),
                bottle && QFileInfo(copyPath).absolutePath() == QFileInfo(temp.filePath(QStringLiteral("project_io.sqlite3"))).absolutePath() &&
                    QFileInfo::exists(temp.filePath(QStringLiteral("unsaved_project_recovery.json"))) && copyRead &&
                    std::fabs(copy.project.regulatedBottlePressPa - 21.5e6) <= 1.0);
    // Checks 8 to 13 and 19 to 21: the catalogue dialog on the window's cache folder, offline.
    const MotorFileData chosenC6 = runCatalogueOpeningChecks(window->motorCatalogCacheDirectory(), report);
    // Checks 14 to 18: the motor chosen on the Flight page.
    runFlightMotorChoiceChecks(*window, chosenC6, temp.path(), report);
    runCatalogueUpdateChecks(window->motorCatalogCacheDirectory(), catalogueAnswerCasePath(), report);
    // Checks 22 to 34: motor files on the Define, motor and Flight pages.
    runMotorFilePageChecks(*window, chosenC6, temp.path(), report);
    // Checks 35 to 53: which motor each solve flew and how results and reports name it.
    runMotorIdentityChecks(*window, temp.path(), report);
    // Checks 54 to 58: each stage's recovery, the boattail, stage motor files through save and reopen.
    runStageRecoveryChecks(*window, temp.path(), report);
    // Cleared so that the window does not go away with a project marked as changed. It is
    // destroyed before `temp`, whose folder holds the store it works on.
    window->projectModified = false;
    window.reset();
    std::puts(ok ? "RESULT: PASS" : "RESULT: FAIL");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace thlm
