/*
 * Writes a set of records as one JSON object and reads such an object back, accepting it whole or
 * refusing it. Reading first passes gates that stop at the first failure (size, syntax, object,
 * format, version). A second stage gathers problems from the members, the text lengths and each
 * entry, using materialRecordFromJson and then checkMaterialRecord. Entries wait in a local list
 * and reach the caller only when the problem list has not grown.
 */
#include "project/material_library_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace thlm {

namespace {

// This order fixes the order of the result: the solid propellants are read first, wherever the
// lists stand in the file.
const MaterialKind kListKinds[] = {MaterialKind::SolidPropellant, MaterialKind::RegressionLaw};

// Paths are joined by concatenation: keys come from the file and may hold "%" sequences.
void reportLongTexts(const QJsonValue& value, const QString& path, QList<QString>& problems)
{
    // Length is counted in UTF-16 units and the limit is inclusive, so 4000 pass and 4001 are
    // reported. Keys are not measured. A long name in the first entry is reported under
    // file.solidPropellants[0].propellant.name.
    if (value.isString()) {
        if (value.toString().size() > kMaterialLibraryMaxTextLength) {
            problems.append(path + QStringLiteral(": text longer than ") +
                            QString::number(kMaterialLibraryMaxTextLength) + QStringLiteral(" characters"));
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            reportLongTexts(it.value(), path + QLatin1Char('.') + it.key(), problems);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            reportLongTexts(array.at(i), path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), problems);
    }
}

// The two list names must stay equal to what materialKindListName returns, or a file written by
// materialLibraryFileBytes would be refused when read back.
bool isKnownMember(const QString& key)
{
    static const QSet<QString> members{QStringLiteral("format"), QStringLiteral("formatVersion"),
                                       QStringLiteral("units"), QStringLiteral("solidPropellants"),
                                       QStringLiteral("regressionLaws")};
    return members.contains(key);
}

} // namespace

QByteArray materialLibraryFileBytes(const std::vector<MaterialRecord>& records)
{
    QJsonArray solidPropellants;
    QJsonArray regressionLaws;
    // Picks the array by kind, so records of mixed kinds are split while keeping their order
    // within each list.
    for (const MaterialRecord& record : records)
        (isSolidPropellantKind(record.kind) ? solidPropellants : regressionLaws).append(materialRecordToJson(record));
    const QJsonObject file{
        {QStringLiteral("format"), kMaterialLibraryFormatId},
        {QStringLiteral("formatVersion"), 1},
        {QStringLiteral("units"), kMaterialLibraryUnits},
        {materialKindListName(MaterialKind::SolidPropellant), solidPropellants},
        {materialKindListName(MaterialKind::RegressionLaw), regressionLaws},
    };
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

bool readMaterialLibraryFile(const QByteArray& bytes, std::vector<MaterialRecord>& records, QList<QString>& problems)
{
    records.clear();
    const qsizetype problemsBefore = problems.size();

    // Checked before parsing, so an oversized file costs nothing.
    if (bytes.size() > kMaterialLibraryMaxBytes) {
        // A file of 4194304 bytes still passes; one more byte is refused.
        problems.append(QStringLiteral("The file is %1 bytes; a library file may be at most %2.")
                            .arg(bytes.size())
                            .arg(kMaterialLibraryMaxBytes));
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        problems.append(QStringLiteral("Not valid JSON: %1 at byte %2.").arg(parseError.errorString()).arg(parseError.offset));
        return false;
    }
    if (!document.isObject()) {
        problems.append(QStringLiteral("Not a library file: the JSON is not an object."));
        return false;
    }
    const QJsonObject file = document.object();
    // A missing or non-text format reads as an empty string and fails here too.
    if (file.value(QStringLiteral("format")).toString() != kMaterialLibraryFormatId) {
        problems.append(QStringLiteral("Not a library file: \"format\" must be \"%1\".").arg(kMaterialLibraryFormatId));
        return false;
    }
    const QJsonValue version = file.value(QStringLiteral("formatVersion"));
    // A version written as the text "1" is refused and shown as "none", just like a missing one;
    // the number 2 is shown as "2".
    if (!version.isDouble() || version.toDouble() != 1.0) {
        const QString found = version.isDouble() ? QString::number(version.toDouble(), 'g', 6) : QStringLiteral("none");
        problems.append(
            QStringLiteral("formatVersion: this build reads version %1 (the file has %2). A newer app may have written it.")
                .arg(QStringLiteral("1"), found));
        return false;
    }

    // From here every problem of the file is reported in one pass.
    const QString units = file.value(QStringLiteral("units")).toString();
    if (units != kMaterialLibraryUnits) {
        problems.append(QStringLiteral("units: must be \"%1\"; the keys name SI units and each rate coefficient names "
                                       "its basis (got \"%2\").")
                            .arg(kMaterialLibraryUnits, units));
    }
    for (auto it = file.constBegin(); it != file.constEnd(); ++it) {
        if (!isKnownMember(it.key())) problems.append(it.key() + QStringLiteral(": unknown key"));
    }
    reportLongTexts(file, QStringLiteral("file"), problems);

    std::vector<MaterialRecord> collected;
    // Shared by both lists, so a law may not reuse the id of a solid propellant.
    QSet<QString> seenIds;
    for (MaterialKind kind : kListKinds) {
        const QString listName = materialKindListName(kind);
        const auto list = file.constFind(listName);
        // A list may be absent; one that is present but not an array is a problem.
        if (list == file.constEnd()) continue;
        if (!list->isArray()) {
            problems.append(listName + QStringLiteral(": must be an array"));
            continue;
        }
        const QJsonArray entries = list->toArray();
        // Counted before any entry is read.
        if (entries.size() > kMaterialLibraryMaxEntriesPerList) {
            problems.append(QStringLiteral("%1: more than %2 entries").arg(listName).arg(kMaterialLibraryMaxEntriesPerList));
            continue;
        }
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QString entryPath = listName + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            MaterialRecord record = materialRecordFromJson(entries.at(i), kind, entryPath, problems);
            checkMaterialRecord(record, entryPath, problems);
            // checkMaterialRecord has already reported an empty id; without this test, two entries
            // lacking one would also be called duplicates.
            if (!record.id.isEmpty()) {
                if (seenIds.contains(record.id)) {
                    problems.append(
                        QStringLiteral("%1.id: \"%2\" is used by another entry in this file").arg(entryPath, record.id));
                }
                seenIds.insert(record.id);
            }
            collected.push_back(std::move(record));
        }
    }

    // The caller's list may already hold texts, so its growth is measured, not whether it is
    // empty. The no-entries text is added only when nothing else was found, so an oversized list
    // is not also called empty.
    if (collected.empty() && problems.size() == problemsBefore) problems.append(QStringLiteral("The file has no entries."));
    if (problems.size() != problemsBefore) return false;
    records = std::move(collected);
    return true;
}

} // namespace thlm
