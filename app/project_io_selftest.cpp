#include "app/shell_selftest_modes.h"

#include "app/main_window.h"
#include "project/project_file.h"
#include "project/project_json.h"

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

bool relativelyEqual(double a, double b) { return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b)); }

// The project-file checks that run without a window, reported through `report`; a check whose
// fixture is not part of this build reports itself as not built.
bool runProjectFileChecks(const std::function<void(const QString&, bool)>& report)
{
    bool ok = true;
    const auto check = [&](const QString& label, bool pass) {
        report(label, pass);
        ok = ok && pass;
    };
    const auto notBuilt = [&](const QString& label, const char* needs) {
        check(label + QStringLiteral(" \u2014 not built yet: needs ") + QString::fromLatin1(needs), false);
    };

    ProjectDocument base;
    ProjectData& p = base.project;
    p.projectName = QStringLiteral("Selftest Engine");
    p.oxidizer = QStringLiteral("LOX");
    p.fuel = QStringLiteral("RP-1");
    p.mixtureRatio = 2.34;
    p.chamberPressurePa = 5.5e6;
    p.expansionRatio = 12.5;
    p.targetThrustN = 9500;
    p.oxidizerOrificeCount = 19;
    p.regenCoolingEnabled = true;
    p.oxidizerInletTempK = 90.2;
    p.fuelInletTempK = 288.0;
    p.massBudget.safetyFactor = 1.7;
    p.massBudget.massMarginFraction = 0.15;
    base.engineeringUnitSystem = EngineeringUnitSystem::Si;
    CustomPropellant fuel;
    fuel.id = 7;
    fuel.name = QStringLiteral("MyFuel");
    fuel.type = QStringLiteral("fuel");
    fuel.densityKgM3 = 810;
    fuel.viscosityPaS = 0.0012;
    fuel.reference = QStringLiteral("lab");
    fuel.notes = QStringLiteral("round-trip test");
    base.customPropellants = {fuel};

    const auto roundTrip = [](const ProjectDocument& document, ProjectDocument& out, QString& error) {
        QList<QString> warnings;
        out = ProjectDocument();
        return projectDocumentFromJson(projectDocumentToJson(document, QStringLiteral("test")), out, error, warnings);
    };
    ProjectDocument first;
    QString error;
    const bool read = roundTrip(base, first, error);
    check(QStringLiteral("round-trips through JSON without error"), read && error.isEmpty());
    const ProjectData& q = first.project;
    check(QStringLiteral("project inputs survive round-trip"),
          q.projectName == p.projectName && q.oxidizer == p.oxidizer && q.fuel == p.fuel &&
              relativelyEqual(q.mixtureRatio, p.mixtureRatio) && relativelyEqual(q.chamberPressurePa, p.chamberPressurePa) &&
              relativelyEqual(q.expansionRatio, p.expansionRatio) && relativelyEqual(q.targetThrustN, p.targetThrustN) &&
              q.oxidizerOrificeCount == p.oxidizerOrificeCount && q.regenCoolingEnabled == p.regenCoolingEnabled);
    check(QStringLiteral("unit system survives round-trip"), first.engineeringUnitSystem == EngineeringUnitSystem::Si);
    check(QStringLiteral("inlet temperatures survive round-trip"),
          relativelyEqual(q.oxidizerInletTempK, 90.2) && relativelyEqual(q.fuelInletTempK, 288.0));
    check(QStringLiteral("full ProjectData JSON identical after round-trip (catches any dropped field)"),
          projectToJson(q) == projectToJson(p));
    notBuilt(QStringLiteral("solid inputs on a liquid project survive round-trip"), "the solid grain fixture of this test");
    ProjectDocument solidCopy = base;
    solidCopy.project.engineType = EngineType::Solid;
    ProjectDocument solidRead;
    const bool solidOk = roundTrip(solidCopy, solidRead, error);
    check(QStringLiteral("engine type survives round-trip"), solidOk && solidRead.project.engineType == EngineType::Solid &&
                                                                 projectToJson(solidRead.project) == projectToJson(solidCopy.project));
    check(QStringLiteral("solid project written and read as schema 2"), solidRead.schemaVersion == 2);
    ProjectDocument hybridCopy = base;
    hybridCopy.project.engineType = EngineType::Hybrid;
    hybridCopy.project.hybrid = exampleHybridMotorInputs();
    ProjectDocument hybridRead;
    const bool hybridOk = roundTrip(hybridCopy, hybridRead, error);
    check(QStringLiteral("hybrid project survives round-trip"),
          hybridOk && hybridRead.project.engineType == EngineType::Hybrid && hybridRead.project.hybrid.problems.isEmpty() &&
              hybridRead.project.hybrid.grainLengthM == hybridCopy.project.hybrid.grainLengthM &&
              projectToJson(hybridRead.project) == projectToJson(hybridCopy.project));
    check(QStringLiteral("hybrid project written and read as schema 2"), hybridRead.schemaVersion == 2);
    notBuilt(QStringLiteral("hybrid user-defined law, fuel density, blowdown feed and transients survive round-trip"),
             "the hybrid law fixture of this test");
    notBuilt(QStringLiteral("built vehicle and flight inputs survive round-trip"), "the vehicle and flight fixture of this test");
    check(QStringLiteral("custom propellant survives round-trip (no internal id leaked)"),
          first.customPropellants.size() == 1 && first.customPropellants[0].name == QLatin1String("MyFuel") &&
              first.customPropellants[0].id == -1 && relativelyEqual(first.customPropellants[0].densityKgM3, 810));
    check(QStringLiteral("liquid project written and read as schema 1"), first.schemaVersion == 1);

    QTemporaryDir temp;
    check(QStringLiteral("temp directory available"), temp.isValid());
    if (!temp.isValid())
        return false;
    const QString casePath = temp.filePath(QStringLiteral("case.kvrproj"));
    check(QStringLiteral("writeProjectFile succeeds"), writeProjectFile(casePath, base, QStringLiteral("test"), error));
    const auto readFile = [](const QString& path, ProjectDocument& out, QString& readError) {
        QList<QString> warnings;
        out = ProjectDocument();
        return readProjectFile(path, out, readError, warnings);
    };
    ProjectDocument disk;
    bool diskOk = readFile(casePath, disk, error);
    check(QStringLiteral("readProjectFile round-trips from disk"),
          diskOk && disk.project.projectName == p.projectName && relativelyEqual(disk.project.mixtureRatio, 2.34));
    ProjectDocument changed = base;
    changed.project.mixtureRatio = 3.1;
    check(QStringLiteral("overwrite same path (Save after Save As)"),
          writeProjectFile(casePath, changed, QStringLiteral("test"), error));
    diskOk = readFile(casePath, disk, error);
    check(QStringLiteral("overwrite is readable and updated"), diskOk && relativelyEqual(disk.project.mixtureRatio, 3.1));
    const auto writeBytes = [&temp](const char* name, const QByteArray& bytes) {
        QFile file(temp.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    };
    error.clear();
    check(QStringLiteral("corrupt file fails safely with a message"),
          !readFile(writeBytes("corrupt.kvrproj", "{ this is not valid json "), disk, error) && !error.isEmpty());
    error.clear();
    check(QStringLiteral("missing file fails safely"),
          !readFile(temp.filePath(QStringLiteral("nope.kvrproj")), disk, error) && !error.isEmpty());
    error.clear();
    check(QStringLiteral("foreign JSON is rejected"),
          !readFile(writeBytes("foreign.kvrproj", "{\"format\":\"something-else\",\"schemaVersion\":1,\"project\":{}}"), disk,
                    error) &&
              !error.isEmpty());
    QByteArray saved;
    {
        QFile file(casePath);
        if (file.open(QIODevice::ReadOnly))
            saved = file.readAll().toLower();
    }
    bool clean = true;
    for (const char* word : {"license", "licence", "\"token\"", "signature", "privatekey", "private_key", "ed25519", "keychain",
                             "notar", "device_hash", "machinefingerprint", "password", "secret"})
        clean = clean && !saved.contains(word);
    check(QStringLiteral("project file contains no license/secret/machine material"), clean);
    QJsonObject newer = projectDocumentToJson(base, QStringLiteral("test"));
    newer.insert(QStringLiteral("schemaVersion"), 3);
    QList<QString> warnings;
    ProjectDocument newerRead;
    check(QStringLiteral("newer-schema file reads with a warning"),
          projectDocumentFromJson(newer, newerRead, error, warnings) && !warnings.isEmpty());

    const QString name = QStringLiteral("MyFuel");
    check(QStringLiteral("unique-name: no collision keeps the base name"), uniqueImportedPropellantName(name, {}) == name);
    check(QStringLiteral("unique-name: first collision -> (from project)"),
          uniqueImportedPropellantName(name, {name}) == QLatin1String("MyFuel (from project)"));
    check(QStringLiteral("unique-name: second collision -> (from project 2)"),
          uniqueImportedPropellantName(name, {name, QStringLiteral("MyFuel (from project)")}) ==
              QLatin1String("MyFuel (from project 2)"));
    check(QStringLiteral("unique-name: collision match is case-insensitive"),
          uniqueImportedPropellantName(name, {QStringLiteral("myfuel")}) == QLatin1String("MyFuel (from project)"));
    const auto entry = [](const char* entryName, double density, double viscosity) {
        CustomPropellant e;
        e.id = -1;
        e.name = QString::fromLatin1(entryName);
        e.type = QStringLiteral("fuel");
        e.densityKgM3 = density;
        e.viscosityPaS = viscosity;
        e.reference = QStringLiteral("");
        e.notes = QStringLiteral("");
        return e;
    };
    const std::vector<CustomPropellant> library = {entry("MyFuel", 800, 0.001), entry("MyFuel2 (from project)", 812.5, 0.002),
                                                   entry("MyFuel (from project)", 790, 0.002),
                                                   entry("myfuel (from project 3)", 812.5, 0.002)};
    const auto imported = [&entry]() { return entry("MyFuel", 812.5, 0.002); };
    check(QStringLiteral("imported copy: the earlier copy with the file's values is found"),
          findImportedPropellantCopy(imported(), library) == 3);
    CustomPropellant other = imported();
    other.densityKgM3 = 820;
    check(QStringLiteral("imported copy: none when no copy has the file's values"), findImportedPropellantCopy(other, library) == -1);
    other = imported();
    other.type = QStringLiteral("oxidizer");
    check(QStringLiteral("imported copy: a copy of another type is not used"), findImportedPropellantCopy(other, library) == -1);
    other = imported();
    other.reference = QStringLiteral("Another test report");
    check(QStringLiteral("imported copy: a copy with another reference is not used"),
          findImportedPropellantCopy(other, library) == -1);
    other = imported();
    other.notes = QStringLiteral("At 300 K");
    check(QStringLiteral("imported copy: a copy with other notes is not used"), findImportedPropellantCopy(other, library) == -1);
    check(QStringLiteral("imported copy: another propellant's copy is not used"),
          findImportedPropellantCopy(imported(), {library[0], library[1]}) == -1);
    return ok;
}

// Adds the differences of two JSON values to `changes`; numbers within 1e-5 relative count equal.
void compareJson(const QString& label, const QString& path, const QJsonValue& a, const QJsonValue& b, QStringList& changes)
{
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
        for (qsizetype i = 0; i < x.size(); ++i)
            compareJson(label, path + QStringLiteral("[]"), x[i], y[i], changes);
        return;
    }
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        QStringList keys = x.keys() + y.keys();
        keys.removeDuplicates();
        for (const QString& key : keys) {
            const QString child = path + QLatin1Char('/') + key;
            // Written from the oxidizer's coefficient, and the second stage only in use.
            if (child == QLatin1String("/dischargeCoefficient"))
                continue;
            if (child == QLatin1String("/flight/stage2") && !x.value(key).toObject().value(QStringLiteral("enabled")).toBool())
                continue;
            compareJson(label, child, x.value(key), y.value(key), changes);
        }
        return;
    }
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
    ok = runProjectFileChecks(report) && ok;

    // Round trips through the pages of a real window.
    QList<QPair<QString, ProjectData>> entries;
    QStringList changes;
    QStringList sources;
    const QDir cases(QStringLiteral("validation_cases"));
    for (const QFileInfo& info : cases.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        sources << info.filePath();
    sources << QStringLiteral(":/examples/solid_rocket_knsb.json") << QStringLiteral(":/examples/hybrid_rocket_nitrous.json")
            << QStringLiteral(":/examples/two_stage_rocket.json");
    reportCheck(ok, QStringLiteral("round trip: %1 projects found (run from loomwright_native)").arg(sources.size()),
                sources.size() >= 4);
    QTemporaryDir temp;
    auto window = std::make_unique<MainWindow>(temp.filePath(QStringLiteral("project_io.sqlite3")));
    ProjectData solidExample;
    for (const QString& source : sources) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) {
            changes << source + QStringLiteral(": cannot be read");
            continue;
        }
        QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        if (object.contains(QStringLiteral("checks")))
            object = object.value(QStringLiteral("project")).toObject();
        entries.append({QFileInfo(source).fileName(), projectFromJson(object)});
        if (source.endsWith(QLatin1String("solid_rocket_knsb.json")))
            solidExample = entries.last().second;
    }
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
    parked.flight.parkedVehicle = parked.flight.vehicle;
    parked.flight.vehicle = VehicleInputs();
    parked.flight.vehicleMassKg = 1.5;
    parked.flight.bodyDiameterM = 0.054;
    parked.flight.dragCoefficient = 0.5;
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
            for (const QString& message : messages)
                changes << label + QStringLiteral(" read error: ") + message;
            compareJson(label, QString(), projectToJson(entry), projectToJson(back), changes);
            ++trips;
        }
    }
    for (const QString& line : changes.mid(0, 40))
        std::printf("    %s\n", line.toUtf8().constData());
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
    stored = window->storedCustomPropellants;
    window->testRestoreRecoveryCopy(stored);
    int copies = 0;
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
    QLineEdit* bottle = nullptr;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (edit->toolTip().startsWith(QLatin1String("Initial high-pressure pressurant bottle MEOP")))
            bottle = edit;
    if (bottle) {
        bottle->selectAll();
        bottle->insert(QStringLiteral("21.5"));
    }
    const QString copyPath = window->testWriteRecoveryCopy();
    ProjectDocument copy;
    QList<QString> copyWarnings;
    QString copyError;
    const bool copyRead = !copyPath.isEmpty() && readProjectFile(copyPath, copy, copyError, copyWarnings);
    reportCheck(ok, QStringLiteral("recovery copy: written beside the internal store, holds the value on screen"),
                bottle && QFileInfo(copyPath).absolutePath() == QFileInfo(temp.filePath(QStringLiteral("project_io.sqlite3"))).absolutePath() &&
                    QFileInfo::exists(temp.filePath(QStringLiteral("unsaved_project_recovery.json"))) && copyRead &&
                    std::fabs(copy.project.regulatedBottlePressPa - 21.5e6) <= 1.0);
    // Checks 8 to 58 drive the catalogue dialog, the motor, flight and vehicle pages and the reports.
    const char* const laterChecks[][2] = {
        {"commercial motors: the catalogue dialog and its use on the pages (checks 8 to 22)", "the flight pages"},
        {"size parachute on a motor file (checks 23 to 25)", "the flight pages"},
        {"define and motor pages: the commercial motor card and Browse (checks 26 to 34)", "the solid, hybrid and flight pages"},
        {"motor identity in results and reports (checks 35 to 53)", "the flight simulation, flight pages and reports"},
        {"stage recovery and the boattail section (checks 54 to 58)", "the flight simulation and flight pages"},
    };
    for (const auto& row : laterChecks)
        reportCheck(ok, QString::fromLatin1(row[0]) + QStringLiteral(" \u2014 not built yet: needs ") + QString::fromLatin1(row[1]),
                    false);
    window->projectModified = false;
    window.reset();
    std::puts(ok ? "RESULT: PASS" : "RESULT: FAIL");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace thlm
