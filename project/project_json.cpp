/*
 * Maps a project record to one JSON object and back, and counts the values of a JSON tree against
 * a limit. Writing takes the flat members from a table, then adds a section when the engine type
 * calls for it or it differs from its default. Reading starts from a default record and goes
 * through the same table and sections, so an absent member keeps its default. The reading order
 * matters, because later steps change or check what earlier ones stored. Problems are collected in
 * the record and do not stop the reading.
 */
#include "project/project_json.h"

#include "project/project_json_members.h"

#include <QJsonArray>

namespace thlm {

namespace {

// Undefined tells projectToJson to write no member, which is how a liquid engine is stored.
QJsonValue engineTypeJson(const ProjectData& project)
{
    switch (project.engineType) {
    case EngineType::Liquid:
        return QJsonValue(QJsonValue::Undefined);
    case EngineType::Solid:
        return QStringLiteral("solid");
    case EngineType::Hybrid:
        return QStringLiteral("hybrid");
    case EngineType::Unrecognized:
        // Written back just as it was read, so opening and saving a project keeps an engine type
        // this build does not know.
        if (!project.engineTypeAsRead.isUndefined())
            return project.engineTypeAsRead;
        break;
    }
    return QStringLiteral("unrecognized");
}

// The flight is left out only when it says nothing: no quick vehicle, no built vehicle and, apart
// from a second stage that is not enabled, the object of a default flight.
bool flightWritten(const FlightInputs& flight, QJsonObject& object)
{
    // Filled even when the result is false, so the caller has to go by the result.
    object = flightInputsToJson(flight);
    const VehicleInputs& vehicle = flight.vehicle;
    if (flight.vehicleMassKg != 0.0 || flight.bodyDiameterM != 0.0 || flight.dragCoefficient != 0.0 ||
        vehicle.bodyDiameterM != 0.0 || vehicle.nose.lengthM != 0.0 || !vehicle.body.isEmpty() ||
        !vehicle.fins.isEmpty() || !vehicle.masses.isEmpty())
        return true;
    // The defaults always lose "stage2", the flight only when its second stage is off. Values left
    // in a disabled stage therefore do not cause the flight to be written, while an enabled stage
    // makes the two objects differ.
    QJsonObject reduced = object;
    if (!flight.stage2.enabled)
        reduced.remove(QStringLiteral("stage2"));
    QJsonObject defaults = flightInputsToJson(FlightInputs{});
    defaults.remove(QStringLiteral("stage2"));
    return reduced != defaults;
}

void readProjectPurpose(ProjectData& project, const QJsonValue& value)
{
    if (value.isString() && value.toString() == QLatin1String("vehicle_flight")) {
        project.projectPurpose = ProjectPurpose::VehicleFlight;
        // A vehicle-flight project designs no motor: it always flies the motor file.
        project.flight.motorSource = FlightMotorSource::File;
        return;
    }
    if (value.isString() && value.toString() == QLatin1String("motor_design"))
        return;
    // The purpose keeps its default here, and the text ends up among the warnings when a project
    // file is opened.
    project.problems.append(
        QStringLiteral("projectPurpose: \"%1\" is not \"vehicle_flight\"; opened as a motor design project")
            .arg(value.isString() ? value.toString() : QStringLiteral("(not text)")));
}

void readKeptResults(ProjectData& project, const QJsonValue& value)
{
    if (!value.isArray()) {
        project.keptResultProblems.append(QStringLiteral("keptResults: must be an array"));
        return;
    }
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        KeptResult result;
        QString error;
        // A bad record is skipped and the rest are still read. If the second of three fails, two
        // results remain and the problem names keptResults[1], its place in the file. Passing both
        // texts to one arg call keeps a "%1" inside the error from being replaced.
        if (keptResultFromJson(array.at(i), result, error))
            project.keptResults.append(result);
        else
            project.keptResultProblems.append(
                QStringLiteral("keptResults[%1]: %2; the record was left out").arg(QString::number(i), error));
    }
}

// Counts down `budget` once per value; false as soon as it runs out.
bool spendValues(const QJsonValue& value, qsizetype& budget)
{
    // The budget is shared by the whole walk, and containers count as well as their contents; keys
    // do not. {"a": [1, 2]} costs 4: the object, the array and two numbers. With a budget of 3 the
    // last number takes it to -1 and the walk stops.
    if (--budget < 0)
        return false;
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) {
            if (!spendValues(element, budget))
                return false;
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!spendValues(it.value(), budget))
                return false;
        }
    }
    return true;
}

}  // namespace

bool jsonValueCountWithin(const QJsonValue& value, qsizetype limit)
{
    qsizetype budget = limit;
    return spendValues(value, budget);
}

QJsonObject projectToJson(const ProjectData& project)
{
    QJsonObject body;
    for (const FlatMember& member : flatMembers())
        body.insert(QLatin1String(member.key), member.write(project));

    const QJsonValue engineType = engineTypeJson(project);
    if (!engineType.isUndefined())
        body.insert(QStringLiteral("engineType"), engineType);

    const bool liquid = project.engineType == EngineType::Liquid;
    const QJsonObject solid = solidMotorInputsToJson(project.solid);
    // Any engine type but liquid writes this section, even at its defaults. Comparing the JSON
    // forms tests exactly what would be saved.
    if (!liquid || solid != solidMotorInputsToJson(SolidMotorInputs{}))
        body.insert(QStringLiteral("solid"), solid);

    const QJsonObject hybrid = hybridMotorInputsToJson(project.hybrid);
    if (project.engineType == EngineType::Hybrid || hybrid != hybridMotorInputsToJson(HybridMotorInputs{}))
        body.insert(QStringLiteral("hybrid"), hybrid);

    QJsonObject flight;
    if (flightWritten(project.flight, flight))
        body.insert(QStringLiteral("flight"), flight);

    if (project.projectPurpose == ProjectPurpose::VehicleFlight)
        body.insert(QStringLiteral("projectPurpose"), QStringLiteral("vehicle_flight"));

    if (!project.keptResults.isEmpty()) {
        QJsonArray kept;
        for (const KeptResult& result : project.keptResults)
            kept.append(keptResultToJson(result));
        body.insert(QStringLiteral("keptResults"), kept);
    }
    return body;
}

ProjectData projectFromJson(const QJsonObject& body)
{
    ProjectData project;
    // An absent key reaches member.read as an Undefined value.
    for (const FlatMember& member : flatMembers())
        member.read(project, body.value(QLatin1String(member.key)));
    // The per-propellant coefficients fall back to the common one just read, not to their own
    // defaults, so a body that gives only "dischargeCoefficient" sets all three.
    if (!body.value(QStringLiteral("oxidizerDischargeCoefficient")).isDouble())
        project.oxidizerDischargeCoefficient = project.dischargeCoefficient;
    if (!body.value(QStringLiteral("fuelDischargeCoefficient")).isDouble())
        project.fuelDischargeCoefficient = project.dischargeCoefficient;

    // Looks the key up by iterator to tell an absent member from one that is present but null: the
    // first keeps the default, the second still goes to its reader.
    const auto member = [&body](const char* key) { return body.constFind(QLatin1String(key)); };
    if (auto it = member("engineType"); it != body.constEnd())
        applyEngineTypeJson(project, *it);
    if (auto it = member("solid"); it != body.constEnd())
        project.solid = solidMotorInputsFromJson(*it);
    if (auto it = member("hybrid"); it != body.constEnd())
        project.hybrid = hybridMotorInputsFromJson(*it);
    if (auto it = member("flight"); it != body.constEnd())
        project.flight = flightInputsFromJson(*it);
    // Has to follow the flight: it may set flight.motorSource, and reading the flight replaces the
    // whole flight record.
    if (auto it = member("projectPurpose"); it != body.constEnd())
        readProjectPurpose(project, *it);
    if (auto it = member("keptResults"); it != body.constEnd())
        readKeptResults(project, *it);

    // Run last, on the filled record: the assignments above replace whole sections and would wipe
    // out anything noted in them earlier.
    checkSolidSharedInputs(project, body);
    checkHybridSharedInputs(project, body);
    return project;
}

bool hasProjectBodyMember(const QJsonObject& object)
{
    static const char* const sections[] = {"engineType", "solid", "hybrid", "flight", "projectPurpose", "keptResults"};
    for (const char* key : sections)
        if (object.contains(QLatin1String(key)))
            return true;
    // Looks at names alone, so a flat member with an unusable value still counts; an empty object
    // gives false.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        if (findFlatMember(it.key()))
            return true;
    return false;
}

}  // namespace thlm
