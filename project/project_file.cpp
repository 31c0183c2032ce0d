/*
 * Turns a project document into JSON and back, keeps it in a file under fixed limits, and finds
 * names for imported propellants. Saving runs from projectDocumentToJson through the limits on
 * values and bytes to the atomic writer. Opening runs from readProjectFile through
 * readProjectFileBytes, which applies the same limits, to projectDocumentFromJson. The project
 * body itself is left to projectToJson and projectFromJson; what the latter could not use comes
 * out as warnings, while a refusal gives false and an error text. A legacy database takes its own
 * path through Repository. Nothing is remembered between calls except constant tables.
 */
#include "project/project_file.h"

#include "platform/atomic_file.h"

#include "project/project_json.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Builds the note from the same two counts that are written beside it. With 2 studies and 0 kept
// results one part is used as it is; with both above zero the two parts are joined by " and ".
QString resultStateNote(qsizetype windTunnelStudies, qsizetype keptResults)
{
    QStringList parts;
    if (windTunnelStudies > 0) {
        parts << QStringLiteral("%1 archived wind-tunnel solve record(s) (project.flight.windTunnelStudies: conditions, "
                                "convergence and coefficients of earlier solves, with the vehicle and settings they were "
                                "solved from; no flow field)")
                     .arg(windTunnelStudies);
    }
    if (keptResults > 0) {
        parts << QStringLiteral("%1 archived kept result(s) (project.keptResults: motor and flight outcomes of earlier "
                                "solves, with the inputs they were solved from)")
                     .arg(keptResults);
    }
    // With both counts at zero there is no list to put into the sentence below, so a separate text
    // is needed.
    if (parts.isEmpty()) {
        return QStringLiteral("This project stores inputs only. Reopen and re-solve to compute results; loaded inputs "
                              "open in an unsolved state.");
    }
    return QStringLiteral("This project stores inputs and %1. No live result is stored: reopen and re-solve to compute "
                          "results; loaded inputs open in an unsolved state.")
        .arg(parts.join(QStringLiteral(" and ")));
}

// The id is not written, and the reader sets it to -1. A density or viscosity that is not finite
// has no JSON number: Qt writes it as null, which reads back as 0.
QJsonObject customPropellantToJson(const CustomPropellant& propellant)
{
    return QJsonObject{
        {QStringLiteral("name"), propellant.name},
        {QStringLiteral("type"), propellant.type},
        {QStringLiteral("densityKgM3"), propellant.densityKgM3},
        {QStringLiteral("viscosityPaS"), propellant.viscosityPaS},
        {QStringLiteral("reference"), propellant.reference},
        {QStringLiteral("notes"), propellant.notes},
    };
}

// Lenient: a member that is missing or of another type reads as empty or 0. The shell checks the
// values when it merges the entries into the store.
CustomPropellant customPropellantFromJson(const QJsonObject& object)
{
    CustomPropellant propellant;
    propellant.id = -1;
    propellant.name = object.value(QStringLiteral("name")).toString();
    propellant.type = object.value(QStringLiteral("type")).toString();
    propellant.densityKgM3 = object.value(QStringLiteral("densityKgM3")).toDouble(0.0);
    propellant.viscosityPaS = object.value(QStringLiteral("viscosityPaS")).toDouble(0.0);
    propellant.reference = object.value(QStringLiteral("reference")).toString();
    propellant.notes = object.value(QStringLiteral("notes")).toString();
    return propellant;
}

void appendPrefixed(QList<QString>& warnings, const QString& prefix, const QList<QString>& problems)
{
    for (const QString& problem : problems) warnings.append(prefix + problem);
}

bool sameValue(double a, double b)
{
    const double x = a + 1.0;
    const double y = b + 1.0;
    return std::fabs(x - y) * 1e12 <= std::min(std::fabs(x), std::fabs(y));
}

// Matches what follows the base name of an imported copy and must stay in step with the suffixes
// uniqueImportedPropellantName builds. It is in lower case because the names are lowered before
// the match. The anchors refuse extra text in front, and an empty tail does not match, so an entry
// with the plain name is not taken for a copy.
const QRegularExpression& importedCopySuffix()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s+\\(from project( [0-9]+)?\\)$"));
    return pattern;
}

} // namespace

QJsonObject projectDocumentToJson(const ProjectDocument& document, const QString& appVersion)
{
    const ProjectData& project = document.project;
    // The schema number follows the engine type, not document.schemaVersion: liquid gives 1 and
    // any other type gives 2, so a reader that knows schema 1 alone sees no newer number on a
    // liquid project. The write time makes later saves of an unchanged document differ.
    QJsonObject object{
        {QStringLiteral("format"), kProjectFormatId},
        {QStringLiteral("schemaVersion"), project.engineType == EngineType::Liquid ? 1 : 2},
        {QStringLiteral("app"),
         QJsonObject{{QStringLiteral("appVersion"), appVersion},
                     {QStringLiteral("writtenAtUtc"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}}},
        {QStringLiteral("project"), projectToJson(project)},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("engineeringUnitSystem"), unitSystemKey(document.engineeringUnitSystem)}}},
    };
    // Left out when empty; the reader takes a missing array as an empty list.
    if (!document.customPropellants.empty()) {
        QJsonArray propellants;
        for (const CustomPropellant& propellant : document.customPropellants)
            propellants.append(customPropellantToJson(propellant));
        object.insert(QStringLiteral("customPropellants"), propellants);
    }
    // The counts and the note inform whoever looks into the file. projectDocumentFromJson does not
    // read resultState, so they have no effect on opening.
    const auto windTunnelStudies = static_cast<qsizetype>(project.flight.windTunnelStudies.size());
    const auto keptResults = static_cast<qsizetype>(project.keptResults.size());
    object.insert(QStringLiteral("resultState"),
                  QJsonObject{{QStringLiteral("stored"), false},
                              {QStringLiteral("archivedWindTunnelStudies"), windTunnelStudies},
                              {QStringLiteral("archivedKeptResults"), keptResults},
                              {QStringLiteral("note"), resultStateNote(windTunnelStudies, keptResults)}});
    return object;
}

// Nothing after the three refusals returns false. A new check belongs above the first assignment
// to document, or a refused file could leave it half filled. Warnings are added to those already
// in the list.
bool projectDocumentFromJson(const QJsonObject& object, ProjectDocument& document, QString& error,
                             QList<QString>& warnings)
{
    const QJsonValue format = object.value(QStringLiteral("format"));
    if (!format.isString() || format.toString() != kProjectFormatId) {
        error = QStringLiteral("This file is not a KVR Thrustloom project (missing or unexpected format tag).");
        return false;
    }
    // toInt gives the fallback for a value that is not a whole number in range.
    const int schemaVersion = object.value(QStringLiteral("schemaVersion")).toInt(0);
    // 0 is the fallback, so a missing number, the text "2", the number 1.5 and anything below 1
    // all end here.
    if (schemaVersion <= 0) {
        error = QStringLiteral("This project file is missing a schema version and cannot be opened safely.");
        return false;
    }
    const QJsonValue body = object.value(QStringLiteral("project"));
    if (!body.isObject()) {
        error = QStringLiteral("This project file is missing its project data.");
        return false;
    }

    if (schemaVersion > kProjectSchemaVersion) {
        warnings.append(newerProjectSchemaSentence(schemaVersion) +
                        QStringLiteral(" Any settings this version does not recognize were ignored."));
    }
    document.schemaVersion = schemaVersion;
    document.appVersion = object.value(QStringLiteral("app")).toObject().value(QStringLiteral("appVersion")).toString();
    document.project = projectFromJson(body.toObject());

    const ProjectData& project = document.project;
    // projectFromJson cannot refuse, so it leaves its findings in these lists, and the prefix says
    // which part of the project they concern. A further list would need its own line here for its
    // entries to reach the warnings.
    appendPrefixed(warnings, QStringLiteral("Solid motor input not used: "), project.solid.problems);
    appendPrefixed(warnings, QStringLiteral("Hybrid motor input not used: "), project.hybrid.problems);
    appendPrefixed(warnings, QStringLiteral("Flight input not used: "), project.flight.problems);
    appendPrefixed(warnings, QStringLiteral("Vehicle input not used: "), project.flight.vehicle.problems);
    appendPrefixed(warnings, QStringLiteral("Project input not used: "), project.problems);
    appendPrefixed(warnings, QStringLiteral("Kept result not read: "), project.keptResultProblems);

    const QJsonValue unitKey =
        object.value(QStringLiteral("settings")).toObject().value(QStringLiteral("engineeringUnitSystem"));
    // A missing key or one that is not text falls back to the same unit system a new
    // ProjectDocument starts with.
    document.engineeringUnitSystem = unitSystemFromKey(unitKey.isString() ? unitKey.toString() : QStringLiteral("us_customary"));

    // The caller may pass a document that already holds entries, so they are removed first. Array
    // elements that are not objects are skipped without a warning.
    document.customPropellants.clear();
    const QJsonArray propellants = object.value(QStringLiteral("customPropellants")).toArray();
    for (const QJsonValue& entry : propellants) {
        if (entry.isObject()) document.customPropellants.push_back(customPropellantFromJson(entry.toObject()));
    }
    return true;
}

bool hasProjectDocumentMember(const QJsonObject& object)
{
    // These are the top-level keys projectDocumentToJson writes, so a key added there belongs here
    // too. Presence is enough, whatever the value: {"format": 5} counts.
    static const char* const members[] = {"format", "schemaVersion", "app", "project", "settings",
                                          "customPropellants", "resultState"};
    for (const char* member : members)
        if (object.contains(QLatin1String(member)))
            return true;
    return false;
}

QString newerProjectSchemaSentence(int schemaVersion)
{
    return QStringLiteral("This project was created by a newer version of KVR Thrustloom (file schema %1; this build "
                          "understands up to %2).")
        .arg(schemaVersion)
        .arg(kProjectSchemaVersion);
}

// Both limits are checked before the writer exists, so a project that is too large never reaches
// the file at path.
bool writeProjectFile(const QString& path, const ProjectDocument& document, const QString& appVersion, QString& error)
{
    const QJsonObject object = projectDocumentToJson(document, appVersion);
    // Counts the whole document, not just the project body, because the reader counts it that way.
    // It comes before the text is built, so an oversized tree is not turned into bytes first.
    if (!jsonValueCountWithin(object, kProjectMaxJsonValues)) {
        error = QStringLiteral("Could not write the project file: it would hold more than %1 values, more than a "
                               "project file may hold.")
                    .arg(kProjectMaxJsonValues);
        return false;
    }
    // The byte limit applies to this indented text, spaces and line ends included, since that is
    // what the reader measures. 64 * 1024 * 1024 = 67108864 bytes still pass; one more is refused.
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // A file the reader would refuse is no save: the earlier file is kept instead.
    if (bytes.size() > kProjectFileMaxBytes) {
        error = QStringLiteral("Could not write the project file: it would be %1 bytes, more than the %2 bytes a "
                               "project file may hold.")
                    .arg(bytes.size())
                    .arg(kProjectFileMaxBytes);
        return false;
    }
    AtomicFileWriter file(path);
    QString sentence;
    if (!file.open(sentence)) {
        error = QStringLiteral("Could not open the project file for writing: ") + file.failureReason();
        return false;
    }
    const qint64 written = file.device().write(bytes);
    // Catches a short count as well as the -1 that QIODevice::write returns on error. Going on to
    // commit would replace the earlier file with a cut-off one.
    if (written != bytes.size()) {
        // Read before cancel(), while the device still holds the state of the failed write.
        const QString reason = file.device().errorString();
        file.cancel();
        // "Unknown error" is Qt's text when no reason was set, and the byte counts say more then.
        // max turns -1 into 0, so a failed write of 500 bytes reads "only 0 of 500 bytes were
        // written".
        error = QStringLiteral("Could not write the project file: ") +
                (!reason.isEmpty() && reason != QStringLiteral("Unknown error")
                     ? reason
                     : QStringLiteral("only %1 of %2 bytes were written").arg(std::max<qint64>(written, 0)).arg(bytes.size()));
        return false;
    }
    // The save counts only once commit succeeds, even with all bytes written. Commit can still
    // fail in the write stage, so the stage picks how the message opens.
    if (!file.commit(sentence)) {
        error = (file.failedStage() == AtomicFileWriter::Stage::Write ? QStringLiteral("Could not write the project file: ")
                                                                       : QStringLiteral("Could not finalize the project file: ")) +
                file.failureReason();
        return false;
    }
    return true;
}

bool readProjectFile(const QString& path, ProjectDocument& document, QString& error, QList<QString>& warnings)
{
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("Project file not found: ") + path;
        return false;
    }
    QFile file(path);
    // For a directory, isFile() stops the test before open() runs, so file.error() is still
    // NoError and the message names that cause. After a failed open, errorString() gives the
    // reason.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Could not open the project file: ") +
                (file.error() == QFileDevice::NoError ? QStringLiteral("it is not a regular file") : file.errorString());
        return false;
    }
    // One byte past the limit tells an oversized file, also where the size is not known beforehand.
    const QByteArray bytes = file.read(kProjectFileMaxBytes + 1);
    file.close();
    return readProjectFileBytes(bytes, document, error, warnings);
}

// Needs no path, so content from elsewhere passes the same checks. They run from cheap to costly:
// length, parsing, value count, then building the records.
bool readProjectFileBytes(const QByteArray& bytes, ProjectDocument& document, QString& error, QList<QString>& warnings)
{
    if (bytes.size() > kProjectFileMaxBytes) {
        error = QStringLiteral("This project file is larger than %1 bytes and was not opened.").arg(kProjectFileMaxBytes);
        return false;
    }
    QJsonParseError parseError;
    // An empty byte array does not parse either, so an empty file ends in the "corrupt" message.
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    const QString corrupt = QStringLiteral("This project file is not valid JSON or is corrupt: ");
    if (parseError.error != QJsonParseError::NoError) {
        error = corrupt + parseError.errorString();
        return false;
    }
    // JSON can be valid with an array at its root, such as [1, 2], which has no members to look
    // up.
    if (!json.isObject()) {
        error = corrupt + QStringLiteral("the file does not contain a JSON object");
        return false;
    }
    // The byte limit does not bound this count tightly: 64 MiB of "0," pairs would be over 33
    // million values. The check has to stand before the records are built.
    if (!jsonValueCountWithin(json.object(), kProjectMaxJsonValues)) {
        error = QStringLiteral("This project file holds more than %1 values and was not opened.").arg(kProjectMaxJsonValues);
        return false;
    }
    return projectDocumentFromJson(json.object(), document, error, warnings);
}

bool isLegacyProjectDatabasePath(const QString& path)
{
    return path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive);
}

// Loads into locals and hands them over at the end, so a project that loads is not returned when
// its propellants then fail. The || makes sure loadLatest runs only after initialize has
// succeeded.
bool readLegacyProjectDatabase(const QString& path, ProjectData& project, std::vector<CustomPropellant>& propellants,
                               QString& error)
{
    Repository legacy(path, RepositoryAccess::ReadOnly);
    ProjectData loaded;
    std::vector<CustomPropellant> loadedPropellants;
    if (!legacy.initialize(error) || !legacy.loadLatest(loaded, error))
        return false;
    // Older stores kept no custom propellants; opened read-only, the missing table cannot be
    // created, so it reads as the empty list it would have been.
    const bool hasPropellants = legacy.openDatabase(error).tables().contains(QStringLiteral("custom_propellants"));
    // Without the table the load is skipped, and the empty list still replaces what the caller
    // passed in.
    if (hasPropellants && !legacy.loadCustomPropellants(loadedPropellants, error))
        return false;
    project = std::move(loaded);
    propellants = std::move(loadedPropellants);
    return true;
}

bool propellantNameTaken(const QList<QString>& names, const QString& name)
{
    const QString key = name.trimmed().toLower();
    return std::any_of(names.begin(), names.end(), [&](const QString& other) { return other.trimmed().toLower() == key; });
}

// With "RP-X" and "rp-x (from project)" taken, "RP-X" becomes "RP-X (from project 2)". Letter case
// and outer spaces are ignored in the comparison but kept in the returned name.
QString uniqueImportedPropellantName(const QString& name, const QList<QString>& existingNames)
{
    if (!propellantNameTaken(existingNames, name)) return name;
    const QString first = name + QStringLiteral(" (from project)");
    if (!propellantNameTaken(existingNames, first)) return first;
    // Ends within existingNames.size() + 1 tries: each taken candidate matches a distinct name.
    for (qint64 counter = 2;; ++counter) {
        // arg fills the suffix before the name is joined to it, so a "%1" inside the name stays as
        // it is.
        const QString candidate = name + QStringLiteral(" (from project %1)").arg(counter);
        if (!propellantNameTaken(existingNames, candidate)) return candidate;
    }
}

// Returns the position of the first match in entries, not a propellant id. Texts must be identical
// and numbers equal by sameValue, so a copy whose values were edited later no longer counts.
int findImportedPropellantCopy(const CustomPropellant& propellant, const std::vector<CustomPropellant>& entries)
{
    const QString key = propellant.name.trimmed().toLower();
    // Every name starts with an empty key, so the prefix test below would tell nothing.
    if (key.isEmpty()) return -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CustomPropellant& entry = entries[i];
        const QString name = entry.name.trimmed().toLower();
        // For the key "rp-x", "rp-x (from project 2)" leaves the tail " (from project 2)" and goes
        // on to the value check; "rp-x2 (from project)" leaves "2 (from project)" and is passed
        // over.
        if (!name.startsWith(key) || !importedCopySuffix().match(name.mid(key.size())).hasMatch()) continue;
        if (entry.type == propellant.type && sameValue(entry.densityKgM3, propellant.densityKgM3) &&
            sameValue(entry.viscosityPaS, propellant.viscosityPaS) && entry.reference == propellant.reference &&
            entry.notes == propellant.notes)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace thlm
