/*
 * Reads a validation case from JSON into a ValidationCase, checking it on the way. Loading from a
 * path limits the file size and passes the bytes to the parser, whose document goes through one
 * common routine, so all three entry points apply the same rules. That routine clears the target,
 * then reads the project, the run options, the counts and last the checks, and stops at the first
 * problem with a sentence in error. After a failure the target may be partly filled and should not
 * be run.
 */
#include "validation/validation_case.h"

#include "project/validation_project_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace thlm {

namespace {

// A case file is a few hundred kilobytes at most; anything far larger is not a case.
constexpr qint64 kValidationCaseMaxBytes = 64LL * 1024 * 1024;

// A library file may be written in the case as a nested object or as a string. An object is turned
// back into JSON text, so that both forms are stored as text. Any other kind of value gives an
// empty text.
QString libraryFileText(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented));
    return value.toString();
}

// The counts a case may set, each with the range a run of it can take: a count is work or memory,
// and a small file must not ask for days or terabytes of it.
struct CountBound {
    // Both limits are inclusive. They are doubles because JSON numbers are read as doubles, which
    // also lets a fraction be noticed instead of cut off.
    const char* object;   // the top-level object
    const char* nested;   // a nested object of it, or nullptr
    const char* key;
    double least;
    double most;
};

// One row for each bounded count: the row with "mesh" and "azimuthalCells" limits
// aero3d.mesh.azimuthalCells to 4 through 720. A new count of cells, steps or iterations needs a
// row here to be bounded.
constexpr CountBound kCountBounds[] = {
    {"portFlow", nullptr, "maxIterations", 1, 1e6},
    {"portFlow", nullptr, "axialCells", 2, 5000},
    {"portFlow", nullptr, "radialCells", 2, 1000},
    {"bodyFlow", nullptr, "maxIterations", 1, 1e6},
    {"bodyFlow", "mesh", "bodyCells", 2, 10000},
    {"bodyFlow", "mesh", "upstreamCells", 1, 5000},
    {"bodyFlow", "mesh", "stingCells", 1, 5000},
    {"bodyFlow", "mesh", "radialCells", 2, 5000},
    {"aero3d", "mesh", "profileSamples", 2, 10000},
    {"aero3d", "mesh", "bodyColumns", 2, 2000},
    {"aero3d", "mesh", "aheadColumns", 1, 1000},
    {"aero3d", "mesh", "wakeColumns", 1, 1000},
    {"aero3d", "mesh", "radialCells", 2, 1000},
    {"aero3d", "mesh", "finSpanCells", 1, 500},
    {"aero3d", "mesh", "wakeRadialCells", 1, 500},
    {"aero3d", "mesh", "azimuthalCells", 4, 720},
    {"aero3d", "flow", "maxIterations", 1, 1e6},
    {"aero3d", "flow", "sweeps", 1, 1000},
    {"aero3d", "transient", "steps", 1, 100000},
    {"aero3d", "transient", "innerIterations", 1, 10000},
    {"aero3d", "flightRun", "instants", 1, 2000},
    {"aero3d", "flightRun", "iterationsPerInstant", 0, 1e6},
    {"freeBody", nullptr, "stations", 2, 100000},
};

// The points of a 3-D sweep: each is a whole 3-D solve.
constexpr qsizetype kMaxSweepValues = 200;

// The first count of the case outside its range, as the reader's sentence; empty when all hold.
QString countOutOfRange(const QJsonObject& top, const QString& path)
{
    for (const CountBound& bound : kCountBounds) {
        // Missing objects turn into empty ones, so a case without this section simply has no value
        // to test.
        QJsonObject holder = top.value(QLatin1String(bound.object)).toObject();
        QString name = QLatin1String(bound.object);
        if (bound.nested) {
            holder = holder.value(QLatin1String(bound.nested)).toObject();
            name += QLatin1Char('.') + QLatin1String(bound.nested);
        }
        const QJsonValue value = holder.value(QLatin1String(bound.key));
        // An absent key is not a double, so a count the case leaves out is skipped.
        if (!value.isDouble())
            continue;
        const double count = value.toDouble();
        // The floor test refuses fractions: 6.5 lies within 2 to 5000 but is not a whole number.
        if (count >= bound.least && count <= bound.most && count == std::floor(count))
            continue;
        // Ten significant digits let a limit of 1e6 print as 1000000; with six it would appear as
        // 1e+06.
        return QStringLiteral("Validation case count out of range in %1: %2.%3 must be a whole number from %4 to %5 "
                              "(got %6).")
            .arg(path, name, QLatin1String(bound.key))
            .arg(bound.least, 0, 'g', 10)
            .arg(bound.most, 0, 'g', 10)
            .arg(count, 0, 'g', 10);
    }
    // Sweeps are bounded by the length of their arrays and not by a number in the case, so they
    // cannot be rows of the table. Each list may hold 200 values; 201 are refused.
    const QJsonObject sweep = top.value(QLatin1String("aero3d")).toObject().value(QLatin1String("sweep")).toObject();
    for (const char* key : {"mach", "alphaDeg"}) {
        const qsizetype values = sweep.value(QLatin1String(key)).toArray().size();
        if (values > kMaxSweepValues)
            return QStringLiteral("Validation case count out of range in %1: aero3d.sweep.%2 holds %3 values; a sweep "
                                  "takes at most %4.")
                .arg(path, QLatin1String(key))
                .arg(values)
                .arg(kMaxSweepValues);
    }
    return {};
}

}  // namespace

bool validationCaseFromBytes(const QByteArray& bytes, const QString& path, ValidationCase& into, QString& error)
{
    // Bytes that do not parse give a null document, which is then refused as not being a JSON
    // object.
    return validationCaseFromDocument(QJsonDocument::fromJson(bytes), path, into, error);
}

bool validationCaseFromDocument(const QJsonDocument& document, const QString& path, ValidationCase& into,
                                QString& error)
{
    // Clears whatever an earlier case left in the target. The path is set before the first
    // possible failure, so a refused case can still be identified.
    into = ValidationCase();
    into.path = path;
    if (!document.isObject()) {
        error = QStringLiteral("Validation case is not a JSON object: ") + path;
        return false;
    }
    const QJsonObject top = document.object();
    // Only an absent name falls back to the file name, without its last suffix: "nozzle.v2.json"
    // gives "nozzle.v2".
    into.name = top.contains(QLatin1String("name")) ? top.value(QLatin1String("name")).toString()
                                                     : QFileInfo(path).completeBaseName();
    into.source = top.value(QLatin1String("source")).toString();

    into.projectObject = top.value(QLatin1String("project")).toObject();
    QString badKey;
    // An override key the project reader does not know refuses the whole case, so a misspelt key
    // cannot leave a default silently in force.
    if (!validationProjectFromJson(into.projectObject, into.project, badKey)) {
        error = QStringLiteral("Unknown project override key in ") + path + QStringLiteral(": ") + badKey;
        return false;
    }

    into.sizeSolidFromTargets = top.value(QLatin1String("sizeSolidFromTargets")).toBool(false);
    into.sizeHybridFromTargets = top.value(QLatin1String("sizeHybridFromTargets")).toBool(false);
    // The solid fraction serves as the default for the general one: with both given,
    // flowInstantFraction wins, and with neither the result is -1.
    const double solidFraction = top.value(QLatin1String("solidFlowInstantFraction")).toDouble(-1.0);
    into.flowInstantFraction = top.value(QLatin1String("flowInstantFraction")).toDouble(solidFraction);
    into.layOutVehicle = top.value(QLatin1String("layOutVehicle")).toBool(false);
    into.sizeFinsForMarginCal = top.value(QLatin1String("sizeFinsForMarginCal")).toDouble(-1.0);
    into.sizeFinSet = top.value(QLatin1String("sizeFinSet")).toInt(0);
    for (const QJsonValue& file : top.value(QLatin1String("materialLibraryFiles")).toArray())
        into.materialLibraryFiles.push_back(libraryFileText(file));
    const QJsonObject entries = top.value(QLatin1String("useLibraryEntry")).toObject();
    // The default is -1 because 0 is a number a case can give. A value with a fraction is not
    // converted and also yields the default.
    into.useLibraryEntry.solidPropellant = entries.value(QLatin1String("solidPropellant")).toInt(-1);
    into.useLibraryEntry.regressionLaw = entries.value(QLatin1String("regressionLaw")).toInt(-1);
    const QJsonObject design = top.value(QLatin1String("designForApogee")).toObject();
    into.designForApogee.apogeeM = design.value(QLatin1String("apogeeM")).toDouble(-1.0);
    into.designForApogee.payloadKg = design.value(QLatin1String("payloadKg")).toDouble(0.0);
    // Assigned in every case, so a case that passes also clears an error text left by an earlier
    // one. The test comes before the solver sections are copied, so refused counts never reach
    // them.
    error = countOutOfRange(top, path);
    if (!error.isEmpty())
        return false;
    into.portFlow = top.value(QLatin1String("portFlow")).toObject();
    into.bodyFlow = top.value(QLatin1String("bodyFlow")).toObject();
    into.aero3d = top.value(QLatin1String("aero3d")).toObject();
    into.freeBody = top.value(QLatin1String("freeBody")).toObject();
    const QJsonObject motorFile = top.value(QLatin1String("motorFileText")).toObject();
    into.motorFileText.text = motorFile.value(QLatin1String("text")).toString();
    into.motorFileText.format = motorFile.value(QLatin1String("format")).toString();
    into.motorCatalog = top.value(QLatin1String("motorCatalog")).toObject();
    into.dxfOutlineText = top.value(QLatin1String("dxfOutlineText")).toString();
    into.openMotorText = top.value(QLatin1String("openMotorText")).toString();

    const QJsonValue checksValue = top.value(QLatin1String("checks"));
    // A missing list, a value that is not a list and an empty list are all refused, since a case
    // without checks would have nothing that could fail.
    if (!checksValue.isArray() || checksValue.toArray().isEmpty()) {
        error = QStringLiteral("Validation case has no checks: ") + path;
        return false;
    }
    const QJsonArray checks = checksValue.toArray();
    into.checks.reserve(static_cast<std::size_t>(checks.size()));
    for (const QJsonValue& value : checks) {
        // An entry that is not an object becomes an empty one, so it is caught below by its
        // missing metric.
        const QJsonObject object = value.toObject();
        ValidationCheck check;
        check.metric = object.value(QLatin1String("metric")).toString();
        check.expected = object.value(QLatin1String("expected")).toDouble(0.0);
        // One tolerance above 0 is enough: an absolute 0 with a relative 0.02 is accepted. Both at
        // 0, as when neither is given, refuse the case.
        check.absoluteTolerance = object.value(QLatin1String("absoluteTolerance")).toDouble(0.0);
        check.relativeTolerance = object.value(QLatin1String("relativeTolerance")).toDouble(0.0);
        check.category = object.value(QLatin1String("category")).toString(QStringLiteral("physics"));
        if (check.metric.isEmpty()) {
            error = QStringLiteral("Validation check is missing metric in ") + path;
            return false;
        }
        // A NaN tolerance is not above 0 either: both comparisons below are false for it.
        if (!(check.absoluteTolerance > 0.0) && !(check.relativeTolerance > 0.0)) {
            error = QStringLiteral("Validation check must define a tolerance in ") + path + QStringLiteral(" for metric ") +
                    check.metric;
            return false;
        }
        into.checks.push_back(check);
    }
    return true;
}

// The two early failures below never reach the common routine, so they clear the target and set
// its path themselves.
bool loadValidationCase(const QString& path, ValidationCase& into, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        into = ValidationCase();
        into.path = path;
        error = QStringLiteral("Could not open validation case: ") + path;
        return false;
    }
    // Tested before reading, so an oversized file costs no memory. The limit is 67108864 bytes,
    // and a file of exactly that size is still read.
    if (file.size() > kValidationCaseMaxBytes) {
        into = ValidationCase();
        into.path = path;
        error = QStringLiteral("The validation case %1 is %2 bytes, more than the %3 bytes a case may hold; it was not read.")
                    .arg(path)
                    .arg(file.size())
                    .arg(kValidationCaseMaxBytes);
        return false;
    }
    // The read is capped as well, so it stays within the limit even if the file grows after its
    // size was taken.
    return validationCaseFromBytes(file.read(kValidationCaseMaxBytes), path, into, error);
}

}  // namespace thlm
