/*
 * Runs a SQLite store of material rows, custom propellants and saved projects against files in a
 * temporary folder. Operations return a bool and put their failure text into a QString passed by
 * the caller; initialize comes before the row operations. Repository objects share one named
 * connection, which moves between files as they take turns and which the fixture closes after each
 * test. Some tests go around the store with openDatabase and plain SQL to inspect or plant rows.
 * Others compare the bytes of a file before and after, closing the connection first, to show that
 * read-only access wrote nothing.
 */
#include "project/repository.h"

#include "project/project_json.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the global
// namespace beside QString. Inside thlm it would not be found for the strings nested in Rows.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace thlm {
namespace {

using Rows = std::vector<std::pair<QString, QString>>;

// GoogleTest builds a new fixture object for each test, so each one gets an empty folder of its
// own. The connection is process-wide and does not reset itself that way.
class RepositoryTest : public ::testing::Test {
protected:
    // Runs before dir_ is destroyed and also after a failed ASSERT. Closing first matters because
    // Windows does not delete a file that is still open, and because the next test must not
    // inherit this connection.
    void TearDown() override { Repository::closeConnection(); }

    // Builds a path only; nothing is created until a database is opened there.
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Reads the schema over the repository's own connection. A failure to open is not reported
    // separately and shows up as an empty list.
    static QStringList tableNames(const Repository& repository)
    {
        QString error;
        QSqlDatabase db = repository.openDatabase(error);
        QSqlQuery query(db);
        // The filter drops SQLite's internal tables, such as sqlite_sequence, which AUTOINCREMENT
        // brings with it. Sorting by name lets callers compare against a fixed list.
        query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                  "ORDER BY name"));
        QStringList names;
        while (query.next()) names << query.value(0).toString();
        return names;
    }

    static QByteArray fileBytes(const QString& filePath)
    {
        QFile file(filePath);
        // An unreadable file also gives an empty array, so two failed reads would compare equal.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A database of another program: one table of its own, none of ours.
    QString makeForeignDatabase(const QString& name)
    {
        // Uses openDatabase without initialize, since initialize on a writable store would add the
        // program's tables. The connection is still open on return, so a caller has to close it
        // before taking the file's bytes.
        Repository writer(path(name));
        QString error;
        QSqlDatabase db = writer.openDatabase(error);
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE things (id INTEGER PRIMARY KEY, label TEXT)")));
        EXPECT_TRUE(query.exec(QStringLiteral("INSERT INTO things (label) VALUES ('kept')")));
        return path(name);
    }

    // Deletes the folder and the databases in it when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(RepositoryTest, InitializeCreatesTheThreeTablesAndIsRepeatable)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    EXPECT_EQ(repository.connectionName(), QStringLiteral("thlm_native_connection"));
    QString error;
    ASSERT_TRUE(repository.initialize(error)) << error.toStdString();
    EXPECT_EQ(tableNames(repository),
              (QStringList{QStringLiteral("custom_propellants"), QStringLiteral("material_library"),
                           QStringLiteral("projects")}));
    // A second call on a file that already has the tables must succeed and leave no error text
    // behind.
    ASSERT_TRUE(repository.initialize(error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(tableNames(repository).size(), 3);

    // The table formats are what other copies of the program read and write.
    QSqlDatabase db = repository.openDatabase(error);
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                          "'sqlite_%' ORDER BY name")));
    QStringList statements;
    while (query.next()) statements << query.value(0).toString();
    // SQLite keeps the column part of a CREATE TABLE statement as it was written, so this compares
    // spacing as well as columns. Even an added blank after a comma fails the test.
    EXPECT_EQ(statements,
              (QStringList{
                  QStringLiteral("CREATE TABLE custom_propellants (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL "
                                 "UNIQUE,type TEXT NOT NULL,density_kg_m3 REAL NOT NULL,viscosity_pa_s REAL NOT NULL,"
                                 "reference TEXT NOT NULL DEFAULT '',notes TEXT NOT NULL DEFAULT '')"),
                  QStringLiteral("CREATE TABLE material_library (id TEXT PRIMARY KEY,kind TEXT NOT NULL,payload_json TEXT "
                                 "NOT NULL)"),
                  QStringLiteral("CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT NOT NULL,"
                                 "payload_json TEXT NOT NULL)")}));
}

TEST_F(RepositoryTest, UnopenableDatabaseFailsEveryOperation)
{
    // SQLite creates a missing file but not a missing folder, so this path cannot be opened.
    Repository repository(path(QStringLiteral("missing-folder/store.sqlite3")));
    QString error;
    EXPECT_FALSE(repository.initialize(error));
    EXPECT_FALSE(error.isEmpty());
    // The row put in beforehand shows that a failed load leaves the caller's list alone. A
    // successful load replaces the list, even with an empty one.
    Rows rows{{QStringLiteral("kept"), QStringLiteral("{}")}};
    error.clear();
    EXPECT_FALSE(repository.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(RepositoryTest, FileThatIsNotADatabaseIsRefused)
{
    const QString filePath = path(QStringLiteral("notes.db"));
    {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 200 copies of a 37-byte line make 7400 bytes, far more than SQLite's 100-byte header, so
        // the content is what gets refused and not a short file. The inner block closes the file,
        // which flushes it before its bytes are read.
        file.write(QByteArray("This is a text file, not a database.\n").repeated(200));
    }
    const QByteArray before = fileBytes(filePath);
    for (RepositoryAccess access : {RepositoryAccess::ReadOnly, RepositoryAccess::ReadWrite}) {
        Repository repository(filePath, access);
        QString error;
        // SQLite opens a file without looking at its content and finds a wrong header only at the
        // first access. initialize therefore has to touch the database in both modes for this to
        // fail.
        EXPECT_FALSE(repository.initialize(error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(fileBytes(filePath), before);
}

TEST_F(RepositoryTest, MaterialRowsInsertReplaceListAndDelete)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));

    Rows rows{{QStringLiteral("stale"), QString()}};
    // A kind without rows is a success with an empty list, not an error.
    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("solidPropellant"), rows, error));
    EXPECT_TRUE(rows.empty());

    // The ids "b" and "B" are two rows, because a TEXT primary key compares binary by default. The
    // fourth save reuses "b" and so replaces its payload, from 1 to 4.
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("b"), QStringLiteral("solidPropellant"), QStringLiteral("{\"v\":1}"), error));
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("B"), QStringLiteral("solidPropellant"), QStringLiteral("{\"v\":2}"), error));
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("a"), QStringLiteral("regressionLaw"), QStringLiteral("{\"v\":3}"), error));
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("b"), QStringLiteral("solidPropellant"), QStringLiteral("{\"v\":4}"), error));

    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("solidPropellant"), rows, error));
    // Binary text order: capitals first; the second save of "b" replaced the first.
    EXPECT_EQ(rows, (Rows{{QStringLiteral("B"), QStringLiteral("{\"v\":2}")}, {QStringLiteral("b"), QStringLiteral("{\"v\":4}")}}));

    // A row keeps its id across kinds: saving "a" as a propellant moves it.
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("a"), QStringLiteral("solidPropellant"), QStringLiteral("{\"v\":5}"), error));
    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_TRUE(rows.empty());
    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("solidPropellant"), rows, error));
    EXPECT_EQ(rows.size(), 3u);

    // Removes "B" and must leave "b". Deleting an id that does not exist, as on the next line,
    // also counts as success.
    ASSERT_TRUE(repository.deleteMaterialRow(QStringLiteral("B"), error));
    ASSERT_TRUE(repository.deleteMaterialRow(QStringLiteral("no-such-id"), error));
    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("solidPropellant"), rows, error));
    EXPECT_EQ(rows, (Rows{{QStringLiteral("a"), QStringLiteral("{\"v\":5}")}, {QStringLiteral("b"), QStringLiteral("{\"v\":4}")}}));
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(RepositoryTest, ValuesAreStoredVerbatimNeverAsStatementText)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));
    // Pasted into a statement, this id would end the value list and start a second statement, and
    // the kind below would make a WHERE condition true for every row.
    const QString hostileId = QStringLiteral("x'); DROP TABLE material_library; --");
    const QString hostileKind = QStringLiteral("kind' OR '1'='1");
    ASSERT_TRUE(repository.saveMaterialRow(hostileId, hostileKind, QStringLiteral("'\"?;"), error));
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("other"), QStringLiteral("regressionLaw"), QStringLiteral("{}"), error));

    Rows rows;
    ASSERT_TRUE(repository.loadMaterialRows(hostileKind, rows, error));
    // Exactly one row shows that the kind was compared as a plain value; read as a condition it
    // would have matched "other" too.
    EXPECT_EQ(rows, (Rows{{hostileId, QStringLiteral("'\"?;")}}));
    // No row has this id, so nothing may be deleted. The row "other" must still be there
    // afterwards.
    ASSERT_TRUE(repository.deleteMaterialRow(QStringLiteral("' OR '1'='1"), error));
    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(tableNames(repository).size(), 3);
}

TEST_F(RepositoryTest, TwoRepositoriesUsedAlternatelyKeepToTheirOwnFiles)
{
    Repository first(path(QStringLiteral("first.sqlite3")));
    Repository second(path(QStringLiteral("second.sqlite3")));
    QString error;
    ASSERT_TRUE(first.initialize(error));
    ASSERT_TRUE(second.initialize(error));
    // The saves alternate on purpose. Both objects use the same connection name, so each call has
    // to make sure the connection points at its own file; otherwise "three" could land in the
    // second database.
    ASSERT_TRUE(first.saveMaterialRow(QStringLiteral("one"), QStringLiteral("regressionLaw"), QStringLiteral("1"), error));
    ASSERT_TRUE(second.saveMaterialRow(QStringLiteral("two"), QStringLiteral("regressionLaw"), QStringLiteral("2"), error));
    ASSERT_TRUE(first.saveMaterialRow(QStringLiteral("three"), QStringLiteral("regressionLaw"), QStringLiteral("3"), error));

    Rows rows;
    ASSERT_TRUE(second.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_EQ(rows, (Rows{{QStringLiteral("two"), QStringLiteral("2")}}));
    ASSERT_TRUE(first.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_EQ(rows, (Rows{{QStringLiteral("one"), QStringLiteral("1")}, {QStringLiteral("three"), QStringLiteral("3")}}));
}

// Leaves the id at its default of -1, which marks an entry that has not been stored yet. Density
// is a parameter so that tests can tell two entries or two versions apart.
CustomPropellant propellant(const QString& name, double density = 1450.0)
{
    CustomPropellant p;
    p.name = name;
    p.type = QStringLiteral("oxidizer");
    p.densityKgM3 = density;
    p.viscosityPaS = 4.2e-4;
    p.reference = QStringLiteral("Handbook, table 3");
    p.notes = QStringLiteral("at 293 K");
    return p;
}

TEST_F(RepositoryTest, CustomPropellantsAreStoredWithTheirIdsAndListedByName)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));

    CustomPropellant first = propellant(QStringLiteral("nitric acid"));
    // The entry is passed as a changeable object because saving writes the new row id back into
    // it. Later saves and deletes depend on that id.
    ASSERT_TRUE(repository.saveCustomPropellant(first, error)) << error.toStdString();
    EXPECT_EQ(first.id, 1);

    // A second entry under the same name is refused by the UNIQUE constraint and stays unstored.
    CustomPropellant clash = propellant(QStringLiteral("nitric acid"), 1500.0);
    EXPECT_FALSE(repository.saveCustomPropellant(clash, error));
    EXPECT_FALSE(error.isEmpty());
    // After a refusal the id must still say unstored, or a later save would treat the entry as an
    // existing row.
    EXPECT_EQ(clash.id, -1);

    CustomPropellant upper = propellant(QStringLiteral("Zeta fuel"));
    CustomPropellant lower = propellant(QStringLiteral("alpha fuel"));
    ASSERT_TRUE(repository.saveCustomPropellant(upper, error));
    ASSERT_TRUE(repository.saveCustomPropellant(lower, error));

    std::vector<CustomPropellant> listed;
    ASSERT_TRUE(repository.loadCustomPropellants(listed, error));
    ASSERT_EQ(listed.size(), 3u);
    // Binary order: a capital comes before every small letter.
    EXPECT_EQ(listed[0].name, QStringLiteral("Zeta fuel"));
    EXPECT_EQ(listed[1].name, QStringLiteral("alpha fuel"));
    EXPECT_EQ(listed[2].name, QStringLiteral("nitric acid"));
    EXPECT_EQ(listed[2].id, first.id);
    EXPECT_EQ(listed[2].type, first.type);
    EXPECT_DOUBLE_EQ(listed[2].densityKgM3, 1450.0);
    EXPECT_DOUBLE_EQ(listed[2].viscosityPaS, 4.2e-4);
    EXPECT_EQ(listed[2].reference, first.reference);
    EXPECT_EQ(listed[2].notes, first.notes);

    ASSERT_TRUE(repository.deleteCustomPropellant(upper.id, error));
    // There is no row 999; deleting it succeeds without effect, so only "Zeta fuel" is gone and
    // two entries remain.
    ASSERT_TRUE(repository.deleteCustomPropellant(999, error));
    ASSERT_TRUE(repository.loadCustomPropellants(listed, error));
    EXPECT_EQ(listed.size(), 2u);

    // Texts are stored as they are, never as statement text.
    CustomPropellant hostile = propellant(QStringLiteral("x', 'fuel', 1, 1, '', ''); DROP TABLE custom_propellants; --"));
    hostile.notes = QStringLiteral("'); DELETE FROM custom_propellants; --");
    ASSERT_TRUE(repository.saveCustomPropellant(hostile, error)) << error.toStdString();
    // The first save gave the entry an id, so this one updates the same row. Inserted again, it
    // would break the UNIQUE constraint on its own name.
    ASSERT_TRUE(repository.saveCustomPropellant(hostile, error));
    ASSERT_TRUE(repository.loadCustomPropellants(listed, error));
    // Two entries were left and one was added. Its name starts with "x" and so sorts last, after
    // "alpha fuel" and "nitric acid".
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[2].name, hostile.name);
    EXPECT_EQ(listed[2].notes, hostile.notes);
}

TEST_F(RepositoryTest, SavingAStoredPropellantUnderAnotherRowsNameKeepsThatRow)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));
    CustomPropellant kerosene = propellant(QStringLiteral("kerosene"), 810.0);
    CustomPropellant ethanol = propellant(QStringLiteral("ethanol"), 789.0);
    ASSERT_TRUE(repository.saveCustomPropellant(kerosene, error));
    ASSERT_TRUE(repository.saveCustomPropellant(ethanol, error));

    // Updating a stored entry in place keeps its id.
    ethanol.densityKgM3 = 792.0;
    // ethanol received its id from the first save, so this changes the density of that row from
    // 789 to 792.
    ASSERT_TRUE(repository.saveCustomPropellant(ethanol, error)) << error.toStdString();

    // Renaming it to the other row's name is refused; both rows survive unchanged.
    CustomPropellant renamed = ethanol;
    renamed.name = QStringLiteral("kerosene");
    error.clear();
    // SQLite's INSERT OR REPLACE would resolve the name clash by deleting the kerosene row,
    // silently losing an entry. The save has to fail with the constraint error instead.
    EXPECT_FALSE(repository.saveCustomPropellant(renamed, error));
    EXPECT_TRUE(error.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive)) << error.toStdString();

    std::vector<CustomPropellant> listed;
    ASSERT_TRUE(repository.loadCustomPropellants(listed, error));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, QStringLiteral("ethanol"));
    EXPECT_EQ(listed[0].id, ethanol.id);
    // 792 is the value from the accepted update, so the refused rename left nothing half done.
    EXPECT_DOUBLE_EQ(listed[0].densityKgM3, 792.0);
    EXPECT_EQ(listed[1].name, QStringLiteral("kerosene"));
    EXPECT_EQ(listed[1].id, kerosene.id);
    EXPECT_DOUBLE_EQ(listed[1].densityKgM3, 810.0);

    // A stored id whose row is gone is stored again under that id.
    CustomPropellant restored = propellant(QStringLiteral("hydrazine"), 1004.0);
    restored.id = 40;
    // An UPDATE alone would match no row, report success and store nothing, so the save has to
    // insert when the id is missing. In name order hydrazine falls between ethanol and kerosene,
    // hence index 1 below.
    ASSERT_TRUE(repository.saveCustomPropellant(restored, error));
    ASSERT_TRUE(repository.loadCustomPropellants(listed, error));
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1].id, 40);
}

TEST_F(RepositoryTest, ProjectHistoryReturnsTheNewestRow)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));
    ProjectData project;
    // A name set beforehand shows that a load with nothing to return leaves the caller's project
    // as it was.
    project.projectName = QStringLiteral("Changed");
    EXPECT_FALSE(repository.loadLatest(project, error));
    EXPECT_EQ(error, QStringLiteral("No saved projects were found."));
    EXPECT_EQ(project.projectName, QStringLiteral("Changed"));

    ProjectData first;
    first.projectName = QStringLiteral("First");
    ProjectData second;
    second.projectName = QStringLiteral("Second");
    // Checking the pressure later proves that the payload was read back, not just the name column.
    second.chamberPressurePa = 2.0e6;
    // Each save adds a row rather than replacing one, and the table puts no UNIQUE constraint on
    // the name. Loading then picks the most recent row.
    ASSERT_TRUE(repository.saveProject(first, error));
    ASSERT_TRUE(repository.saveProject(second, error));

    ProjectData loaded;
    ASSERT_TRUE(repository.loadLatest(loaded, error)) << error.toStdString();
    EXPECT_EQ(loaded.projectName, QStringLiteral("Second"));
    EXPECT_DOUBLE_EQ(loaded.chamberPressurePa, 2.0e6);

    QSqlDatabase db = repository.openDatabase(error);
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT name, payload_json FROM projects ORDER BY id")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("First"));
    // The name is held twice, in its own column and inside the payload; both must agree.
    const QJsonObject stored = QJsonDocument::fromJson(query.value(1).toString().toUtf8()).object();
    EXPECT_EQ(stored.value(QStringLiteral("projectName")).toString(), QStringLiteral("First"));
    EXPECT_FALSE(query.value(1).toString().contains(QLatin1Char('\n')));  // compact text
}

TEST_F(RepositoryTest, ProjectTooLargeToReloadIsNotStored)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));
    ProjectData kept;
    kept.projectName = QStringLiteral("Kept");
    ASSERT_TRUE(repository.saveProject(kept, error));

    // Three UTF-8 bytes per character: a payload a little over 64 MiB.
    ProjectData huge;
    // 67108864 / 3 + 1 is 22369622 characters, or 67108866 bytes in UTF-8: two over 64 MiB before
    // any other member is counted. A check on the number of characters would miss it.
    huge.notes = QString(64 * 1024 * 1024 / 3 + 1, QChar(0x20AC));
    error.clear();
    EXPECT_FALSE(repository.saveProject(huge, error));
    EXPECT_FALSE(error.isEmpty());

    ProjectData loaded;
    // Loading looks at the newest row, so a stored project that could not be read back would hide
    // "Kept". Refusing it at save time keeps the last good project reachable.
    ASSERT_TRUE(repository.loadLatest(loaded, error)) << error.toStdString();
    EXPECT_EQ(loaded.projectName, QStringLiteral("Kept"));

    // Too many values: two curves of a kept result, a million points each.
    KeptResult curves;
    curves.id = QStringLiteral("curves");
    curves.engineType = QStringLiteral("solid");
    // Each list holds half of the allowed values, so neither passes the limit alone; together with
    // the project's other values they do. At a few bytes per number the text stays well below 64
    // MiB, which separates this case from the one above.
    curves.thrustTimeS = QList<double>(kProjectMaxJsonValues / 2, 0.5);
    curves.thrustN = QList<double>(kProjectMaxJsonValues / 2, 10.0);
    ProjectData many;
    many.keptResults.append(curves);
    error.clear();
    EXPECT_FALSE(repository.saveProject(many, error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(repository.loadLatest(loaded, error));
    EXPECT_EQ(loaded.projectName, QStringLiteral("Kept"));
}

TEST_F(RepositoryTest, InvalidNewestPayloadIsReported)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));
    // A good project is stored first, so the failures below also show that loading does not
    // quietly fall back to an older row.
    ASSERT_TRUE(repository.saveProject(ProjectData{}, error));
    // The last one holds more values than a project may: each would become a problem text.
    const QByteArray tooMany = "{\"keptResults\": [" + QByteArray("1,").repeated(kProjectMaxJsonValues) + "1]}";
    for (const QByteArray& payload : {QByteArray("[1, 2, 3]"), QByteArray("not json at all"), QByteArray(""),
                                      QByteArray("\"text\""), tooMany}) {
        {
            // The inner block ends the lives of the query and the database handle before the load.
            // Qt expects no such objects to be left when a connection is removed.
            QSqlDatabase db = repository.openDatabase(error);
            QSqlQuery query(db);
            // Plants the row with plain SQL, since saveProject writes a project's own JSON and
            // could not produce these payloads.
            ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO projects (name, payload_json) VALUES ('x', ?)")));
            query.addBindValue(QString::fromUtf8(payload));
            ASSERT_TRUE(query.exec());
        }
        ProjectData project;
        project.projectName = QStringLiteral("untouched");
        // Only the first 40 bytes go into the failure message, because the last payload is
        // megabytes long.
        EXPECT_FALSE(repository.loadLatest(project, error)) << payload.left(40).toStdString();
        EXPECT_EQ(error, QStringLiteral("Saved project payload was invalid."));
        EXPECT_EQ(project.projectName, QStringLiteral("untouched"));
    }
}

TEST_F(RepositoryTest, ReadOnlyOpeningNeverChangesAForeignDatabase)
{
    const QString foreign = makeForeignDatabase(QStringLiteral("legacy.db"));
    // Closes the helper's writable connection, so the snapshot below is taken from a file that
    // nobody holds open.
    Repository::closeConnection();
    const QByteArray before = fileBytes(foreign);
    // fileBytes returns nothing for an unreadable file, and the comparison at the end would then
    // prove nothing.
    ASSERT_FALSE(before.isEmpty());

    Repository legacy(foreign, RepositoryAccess::ReadOnly);
    QString error;
    ASSERT_TRUE(legacy.initialize(error)) << error.toStdString();
    // Read-only initialize succeeds on a database without the program's tables and does not add
    // them. Their absence appears only when a load asks for one.
    EXPECT_EQ(tableNames(legacy), QStringList{QStringLiteral("things")});

    Rows rows;
    EXPECT_FALSE(legacy.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_TRUE(error.contains(QStringLiteral("no such table"))) << error.toStdString();
    error.clear();
    EXPECT_FALSE(legacy.saveMaterialRow(QStringLiteral("id"), QStringLiteral("regressionLaw"), QStringLiteral("{}"), error));
    EXPECT_FALSE(error.isEmpty());
    Repository::closeConnection();
    EXPECT_EQ(fileBytes(foreign), before);
    // SQLite keeps a rollback journal beside the database while it writes. None may be left here,
    // since a later opening could act on it.
    EXPECT_FALSE(QFile::exists(foreign + QStringLiteral("-journal")));
}

TEST_F(RepositoryTest, ReadOnlyStoreIsReadButNeverWritten)
{
    Repository store(path(QStringLiteral("store.db")));
    QString error;
    ASSERT_TRUE(store.initialize(error));
    ASSERT_TRUE(store.saveMaterialRow(QStringLiteral("kept"), QStringLiteral("regressionLaw"), QStringLiteral("{}"), error));
    ProjectData saved;
    saved.projectName = QStringLiteral("Legacy engine");
    ASSERT_TRUE(store.saveProject(saved, error));
    CustomPropellant stored = propellant(QStringLiteral("legacy oxidizer"));
    ASSERT_TRUE(store.saveCustomPropellant(stored, error));
    Repository::closeConnection();
    // Taken after closing, and compared only after closing again, so that both snapshots show what
    // is on disk.
    const QByteArray before = fileBytes(store.databasePath());

    Repository legacy(store.databasePath(), RepositoryAccess::ReadOnly);
    ASSERT_TRUE(legacy.initialize(error));
    ProjectData loaded;
    ASSERT_TRUE(legacy.loadLatest(loaded, error));
    EXPECT_EQ(loaded.projectName, QStringLiteral("Legacy engine"));
    std::vector<CustomPropellant> propellants;
    ASSERT_TRUE(legacy.loadCustomPropellants(propellants, error));
    ASSERT_EQ(propellants.size(), 1u);

    error.clear();
    EXPECT_FALSE(legacy.saveProject(saved, error));
    // SQLite's own message says "readonly", which ties the refusal to the access mode and not to
    // the data.
    EXPECT_TRUE(error.contains(QStringLiteral("readonly"), Qt::CaseInsensitive)) << error.toStdString();
    CustomPropellant another = propellant(QStringLiteral("another"));
    EXPECT_FALSE(legacy.saveCustomPropellant(another, error));
    EXPECT_EQ(another.id, -1);
    // This id and the id "kept" both exist, so the two deletes would really change the file. A
    // missing id could have succeeded without writing.
    EXPECT_FALSE(legacy.deleteCustomPropellant(stored.id, error));
    EXPECT_FALSE(legacy.deleteMaterialRow(QStringLiteral("kept"), error));
    Repository::closeConnection();
    EXPECT_EQ(fileBytes(store.databasePath()), before);

    // The read-write store and the legacy file share the connection; switching reopens it.
    ASSERT_TRUE(store.saveMaterialRow(QStringLiteral("new"), QStringLiteral("regressionLaw"), QStringLiteral("{}"), error));
    Rows rows;
    ASSERT_TRUE(legacy.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    // The rows are "kept" and "new": the refused delete had no effect, and the read-only object
    // sees what was written after it was first opened.
    EXPECT_EQ(rows.size(), 2u);

    // A writable opening creates a missing file. Read-only access must report an error and leave
    // the folder without a new, empty database.
    Repository missing(path(QStringLiteral("absent.db")), RepositoryAccess::ReadOnly);
    error.clear();
    EXPECT_FALSE(missing.initialize(error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing.databasePath()));
}

TEST_F(RepositoryTest, ClosingTheConnectionReleasesItAndTheNextOperationReopens)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));
    EXPECT_TRUE(QSqlDatabase::contains(repository.connectionName()));
    Repository::closeConnection();
    // Qt's list of connections is asked by name, so this shows that the connection was removed and
    // not merely closed.
    EXPECT_FALSE(QSqlDatabase::contains(repository.connectionName()));
    Repository::closeConnection();  // closing twice is harmless
    Rows rows;
    // No initialize is needed after closing: the operation opens the connection itself, and the
    // tables are already in the file.
    EXPECT_TRUE(repository.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_TRUE(QSqlDatabase::contains(repository.connectionName()));
}

TEST_F(RepositoryTest, APropellantWithoutReferenceOrNotesIsStored)
{
    // A propellant read from a project file without these texts carries null strings.
    Repository repository(path(QStringLiteral("nulls.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));
    CustomPropellant bare;
    bare.id = -1;
    bare.name = QStringLiteral("Bare fuel");
    bare.type = QStringLiteral("fuel");
    bare.densityKgM3 = 800.0;
    // Qt binds a null QString as SQL NULL, which the NOT NULL columns reject. Their DEFAULT ''
    // does not help, as it applies only to a column left out of the INSERT, so saving has to turn
    // null texts into empty ones.
    ASSERT_TRUE(repository.saveCustomPropellant(bare, error)) << error.toStdString();
    std::vector<CustomPropellant> stored;
    ASSERT_TRUE(repository.loadCustomPropellants(stored, error));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].reference.isEmpty());
}

} // namespace
} // namespace thlm
