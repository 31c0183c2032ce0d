/*
 * Converts a motor record to the project's JSON object and back. The reader starts from a default
 * record and replaces a field only when its member is present and of the right type, adding a
 * sentence to `errors` for whatever it refuses. It judges keys, types and column length, but not
 * whether the numbers make a curve that can be flown. Both directions walk one table for the
 * catalogue source, and a source is written only when it names a provider.
 */
#include "project/motor_file_json.h"

#include "project/motor_file_limits.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace thlm {
namespace {

const QString kPath = QStringLiteral("flight.motorFile");

QJsonArray numbersArray(const std::vector<double>& values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// The catalogue source's text members, in the order they are read.
struct SourceKey {
    const char* key;
    // A pointer to member, so that one loop can read or write whichever text the key stands for.
    QString MotorFileSource::*field;
};

// The single list of source members: an entry added here is read, accepted as a known key and
// written, with no other change in this code.
const std::vector<SourceKey>& sourceKeys()
{
    static const std::vector<SourceKey> keys = {
        {"provider", &MotorFileSource::provider},         {"motorId", &MotorFileSource::motorId},
        {"fileId", &MotorFileSource::fileId},             {"manufacturer", &MotorFileSource::manufacturer},
        {"designation", &MotorFileSource::designation},   {"dataSource", &MotorFileSource::dataSource},
        {"license", &MotorFileSource::license},           {"pageUrl", &MotorFileSource::pageUrl},
        {"retrievedUtc", &MotorFileSource::retrievedUtc}, {"fileSha256", &MotorFileSource::fileSha256},
        {"listedDelays", &MotorFileSource::listedDelays},
    };
    return keys;
}

// Must hold every key that motorFileToJson writes; one missing here would make a saved project
// report an unknown key when it is opened again.
const QSet<QString>& knownFileKeys()
{
    static const QSet<QString> keys = {
        "format",  "fileName", "name",   "manufacturer", "delays",         "diameterM", "lengthM",
        "propellantMassKg", "loadedMassKg", "timeS", "thrustN", "massKg", "cgFromForwardM", "source",
    };
    return keys;
}

// An absent key is no error and leaves the field as it was; only a value of another type is
// reported.
void readText(const QJsonObject& object, const QString& path, const char* key, QString& field, QStringList& errors)
{
    const auto it = object.constFind(QLatin1String(key));
    if (it == object.constEnd())
        return;
    if (it->isString())
        field = it->toString();
    else
        errors << QStringLiteral("%1.%2: must be a string").arg(path, QLatin1String(key));
}

void readNumber(const QJsonObject& object, const char* key, double& field, QStringList& errors)
{
    const auto it = object.constFind(QLatin1String(key));
    if (it == object.constEnd())
        return;
    if (it->isDouble())
        field = it->toDouble();
    else
        errors << QStringLiteral("%1.%2: must be a number").arg(kPath, QLatin1String(key));
}

// A column is read up to the point cap, as a motor file's curve is; `cut` is set when it goes on
// past it. What lies beyond the cap is left out unread.
void readColumn(const QJsonObject& object, const char* key, std::vector<double>& field, QStringList& errors,
                bool& cut)
{
    const auto it = object.constFind(QLatin1String(key));
    if (it == object.constEnd())
        return;
    bool good = it->isArray();
    // Gathered apart from `field`, so a column with one bad value leaves the field untouched
    // instead of half filled.
    std::vector<double> values;
    if (good) {
        const QJsonArray array = it->toArray();
        // With the cap at 100000, an array of 100001 values keeps the first 100000 and sets `cut`;
        // one of exactly 100000 is kept whole and does not.
        const qsizetype kept = std::min<qsizetype>(array.size(), kMotorFileMaxPoints);
        // Joined with the earlier value, because the columns share the flag and a later short
        // column must not clear it.
        cut = cut || array.size() > kept;
        values.reserve(size_t(kept));
        for (qsizetype i = 0; i < kept; ++i) {
            const QJsonValue v = array.at(i);
            if (!v.isDouble()) {
                good = false;
                break;
            }
            values.push_back(v.toDouble());
        }
    }
    if (good)
        field = std::move(values);
    else
        errors << QStringLiteral("%1.%2: must be an array of numbers").arg(kPath, QLatin1String(key));
}

void readSource(const QJsonValue& value, MotorFileSource& source, QStringList& errors)
{
    const QString path = kPath + QStringLiteral(".source");
    if (!value.isObject()) {
        errors << path + QStringLiteral(": must be an object");
        return;
    }
    const QJsonObject object = value.toObject();
    // Filled from the table while reading, so the check for unknown keys below cannot drift from
    // what was read.
    QSet<QString> known;
    for (const SourceKey& k : sourceKeys()) {
        readText(object, path, k.key, source.*k.field, errors);
        known.insert(QLatin1String(k.key));
    }
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!known.contains(it.key()))
            errors << QStringLiteral("%1.%2: unknown key").arg(path, it.key());
    }
    // Without a provider the record counts as a file the user imported, and motorFileToJson would
    // drop the whole source at the next save.
    if (source.provider.isEmpty())
        errors << path + QStringLiteral(".provider: must name the provider the file came from");
}

}  // namespace

QJsonObject motorFileToJson(const MotorFileData& file)
{
    QJsonObject o;
    o.insert("format", file.format);
    o.insert("fileName", file.fileName);
    o.insert("name", file.name);
    o.insert("manufacturer", file.manufacturer);
    o.insert("delays", file.delays);
    o.insert("diameterM", file.diameterM);
    o.insert("lengthM", file.lengthM);
    o.insert("propellantMassKg", file.propellantMassKg);
    o.insert("loadedMassKg", file.loadedMassKg);
    o.insert("timeS", numbersArray(file.timeS));
    o.insert("thrustN", numbersArray(file.thrustN));
    // The optional columns are left out when empty; the reader then finds no key and leaves the
    // vector empty, so the record comes back the same.
    if (!file.massKg.empty())
        o.insert("massKg", numbersArray(file.massKg));
    if (!file.cgFromForwardM.empty())
        o.insert("cgFromForwardM", numbersArray(file.cgFromForwardM));
    if (!file.source.provider.isEmpty()) {
        QJsonObject s;
        for (const SourceKey& k : sourceKeys()) {
            const QString& text = file.source.*k.field;
            // Only the listed delays are omitted when empty; the other source texts are written
            // even then.
            if (k.field == &MotorFileSource::listedDelays && text.isEmpty())
                continue;
            s.insert(QLatin1String(k.key), text);
        }
        o.insert("source", s);
    }
    return o;
}

MotorFileData motorFileFromJson(const QJsonValue& value, QStringList& errors)
{
    // Returned with its default values when the JSON is not an object, so the caller has to look
    // at `errors` to tell.
    MotorFileData file;
    if (!value.isObject()) {
        errors << kPath + QStringLiteral(": must be an object");
        return file;
    }
    const QJsonObject o = value.toObject();
    // Unknown keys are reported but do not stop the reading of the known ones.
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        if (!knownFileKeys().contains(it.key()))
            errors << QStringLiteral("%1.%2: unknown key").arg(kPath, it.key());
    }
    readText(o, kPath, "format", file.format, errors);
    readText(o, kPath, "fileName", file.fileName, errors);
    readText(o, kPath, "name", file.name, errors);
    readText(o, kPath, "manufacturer", file.manufacturer, errors);
    readText(o, kPath, "delays", file.delays, errors);
    readNumber(o, "diameterM", file.diameterM, errors);
    readNumber(o, "lengthM", file.lengthM, errors);
    readNumber(o, "propellantMassKg", file.propellantMassKg, errors);
    readNumber(o, "loadedMassKg", file.loadedMassKg, errors);
    // One flag for the four columns, so a long curve gives one sentence and not one per column.
    // All are cut at the same count, which keeps columns of equal length equal.
    bool cut = false;
    readColumn(o, "timeS", file.timeS, errors, cut);
    readColumn(o, "thrustN", file.thrustN, errors, cut);
    readColumn(o, "massKg", file.massKg, errors, cut);
    readColumn(o, "cgFromForwardM", file.cgFromForwardM, errors, cut);
    if (cut)
        errors << motorFilePointCapSentence(kPath);
    const auto source = o.constFind(QStringLiteral("source"));
    if (source != o.constEnd())
        readSource(*source, file.source, errors);
    return file;
}

}  // namespace thlm
