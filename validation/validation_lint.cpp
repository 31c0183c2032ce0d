/*
 * Finds authoring mistakes in validation case files without running a case. A static schema
 * describes the keys and JSON types of the format, and a recursive walk compares the parsed
 * document with it. The walk needs the document itself, because the loader has already turned a
 * wrongly typed value into a default by the time a ValidationCase exists. A case that loads then
 * has its metric names resolved through a names-only run, so nothing is solved or flown. The
 * folder function applies this to one file after another and puts the file name before each
 * problem.
 */
#include "validation/validation_lint.h"

#include "validation/metric_dispatch.h"
#include "validation/validation_case.h"
#include "validation/validation_case_run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace thlm {

namespace {

// TextOrObject stands for an array whose elements may each be a string or an object, not for a
// single value of either type.
enum class Kind { Bool, Number, String, Object, Array, TextOrObject };

// Schema and Field refer to each other. The alias needs only the declared name, and a map is first
// built once Field is complete.
struct Field;
using Schema = std::map<QString, Field>;

// One key of the format: its JSON type and, for objects and arrays of objects, what they hold.
struct Field {
    // With null members, an Object or Array has only its own type checked and its contents are
    // passed over.
    Kind kind = Kind::Number;
    const Schema* members = nullptr;  // an object's keys, or those of every element of an array
};

Field number() { return {Kind::Number, nullptr}; }
Field boolean() { return {Kind::Bool, nullptr}; }
Field text() { return {Kind::String, nullptr}; }
Field object(const Schema* members) { return {Kind::Object, members}; }
Field array(const Schema* members = nullptr) { return {Kind::Array, members}; }

// Most objects of the format are chiefly numbers, so a schema starts here and the caller adds its
// other keys. A later emplace of a key already listed would have no effect, and the key would stay
// a number.
Schema numbers(std::initializer_list<const char*> keys)
{
    Schema schema;
    for (const char* key : keys)
        schema.emplace(QString::fromLatin1(key), number());
    return schema;
}

// Builds the whole format on the first call and returns the same object afterwards. Parents hold
// plain pointers to their child schemas, so the children are function-local statics, which stay at
// one address until the program ends. A child must be declared above the schema that points to it.
// When the loader learns a new key, it belongs here too, or the walk reports it as ignored.
const Schema& caseSchema()
{
    static const Schema noseSchema{{QStringLiteral("shape"), text()}, {QStringLiteral("fineness"), number()}};
    static const Schema coneSchema = numbers({"halfAngleDeg", "lengthM", "cylinderLengthM"});
    static const Schema portGeometry = numbers({"portRadiusM", "portLengthM", "caseRadiusM", "throatDiameterM",
                                                "expansionRatio", "convergingAngleDeg", "nozzleHalfAngleDeg"});
    static const Schema gas = numbers({"gamma", "gasConstantJKgK", "temperatureK"});
    // The lambda lets a static be filled in several steps while remaining const. It needs no
    // capture, since the schemas it points to are statics themselves.
    static const Schema portFlow = [] {
        Schema s = numbers({"flowInstantFraction", "massFlowKgS", "maxIterations", "tolerance", "axialCells", "radialCells"});
        s.emplace(QStringLiteral("geometry"), object(&portGeometry));
        s.emplace(QStringLiteral("gas"), object(&gas));
        s.emplace(QStringLiteral("plugStart"), boolean());
        return s;
    }();
    static const Schema bodyMesh = numbers({"bodyCells", "upstreamCells", "stingCells", "radialCells", "upstreamLengths",
                                            "stingLengths", "farRadiusLengths", "wallCellFraction"});
    static const Schema bodyFlow = [] {
        Schema s = numbers({"cylinderCalibres", "mach", "pressurePa", "temperatureK", "maxIterations", "tolerance"});
        s.emplace(QStringLiteral("vehicle"), boolean());
        s.emplace(QStringLiteral("nose"), object(&noseSchema));
        s.emplace(QStringLiteral("cone"), object(&coneSchema));
        s.emplace(QStringLiteral("mesh"), object(&bodyMesh));
        return s;
    }();
    static const Schema aeroMesh = [] {
        Schema s = numbers({"profileSamples", "bodyColumns", "aheadColumns", "wakeColumns", "radialCells", "finSpanCells",
                            "wakeRadialCells", "azimuthalCells", "aheadLengths", "wakeLengths", "farRadiusLengths",
                            "firstCellM"});
        s.emplace(QStringLiteral("roll"), text());
        s.emplace(QStringLiteral("sting"), boolean());
        return s;
    }();
    static const Schema jet = numbers({"timeS"});
    static const Schema flow = [] {
        Schema s = numbers({"mach", "alphaDeg", "pitchRateRadS", "pressurePa", "temperatureK", "momentReferenceXM",
                            "maxIterations", "tolerance", "cfl", "sweeps", "freeStreamTurbulenceRatio"});
        s.emplace(QStringLiteral("secondOrder"), boolean());
        s.emplace(QStringLiteral("model"), text());
        return s;
    }();
    static const Schema sweep = [] {
        Schema s = numbers({"dampingRateHat"});
        // Without members the elements are not looked at, so a string inside this array goes
        // unreported by the key check.
        s.emplace(QStringLiteral("mach"), array());
        s.emplace(QStringLiteral("alphaDeg"), array());
        return s;
    }();
    static const Schema transient = numbers({"flowLengths", "steps", "refineAt", "innerIterations"});
    static const Schema flightRun = [] {
        Schema s = numbers({"spanS", "minMach", "instants", "iterationsPerInstant"});
        s.emplace(QStringLiteral("fromMinMach"), boolean());
        return s;
    }();
    static const Schema aero3d = [] {
        Schema s = numbers({"cylinderCalibres"});
        s.emplace(QStringLiteral("cone"), object(&coneSchema));
        s.emplace(QStringLiteral("nose"), object(&noseSchema));
        s.emplace(QStringLiteral("mesh"), object(&aeroMesh));
        s.emplace(QStringLiteral("jet"), object(&jet));
        s.emplace(QStringLiteral("flow"), object(&flow));
        s.emplace(QStringLiteral("sweep"), object(&sweep));
        s.emplace(QStringLiteral("restartChecks"), boolean());
        s.emplace(QStringLiteral("transient"), object(&transient));
        s.emplace(QStringLiteral("flightRun"), object(&flightRun));
        return s;
    }();
    static const Schema airLoad = numbers({"stationM", "halfLengthM", "forceN"});
    static const Schema massLoad = numbers({"massKg", "fromM", "toM"});
    static const Schema freeBody = [] {
        Schema s = numbers({"lengthM", "stations"});
        s.emplace(QStringLiteral("air"), array(&airLoad));
        s.emplace(QStringLiteral("masses"), array(&massLoad));
        return s;
    }();
    static const Schema libraryEntry = numbers({"solidPropellant", "regressionLaw"});
    static const Schema design = numbers({"apogeeM", "payloadKg"});
    static const Schema motorFile{{QStringLiteral("text"), text()}, {QStringLiteral("format"), text()}};
    static const Schema motorCatalog{{QStringLiteral("searches"), array()}};
    static const Schema check = [] {
        Schema s = numbers({"expected", "absoluteTolerance", "relativeTolerance"});
        s.emplace(QStringLiteral("metric"), text());
        s.emplace(QStringLiteral("category"), text());
        return s;
    }();
    static const Schema top = [] {
        Schema s = numbers({"flowInstantFraction", "solidFlowInstantFraction", "sizeFinsForMarginCal", "sizeFinSet"});
        s.emplace(QStringLiteral("name"), text());
        s.emplace(QStringLiteral("source"), text());
        s.emplace(QStringLiteral("project"), Field{Kind::Object, nullptr});  // its own reader refuses unknown keys
        s.emplace(QStringLiteral("sizeSolidFromTargets"), boolean());
        s.emplace(QStringLiteral("sizeHybridFromTargets"), boolean());
        s.emplace(QStringLiteral("layOutVehicle"), boolean());
        // Each element is either a file's text or an object, which a single members schema cannot
        // express, hence the separate kind.
        s.emplace(QStringLiteral("materialLibraryFiles"), Field{Kind::TextOrObject, nullptr});
        s.emplace(QStringLiteral("useLibraryEntry"), object(&libraryEntry));
        s.emplace(QStringLiteral("designForApogee"), object(&design));
        s.emplace(QStringLiteral("portFlow"), object(&portFlow));
        s.emplace(QStringLiteral("bodyFlow"), object(&bodyFlow));
        s.emplace(QStringLiteral("aero3d"), object(&aero3d));
        s.emplace(QStringLiteral("freeBody"), object(&freeBody));
        s.emplace(QStringLiteral("motorFileText"), object(&motorFile));
        s.emplace(QStringLiteral("motorCatalog"), object(&motorCatalog));
        s.emplace(QStringLiteral("dxfOutlineText"), text());
        s.emplace(QStringLiteral("openMotorText"), text());
        s.emplace(QStringLiteral("checks"), array(&check));
        return s;
    }();
    return top;
}

// Tests the outer type only; for TextOrObject that is the array, and lintObject looks at the
// elements. JSON null matches no kind, so a key set to null is reported as having the wrong type.
bool hasKind(const QJsonValue& value, Kind kind)
{
    switch (kind) {
    case Kind::Bool: return value.isBool();
    case Kind::Number: return value.isDouble();
    case Kind::String: return value.isString();
    case Kind::Object: return value.isObject();
    case Kind::Array:
    case Kind::TextOrObject: return value.isArray();
    }
    return false;
}

// The words complete "must be ..." in the message. TextOrObject shares the array wording because
// hasKind refuses it only when the value is no array.
const char* kindWord(Kind kind)
{
    switch (kind) {
    case Kind::Bool: return "true or false";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Object: return "an object";
    case Kind::Array:
    case Kind::TextOrObject: return "an array";
    }
    return "";
}

// Walks the keys present in the object, so a key left out is never a problem. Recursion happens
// only where the schema names members, which limits the depth to that of the schema however deeply
// the document is nested. An example: "massFlowKgS" inside "gas" is looked up in the gas schema,
// is not found there, and is reported as "portFlow.gas.massFlowKgS".
void lintObject(const QJsonObject& object, const Schema& schema, const QString& path, QStringList& problems)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // The top level passes an empty path, which keeps a leading dot out of the message.
        const QString where = path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key();
        const auto field = schema.find(it.key());
        // An unknown key gives one problem for its whole subtree, as there is no schema to compare
        // its contents with.
        if (field == schema.end()) {
            problems << QStringLiteral("%1: not a key of this object; it is ignored").arg(where);
            continue;
        }
        const Field& f = field->second;
        // A value of the wrong type stops here as well; the code below relies on toArray and
        // toObject being given the matching type.
        if (!hasKind(*it, f.kind)) {
            problems << QStringLiteral("%1: must be %2; it reads as the default").arg(where, QString::fromLatin1(kindWord(f.kind)));
            continue;
        }
        if (f.kind == Kind::TextOrObject) {
            const QJsonArray entries = it->toArray();
            // The index is 0-based, so a number as the third element is reported as
            // "materialLibraryFiles[2]".
            for (qsizetype i = 0; i < entries.size(); ++i)
                if (!entries[i].isString() && !entries[i].isObject())
                    problems << QStringLiteral("%1[%2]: must be a file's text or its object").arg(where).arg(i);
        } else if (f.kind == Kind::Object && f.members) {
            // The project object has null members and therefore does not get here; its keys are
            // left to its own reader.
            lintObject(it->toObject(), *f.members, where, problems);
        } else if (f.kind == Kind::Array && f.members) {
            const QJsonArray entries = it->toArray();
            for (qsizetype i = 0; i < entries.size(); ++i) {
                // The element's index becomes part of the path, so a bad key in the second check
                // reads as "checks[1].key".
                const QString entry = QStringLiteral("%1[%2]").arg(where).arg(i);
                if (!entries[i].isObject())
                    problems << entry + QStringLiteral(": must be an object; it reads as an empty one");
                else
                    lintObject(entries[i].toObject(), *f.members, entry, problems);
            }
        }
    }
}

}  // namespace

// A file that cannot be opened or that the loader refuses returns with loadError alone, before its
// keys and metrics are looked at. Otherwise the key problems come first and the unknown metrics
// follow in the order of the checks.
ValidationLintResult lintValidationCase(const QString& path)
{
    ValidationLintResult lint;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        lint.loadError = QStringLiteral("Could not open validation case: ") + path;
        return lint;
    }
    // Read at most 64 MiB; a file of known smaller size is read whole without reserving the cap.
    constexpr qint64 kCap = 64LL * 1024 * 1024;
    // A reported size of 0 also takes the capped read, since it can mean that the size is not
    // known in advance, as with a pipe. A larger file is cut at 67,108,864 bytes.
    const QByteArray bytes = file.size() > 0 && file.size() <= kCap ? file.readAll() : file.read(kCap);
    // Parsed once for the loader and the key check: a case can hold a megabyte of catalogue answers.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    ValidationCase validationCase;
    if (!validationCaseFromDocument(document, path, validationCase, lint.loadError))
        return lint;
    lintObject(document.object(), caseSchema(), QString(), lint.problems);
    // The run keeps a pointer to validationCase, which is declared earlier and so outlives it. The
    // names-only flag must be set before the first metric is resolved, because resolving may
    // otherwise compute results.
    ValidationCaseRun run;
    run.source = &validationCase;
    run.namesOnly = true;
    run.project = validationCase.project;
    for (const ValidationCheck& check : validationCase.checks) {
        // Only the success of the lookup counts here; the value written is dropped.
        double actual = 0.0;
        if (!resolveValidationMetric(run, check.metric, actual))
            lint.problems << QStringLiteral("Unknown validation metric: ") + check.metric;
    }
    return lint;
}

// Gives an empty list when no case has a problem, but also when the folder is missing or holds no
// case. The count tells these apart, as it covers every file found, including those the loader
// refuses.
QStringList lintValidationFolder(const QString& folder, int* caseCount)
{
    QStringList lines;
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (caseCount)
        *caseCount = static_cast<int>(files.size());
    for (const QString& name : files) {
        const ValidationLintResult lint = lintValidationCase(dir.filePath(name));
        if (!lint.loadError.isEmpty())
            lines << name + QStringLiteral(": ") + lint.loadError;
        for (const QString& problem : lint.problems)
            lines << name + QStringLiteral(": ") + problem;
    }
    return lines;
}

}  // namespace thlm
