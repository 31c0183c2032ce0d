/*
 * Turns the flight record into its JSON object and back. Reading is strict but does not stop at a
 * bad member: each reader appends a sentence to a problem list, leaves that part at its default or
 * skips it, and goes on to the next. Tables of key and member pointer drive the plain numbers, and
 * the same tables feed the sets of known keys, so the two cannot drift apart. Writing leaves out
 * most values that equal their defaults, which works because reading starts from a default record.
 */
#include "project/flight_inputs.h"

#include "project/json_member_readers.h"
#include "project/motor_file_json.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace thlm {

namespace {

// The path passed to the shared number and bool readers for members of the top-level object;
// kStage2 does the same for the nested one.
const QString kFlight = QStringLiteral("flight");
const QString kStage2 = QStringLiteral("flight.stage2");

// Pairs a JSON key with the member it fills. A new row in kNumbers is both accepted as a key and
// read, but flightInputsToJson names its members by hand and needs its own line.
struct FlightNumber {
    const char* key;
    double FlightInputs::*member;
};

// The top-level numbers in the order they are read.
const FlightNumber kNumbers[] = {
    {"vehicleMassKg", &FlightInputs::vehicleMassKg},
    {"bodyDiameterM", &FlightInputs::bodyDiameterM},
    {"dragCoefficient", &FlightInputs::dragCoefficient},
    {"launchAltitudeM", &FlightInputs::launchAltitudeM},
    {"railLengthM", &FlightInputs::railLengthM},
    {"parachuteDiameterM", &FlightInputs::parachuteDiameterM},
    {"parachuteDragCoefficient", &FlightInputs::parachuteDragCoefficient},
    {"drogueDiameterM", &FlightInputs::drogueDiameterM},
    {"drogueDragCoefficient", &FlightInputs::drogueDragCoefficient},
    {"mainDeployAltitudeM", &FlightInputs::mainDeployAltitudeM},
    {"windSpeedMS", &FlightInputs::windSpeedMS},
    {"windDirectionDeg", &FlightInputs::windDirectionDeg},
    {"launchAzimuthDeg", &FlightInputs::launchAzimuthDeg},
};

// A separate type from FlightNumber because a pointer to member is tied to its class. Rows feed
// stage2Keys and readStage2; stage2ToJson lists its members itself.
struct Stage2Number {
    const char* key;
    double Stage2Inputs::*member;
};

const Stage2Number kStage2Numbers[] = {
    {"separationDelayS", &Stage2Inputs::separationDelayS},
    {"ignitionDelayS", &Stage2Inputs::ignitionDelayS},
    {"nozzleExitAftM", &Stage2Inputs::nozzleExitAftM},
    {"boosterParachuteDiameterM", &Stage2Inputs::boosterParachuteDiameterM},
    {"boosterParachuteDragCoefficient", &Stage2Inputs::boosterParachuteDragCoefficient},
    {"boosterDrogueDiameterM", &Stage2Inputs::boosterDrogueDiameterM},
    {"boosterDrogueDragCoefficient", &Stage2Inputs::boosterDrogueDragCoefficient},
    {"boosterMainDeployAltitudeM", &Stage2Inputs::boosterMainDeployAltitudeM},
};

// Unlike the other two tables, this one drives writing as well: a new row is accepted, read,
// counted as a spread in use and written without further changes.
struct Spread {
    const char* key;
    double DispersionSpreads::*member;
};

const Spread kSpreads[] = {
    {"windSpeedMS", &DispersionSpreads::windSpeedMS},
    {"windDirectionDeg", &DispersionSpreads::windDirectionDeg},
    {"thrustPercent", &DispersionSpreads::thrustPercent},
    {"dragPercent", &DispersionSpreads::dragPercent},
    {"massPercent", &DispersionSpreads::massPercent},
    {"railAngleDeg", &DispersionSpreads::railAngleDeg},
};

// The keys allowed at the top level: those read by special code, listed by hand, plus every key in
// kNumbers. A member read outside the table must be added to the list, or a valid file would be
// reported as having an unknown key.
const QSet<QString>& flightKeys()
{
    // A local static, so the set is built once, on the first call, and later calls share it.
    static const QSet<QString> keys = [] {
        QSet<QString> set{QStringLiteral("vehicle"), QStringLiteral("parkedVehicle"),
                          QStringLiteral("launchAngleDeg"), QStringLiteral("windAloft"),
                          QStringLiteral("motorSource"), QStringLiteral("motorFile"),
                          QStringLiteral("stage2"), QStringLiteral("windTunnelStudies"),
                          QStringLiteral("dispersion")};
        for (const auto& n : kNumbers)
            set.insert(QLatin1String(n.key));
        return set;
    }();
    return keys;
}

// The keys allowed in the stage2 object, put together as in flightKeys; the three listed by hand
// are those not read as plain numbers.
const QSet<QString>& stage2Keys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> set{QStringLiteral("enabled"), QStringLiteral("sustainerBodySections"),
                          QStringLiteral("motor")};
        for (const auto& n : kStage2Numbers)
            set.insert(QLatin1String(n.key));
        return set;
    }();
    return keys;
}

// A motor without time points counts as absent, and the writers then leave its object out.
bool hasCurve(const MotorFileData& file) { return !file.timeS.empty(); }

MotorFileData readMotorFile(const QJsonValue& value, QList<QString>& problems)
{
    QStringList errors;
    MotorFileData file = motorFileFromJson(value, errors);
    problems.append(errors);
    return file;
}

// Fills layer only when the whole object is valid; on false it is untouched and the caller reports
// the entry by its index.
bool readLayer(const QJsonValue& value, WindAloftLayer& layer)
{
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    const QJsonValue altitude = object.value(QStringLiteral("altitudeM"));
    const QJsonValue speed = object.value(QStringLiteral("speedMS"));
    // Tested apart from the value, so that an absent direction is allowed while one present as
    // null or text fails the type check below.
    const bool hasDirection = object.contains(QStringLiteral("directionDeg"));
    const QJsonValue direction = object.value(QStringLiteral("directionDeg"));
    // The size check rejects extra keys without a key set: with altitudeM, speedMS and one unknown
    // key the size is 3 where 2 is expected, so the layer is refused.
    if (!altitude.isDouble() || !speed.isDouble() || (hasDirection && !direction.isDouble()) ||
        object.size() != (hasDirection ? 3 : 2))
        return false;
    layer.altitudeM = altitude.toDouble();
    layer.speedMS = speed.toDouble();
    layer.directionDeg = hasDirection ? direction.toDouble() : std::numeric_limits<double>::quiet_NaN();
    return true;
}

// Fills stage2 in place; a value that is not an object adds one problem and leaves it unchanged.
void readStage2(const QJsonValue& value, Stage2Inputs& stage2, QList<QString>& problems)
{
    if (!value.isObject()) {
        problems.append(QStringLiteral("flight.stage2: must be an object"));
        return;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!stage2Keys().contains(it.key()))
            problems.append(QStringLiteral("flight.stage2.%1: not a known key").arg(it.key()));
    }
    readJsonBool(object, kStage2, QStringLiteral("enabled"), stage2.enabled, problems);
    const auto sections = object.constFind(QStringLiteral("sustainerBodySections"));
    if (sections != object.constEnd()) {
        // Read into a local first, so that a value outside 0 to 1000, such as -1 or 1001, adds a
        // problem and leaves the member as it was.
        qint32 whole = 0;
        if (jsonWholeInt32(*sections, whole) && whole >= 0 && whole <= 1000)
            stage2.sustainerBodySections = whole;
        else
            problems.append(QStringLiteral("flight.stage2.sustainerBodySections: must be a whole number"));
    }
    if (object.contains(QStringLiteral("motor"))) {
        // The motor file reader names its own path; these problems belong to the sustainer's motor.
        QList<QString> motorProblems;
        // The separate list matters: problems may already hold entries about the top-level
        // motorFile, which is read earlier, and renaming paths in the shared list would alter
        // those too.
        stage2.motor = readMotorFile(object.value(QStringLiteral("motor")), motorProblems);
        for (QString& problem : motorProblems)
            problems.append(problem.replace(QStringLiteral("flight.motorFile"), QStringLiteral("flight.stage2.motor")));
    }
    // n.member binds before .*, so stage2.*n.member is the field that the row points to.
    for (const auto& n : kStage2Numbers)
        readJsonNumber(object, kStage2, QLatin1String(n.key), stage2.*n.member, problems);
}

// Returns the defaults, zero spreads and 100 flights, when the value is not an object.
DispersionSpreads readDispersion(const QJsonValue& value, QList<QString>& problems)
{
    DispersionSpreads spreads;
    if (!value.isObject()) {
        problems.append(QStringLiteral("flight.dispersion: must be an object"));
        return spreads;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // The count of flights is not a double member and so has no row in kSpreads; its key is
        // admitted here.
        bool known = it.key() == QLatin1String("flights");
        for (const auto& s : kSpreads)
            known = known || it.key() == QLatin1String(s.key);
        if (!known || !it->isDouble())
            problems.append(QStringLiteral("flight.dispersion.%1: unknown key or not a number").arg(it.key()));
    }
    // Adds no problem of its own, since the loop above has already reported a present key of the
    // wrong type. Absent and wrong values both give 0.
    for (const auto& s : kSpreads) {
        const QJsonValue spread = object.value(QLatin1String(s.key));
        spreads.*s.member = spread.isDouble() ? spread.toDouble() : 0.0;
    }
    qint32 flights = 0;
    if (jsonWholeInt32(object.value(QStringLiteral("flights")), flights))
        spreads.flights = flights;
    return spreads;
}

// A disabled stage is still written when it has a motor curve or a section count, so switching it
// off does not lose them. Delays and parachute values alone do not cause it to be written.
bool stage2Written(const Stage2Inputs& stage2)
{
    return stage2.enabled || hasCurve(stage2.motor) || stage2.sustainerBodySections != 0;
}

QJsonObject stage2ToJson(const Stage2Inputs& s)
{
    QJsonObject object{{QStringLiteral("enabled"), s.enabled},
                       {QStringLiteral("sustainerBodySections"), s.sustainerBodySections},
                       {QStringLiteral("separationDelayS"), s.separationDelayS},
                       {QStringLiteral("ignitionDelayS"), s.ignitionDelayS},
                       {QStringLiteral("nozzleExitAftM"), s.nozzleExitAftM}};
    if (hasCurve(s.motor))
        object.insert(QStringLiteral("motor"), motorFileToJson(s.motor));
    // Either value brings in both, so a half-filled pair is stored: a diameter of 1.2 with a
    // coefficient of 0 writes 1.2 and 0.
    if (s.boosterParachuteDiameterM != 0.0 || s.boosterParachuteDragCoefficient != 0.0) {
        object.insert(QStringLiteral("boosterParachuteDiameterM"), s.boosterParachuteDiameterM);
        object.insert(QStringLiteral("boosterParachuteDragCoefficient"), s.boosterParachuteDragCoefficient);
    }
    if (s.boosterDrogueDiameterM != 0.0 || s.boosterDrogueDragCoefficient != 0.0) {
        object.insert(QStringLiteral("boosterDrogueDiameterM"), s.boosterDrogueDiameterM);
        object.insert(QStringLiteral("boosterDrogueDragCoefficient"), s.boosterDrogueDragCoefficient);
    }
    if (s.boosterMainDeployAltitudeM != 0.0)
        object.insert(QStringLiteral("boosterMainDeployAltitudeM"), s.boosterMainDeployAltitudeM);
    return object;
}

}  // namespace

// The comparisons are exact, so a NaN body diameter makes the vehicle count as not empty. The
// result decides which form flightInputsToJson writes.
bool vehicleIsEmpty(const VehicleInputs& v)
{
    return v.bodyDiameterM == 0.0 && v.nose.lengthM == 0.0 && v.body.isEmpty() && v.fins.isEmpty() &&
           v.masses.isEmpty();
}

QJsonObject flightInputsToJson(const FlightInputs& in)
{
    QJsonObject object;
    // The two forms exclude each other: a built vehicle replaces the three quick numbers, and the
    // parked vehicle is stored only beside the quick form.
    if (vehicleIsEmpty(in.vehicle)) {
        object.insert(QStringLiteral("vehicleMassKg"), in.vehicleMassKg);
        object.insert(QStringLiteral("bodyDiameterM"), in.bodyDiameterM);
        object.insert(QStringLiteral("dragCoefficient"), in.dragCoefficient);
        if (!vehicleIsEmpty(in.parkedVehicle))
            object.insert(QStringLiteral("parkedVehicle"), vehicleInputsToJson(in.parkedVehicle));
    } else {
        object.insert(QStringLiteral("vehicle"), vehicleInputsToJson(in.vehicle));
    }
    // Exact comparisons: a NaN left by a reading problem differs from every default and is written.
    if (in.windSpeedMS != 0.0)
        object.insert(QStringLiteral("windSpeedMS"), in.windSpeedMS);
    // 270 here and 90 below must match the member defaults in FlightInputs. If only the struct
    // changed, to 0 say, a direction of 270 would be left out and read back as 0.
    if (in.windDirectionDeg != 270.0)
        object.insert(QStringLiteral("windDirectionDeg"), in.windDirectionDeg);
    if (in.launchAzimuthDeg != 90.0)
        object.insert(QStringLiteral("launchAzimuthDeg"), in.launchAzimuthDeg);
    if (!in.windAloft.isEmpty()) {
        QJsonArray layers;
        for (const auto& layer : in.windAloft) {
            QJsonObject o{{QStringLiteral("altitudeM"), layer.altitudeM},
                          {QStringLiteral("speedMS"), layer.speedMS}};
            // JSON has no NaN, so a missing direction is written as a missing key, which readLayer
            // turns back into NaN.
            if (std::isfinite(layer.directionDeg))
                o.insert(QStringLiteral("directionDeg"), layer.directionDeg);
            layers.append(o);
        }
        object.insert(QStringLiteral("windAloft"), layers);
    }
    if (in.launchAngleDeg != 0.0)
        object.insert(QStringLiteral("launchAngleDeg"), in.launchAngleDeg);
    object.insert(QStringLiteral("launchAltitudeM"), in.launchAltitudeM);
    object.insert(QStringLiteral("railLengthM"), in.railLengthM);
    object.insert(QStringLiteral("parachuteDiameterM"), in.parachuteDiameterM);
    object.insert(QStringLiteral("parachuteDragCoefficient"), in.parachuteDragCoefficient);
    if (in.drogueDiameterM != 0.0) {
        object.insert(QStringLiteral("drogueDiameterM"), in.drogueDiameterM);
        object.insert(QStringLiteral("drogueDragCoefficient"), in.drogueDragCoefficient);
    }
    if (in.mainDeployAltitudeM != 0.0)
        object.insert(QStringLiteral("mainDeployAltitudeM"), in.mainDeployAltitudeM);
    // Project is the default and is left out, though the reader also accepts it when spelled out.
    if (in.motorSource == FlightMotorSource::File)
        object.insert(QStringLiteral("motorSource"), QStringLiteral("file"));
    // Written whatever the motor source is, so a loaded curve is kept while the project's own
    // motor flies.
    if (hasCurve(in.motorFile))
        object.insert(QStringLiteral("motorFile"), motorFileToJson(in.motorFile));
    if (stage2Written(in.stage2))
        object.insert(QStringLiteral("stage2"), stage2ToJson(in.stage2));
    if (!in.windTunnelStudies.isEmpty()) {
        QJsonArray studies;
        for (const auto& study : in.windTunnelStudies)
            studies.append(windTunnelStudyToJson(study));
        object.insert(QStringLiteral("windTunnelStudies"), studies);
    }
    const DispersionSpreads& d = in.dispersion;
    // With 100 flights and no spread above zero the object is left out. With 200 flights and no
    // spreads it is written in full, the six zeros included.
    bool anySpread = d.flights != 100;
    for (const auto& s : kSpreads)
        anySpread = anySpread || d.*s.member > 0.0;
    if (anySpread) {
        QJsonObject dispersion{{QStringLiteral("flights"), d.flights}};
        for (const auto& s : kSpreads)
            dispersion.insert(QLatin1String(s.key), d.*s.member);
        object.insert(QStringLiteral("dispersion"), dispersion);
    }
    return object;
}

FlightInputs flightInputsFromJson(const QJsonValue& value)
{
    FlightInputs in;
    // Refers to the list inside the record being returned, so whatever the helpers append goes out
    // with it.
    QList<QString>& problems = in.problems;
    if (!value.isObject()) {
        problems.append(QStringLiteral("flight: must be an object"));
        return in;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!flightKeys().contains(it.key()))
            problems.append(QStringLiteral("flight.%1: unknown key").arg(it.key()));
    }
    for (const auto& n : kNumbers)
        readJsonNumber(object, kFlight, QLatin1String(n.key), in.*n.member, problems);
    const auto aloft = object.constFind(QStringLiteral("windAloft"));
    if (aloft != object.constEnd()) {
        if (!aloft->isArray()) {
            problems.append(QStringLiteral("flight.windAloft: must be an array of {altitudeM, speedMS}"));
        } else {
            const QJsonArray layers = aloft->toArray();
            // A bad layer is skipped and the rest are kept. If the second of three is bad,
            // windAloft gets two layers and the problem names index 1, the position in the JSON
            // array rather than in the list.
            for (qsizetype i = 0; i < layers.size(); ++i) {
                WindAloftLayer layer;
                if (readLayer(layers.at(i), layer))
                    in.windAloft.append(layer);
                else
                    problems.append(QStringLiteral("flight.windAloft[%1]: must be {\"altitudeM\": number, "
                                                   "\"speedMS\": number[, \"directionDeg\": number]}")
                                        .arg(i));
            }
        }
    }
    // Not a row of kNumbers, hence its entry by hand in flightKeys; any problem with it is listed
    // after those of the winds aloft.
    readJsonNumber(object, kFlight, QStringLiteral("launchAngleDeg"), in.launchAngleDeg, problems);
    if (object.contains(QStringLiteral("vehicle")))
        in.vehicle = vehicleInputsFromJson(object.value(QStringLiteral("vehicle")));
    if (object.contains(QStringLiteral("parkedVehicle")))
        in.parkedVehicle = vehicleInputsFromJson(object.value(QStringLiteral("parkedVehicle")));
    const auto source = object.constFind(QStringLiteral("motorSource"));
    if (source != object.constEnd()) {
        // The comparison is case-sensitive. A value such as "File" or 3 matches neither name, adds
        // a problem and leaves the source at Project.
        if (source->toString() == QLatin1String("file") && source->isString())
            in.motorSource = FlightMotorSource::File;
        else if (!(source->isString() && source->toString() == QLatin1String("project")))
            problems.append(QStringLiteral("flight.motorSource: must be \"project\" or \"file\""));
    }
    if (object.contains(QStringLiteral("motorFile")))
        in.motorFile = readMotorFile(object.value(QStringLiteral("motorFile")), problems);
    if (object.contains(QStringLiteral("stage2")))
        readStage2(object.value(QStringLiteral("stage2")), in.stage2, problems);
    const auto studies = object.constFind(QStringLiteral("windTunnelStudies"));
    if (studies != object.constEnd()) {
        if (!studies->isArray()) {
            problems.append(QStringLiteral("flight.windTunnelStudies: must be an array"));
        } else {
            const QJsonArray array = studies->toArray();
            for (qsizetype i = 0; i < array.size(); ++i) {
                WindTunnelStudy study;
                // A study is kept only when its reader returns true, so positions in
                // windTunnelStudies can differ from those in the array.
                if (windTunnelStudyFromJson(array.at(i), i, study, problems))
                    in.windTunnelStudies.append(study);
            }
        }
    }
    if (object.contains(QStringLiteral("dispersion")))
        in.dispersion = readDispersion(object.value(QStringLiteral("dispersion")), problems);
    return in;
}

}  // namespace thlm
