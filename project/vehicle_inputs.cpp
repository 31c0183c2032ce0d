/*
 * Converts the vehicle record to and from the JSON object at flight.vehicle, and builds text keys
 * from its geometry. Reading starts at vehicleInputsFromJson with a default record and goes down
 * through one reader per nested object. Those readers share the problems list inside the record,
 * so a bad value is reported under its path and reading goes on. Writing in vehicleInputsToJson
 * mirrors this, but leaves out many members that are zero or empty. Both directions take their
 * enum spellings from the same key tables, and the motor numbers from one table of member
 * pointers.
 */
#include "project/vehicle_inputs.h"

#include "project/fin_outline.h"
#include "project/json_member_readers.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace thlm {

namespace {

// The position of a key is the numeric value of its enumerator: keyOf uses the value as an index
// and enumFromKey casts the index back. Reordering the entries would change the meaning of saved
// files, and kNoseShapeLabels has to keep the same order.
const char* const kNoseShapeKeys[] = {"conical", "tangent_ogive", "elliptical", "parabolic", "von_karman"};
const char* const kFinEdgeKeys[] = {"square", "rounded", "airfoil"};
// "none" must stay at index 0, the fallback of launchGuideKindToString, and vehicleInputsToJson
// compares with this very text to decide whether guides are written.
const char* const kLaunchGuideKeys[] = {"none", "lug", "button"};
const char* const kNoseShapeLabels[] = {"Conical", "Tangent ogive", "Elliptical", "Parabolic", "Von Kármán"};
const char* const kFinEdgeLabels[] = {"Square edges", "Rounded edges", "Airfoil (rounded front, tapered back)"};

// A length in a shape key: up to 12 significant digits, C locale.
QString keyNumber(double value) { return QString::asprintf("%.12g", value); }

// Looks up the file key of an enum value. N is deduced from the table, so the range check follows
// its length; fallback is not checked and must itself be a valid index.
template <typename E, std::size_t N>
QString keyOf(const char* const (&keys)[N], E value, std::size_t fallback)
{
    // Going through a signed integer to size_t turns a negative value into a huge index, so the
    // single test i < N covers both ends of the range. A value of -1, for example, takes the
    // fallback.
    const auto i = static_cast<std::size_t>(static_cast<qint32>(value));
    return QLatin1String(i < N ? keys[i] : keys[fallback]);
}

// Same lookup as keyOf, but for display text. The labels are decoded as UTF-8 because "Von Kármán"
// holds letters outside ASCII, which a Latin-1 reading would split into wrong characters.
template <typename E, std::size_t N>
QString labelOf(const char* const (&labels)[N], E value, std::size_t fallback)
{
    const auto i = static_cast<std::size_t>(static_cast<qint32>(value));
    return QString::fromUtf8(i < N ? labels[i] : labels[fallback]);
}

// Finds the enumerator by an exact, case-sensitive match, so "Conical" is not accepted for
// "conical". On failure out is untouched, which lets callers keep a default.
template <typename E, std::size_t N>
bool enumFromKey(const char* const (&keys)[N], const QString& text, E& out)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(keys[i])) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

// A count: finite, of magnitude below 1,000,000 and whole; an absent count reads as 0.
void readCount(const QJsonObject& object, const QString& path, qint32& out, QList<QString>& problems)
{
    // The count is read as a double first, so that a fraction such as 3.5 can be refused instead
    // of being cut to 3.
    double value = 0.0;
    readJsonNumber(object, path, QStringLiteral("count"), value, problems);
    // The magnitude test must come before the cast, since converting a double beyond the qint32
    // range is undefined. 999999 passes and 1000000 is refused, in which case out keeps its
    // earlier value.
    if (std::isfinite(value) && std::fabs(value) < 1000000.0 && value == std::floor(value))
        out = static_cast<qint32>(value);
    else
        problems.append(QStringLiteral("%1.count: must be a whole number").arg(path));
}

// Reads the array member key of object into list, one element at a time through readElement.
template <typename T, typename ReadElement>
void readList(const QJsonObject& object, const QString& path, const QString& key, QList<T>& list,
              QList<QString>& problems, ReadElement readElement)
{
    const auto it = object.constFind(key);
    // An absent list is not a problem; the record's list stays as it was.
    if (it == object.constEnd())
        return;
    if (!it->isArray()) {
        problems.append(QStringLiteral("%1.%2: must be a list").arg(path, key));
        return;
    }
    const QJsonArray array = it->toArray();
    const QString listPath = path + QLatin1Char('.') + key;
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The path uses the position in the JSON array, not in the resulting list. When element 1
        // of three is not an object, element 2 lands at list index 1 but its problems still name
        // position 2.
        const QString elementPath = jsonElementPath(listPath, i);
        if (!array.at(i).isObject()) {
            problems.append(elementPath + QStringLiteral(": must be an object"));
            continue;
        }
        list.append(readElement(array.at(i).toObject(), elementPath, problems));
    }
}

// Starts from a default nose. A shape that is not text or not a known key is reported and leaves
// the default shape, while the other members are still read.
VehicleNose readNose(const QJsonObject& object, const QString& path, QList<QString>& problems)
{
    VehicleNose nose;
    // A member added to a reader belongs in this list of accepted keys as well, and in
    // vehicleInputsToJson if it is to survive a save.
    rejectUnknownKeys(object, path,
                      {QStringLiteral("shape"), QStringLiteral("lengthM"), QStringLiteral("massKg"),
                       QStringLiteral("cgFromTipM")},
                      problems);
    const auto shape = object.constFind(QStringLiteral("shape"));
    if (shape != object.constEnd()) {
        if (!shape->isString())
            problems.append(QStringLiteral("%1.shape: must be text").arg(path));
        else if (!enumFromKey(kNoseShapeKeys, shape->toString(), nose.shape))
            problems.append(QStringLiteral("%1.shape: \"%2\" is not a nose shape (conical, "
                                           "tangent_ogive, elliptical, parabolic, von_karman)")
                                .arg(path, shape->toString()));
    }
    readJsonNumber(object, path, QStringLiteral("lengthM"), nose.lengthM, problems);
    readJsonNumber(object, path, QStringLiteral("massKg"), nose.massKg, problems);
    readJsonNumber(object, path, QStringLiteral("cgFromTipM"), nose.cgFromTipM, problems);
    return nose;
}

// Runs once for each object in the body array; path already holds the element's position, so the
// problems of two sections can be told apart.
VehicleBodySection readSection(const QJsonObject& object, const QString& path, QList<QString>& problems)
{
    VehicleBodySection section;
    rejectUnknownKeys(object, path,
                      {QStringLiteral("name"), QStringLiteral("lengthM"), QStringLiteral("aftDiameterM"),
                       QStringLiteral("massKg")},
                      problems);
    readJsonText(object, path, QStringLiteral("name"), section.name, problems);
    readJsonNumber(object, path, QStringLiteral("lengthM"), section.lengthM, problems);
    readJsonNumber(object, path, QStringLiteral("aftDiameterM"), section.aftDiameterM, problems);
    readJsonNumber(object, path, QStringLiteral("massKg"), section.massKg, problems);
    return section;
}

// Every element an array of exactly two finite numbers; the first that is not leaves the outline
// empty.
bool readOutline(const QJsonValue& value, QList<QPointF>& out)
{
    if (!value.isArray())
        return false;
    // Points are collected locally and handed over only at the end, so a bad pair late in the list
    // cannot leave half an outline in out. [[0, 0], [0.1, 0.05]] gives two points, whereas [[0,
    // 0], [0.1]] gives none and returns false.
    QList<QPointF> points;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonArray pair = element.toArray();
        if (!element.isArray() || pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble() ||
            !std::isfinite(pair.at(0).toDouble()) || !std::isfinite(pair.at(1).toDouble()))
            return false;
        points.append(QPointF(pair.at(0).toDouble(), pair.at(1).toDouble()));
    }
    // An empty array also gets here and counts as a success with no points.
    out = points;
    return true;
}

// Reads one fin set, with the trapezoid dimensions and the optional free outline side by side.
// Neither replaces the other here: both are stored as given.
VehicleFinSet readFinSet(const QJsonObject& object, const QString& path, QList<QString>& problems)
{
    VehicleFinSet fins;
    rejectUnknownKeys(object, path,
                      {QStringLiteral("count"), QStringLiteral("rootChordM"), QStringLiteral("tipChordM"),
                       QStringLiteral("spanM"), QStringLiteral("sweepM"), QStringLiteral("thicknessM"),
                       QStringLiteral("edge"), QStringLiteral("aftOffsetM"), QStringLiteral("massKg"),
                       QStringLiteral("shearModulusPa"), QStringLiteral("shearModulusSource"),
                       QStringLiteral("outline")},
                      problems);
    readCount(object, path, fins.count, problems);
    readJsonNumber(object, path, QStringLiteral("rootChordM"), fins.rootChordM, problems);
    readJsonNumber(object, path, QStringLiteral("tipChordM"), fins.tipChordM, problems);
    readJsonNumber(object, path, QStringLiteral("spanM"), fins.spanM, problems);
    readJsonNumber(object, path, QStringLiteral("sweepM"), fins.sweepM, problems);
    readJsonNumber(object, path, QStringLiteral("thicknessM"), fins.thicknessM, problems);
    const auto edge = object.constFind(QStringLiteral("edge"));
    if (edge != object.constEnd()) {
        if (!edge->isString())
            problems.append(QStringLiteral("%1.edge: must be text").arg(path));
        else if (!enumFromKey(kFinEdgeKeys, edge->toString(), fins.edge))
            problems.append(QStringLiteral("%1.edge: \"%2\" is not an edge profile (square, rounded, "
                                           "airfoil)")
                                .arg(path, edge->toString()));
    }
    readJsonNumber(object, path, QStringLiteral("aftOffsetM"), fins.aftOffsetM, problems);
    readJsonNumber(object, path, QStringLiteral("massKg"), fins.massKg, problems);
    readJsonNumber(object, path, QStringLiteral("shearModulusPa"), fins.shearModulusPa, problems);
    readJsonText(object, path, QStringLiteral("shearModulusSource"), fins.shearModulusSource, problems);
    const auto outline = object.constFind(QStringLiteral("outline"));
    if (outline != object.constEnd()) {
        // The check has two stages: readOutline tests the form of the JSON, and only a well-formed
        // outline goes on to the check of its content.
        if (!readOutline(*outline, fins.outline)) {
            problems.append(path +
                            QStringLiteral(".outline: must be a list of [x, s] pairs of finite numbers in metres"));
        } else {
            // An outline refused at this stage is reported but stays in the record, unlike a
            // malformed one, which was never stored.
            const QString problem = finOutlineProblem(fins.outline);
            if (!problem.isEmpty())
                problems.append(QStringLiteral("%1.outline: %2").arg(path, problem));
        }
    }
    return fins;
}

VehicleMassItem readMassItem(const QJsonObject& object, const QString& path, QList<QString>& problems)
{
    VehicleMassItem item;
    rejectUnknownKeys(object, path,
                      {QStringLiteral("name"), QStringLiteral("massKg"), QStringLiteral("stationM"),
                       QStringLiteral("lengthM")},
                      problems);
    readJsonText(object, path, QStringLiteral("name"), item.name, problems);
    readJsonNumber(object, path, QStringLiteral("massKg"), item.massKg, problems);
    readJsonNumber(object, path, QStringLiteral("stationM"), item.stationM, problems);
    readJsonNumber(object, path, QStringLiteral("lengthM"), item.lengthM, problems);
    return item;
}

// Ties a JSON key to the double member it fills, so that reading, the accepted keys and writing
// all run over the same table.
struct MotorNumber {
    const char* key;
    double VehicleMotorFit::*member;
};

// A new motor number of type double needs only a row here besides its member. Changing the text of
// a key makes values saved under the old key unreadable.
const MotorNumber kMotorNumbers[] = {
    {"nozzleExitAftM", &VehicleMotorFit::nozzleExitAftM},
    {"hardwareCgFromExitM", &VehicleMotorFit::hardwareCgFromExitM},
    {"tankInnerDiameterM", &VehicleMotorFit::tankInnerDiameterM},
    {"tankLengthM", &VehicleMotorFit::tankLengthM},
    {"tankToGrainM", &VehicleMotorFit::tankToGrainM},
    {"tankDryMassKg", &VehicleMotorFit::tankDryMassKg},
};

VehicleMotorFit readMotorFit(const QJsonObject& object, const QString& path, QList<QString>& problems)
{
    VehicleMotorFit motor;
    // Starts with the one key that is not a double and so has no table row; the loop adds the
    // rest, which keeps the accepted keys in step with the keys read.
    QSet<QString> keys{QStringLiteral("pressurantMassEntered")};
    for (const auto& n : kMotorNumbers)
        keys.insert(QLatin1String(n.key));
    rejectUnknownKeys(object, path, keys, problems);
    // The member pointer picks the target: the row "tankLengthM" writes motor.tankLengthM.
    for (const auto& n : kMotorNumbers)
        readJsonNumber(object, path, QLatin1String(n.key), motor.*n.member, problems);
    readJsonBool(object, path, QStringLiteral("pressurantMassEntered"), motor.pressurantMassEntered, problems);
    return motor;
}

// Reads the dimensions of both lugs and buttons whatever the kind is. The writer is the one that
// keeps only those belonging to the kind.
VehicleLaunchGuides readLaunchGuides(const QJsonObject& object, const QString& path, QList<QString>& problems)
{
    VehicleLaunchGuides guides;
    rejectUnknownKeys(object, path,
                      {QStringLiteral("kind"), QStringLiteral("count"), QStringLiteral("outerDiameterM"),
                       QStringLiteral("innerDiameterM"), QStringLiteral("lengthM"), QStringLiteral("widthM"),
                       QStringLiteral("heightM")},
                      problems);
    // The text is seeded with the key of the default kind, so an absent member converts back to
    // that default without a problem being reported. An unknown key is reported and leaves
    // guides.kind as it was.
    QString kind = launchGuideKindToString(guides.kind);
    readJsonText(object, path, QStringLiteral("kind"), kind, problems);
    if (!launchGuideKindFromString(kind, guides.kind))
        problems.append(QStringLiteral("%1.kind: \"%2\" is not a launch guide (none, lug, button)").arg(path, kind));
    // Because readCount turns an absent count into 0, a launchGuides object without a count
    // overrides whatever default the record had.
    readCount(object, path, guides.count, problems);
    readJsonNumber(object, path, QStringLiteral("outerDiameterM"), guides.outerDiameterM, problems);
    readJsonNumber(object, path, QStringLiteral("innerDiameterM"), guides.innerDiameterM, problems);
    readJsonNumber(object, path, QStringLiteral("lengthM"), guides.lengthM, problems);
    readJsonNumber(object, path, QStringLiteral("widthM"), guides.widthM, problems);
    readJsonNumber(object, path, QStringLiteral("heightM"), guides.heightM, problems);
    return guides;
}

// Every element as a number, `fallback` for one that is not; a value that is not an array is empty.
std::vector<double> numbersOf(const QJsonValue& value, double fallback)
{
    std::vector<double> numbers;
    if (!value.isArray())
        return numbers;
    const QJsonArray array = value.toArray();
    numbers.reserve(size_t(array.size()));
    // A bad element is replaced, not skipped, to keep the length and the positions. Dropping one
    // would shift the later values of a Mach by angle grid; the NaN that readAeroTable passes
    // makes the whole table fail instead.
    for (const QJsonValue& element : array)
        numbers.push_back(element.isDouble() ? element.toDouble() : fallback);
    return numbers;
}

// Gives empty text for an absent member or one that is not text and reports nothing, so a table is
// not refused for lack of a source or key.
QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// True for an empty list, which lets the optional caBody, cmq and cnq go through the same test
// when they are absent.
bool allFinite(const std::vector<double>& values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Strictly increasing, so 0.5 followed by 0.5 fails. The comparisons are written as negations
// because every comparison with NaN is false: !(NaN > 0.0) is true and refuses the list, while NaN
// <= 0.0 would let it through.
bool positiveIncreasing(const std::vector<double>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (!(values[i] > 0.0) || (i > 0 && !(values[i] > values[i - 1])))
            return false;
    }
    return true;
}

// Reads the drag table all or nothing as far as its numbers go: one bad pair empties both columns.
VehiclePressureDragTable readPressureDrag(const QJsonValue& value, QList<QString>& problems)
{
    const QString path = QStringLiteral("flight.vehicle.bodyPressureDrag");
    const QJsonObject object = value.toObject();
    VehiclePressureDragTable table;
    // A value of the wrong type turns into an empty array or object here rather than failing, and
    // the length test below then reports it.
    const QJsonArray mach = object.value(QStringLiteral("mach")).toArray();
    const QJsonArray cd = object.value(QStringLiteral("cd")).toArray();
    if (mach.size() != cd.size() || mach.size() < 2) {
        problems.append(path + QStringLiteral(": mach and cd must be arrays of the same length, at least 2"));
        return table;
    }
    for (qsizetype i = 0; i < mach.size(); ++i) {
        // Entries that are not numbers become values that the next test must refuse: -1 for a Mach
        // number and NaN for a coefficient.
        const double m = mach.at(i).isDouble() ? mach.at(i).toDouble() : -1.0;
        const double c = cd.at(i).isDouble() ? cd.at(i).toDouble() : std::nan("");
        // back() is valid whenever i > 0, because each earlier pass stored its pair or left the
        // loop. Mach 0.3, 0.8, 0.8 fails at the third entry.
        if (!(m > 0.0) || !std::isfinite(c) || (i > 0 && !(m > table.mach.back()))) {
            problems.append(path +
                            QStringLiteral(": Mach numbers must be positive and increasing, and every cd a number"));
            // Both columns are cleared together; the writer looks only at the size of mach, so a
            // refused table is not saved.
            table.mach.clear();
            table.cd.clear();
            break;
        }
        table.mach.push_back(m);
        table.cd.push_back(c);
    }
    // Also reached after the break, so source and bodyKey are filled even when the numbers were
    // refused.
    table.source = textOf(object, "source");
    table.bodyKey = textOf(object, "bodyKey");
    return table;
}

// A valid table replaces the record's whole; otherwise the record's stays empty.
void readAeroTable(const QJsonValue& value, VehicleAeroTable& out, QList<QString>& problems)
{
    // Everything is read into a local table first, since the sizes can be judged only once all
    // columns are known.
    const QJsonObject object = value.toObject();
    const double nan = std::nan("");
    VehicleAeroTable t;
    t.mach = numbersOf(object.value(QStringLiteral("mach")), nan);
    t.alphaDeg = numbersOf(object.value(QStringLiteral("alphaDeg")), nan);
    t.cn = numbersOf(object.value(QStringLiteral("cn")), nan);
    t.xcpM = numbersOf(object.value(QStringLiteral("xcpM")), nan);
    t.caBody = numbersOf(object.value(QStringLiteral("caBody")), nan);
    t.cmq = numbersOf(object.value(QStringLiteral("cmq")), nan);
    t.cnq = numbersOf(object.value(QStringLiteral("cnq")), nan);
    const QJsonValue reference = object.value(QStringLiteral("dampingReferenceXM"));
    // An absent or non-numeric reference becomes 0 without a report; it has no part in the
    // validity test.
    t.dampingReferenceXM = reference.isDouble() ? reference.toDouble() : 0.0;
    const QJsonValue viscous = object.value(QStringLiteral("viscous"));
    // Only the JSON value true counts; the number 1 or the text "true" gives false.
    t.viscous = viscous.isBool() && viscous.toBool();
    t.source = textOf(object, "source");
    t.shapeKey = textOf(object, "shapeKey");

    const size_t nm = t.mach.size();
    const size_t na = t.alphaDeg.size();
    // cn and xcpM need one number per pair of Mach number and angle, and caBody the same or none.
    // With 3 Mach numbers and 2 angles that is 6 each, while cmq, if present, needs 3 and cnq 3.
    // One angle is enough, but it must be above 0.
    const bool valid = nm >= 2 && na >= 1 && t.cn.size() == nm * na && t.xcpM.size() == nm * na &&
                       (t.caBody.empty() || t.caBody.size() == t.cn.size()) &&
                       (t.cmq.empty() || (t.cmq.size() == nm && t.cnq.size() == nm)) && allFinite(t.caBody) &&
                       allFinite(t.cmq) && allFinite(t.cnq) && allFinite(t.cn) && allFinite(t.xcpM) &&
                       positiveIncreasing(t.mach) && positiveIncreasing(t.alphaDeg);
    // The numbers move together with their source and shapeKey, so a table never carries the
    // labels of another one.
    if (valid)
        out = std::move(t);
    else
        problems.append(QStringLiteral("flight.vehicle.aeroTable: mach and alphaDeg must be increasing and positive, "
                                       "with cn and xcpM (and caBody) of mach x alphaDeg numbers, and cmq with cnq "
                                       "one per Mach number"));
}

QJsonArray numbersArray(const std::vector<double>& values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// Reads the object member key through read, or reports a value that is not an object.
template <typename T, typename Read>
void readObjectMember(const QJsonObject& object, const QString& path, const QString& key, T& out,
                      QList<QString>& problems, Read read)
{
    // An absent member and one of the wrong type both leave out unchanged; only the second is
    // reported. A successful read replaces out as a whole, so members absent from the JSON come
    // from the reader's fresh record and not from what out held.
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return;
    const QString memberPath = path + QLatin1Char('.') + key;
    if (it->isObject())
        out = read(it->toObject(), memberPath, problems);
    else
        problems.append(memberPath + QStringLiteral(": must be an object"));
}

}  // namespace

// Counts a table that does not fit its own grid as empty too, not just one without numbers. With 2
// Mach numbers and 3 angles there are 6 cells, so 5 values in cn make it empty.
bool VehicleAeroTable::isEmpty() const
{
    const size_t cells = mach.size() * alphaDeg.size();
    return mach.size() < 2 || alphaDeg.empty() || cn.size() != cells || xcpM.size() != cells;
}

// The fallback index 1 makes a value outside the enum come out as "tangent_ogive".
QString noseShapeToString(NoseShape shape) { return keyOf(kNoseShapeKeys, shape, 1); }
QString noseShapeLabel(NoseShape shape) { return labelOf(kNoseShapeLabels, shape, 1); }
QString finEdgeLabel(FinEdge edge) { return labelOf(kFinEdgeLabels, edge, 1); }

// Describes the outer body as text, for example "conical|0.3|0.1|1:0" for a 0.3 m cone on a 0.1 m
// body with one 1 m section whose aft diameter is 0. Names and masses are left out, so editing
// them does not change the key.
QString vehicleBodyKey(const VehicleInputs& v)
{
    QString key = QStringLiteral("%1|%2|%3").arg(noseShapeToString(v.nose.shape), keyNumber(v.nose.lengthM),
                                                 keyNumber(v.bodyDiameterM));
    // Sections go in by position, so swapping two different ones gives another key.
    for (const VehicleBodySection& s : v.body)
        key += QStringLiteral("|%1:%2").arg(keyNumber(s.lengthM), keyNumber(s.aftDiameterM));
    return key;
}

// Extends the body key with each fin set, for example "|fins 4:0.2:0.1:0.12:0.05:0.003:0" for
// count, root chord, tip chord, span, sweep, thickness and aft offset. Edge profile, mass and
// shear modulus are not part of it.
QString vehicleShapeKey(const VehicleInputs& v)
{
    QString key = vehicleBodyKey(v);
    for (const VehicleFinSet& f : v.fins) {
        QString set = QStringLiteral("|fins %1:%2:%3:%4:%5:%6:%7")
                          .arg(QString::number(f.count), keyNumber(f.rootChordM), keyNumber(f.tipChordM),
                               keyNumber(f.spanM), keyNumber(f.sweepM), keyNumber(f.thicknessM),
                               keyNumber(f.aftOffsetM));
        // Outline points are added in their stored order, so the same polygon listed from another
        // starting point gives a different key.
        if (!f.outline.isEmpty()) {
            set += QStringLiteral(" outline");
            for (const QPointF& p : f.outline)
                set += QStringLiteral(" %1:%2").arg(keyNumber(p.x()), keyNumber(p.y()));
        }
        key += set;
    }
    return key;
}
bool noseShapeFromString(const QString& key, NoseShape& out) { return enumFromKey(kNoseShapeKeys, key, out); }
// Fallback index 1 means a value outside the enum is written as "rounded".
QString finEdgeToString(FinEdge edge) { return keyOf(kFinEdgeKeys, edge, 1); }
bool finEdgeFromString(const QString& key, FinEdge& out) { return enumFromKey(kFinEdgeKeys, key, out); }
// Here the fallback is index 0, so a kind outside the enum reads as "none" and no guides are saved
// for it.
QString launchGuideKindToString(LaunchGuideKind kind) { return keyOf(kLaunchGuideKeys, kind, 0); }
bool launchGuideKindFromString(const QString& key, LaunchGuideKind& out)
{
    return enumFromKey(kLaunchGuideKeys, key, out);
}

// Writes the members in SI as they are held, without checking them. The problems list is not
// written; it is built anew at each read.
QJsonObject vehicleInputsToJson(const VehicleInputs& v)
{
    QJsonObject nose{{QStringLiteral("shape"), noseShapeToString(v.nose.shape)},
                     {QStringLiteral("lengthM"), v.nose.lengthM},
                     {QStringLiteral("massKg"), v.nose.massKg}};
    // Zero stands for a value not entered, and leaving it out relies on the record's default when
    // the file is read back. The same holds for the other members tested against 0.0 below.
    if (v.nose.cgFromTipM != 0.0)
        nose.insert(QStringLiteral("cgFromTipM"), v.nose.cgFromTipM);

    QJsonArray body;
    for (const auto& s : v.body) {
        QJsonObject o{{QStringLiteral("lengthM"), s.lengthM}, {QStringLiteral("massKg"), s.massKg}};
        if (!s.name.isEmpty())
            o.insert(QStringLiteral("name"), s.name);
        if (s.aftDiameterM != 0.0)
            o.insert(QStringLiteral("aftDiameterM"), s.aftDiameterM);
        body.append(o);
    }
    QJsonArray fins;
    for (const auto& f : v.fins) {
        QJsonObject o{{QStringLiteral("count"), f.count},
                      {QStringLiteral("rootChordM"), f.rootChordM},
                      {QStringLiteral("tipChordM"), f.tipChordM},
                      {QStringLiteral("spanM"), f.spanM},
                      {QStringLiteral("sweepM"), f.sweepM},
                      {QStringLiteral("thicknessM"), f.thicknessM},
                      {QStringLiteral("edge"), finEdgeToString(f.edge)},
                      {QStringLiteral("massKg"), f.massKg}};
        if (f.aftOffsetM != 0.0)
            o.insert(QStringLiteral("aftOffsetM"), f.aftOffsetM);
        if (f.shearModulusPa != 0.0)
            o.insert(QStringLiteral("shearModulusPa"), f.shearModulusPa);
        if (!f.shearModulusSource.isEmpty())
            o.insert(QStringLiteral("shearModulusSource"), f.shearModulusSource);
        // Points are stored as [x, s] pairs, the form readOutline expects; without points the
        // member is left out altogether.
        if (!f.outline.isEmpty()) {
            QJsonArray points;
            for (const QPointF& p : f.outline)
                points.append(QJsonArray{p.x(), p.y()});
            o.insert(QStringLiteral("outline"), points);
        }
        fins.append(o);
    }
    QJsonArray masses;
    for (const auto& m : v.masses) {
        // The name of a mass item is written even when empty, unlike that of a body section.
        QJsonObject o{{QStringLiteral("name"), m.name},
                      {QStringLiteral("massKg"), m.massKg},
                      {QStringLiteral("stationM"), m.stationM}};
        if (m.lengthM != 0.0)
            o.insert(QStringLiteral("lengthM"), m.lengthM);
        masses.append(o);
    }
    QJsonObject object{{QStringLiteral("bodyDiameterM"), v.bodyDiameterM},
                       {QStringLiteral("nose"), nose},
                       {QStringLiteral("body"), body},
                       {QStringLiteral("fins"), fins},
                       {QStringLiteral("masses"), masses}};
    // Compares with exact zero, so a tiny or negative value is still written. The lambda holds
    // object by reference and inserts straight into it.
    const auto insertNonZero = [&object](const char* key, double value) {
        if (value != 0.0)
            object.insert(QLatin1String(key), value);
    };
    insertNonZero("surfaceRoughnessM", v.surfaceRoughnessM);
    insertNonZero("tubeWallThicknessM", v.tubeWallThicknessM);
    insertNonZero("motorTubeOuterDiameterM", v.motorTubeOuterDiameterM);

    QJsonObject motor;
    for (const auto& n : kMotorNumbers) {
        if (v.motor.*n.member != 0.0)
            motor.insert(QLatin1String(n.key), v.motor.*n.member);
    }
    if (v.motor.pressurantMassEntered)
        motor.insert(QStringLiteral("pressurantMassEntered"), true);
    // With every number zero and the flag false nothing was inserted, and the motor member is
    // dropped from the file.
    if (!motor.isEmpty())
        object.insert(QStringLiteral("motor"), motor);

    // Testing mach alone is enough for tables from readPressureDrag, which fills or clears both
    // columns together. The minimum of 2 is the one the reader demands.
    if (v.bodyPressureDrag.mach.size() >= 2) {
        const VehiclePressureDragTable& t = v.bodyPressureDrag;
        object.insert(QStringLiteral("bodyPressureDrag"),
                      QJsonObject{{QStringLiteral("mach"), numbersArray(t.mach)},
                                  {QStringLiteral("cd"), numbersArray(t.cd)},
                                  {QStringLiteral("source"), t.source},
                                  {QStringLiteral("bodyKey"), t.bodyKey}});
    }
    // isEmpty also screens out tables whose columns do not fit the grid, which readAeroTable would
    // refuse on the next load.
    if (!v.aeroTable.isEmpty()) {
        const VehicleAeroTable& t = v.aeroTable;
        QJsonObject table{{QStringLiteral("mach"), numbersArray(t.mach)},
                          {QStringLiteral("alphaDeg"), numbersArray(t.alphaDeg)},
                          {QStringLiteral("cn"), numbersArray(t.cn)},
                          {QStringLiteral("xcpM"), numbersArray(t.xcpM)},
                          {QStringLiteral("viscous"), t.viscous},
                          {QStringLiteral("source"), t.source},
                          {QStringLiteral("shapeKey"), t.shapeKey}};
        if (!t.caBody.empty())
            table.insert(QStringLiteral("caBody"), numbersArray(t.caBody));
        // The two damping columns are saved as a pair or not at all, one value per Mach number.
        // The reference position goes with them, so without the pair it reads back as 0.
        if (t.cmq.size() == t.mach.size() && t.cnq.size() == t.mach.size()) {
            table.insert(QStringLiteral("cmq"), numbersArray(t.cmq));
            table.insert(QStringLiteral("cnq"), numbersArray(t.cnq));
            table.insert(QStringLiteral("dampingReferenceXM"), t.dampingReferenceXM);
        }
        object.insert(QStringLiteral("aeroTable"), table);
    }

    const VehicleLaunchGuides& g = v.launchGuides;
    // Comparing the key text instead of the enumerator also catches a kind outside the enum, since
    // that maps to "none" as well.
    if (launchGuideKindToString(g.kind) != QLatin1String("none")) {
        QJsonObject guides{{QStringLiteral("kind"), launchGuideKindToString(g.kind)},
                           {QStringLiteral("count"), g.count}};
        // Only Lug and the button kind can get this far, so else means button. Dimensions of the
        // other kind are not saved: lug diameters still held after a change to button are gone
        // after a reload.
        if (g.kind == LaunchGuideKind::Lug) {
            guides.insert(QStringLiteral("outerDiameterM"), g.outerDiameterM);
            guides.insert(QStringLiteral("innerDiameterM"), g.innerDiameterM);
            guides.insert(QStringLiteral("lengthM"), g.lengthM);
        } else {
            guides.insert(QStringLiteral("widthM"), g.widthM);
            guides.insert(QStringLiteral("heightM"), g.heightM);
        }
        object.insert(QStringLiteral("launchGuides"), guides);
    }
    return object;
}

// Entry point for reading. It returns a record in every case; callers learn of bad input only from
// its problems list.
VehicleInputs vehicleInputsFromJson(const QJsonValue& value)
{
    VehicleInputs v;
    // Refers to the list inside the record to be returned, so whatever the nested readers append
    // travels with the result.
    QList<QString>& problems = v.problems;
    const QString path = QStringLiteral("flight.vehicle");
    // An undefined value, as from a missing member, is not an object either and is reported the
    // same way.
    if (!value.isObject()) {
        problems.append(QStringLiteral("flight.vehicle: must be an object"));
        return v;
    }
    const QJsonObject object = value.toObject();
    rejectUnknownKeys(object, path,
                      {QStringLiteral("bodyDiameterM"), QStringLiteral("surfaceRoughnessM"),
                       QStringLiteral("tubeWallThicknessM"), QStringLiteral("motorTubeOuterDiameterM"),
                       QStringLiteral("bodyPressureDrag"), QStringLiteral("aeroTable"), QStringLiteral("nose"), QStringLiteral("body"), QStringLiteral("fins"),
                       QStringLiteral("masses"), QStringLiteral("motor"), QStringLiteral("launchGuides")},
                      problems);
    readJsonNumber(object, path, QStringLiteral("bodyDiameterM"), v.bodyDiameterM, problems);
    readJsonNumber(object, path, QStringLiteral("surfaceRoughnessM"), v.surfaceRoughnessM, problems);
    readJsonNumber(object, path, QStringLiteral("tubeWallThicknessM"), v.tubeWallThicknessM, problems);
    readJsonNumber(object, path, QStringLiteral("motorTubeOuterDiameterM"), v.motorTubeOuterDiameterM, problems);
    // Tested for presence first, because the table readers would report an absent table as a
    // faulty one.
    if (object.contains(QStringLiteral("bodyPressureDrag")))
        v.bodyPressureDrag = readPressureDrag(object.value(QStringLiteral("bodyPressureDrag")), problems);
    if (object.contains(QStringLiteral("aeroTable")))
        readAeroTable(object.value(QStringLiteral("aeroTable")), v.aeroTable, problems);
    // From here on the order of the calls sets only the order of the problems, as each one fills a
    // member of its own.
    readObjectMember(object, path, QStringLiteral("nose"), v.nose, problems, readNose);
    readList(object, path, QStringLiteral("body"), v.body, problems, readSection);
    readList(object, path, QStringLiteral("fins"), v.fins, problems, readFinSet);
    readList(object, path, QStringLiteral("masses"), v.masses, problems, readMassItem);
    readObjectMember(object, path, QStringLiteral("launchGuides"), v.launchGuides, problems, readLaunchGuides);
    readObjectMember(object, path, QStringLiteral("motor"), v.motor, problems, readMotorFit);
    return v;
}

}  // namespace thlm
