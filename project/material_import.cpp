/*
 * Stores a batch of library records one after another and tallies them as added, replaced or left
 * out. A record must first pass the id and name checks. saveMaterialRecord then writes it within a
 * savepoint of its own, and a success joins the taken list of its kind, which later records are
 * checked against. Successes are counted only after the commit.
 */
#include "project/material_import.h"

#include "project/material_library_rules.h"
#include "project/material_store.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace thlm {

namespace {

bool holdsId(const std::vector<MaterialRecord>& list, const QString& id)
{
    return std::any_of(list.begin(), list.end(), [&id](const MaterialRecord& r) { return r.id == id; });
}

// A stored entry with the record's own id is passed over, so an entry can be stored over itself
// under its old name: a solid propellant with id "a" named "X" clashes with a stored "b" named
// "x", but not with a stored "a" named "X".
bool clashesWithOther(const std::vector<MaterialRecord>& list, const MaterialRecord& record)
{
    return std::any_of(list.begin(), list.end(), [&record](const MaterialRecord& r) {
        return r.id != record.id && materialNamesClash(r, record);
    });
}

bool runPlain(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    return query.exec(sql);
}

} // namespace

MaterialImportOutcome importMaterialRecords(Repository& repository, const std::vector<MaterialRecord>& records,
                                            const std::vector<MaterialRecord>& solidLibrary,
                                            const std::vector<MaterialRecord>& lawLibrary)
{
    MaterialImportOutcome outcome;
    QString openError;
    QSqlDatabase db = repository.openDatabase(openError);
    const bool inTransaction = db.isOpen() && db.transaction();
    // The records of this import already stored, by kind: a later record of the file must not
    // take the name of an earlier one.
    std::vector<MaterialRecord> takenSolid;
    std::vector<MaterialRecord> takenLaws;
    struct Stored {
        QString name;
        bool replaced = false;
    };
    std::vector<Stored> stored;
    for (const MaterialRecord& record : records) {
        const bool solid = isSolidPropellantKind(record.kind);
        const std::vector<MaterialRecord>& own = solid ? solidLibrary : lawLibrary;
        const std::vector<MaterialRecord>& other = solid ? lawLibrary : solidLibrary;
        std::vector<MaterialRecord>& taken = solid ? takenSolid : takenLaws;
        const QString name = materialRecordName(record);
        if (holdsId(other, record.id)) {
            outcome.leftOut.append(
                QStringLiteral("\"%1\": its id is used by a different kind of entry in your library.").arg(name));
            continue;
        }
        // The two tests differ: the library one lets the record's own id through, the taken one
        // does not, so a second record repeating an earlier one's id and name is left out.
        if (clashesWithOther(own, record) || lastMaterialNameClash(taken, record) >= 0) {
            outcome.leftOut.append(QStringLiteral("\"%1\": another entry in your library has this name.").arg(name));
            continue;
        }
        if (inTransaction)
            runPlain(db, QStringLiteral("SAVEPOINT material_record"));
        QString error;
        const bool ok = saveMaterialRecord(repository, record, error);
        // ROLLBACK TO undoes the work but keeps the savepoint, so RELEASE follows in both cases;
        // otherwise savepoints would pile up under one name.
        if (inTransaction) {
            if (!ok)
                runPlain(db, QStringLiteral("ROLLBACK TO material_record"));
            runPlain(db, QStringLiteral("RELEASE material_record"));
        }
        if (!ok) {
            outcome.leftOut.append(QStringLiteral("\"%1\": %2").arg(name, error));
            continue;
        }
        taken.push_back(record);
        stored.push_back({name, holdsId(own, record.id)});
    }
    if (inTransaction && !db.commit()) {
        // The message is read before the rollback, which may replace the last error.
        const QString error = db.lastError().text();
        db.rollback();
        for (const Stored& s : stored)
            outcome.leftOut.append(QStringLiteral("\"%1\": %2").arg(s.name, error));
        return outcome;
    }
    for (const Stored& s : stored)
        ++(s.replaced ? outcome.replaced : outcome.added);
    return outcome;
}

} // namespace thlm
