/*
 * Moves material entries between checked records in memory and the JSON rows of the repository.
 * Loading handles one row at a time, so a damaged row costs a problem sentence and not the whole
 * load; saving runs the same check before it hands a row over, and deleting passes straight on to
 * the repository.
 */
#include "project/material_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace thlm {

bool loadMaterialLibrary(Repository& repository, MaterialKind kind, std::vector<MaterialRecord>& records,
                         QList<QString>& problems)
{
    // Emptied before the read, so a failed load leaves no old entries behind; `problems` is only
    // appended to.
    records.clear();
    std::vector<std::pair<QString, QString>> rows;
    QString error;
    if (!repository.loadMaterialRows(materialKindToString(kind), rows, error)) {
        problems.append(QStringLiteral("The material library could not be read: %1").arg(error));
        return false;
    }
    const QString path = QStringLiteral("entry");
    for (const auto& [rowId, payload] : rows) {
        QList<QString> entryProblems;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8(), &parseError);
        MaterialRecord record;
        if (parseError.error != QJsonParseError::NoError) {
            entryProblems.append(parseError.errorString());
        } else {
            // Valid JSON that holds no object, such as an array, arrives here as an empty object
            // and is judged like one.
            record = materialRecordFromJson(document.object(), kind, path, entryProblems);
            checkMaterialRecord(record, path, entryProblems);
            // Saving and deleting address a row by the record's id, so an entry whose id differs
            // from its row key would act on another row.
            if (record.id != rowId) entryProblems.append(QStringLiteral("its id does not match the database row"));
        }
        if (entryProblems.isEmpty()) {
            records.push_back(std::move(record));
        } else {
            problems.append(QStringLiteral("Library entry %1 left out: %2")
                                .arg(rowId, QStringList(entryProblems).join(QStringLiteral("; "))));
        }
    }
    // Entries whose names compare equal may come out in either order, as the sort is not stable.
    std::sort(records.begin(), records.end(), [](const MaterialRecord& a, const MaterialRecord& b) {
        return QString::localeAwareCompare(materialRecordName(a), materialRecordName(b)) < 0;
    });
    return true;
}

bool saveMaterialRecord(Repository& repository, const MaterialRecord& record, QString& error)
{
    QList<QString> problems;
    if (!checkMaterialRecord(record, QStringLiteral("entry"), problems)) {
        error = QStringList(problems).join(QLatin1Char('\n'));
        return false;
    }
    const QString payload =
        QString::fromUtf8(QJsonDocument(materialRecordToJson(record)).toJson(QJsonDocument::Compact));
    return repository.saveMaterialRow(record.id, materialKindToString(record.kind), payload, error);
}

bool deleteMaterialRecord(Repository& repository, const QString& id, QString& error)
{
    return repository.deleteMaterialRow(id, error);
}

} // namespace thlm
