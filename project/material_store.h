#pragma once

// The material library in the local database: one row per entry, keyed by the entry id, holding
// the entry object as compact JSON. Every entry is checked on the way in and again on the way out.

#include "project/material_record.h"
#include "project/repository.h"

#include <QList>
#include <QString>

#include <vector>

namespace thlm {

// The stored entries of one kind, sorted by name in the user's locale. A damaged row is left out
// with one problem naming its id; false only when the database could not be read.
bool loadMaterialLibrary(Repository& repository, MaterialKind kind, std::vector<MaterialRecord>& records,
                         QList<QString>& problems);

// Checks the entry and stores it, replacing the row of the same id. A refused entry stores
// nothing; `error` then holds its problems, one per line.
bool saveMaterialRecord(Repository& repository, const MaterialRecord& record, QString& error);

// Deleting an id that has no row succeeds.
bool deleteMaterialRecord(Repository& repository, const QString& id, QString& error);

} // namespace thlm
