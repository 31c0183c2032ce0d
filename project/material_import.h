#pragma once

// Adding the entries of a library file to the stored library. Each record succeeds or fails by
// itself; nothing already stored is overwritten by an entry of another name's identity.

#include "project/material_record.h"
#include "project/repository.h"

#include <QStringList>

#include <vector>

namespace thlm {

struct MaterialImportOutcome {
    int added = 0;
    int replaced = 0;       // stored over the entry of the same id
    QStringList leftOut;    // one sentence per record not stored, in file order
};

// Stores the records in file order, each checked against the library as it was before the import
// and against the records of this import already taken: a record whose id belongs to the other
// kind, or whose name clashes with another entry, is left out. One transaction holds the import,
// with a savepoint per record so a refused record undoes only itself; when the transaction cannot
// be committed, every record it held is reported as left out.
MaterialImportOutcome importMaterialRecords(Repository& repository, const std::vector<MaterialRecord>& records,
                                            const std::vector<MaterialRecord>& solidLibrary,
                                            const std::vector<MaterialRecord>& lawLibrary);

} // namespace thlm
