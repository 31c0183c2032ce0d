/*
 * Turns the inputs of a solid motor into the JSON object "solid" and back. The reader starts from
 * default values, appends a text with the member's path for what it finds wrong, and goes on with
 * the next member, so one pass can report several problems. The writer leaves out optional parts
 * that still hold their neutral value. A new member has to be added to its key set, its reader and
 * its writer together. checkSolidSharedInputs adds to the problems of a record already in the
 * project, so it has to run after that record has been read and stored.
 */
#include "project/solid_inputs.h"

#include "project/json_member_readers.h"
#include "project/project_data.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace thlm {

namespace {

// Path prefix for problems with members that sit directly in the "solid" object.
const QString kSolid = QStringLiteral("solid");

// Must hold each key that solidMotorInputsFromJson reads and solidMotorInputsToJson writes;
// otherwise a file written here would be checked against a set that lacks its own keys. The set is
// built once, on the first call.
const QSet<QString>& solidKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("grain"), QStringLiteral("sizing"), QStringLiteral("throatDiameterM"),
        QStringLiteral("expansionRatio"), QStringLiteral("cStarEfficiency"),
        QStringLiteral("nozzleEfficiency"), QStringLiteral("nozzleHalfAngleDeg"),
        QStringLiteral("convergingAngleDeg"), QStringLiteral("hardwareMassKg"),
        QStringLiteral("ignitionAndTailoff"), QStringLiteral("case"), QStringLiteral("importNote"),
        QStringLiteral("propellant")};
    return keys;
}

// These four keys are written together or not at all, see solidMotorInputsToJson.
const QSet<QString>& sizingKeys()
{
    static const QSet<QString> keys{QStringLiteral("totalImpulseNs"), QStringLiteral("burnTimeS"),
                                    QStringLiteral("maxChamberPressurePa"),
                                    QStringLiteral("grainOuterDiameterM")};
    return keys;
}

// Holds the members of every port kind, whatever kind the segment has. A star segment that carries
// "finWidthM" is thus read without an unknown key, though segmentToJson will not write that member
// again.
const QSet<QString>& segmentKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("outerDiameterM"), QStringLiteral("coreDiameterM"), QStringLiteral("lengthM"),
        QStringLiteral("count"), QStringLiteral("coreBurning"), QStringLiteral("forwardEndBurning"),
        QStringLiteral("aftEndBurning"), QStringLiteral("port"), QStringLiteral("portPoints"),
        QStringLiteral("portTipDiameterM"), QStringLiteral("finWidthM"), QStringLiteral("coreOffsetM"),
        QStringLiteral("slotsThrough"), QStringLiteral("portPolygonM")};
    return keys;
}

// "innerDiameterM" and "material" are optional in what motorCaseInputsToJson writes; the other
// five are always there.
const QSet<QString>& caseKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("wallThicknessM"), QStringLiteral("innerDiameterM"),
        QStringLiteral("yieldStrengthPa"), QStringLiteral("ultimateStrengthPa"),
        QStringLiteral("yieldFactor"), QStringLiteral("ultimateFactor"), QStringLiteral("material")};
    return keys;
}

// A whole JSON number within [lo, hi]; anything else is refused.
bool wholeInRange(const QJsonValue& value, double lo, double hi, qint32& out)
{
    // The number is read into a local first, so a refused value leaves out, and with it the
    // field's default, as it was. For a count with limits 1 and 1000000, both limits pass while 0
    // and 1000001 are refused.
    qint32 whole = 0;
    if (!jsonWholeInt32(value, whole) || whole < lo || whole > hi)
        return false;
    out = whole;
    return true;
}

// Takes the outline whole or not at all: [[0, 0], [0.01, 0]] gives two points, but one element
// such as [1, 2, 3] or [1, "2"] refuses the list and leaves out untouched. An empty array is
// accepted and gives no points; whether the outline makes a usable port is not judged here.
bool readPolygon(const QJsonValue& value, QList<QPointF>& out)
{
    if (!value.isArray())
        return false;
    QList<QPointF> points;
    const QJsonArray array = value.toArray();
    points.reserve(array.size());
    for (const QJsonValue& element : array) {
        // toArray() gives an empty array for a value of another type, so taking the pair before
        // the type check does no harm.
        const QJsonArray pair = element.toArray();
        if (!element.isArray() || pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
            return false;
        points.append(QPointF(pair.at(0).toDouble(), pair.at(1).toDouble()));
    }
    out = points;
    return true;
}

// Returns a segment in any case. A member checked here that is refused keeps its default, and the
// problem text carries the path that the caller built from the element's index.
SolidGrainSegment readSegment(const QJsonValue& value, const QString& path, QList<QString>& problems)
{
    SolidGrainSegment segment;
    // The default segment still takes its place in the list, so segment positions keep matching
    // the array indexes named in the problems.
    if (!value.isObject()) {
        problems.append(QStringLiteral("%1: must be an object").arg(path));
        return segment;
    }
    const QJsonObject object = value.toObject();
    rejectUnknownKeys(object, path, segmentKeys(), problems);
    readJsonNumber(object, path, QStringLiteral("outerDiameterM"), segment.outerDiameterM, problems);
    readJsonNumber(object, path, QStringLiteral("coreDiameterM"), segment.coreDiameterM, problems);
    readJsonNumber(object, path, QStringLiteral("lengthM"), segment.lengthM, problems);
    // The contains test separates an absent member, which keeps the default of 1 without a
    // problem, from a present one of the wrong type or range, which is reported.
    if (object.contains(QStringLiteral("count")) &&
        !wholeInRange(object.value(QStringLiteral("count")), 1, 1000000, segment.count))
        problems.append(QStringLiteral("%1.count: must be a whole number >= 1").arg(path));
    readJsonBool(object, path, QStringLiteral("coreBurning"), segment.coreBurning, problems);
    readJsonBool(object, path, QStringLiteral("forwardEndBurning"), segment.forwardEndBurning, problems);
    readJsonBool(object, path, QStringLiteral("aftEndBurning"), segment.aftEndBurning, problems);
    if (object.contains(QStringLiteral("port"))) {
        const QJsonValue port = object.value(QStringLiteral("port"));
        // On an unknown key solidPortKindFromKey leaves the port as it was, so the segment stays
        // circular and the problem is the only trace of the bad value.
        if (!port.isString() || !solidPortKindFromKey(port.toString(), segment.port))
            problems.append(QStringLiteral("%1.port: must be one of \"circular\", \"star\", "
                                           "\"finocyl\", \"moon\", \"custom\"")
                                .arg(path));
    }
    // Unlike count, 0 is allowed here: it is the default and the value of a port without points.
    if (object.contains(QStringLiteral("portPoints")) &&
        !wholeInRange(object.value(QStringLiteral("portPoints")), 0, 1000, segment.portPoints))
        problems.append(QStringLiteral("%1.portPoints: must be a whole number").arg(path));
    readJsonNumber(object, path, QStringLiteral("portTipDiameterM"), segment.portTipDiameterM, problems);
    readJsonNumber(object, path, QStringLiteral("finWidthM"), segment.finWidthM, problems);
    readJsonNumber(object, path, QStringLiteral("coreOffsetM"), segment.coreOffsetM, problems);
    readJsonBool(object, path, QStringLiteral("slotsThrough"), segment.slotsThrough, problems);
    if (object.contains(QStringLiteral("portPolygonM")) &&
        !readPolygon(object.value(QStringLiteral("portPolygonM")), segment.portPolygonM))
        problems.append(
            QStringLiteral("%1.portPolygonM: must be a list of [x, y] pairs in metres").arg(path));
    return segment;
}

// Reads the value of "grain", an object whose one known member is the array "segments".
QList<SolidGrainSegment> solidGrainSegmentsFromJson(const QJsonValue& value, QList<QString>& problems)
{
    const QString path = QStringLiteral("solid.grain");
    if (!value.isObject()) {
        problems.append(QStringLiteral("solid.grain: must be an object"));
        return {};
    }
    const QJsonObject object = value.toObject();
    rejectUnknownKeys(object, path, {QStringLiteral("segments")}, problems);
    // A missing member gives an undefined value, which is no array. So "segments" is required once
    // "grain" is there, while an empty array is accepted and gives an empty list.
    const QJsonValue segments = object.value(QStringLiteral("segments"));
    if (!segments.isArray()) {
        problems.append(QStringLiteral("solid.grain.segments: must be an array"));
        return {};
    }
    QList<SolidGrainSegment> list;
    const QJsonArray array = segments.toArray();
    list.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        list.append(readSegment(array.at(i), jsonElementPath(QStringLiteral("solid.grain.segments"), i),
                                problems));
    return list;
}

// The seven members below are written for every segment; the port members follow only for a port
// that is not circular.
QJsonObject segmentToJson(const SolidGrainSegment& s)
{
    QJsonObject object{
        {QStringLiteral("outerDiameterM"), s.outerDiameterM},
        {QStringLiteral("coreDiameterM"), s.coreDiameterM},
        {QStringLiteral("lengthM"), s.lengthM},
        {QStringLiteral("count"), s.count},
        {QStringLiteral("coreBurning"), s.coreBurning},
        {QStringLiteral("forwardEndBurning"), s.forwardEndBurning},
        {QStringLiteral("aftEndBurning"), s.aftEndBurning},
    };
    // Only the members of the segment's own port kind are written.
    switch (s.port) {
    // A star gets port, portPoints and portTipDiameterM. A finocyl gets finWidthM as well, and
    // with slots through to the case it gets slotsThrough in place of portTipDiameterM.
    case SolidPortKind::Star:
    case SolidPortKind::Finocyl:
        object.insert(QStringLiteral("port"), solidPortKindKey(s.port));
        object.insert(QStringLiteral("portPoints"), s.portPoints);
        // Slots that run to the case have no tip inside the grain, so the tip diameter is dropped.
        // The helper is false for a star even if its flag is set, so a star keeps its tip
        // diameter.
        if (!solidPortSlotsThrough(s))
            object.insert(QStringLiteral("portTipDiameterM"), s.portTipDiameterM);
        if (s.port == SolidPortKind::Finocyl)
            object.insert(QStringLiteral("finWidthM"), s.finWidthM);
        if (solidPortSlotsThrough(s))
            object.insert(QStringLiteral("slotsThrough"), true);
        break;
    case SolidPortKind::Moon:
        object.insert(QStringLiteral("port"), solidPortKindKey(s.port));
        object.insert(QStringLiteral("coreOffsetM"), s.coreOffsetM);
        break;
    case SolidPortKind::Custom: {
        object.insert(QStringLiteral("port"), solidPortKindKey(s.port));
        // Each point becomes a two-number array, the form readPolygon expects. An outline without
        // points is written as an empty array, which reads back as the same.
        QJsonArray points;
        for (const QPointF& p : s.portPolygonM)
            points.append(QJsonArray{p.x(), p.y()});
        object.insert(QStringLiteral("portPolygonM"), points);
        break;
    }
    // No "port" key is written: a segment read without one stays circular by default.
    case SolidPortKind::Circular:
        break;
    }
    return object;
}

}  // namespace

// These strings are the file format, so changing one makes older files unreadable for that kind.
// The switch has no default, which lets a compiler warn about a kind that was added but not
// handled.
QString solidPortKindKey(SolidPortKind kind)
{
    switch (kind) {
    case SolidPortKind::Star:
        return QStringLiteral("star");
    case SolidPortKind::Finocyl:
        return QStringLiteral("finocyl");
    case SolidPortKind::Moon:
        return QStringLiteral("moon");
    case SolidPortKind::Custom:
        return QStringLiteral("custom");
    case SolidPortKind::Circular:
        break;
    }
    return QStringLiteral("circular");
}

bool solidPortKindFromKey(const QString& key, SolidPortKind& kind)
{
    // Compares with the strings of solidPortKindKey, so both directions share one spelling. A new
    // kind must be added to this list too, or its key would be written but refused on reading; the
    // message in readSegment also names the kinds.
    for (auto candidate : {SolidPortKind::Circular, SolidPortKind::Star, SolidPortKind::Finocyl,
                           SolidPortKind::Moon, SolidPortKind::Custom}) {
        if (key == solidPortKindKey(candidate)) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

// The flag alone is not enough: one left over from an earlier finocyl choice has no effect once
// the segment has another port.
bool solidPortSlotsThrough(const SolidGrainSegment& segment)
{
    return segment.port == SolidPortKind::Finocyl && segment.slotsThrough;
}

// The two factors cannot count, since their defaults of 1.25 and 1.4 are not 0 and would make
// every case look described. Inner diameter and material do not count either: with only those set,
// solidMotorInputsToJson writes no "case".
bool motorCaseDescribed(const MotorCaseInputs& c)
{
    return c.wallThicknessM != 0.0 || c.yieldStrengthPa != 0.0 || c.ultimateStrengthPa != 0.0;
}

QJsonObject motorCaseInputsToJson(const MotorCaseInputs& c)
{
    QJsonObject object{
        {QStringLiteral("wallThicknessM"), c.wallThicknessM},
        {QStringLiteral("yieldStrengthPa"), c.yieldStrengthPa},
        {QStringLiteral("ultimateStrengthPa"), c.ultimateStrengthPa},
        {QStringLiteral("yieldFactor"), c.yieldFactor},
        {QStringLiteral("ultimateFactor"), c.ultimateFactor},
    };
    // 0 is the field's default, so leaving it out loses nothing.
    if (c.innerDiameterM != 0.0)
        object.insert(QStringLiteral("innerDiameterM"), c.innerDiameterM);
    if (!c.material.isEmpty())
        object.insert(QStringLiteral("material"), c.material);
    return object;
}

// The caller gives the path that stands before each member name in the problems, here
// "solid.case". Problems are added to the caller's list, and a case is returned even when there
// are some.
MotorCaseInputs motorCaseInputsFromJson(const QJsonObject& object, const QString& path,
                                        QList<QString>& problems)
{
    MotorCaseInputs c;
    rejectUnknownKeys(object, path, caseKeys(), problems);
    readJsonNumber(object, path, QStringLiteral("wallThicknessM"), c.wallThicknessM, problems);
    readJsonNumber(object, path, QStringLiteral("innerDiameterM"), c.innerDiameterM, problems);
    readJsonNumber(object, path, QStringLiteral("yieldStrengthPa"), c.yieldStrengthPa, problems);
    readJsonNumber(object, path, QStringLiteral("ultimateStrengthPa"), c.ultimateStrengthPa, problems);
    readJsonNumber(object, path, QStringLiteral("yieldFactor"), c.yieldFactor, problems);
    readJsonNumber(object, path, QStringLiteral("ultimateFactor"), c.ultimateFactor, problems);
    readJsonText(object, path, QStringLiteral("material"), c.material, problems);
    return c;
}

// The problems list is left out on purpose of the format: it describes one reading of a file, not
// the motor.
QJsonObject solidMotorInputsToJson(const SolidMotorInputs& in)
{
    QJsonArray segments;
    for (const auto& segment : in.segments)
        segments.append(segmentToJson(segment));
    QJsonObject object{
        {QStringLiteral("grain"), QJsonObject{{QStringLiteral("segments"), segments}}},
        {QStringLiteral("throatDiameterM"), in.throatDiameterM},
        {QStringLiteral("expansionRatio"), in.expansionRatio},
        {QStringLiteral("cStarEfficiency"), in.cStarEfficiency},
        {QStringLiteral("nozzleEfficiency"), in.nozzleEfficiency},
        {QStringLiteral("nozzleHalfAngleDeg"), in.nozzleHalfAngleDeg},
        {QStringLiteral("convergingAngleDeg"), in.convergingAngleDeg},
        {QStringLiteral("propellant"), solidPropellantToJson(in.propellant)},
    };
    const SolidSizingTargets& t = in.sizing;
    // One target that is not 0 brings in the whole object: with only burnTimeS at 2.0, the other
    // three are written as 0. With four zeros "sizing" is absent.
    if (t.totalImpulseNs != 0.0 || t.burnTimeS != 0.0 || t.maxChamberPressurePa != 0.0 ||
        t.grainOuterDiameterM != 0.0)
        object.insert(QStringLiteral("sizing"),
                      QJsonObject{{QStringLiteral("totalImpulseNs"), t.totalImpulseNs},
                                  {QStringLiteral("burnTimeS"), t.burnTimeS},
                                  {QStringLiteral("maxChamberPressurePa"), t.maxChamberPressurePa},
                                  {QStringLiteral("grainOuterDiameterM"), t.grainOuterDiameterM}});
    if (in.hardwareMassKg != 0.0)
        object.insert(QStringLiteral("hardwareMassKg"), in.hardwareMassKg);
    // Only true is written, as false is the default.
    if (in.ignitionAndTailoff)
        object.insert(QStringLiteral("ignitionAndTailoff"), true);
    // An undescribed case is dropped as a whole, together with factors that were changed from
    // their defaults.
    if (motorCaseDescribed(in.motorCase))
        object.insert(QStringLiteral("case"), motorCaseInputsToJson(in.motorCase));
    if (!in.importNote.isEmpty())
        object.insert(QStringLiteral("importNote"), in.importNote);
    return object;
}

SolidMotorInputs solidMotorInputsFromJson(const QJsonValue& value)
{
    SolidMotorInputs in;
    // An alias into the record that is returned, so what the helpers append travels with it.
    // Assigning a whole new record to in further down would wipe the problems found so far.
    QList<QString>& problems = in.problems;
    // An absent "solid" member passed on as an undefined value ends here too: the result is the
    // defaults plus one problem.
    if (!value.isObject()) {
        problems.append(QStringLiteral("solid: must be an object"));
        return in;
    }
    const QJsonObject object = value.toObject();
    rejectUnknownKeys(object, kSolid, solidKeys(), problems);
    // Without "grain" the list stays empty and no problem is noted.
    if (object.contains(QStringLiteral("grain")))
        in.segments = solidGrainSegmentsFromJson(object.value(QStringLiteral("grain")), problems);
    if (object.contains(QStringLiteral("sizing"))) {
        const QJsonValue sizing = object.value(QStringLiteral("sizing"));
        // A "sizing" of the wrong type is noted and skipped; the members after it are still read.
        if (!sizing.isObject()) {
            problems.append(QStringLiteral("solid.sizing: must be an object"));
        } else {
            const QJsonObject s = sizing.toObject();
            const QString path = QStringLiteral("solid.sizing");
            rejectUnknownKeys(s, path, sizingKeys(), problems);
            readJsonNumber(s, path, QStringLiteral("totalImpulseNs"), in.sizing.totalImpulseNs, problems);
            readJsonNumber(s, path, QStringLiteral("burnTimeS"), in.sizing.burnTimeS, problems);
            readJsonNumber(s, path, QStringLiteral("maxChamberPressurePa"),
                           in.sizing.maxChamberPressurePa, problems);
            readJsonNumber(s, path, QStringLiteral("grainOuterDiameterM"),
                           in.sizing.grainOuterDiameterM, problems);
        }
    }
    readJsonNumber(object, kSolid, QStringLiteral("throatDiameterM"), in.throatDiameterM, problems);
    readJsonNumber(object, kSolid, QStringLiteral("expansionRatio"), in.expansionRatio, problems);
    readJsonNumber(object, kSolid, QStringLiteral("cStarEfficiency"), in.cStarEfficiency, problems);
    readJsonNumber(object, kSolid, QStringLiteral("nozzleEfficiency"), in.nozzleEfficiency, problems);
    readJsonNumber(object, kSolid, QStringLiteral("nozzleHalfAngleDeg"), in.nozzleHalfAngleDeg, problems);
    readJsonNumber(object, kSolid, QStringLiteral("convergingAngleDeg"), in.convergingAngleDeg, problems);
    readJsonNumber(object, kSolid, QStringLiteral("hardwareMassKg"), in.hardwareMassKg, problems);
    readJsonBool(object, kSolid, QStringLiteral("ignitionAndTailoff"), in.ignitionAndTailoff, problems);
    readJsonText(object, kSolid, QStringLiteral("importNote"), in.importNote, problems);
    // Testing contains before isObject makes "case": null a reported problem instead of an absent
    // case.
    if (object.contains(QStringLiteral("case"))) {
        const QJsonValue motorCase = object.value(QStringLiteral("case"));
        if (motorCase.isObject())
            in.motorCase = motorCaseInputsFromJson(motorCase.toObject(), QStringLiteral("solid.case"),
                                                   problems);
        else
            problems.append(QStringLiteral("solid.case: must be an object"));
    }
    // The raw value is handed on without a type check here; solidPropellantFromJson gets the path
    // and the problems list. Without the member the propellant stays as constructed.
    if (object.contains(QStringLiteral("propellant")))
        in.propellant = solidPropellantFromJson(object.value(QStringLiteral("propellant")),
                                                QStringLiteral("solid.propellant"), problems);
    return in;
}

SolidMotorInputs exampleSolidMotorInputs()
{
    SolidMotorInputs in;
    // If the lookup finds nothing, the propellant stays at its defaults and the geometry below is
    // still filled in.
    if (const SolidPropellant* knsb = findBuiltInSolidPropellant(QStringLiteral("KNSB-NAKKA")))
        in.propellant = *knsb;
    // Two segments of 0.085 m make 0.17 m of grain, with (0.05 - 0.02) / 2 = 0.015 m of propellant
    // between core and outer surface. Port kind and burning faces come from the struct's defaults:
    // circular, with core and both ends burning.
    SolidGrainSegment bates;
    bates.outerDiameterM = 0.05;
    bates.coreDiameterM = 0.02;
    bates.lengthM = 0.085;
    bates.count = 2;
    in.segments = {bates};
    in.throatDiameterM = 0.0095;
    in.expansionRatio = 5.0;
    in.ignitionAndTailoff = true;
    // Filled in the order the struct declares its members: total impulse 700 N s, burn time 2 s,
    // chamber pressure limit 3.5 MPa, grain diameter 0.05 m as in the segment above. That asks for
    // 700 / 2 = 350 N on average. Reordering the struct would silently mix these values up.
    in.sizing = {700.0, 2.0, 3500000.0, 0.05};
    return in;
}

void checkSolidSharedInputs(ProjectData& project, const QJsonObject& body)
{
    // For other engine types the member is not checked here, so their solid record gains no
    // problem from it.
    if (project.engineType != EngineType::Solid)
        return;
    // Looks in the project's top-level object, not in "solid". An absent member is accepted, while
    // null or a text such as "101325" is present without being a number and is reported.
    const auto it = body.constFind(QStringLiteral("ambientPressurePa"));
    if (it != body.constEnd() && !it->isDouble())
        project.solid.problems.append(QStringLiteral("ambientPressurePa: must be a number"));
}

}  // namespace thlm
