#pragma once

#include "project/custom_propellant.h"
#include "project/project_data.h"

#include <QSqlDatabase>
#include <QString>

#include <utility>
#include <vector>

namespace thlm {

// How a repository opens its file. The user's own store is read and written; a legacy project
// database chosen in the Open dialog belongs to someone else and is only read, so opening it can
// never change it.
enum class RepositoryAccess {
    ReadWrite,
    ReadOnly,
};

// The local SQLite store: project history, custom propellants and material library rows.
// Every repository of the process shares one named Qt SQL connection, which each operation points
// at its own file. Operations return false with the database's error text on failure and leave
// their outputs unchanged; every value is bound, no statement text is built from data.
class Repository {
public:
    explicit Repository(QString databasePath, RepositoryAccess access = RepositoryAccess::ReadWrite);

    const QString& databasePath() const { return databasePath_; }
    const QString& connectionName() const { return connectionName_; }
    RepositoryAccess access() const { return access_; }

    // Opens the database and, for a read-write store, creates the missing tables. A read-only
    // repository creates nothing; it only checks that the file is a readable database.
    bool initialize(QString& error);

    // The shared connection, open on this repository's file when isOpen() is true.
    QSqlDatabase openDatabase(QString& error) const;

    bool loadMaterialRows(const QString& kind, std::vector<std::pair<QString, QString>>& rows, QString& error);
    bool saveMaterialRow(const QString& id, const QString& kind, const QString& payloadJson, QString& error);
    bool deleteMaterialRow(const QString& id, QString& error);

    // Listed in binary order of their names (capitals before small letters).
    bool loadCustomPropellants(std::vector<CustomPropellant>& propellants, QString& error);
    // A new entry (negative id) is inserted and gets its row id; a stored one is updated in place,
    // or inserted under its id when that row is gone. A name that another row holds is refused
    // with the database's error and changes nothing.
    bool saveCustomPropellant(CustomPropellant& propellant, QString& error);
    bool deleteCustomPropellant(int id, QString& error);

    // Appends one history row; the history is never updated or pruned.
    bool saveProject(const ProjectData& project, QString& error);
    // Replaces `project` by the newest history row. Fails with "No saved projects were found."
    // on an empty history and "Saved project payload was invalid." on a row that is not a
    // project body.
    bool loadLatest(ProjectData& project, QString& error);

    // Closes and removes the shared connection. Only for the end of a process or a test: no
    // QSqlDatabase or QSqlQuery of the connection may be alive. The next operation reopens it.
    static void closeConnection();

private:
    QString databasePath_;
    QString connectionName_;
    RepositoryAccess access_;
};

} // namespace thlm
