#pragma once

// The material library exchange file: one JSON object with the format tag, version 1, the units
// text and the two entry lists. A file is accepted whole or not at all.

#include "project/material_record.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace thlm {

inline const QString kMaterialLibraryFormatId = QStringLiteral("kvr-material-library");
inline const QString kMaterialLibraryUnits = QStringLiteral("SI");

// Limits that bound the work of an import.
inline constexpr qint64 kMaterialLibraryMaxBytes = 4 * 1024 * 1024;
inline constexpr qsizetype kMaterialLibraryMaxEntriesPerList = 1000;
inline constexpr qsizetype kMaterialLibraryMaxTextLength = 4000;

// The whole file, indented, with both lists (solid propellants and regression laws, each in the
// given order) even when empty. Callers pass entries that pass checkMaterialRecord.
QByteArray materialLibraryFileBytes(const std::vector<MaterialRecord>& records);

// Reads and checks a whole file. True when it appended no problem; only then does `records`
// receive the entries, solid propellants first, each list in file order. Otherwise `records`
// stays empty and `problems` names every fault found.
bool readMaterialLibraryFile(const QByteArray& bytes, std::vector<MaterialRecord>& records,
                             QList<QString>& problems);

} // namespace thlm
