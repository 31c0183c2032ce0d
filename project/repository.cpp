/*
 * Stores projects, custom propellants and material rows in a SQLite file through one Qt SQL
 * connection that the whole process shares. An operation starts with openDatabase, which turns
 * that connection to this repository's file and mode, stops if it is not open, and then sends its
 * SQL through runStatement. Loads fill a local result and hand it to the caller only once the
 * query has run. On a new file initialize has to come first, as the tables are created nowhere
 * else here.
 */
#include "project/repository.h"

#include "project/project_json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace thlm {

namespace {

// The constructor and the static closeConnection both take the name from here, so they mean the
// same connection.
const QString& sharedConnectionName()
{
    static const QString name = QStringLiteral("thlm_native_connection");
    return name;
}

// SQLite opens such a connection without the create flag, so a missing file stays missing and
// an existing one is never written.
QString connectOptionsFor(RepositoryAccess access)
{
    // Read-write gives no options; openDatabase sets that too, which clears a read-only option
    // left on the shared connection.
    return access == RepositoryAccess::ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString();
}

// Prepares `sql`, binds `values` to its positional parameters in order and runs it.
bool runStatement(QSqlQuery& query, const QString& sql, const QVariantList& values, QString& error)
{
    if (!query.prepare(sql)) {
        error = query.lastError().text();
        return false;
    }
    // Values are matched by position alone: the first goes to the first question mark, so a
    // caller's list has to follow the placeholders of its statement.
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    return true;
}

// A payload larger than this is no project body; it is refused before it is parsed.
constexpr qsizetype kMaxProjectPayloadBytes = 64 * 1024 * 1024;

} // namespace

// Nothing is opened here; the file is first touched when an operation calls openDatabase.
Repository::Repository(QString databasePath, RepositoryAccess access)
    : databasePath_(std::move(databasePath)), connectionName_(sharedConnectionName()), access_(access)
{
}

// QSqlDatabase is a handle, so the returned copy stands for the shared connection itself. The
// error is set only when opening fails, and callers test isOpen() rather than the error text.
QSqlDatabase Repository::openDatabase(QString& error) const
{
    // The false keeps database() from opening the connection by itself, which would use the file
    // and options of its last user. Adding a connection under a name already in use would replace
    // it, hence the contains test.
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    const QString options = connectOptionsFor(access_);
    // Another repository may have left the connection open on its own file or in another mode.
    if (db.isOpen() && (db.databaseName() != databasePath_ || db.connectOptions() != options)) db.close();
    // File name and options take effect only when a connection opens, so they are set before
    // open(). A connection already open with the same path text and options is reused as it is.
    if (!db.isOpen()) {
        db.setDatabaseName(databasePath_);
        db.setConnectOptions(options);
        if (!db.open()) error = db.lastError().text();
    }
    return db;
}

// Can run at every start: IF NOT EXISTS leaves existing tables and their rows alone. For the same
// reason a column added to a statement below does not reach a file that already has the table.
bool Repository::initialize(QString& error)
{
    QSqlDatabase db = openDatabase(error);
    if (!db.isOpen()) return false;
    QSqlQuery query(db);
    if (access_ == RepositoryAccess::ReadOnly) {
        // SQLite reads the file lazily; this makes a file that is not a database fail here.
        return runStatement(query, QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, error);
    }
    // AUTOINCREMENT does not give an id out twice, so the highest id in projects is the row added
    // last, which loadLatest relies on. The UNIQUE name is what makes saveCustomPropellant refuse
    // a name held by another row.
    static const char* const kCreateStatements[] = {
        "CREATE TABLE IF NOT EXISTS projects (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL,"
        "payload_json TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS custom_propellants (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL "
        "UNIQUE,type TEXT NOT NULL,density_kg_m3 REAL NOT NULL,viscosity_pa_s REAL NOT NULL,reference TEXT NOT "
        "NULL DEFAULT '',notes TEXT NOT NULL DEFAULT '')",
        "CREATE TABLE IF NOT EXISTS material_library (id TEXT PRIMARY KEY,kind TEXT NOT NULL,payload_json TEXT "
        "NOT NULL)",
    };
    // Tables made before a failure stay, and a later call passes over them and goes on with the
    // rest.
    for (const char* statement : kCreateStatements) {
        if (!runStatement(query, QString::fromLatin1(statement), {}, error)) return false;
    }
    return true;
}

// Gives pairs of id and payload text; the JSON is not parsed here. A kind without rows gives an
// empty list and true.
bool Repository::loadMaterialRows(const QString& kind, std::vector<std::pair<QString, QString>>& rows,
                                  QString& error)
{
    QSqlDatabase db = openDatabase(error);
    if (!db.isOpen()) return false;
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("SELECT id, payload_json FROM material_library WHERE kind = ? ORDER BY id ASC"),
                      {kind}, error))
        return false;
    std::vector<std::pair<QString, QString>> loaded;
    while (query.next()) loaded.emplace_back(query.value(0).toString(), query.value(1).toString());
    // The old contents of rows are replaced, not added to.
    rows = std::move(loaded);
    return true;
}

// Saving a known id under another kind moves the entry: with id "a" stored as kind "x", a save as
// kind "y" leaves one row, which loadMaterialRows then lists only under "y".
bool Repository::saveMaterialRow(const QString& id, const QString& kind, const QString& payloadJson,
                                 QString& error)
{
    QSqlDatabase db = openDatabase(error);
    if (!db.isOpen()) return false;
    QSqlQuery query(db);
    // The id is the whole primary key, so replacing affects only the row of this entry.
    return runStatement(query,
                        QStringLiteral("INSERT OR REPLACE INTO material_library (id, kind, payload_json) VALUES (?, ?, ?)"),
                        {id, kind, payloadJson}, error);
}

// A DELETE that matches no row still succeeds, so an unknown id returns true.
bool Repository::deleteMaterialRow(const QString& id, QString& error)
{
    QSqlDatabase db = openDatabase(error);
    if (!db.isOpen()) return false;
    QSqlQuery query(db);
    return runStatement(query, QStringLiteral("DELETE FROM material_library WHERE id = ?"), {id}, error);
}

bool Repository::loadCustomPropellants(std::vector<CustomPropellant>& propellants, QString& error)
{
    QSqlDatabase db = openDatabase(error);
    if (!db.isOpen()) return false;
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("SELECT id, name, type, density_kg_m3, viscosity_pa_s, reference, notes FROM "
                                     "custom_propellants ORDER BY name ASC"),
                      {}, error))
        return false;
    std::vector<CustomPropellant> loaded;
    while (query.next()) {
        // The indexes 0 to 6 follow the column order of the SELECT above and must change with it.
        CustomPropellant propellant;
        propellant.id = query.value(0).toInt();
        propellant.name = query.value(1).toString();
        propellant.type = query.value(2).toString();
        propellant.densityKgM3 = query.value(3).toDouble();
        propellant.viscosityPaS = query.value(4).toDouble();
        propellant.reference = query.value(5).toString();
        propellant.notes = query.value(6).toString();
        loaded.push_back(std::move(propellant));
    }
    propellants = std::move(loaded);
    return true;
}

bool Repository::saveCustomPropellant(CustomPropellant& propellant, QString& error)
{
    QSqlDatabase db = openDatabase(error);
    if (!db.isOpen()) return false;
    QSqlQuery query(db);
    // Texts never go in as NULL: an entry read from a file without a reference or notes is stored
    // with empty ones, which the columns' NOT NULL accepts.
    const auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    // Both statements below share this order; the second one puts the id in front.
    const QVariantList values{text(propellant.name),   text(propellant.type),      propellant.densityKgM3,
                              propellant.viscosityPaS, text(propellant.reference), text(propellant.notes)};
    if (propellant.id < 0) {
        if (!runStatement(query,
                          QStringLiteral("INSERT INTO custom_propellants (name, type, density_kg_m3, viscosity_pa_s, "
                                         "reference, notes) VALUES (?, ?, ?, ?, ?, ?)"),
                          values, error))
            return false;
        // The new id goes back into the caller's entry. An entry saved with id -1 that gets row 7
        // therefore updates row 7 on its next save instead of being inserted twice.
        propellant.id = query.lastInsertId().toInt();
        return true;
    }
    // An upsert on the id alone: "INSERT OR REPLACE" would resolve a clash on the UNIQUE name by
    // deleting the other row that holds the name. Here such a clash fails the statement instead.
    return runStatement(query,
                        QStringLiteral("INSERT INTO custom_propellants (id, name, type, density_kg_m3, viscosity_pa_s, "
                                       "reference, notes) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
                                       "name = excluded.name, type = excluded.type, density_kg_m3 = "
                                       "excluded.density_kg_m3, viscosity_pa_s = excluded.viscosity_pa_s, reference = "
                                       "excluded.reference, notes = excluded.notes"),
                        QVariantList{propellant.id} + values, error);
}

bool Repository::deleteCustomPropellant(int id, QString& error)
{
    QSqlDatabase db = openDatabase(error);
    if (!db.isOpen()) return false;
    QSqlQuery query(db);
    return runStatement(query, QStringLiteral("DELETE FROM custom_propellants WHERE id = ?"), {id}, error);
}

// Both limits are the ones loadLatest applies, and both are checked before the INSERT, so a
// refused project adds no row.
bool Repository::saveProject(const ProjectData& project, QString& error)
{
    QSqlDatabase db = openDatabase(error);
    if (!db.isOpen()) return false;
    QSqlQuery query(db);
    // A row that loadLatest would refuse would hide every earlier save from the next start.
    const QJsonObject body = projectToJson(project);
    if (!jsonValueCountWithin(body, kProjectMaxJsonValues)) {
        error = QStringLiteral("The project holds more than %1 values, more than the project history holds; it was "
                               "not stored.")
                    .arg(kProjectMaxJsonValues);
        return false;
    }
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // The limit counts UTF-8 bytes, not characters: 64 * 1024 * 1024 = 67,108,864 bytes still
    // pass, one more is refused.
    if (json.size() > kMaxProjectPayloadBytes) {
        error = QStringLiteral("The project is %1 bytes as JSON, more than the %2 bytes the project history holds; "
                               "it was not stored.")
                    .arg(json.size())
                    .arg(kMaxProjectPayloadBytes);
        return false;
    }
    const QString payload = QString::fromUtf8(json);
    return runStatement(query, QStringLiteral("INSERT INTO projects (name, payload_json) VALUES (?, ?)"),
                        {project.projectName, payload}, error);
}

bool Repository::loadLatest(ProjectData& project, QString& error)
{
    QSqlDatabase db = openDatabase(error);
    if (!db.isOpen()) return false;
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("SELECT payload_json FROM projects ORDER BY id DESC LIMIT 1"), {}, error))
        return false;
    // An empty table is no SQL error, so it needs its own message.
    if (!query.next()) {
        error = QStringLiteral("No saved projects were found.");
        return false;
    }
    const QByteArray payload = query.value(0).toString().toUtf8();
    QJsonParseError parseError;
    // An oversized payload becomes an empty document without being parsed; that is no object, so
    // it ends in the same error as broken JSON.
    const QJsonDocument document = payload.size() > kMaxProjectPayloadBytes
                                       ? QJsonDocument()
                                       : QJsonDocument::fromJson(payload, &parseError);
    if (!document.isObject() || !jsonValueCountWithin(document.object(), kProjectMaxJsonValues)) {
        error = QStringLiteral("Saved project payload was invalid.");
        return false;
    }
    // The caller's project is touched only here, after the checks have passed.
    project = projectFromJson(document.object());
    return true;
}

void Repository::closeConnection()
{
    const QString& name = sharedConnectionName();
    if (!QSqlDatabase::contains(name)) return;
    {
        // The inner block ends the life of this handle before removeDatabase, which must not run
        // while a handle to the connection still exists.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace thlm
