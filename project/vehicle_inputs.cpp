#include "project/vehicle_inputs.h"

#include "project/json_member_readers.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace thlm {

namespace {

const char* const kNoseShapeKeys[] = {"conical", "tangent_ogive", "elliptical", "parabolic", "von_karman"};
const char* const kFinEdgeKeys[] = {"square", "rounded", "airfoil"};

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
    double value = 0.0;
    readJsonNumber(object, path, QStringLiteral("count"), value, problems);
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
    if (it == object.constEnd())
        return;
    if (!it->isArray()) {
        problems.append(QStringLiteral("%1.%2: must be a list").arg(path, key));
        return;
    }
    const QJsonArray array = it->toArray();
    const QString listPath = path + QLatin1Char('.') + key;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString elementPath = jsonElementPath(listPath, i);
        if (!array.at(i).isObject()) {
            problems.append(elementPath + QStringLiteral(": must be an object"));
            continue;
        }
        list.append(readElement(array.at(i).toObject(), elementPath, problems));
    }
}

VehicleNose readNose(const QJsonObject& object, const QString& path, QList<QString>& problems)
{
    VehicleNose nose;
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

VehicleFinSet readFinSet(const QJsonObject& object, const QString& path, QList<QString>& problems)
{
    VehicleFinSet fins;
    rejectUnknownKeys(object, path,
                      {QStringLiteral("count"), QStringLiteral("rootChordM"), QStringLiteral("tipChordM"),
                       QStringLiteral("spanM"), QStringLiteral("sweepM"), QStringLiteral("thicknessM"),
                       QStringLiteral("edge"), QStringLiteral("aftOffsetM"), QStringLiteral("massKg")},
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

}  // namespace

QString noseShapeToString(NoseShape shape)
{
    const auto i = static_cast<qint32>(shape);
    return QLatin1String(i >= 0 && i < 5 ? kNoseShapeKeys[i] : "tangent_ogive");
}

QString finEdgeToString(FinEdge edge)
{
    const auto i = static_cast<qint32>(edge);
    return QLatin1String(i >= 0 && i < 3 ? kFinEdgeKeys[i] : "rounded");
}

QJsonObject vehicleInputsToJson(const VehicleInputs& v)
{
    QJsonObject nose{{QStringLiteral("shape"), noseShapeToString(v.nose.shape)},
                     {QStringLiteral("lengthM"), v.nose.lengthM},
                     {QStringLiteral("massKg"), v.nose.massKg}};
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
        fins.append(o);
    }
    QJsonArray masses;
    for (const auto& m : v.masses) {
        QJsonObject o{{QStringLiteral("name"), m.name},
                      {QStringLiteral("massKg"), m.massKg},
                      {QStringLiteral("stationM"), m.stationM}};
        if (m.lengthM != 0.0)
            o.insert(QStringLiteral("lengthM"), m.lengthM);
        masses.append(o);
    }
    return QJsonObject{{QStringLiteral("bodyDiameterM"), v.bodyDiameterM},
                       {QStringLiteral("nose"), nose},
                       {QStringLiteral("body"), body},
                       {QStringLiteral("fins"), fins},
                       {QStringLiteral("masses"), masses}};
}

VehicleInputs vehicleInputsFromJson(const QJsonValue& value)
{
    VehicleInputs v;
    QList<QString>& problems = v.problems;
    const QString path = QStringLiteral("flight.vehicle");
    if (!value.isObject()) {
        problems.append(QStringLiteral("flight.vehicle: must be an object"));
        return v;
    }
    const QJsonObject object = value.toObject();
    rejectUnknownKeys(object, path,
                      {QStringLiteral("bodyDiameterM"), QStringLiteral("nose"), QStringLiteral("body"),
                       QStringLiteral("fins"), QStringLiteral("masses")},
                      problems);
    readJsonNumber(object, path, QStringLiteral("bodyDiameterM"), v.bodyDiameterM, problems);
    const auto nose = object.constFind(QStringLiteral("nose"));
    if (nose != object.constEnd()) {
        if (nose->isObject())
            v.nose = readNose(nose->toObject(), path + QStringLiteral(".nose"), problems);
        else
            problems.append(QStringLiteral("flight.vehicle.nose: must be an object"));
    }
    readList(object, path, QStringLiteral("body"), v.body, problems, readSection);
    readList(object, path, QStringLiteral("fins"), v.fins, problems, readFinSet);
    readList(object, path, QStringLiteral("masses"), v.masses, problems, readMassItem);
    return v;
}

}  // namespace thlm
