#pragma once

// The project file (.kvrproj): the project JSON body wrapped in a small document with a format
// tag, a schema version, the writing application, the display unit system, the custom
// propellants the project uses and a statement that no result is stored.

#include "project/project_data.h"
#include "project/repository.h"
#include "project/units.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <vector>

namespace thlm {

inline const QString kProjectFormatId = QStringLiteral("kvr-thrustloom-project");
inline const QString kProjectFileExtension = QStringLiteral("kvrproj");
inline const QString kProjectFileFilter = QStringLiteral("Thrustloom Project (*.kvrproj)");
inline const QString kLegacyProjectFilter = QStringLiteral("Legacy project database (*.db)");

// The newest schema version this build understands.
inline constexpr int kProjectSchemaVersion = 2;
// A project file holds inputs only; anything larger is refused before it is parsed.
inline constexpr qint64 kProjectFileMaxBytes = 64LL * 1024 * 1024;

struct ProjectDocument {
    ProjectData project;
    EngineeringUnitSystem engineeringUnitSystem = EngineeringUnitSystem::UsCustomary;
    std::vector<CustomPropellant> customPropellants;  // those whose names the project uses
    QString appVersion;     // recorded in a file that was read
    qint32 schemaVersion = 0;  // recorded in a file that was read
};

QJsonObject projectDocumentToJson(const ProjectDocument& document, const QString& appVersion);

// Checks the format tag, the schema version and the project member, in that order; a refusal
// sets `error` and leaves `document` and `warnings` untouched. Problems met inside the body
// become warnings.
bool projectDocumentFromJson(const QJsonObject& object, ProjectDocument& document, QString& error,
                             QList<QString>& warnings);

// Whether the object carries a member of the document itself ("format", "schemaVersion", "app",
// "project", "settings", "customPropellants" or "resultState"): none of them is a member of the
// project body, so such an object is meant as a project file, well formed or not.
bool hasProjectDocumentMember(const QJsonObject& object);

// "This project was created by a newer version of KVR Thrustloom (file schema N; this build
// understands up to 2).", the sentence that opens the newer-schema warning.
QString newerProjectSchemaSentence(int schemaVersion);

// Writes atomically: the file at `path` is either the complete new file or, after any failure,
// the file that was there before.
bool writeProjectFile(const QString& path, const ProjectDocument& document, const QString& appVersion,
                      QString& error);

bool readProjectFile(const QString& path, ProjectDocument& document, QString& error, QList<QString>& warnings);
// The checks of readProjectFile after the file is read: size, JSON, then the document.
bool readProjectFileBytes(const QByteArray& bytes, ProjectDocument& document, QString& error,
                          QList<QString>& warnings);

// A file chosen in the Open dialog whose name ends in ".db" (any letter case) is a legacy project
// database, not a project file.
bool isLegacyProjectDatabasePath(const QString& path);

// Reads the newest project and the custom propellants of a legacy project database. The file is
// opened read-only: nothing is created or changed in it. Outputs are untouched on failure.
bool readLegacyProjectDatabase(const QString& path, ProjectData& project, std::vector<CustomPropellant>& propellants,
                               QString& error);

// True when some name equals `name`, both trimmed and compared in lower case.
bool propellantNameTaken(const QList<QString>& names, const QString& name);

// The name under which a propellant from a project file can be stored beside `existingNames`:
// the name itself when free, else with " (from project)", else " (from project N)" from N = 2.
QString uniqueImportedPropellantName(const QString& name, const QList<QString>& existingNames);

// The index of an entry that is an earlier imported copy of `propellant` (named like it with a
// " (from project ...)" suffix and holding the same values), or -1.
int findImportedPropellantCopy(const CustomPropellant& propellant, const std::vector<CustomPropellant>& entries);

} // namespace thlm
