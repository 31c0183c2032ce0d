/*
 * Checks the import of material records into a library held in a temporary SQLite database.
 * Records succeed or fail one by one: the outcome counts those added and gives a sentence for each
 * one left out, and a failure does not take its neighbours with it. Each test then reads the store
 * again, so the reported counts are compared with what was really written.
 */
#include "project/material_import.h"
#include "project/material_store.h"
#include "project/repository.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace thlm {
namespace {

// Tests vary the id, name and fuel, since a name clash depends on the name together with the
// oxidizer and fuel pair.
MaterialRecord law(const QString& id, const QString& name, const QString& fuel = QStringLiteral("HTPB"))
{
    MaterialRecord r;
    r.id = id;
    r.kind = MaterialKind::RegressionLaw;
    r.origin = MaterialOrigin::Published;
    r.oxidizer = QStringLiteral("GOX");
    r.fuel = fuel;
    r.law.name = name;
    r.law.coefficient = 0.104;
    r.law.exponent = 0.681;
    r.law.minOxidizerFluxKgM2S = 40.0;
    r.law.maxOxidizerFluxKgM2S = 1400.0;
    r.law.source = QStringLiteral("Published fit");
    return r;
}

std::vector<MaterialRecord> stored(Repository& repository)
{
    std::vector<MaterialRecord> records;
    QList<QString> notes;
    // This is EXPECT and not ASSERT because GoogleTest's fatal assertions return without a value
    // and so do not compile in a function that returns one.
    EXPECT_TRUE(loadMaterialLibrary(repository, MaterialKind::RegressionLaw, records, notes));
    return records;
}

class MaterialImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(repository.initialize(error)) << error.toStdString();
    }
    void TearDown() override { Repository::closeConnection(); }
    // The folder must stay declared before the repository: members are built in that order, and
    // the database path is taken from the folder. TearDown closes the connection before the folder
    // is deleted.
    QTemporaryDir folder;
    Repository repository{folder.filePath(QStringLiteral("library.sqlite3"))};
};

TEST_F(MaterialImport, ARefusedRecordUndoesOnlyItself)
{
    {
        // A second connection plants a trigger that makes SQLite refuse the id b. The trigger is
        // stored in the database, so it also fires for the repository's own connection. The block
        // ends before removeDatabase because Qt wants no handle or query left on a connection
        // being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refuse-one"));
        db.setDatabaseName(repository.databasePath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse_b BEFORE INSERT ON material_library WHEN NEW.id = 'b' "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("refuse-one"));
    const MaterialImportOutcome outcome = importMaterialRecords(
        repository, {law(QStringLiteral("a"), QStringLiteral("A")), law(QStringLiteral("b"), QStringLiteral("B")),
                     law(QStringLiteral("c"), QStringLiteral("C"))},
        {}, {});
    // The refused record lies between two good ones, so c shows that the import went on after the
    // failure and a that earlier work was kept.
    EXPECT_EQ(outcome.added, 2);
    EXPECT_EQ(outcome.replaced, 0);
    ASSERT_EQ(outcome.leftOut.size(), 1);
    EXPECT_TRUE(outcome.leftOut[0].startsWith(QStringLiteral("\"B\": "))) << outcome.leftOut[0].toStdString();
    const std::vector<MaterialRecord> rows = stored(repository);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, QStringLiteral("a"));
    EXPECT_EQ(rows[1].id, QStringLiteral("c"));
}

TEST_F(MaterialImport, NamesClashWithinTheFileAndWithTheLibrary)
{
    const std::vector<MaterialRecord> library{law(QStringLiteral("lib"), QStringLiteral("Evans fit"))};
    QString error;
    ASSERT_TRUE(saveMaterialRecord(repository, library[0], error));
    // Names are compared without regard to case or outer spaces. The cases share one database
    // while the library list passed in stays the same, so each case uses names of its own.
    const struct {
        const char* name;
        std::vector<MaterialRecord> file;
        int added;
        int leftOut;
    } cases[] = {
        // The same name and pair twice: the later one is left out.
        {"twice in the file", {law("x1", "Twin"), law("x2", " TWIN")}, 1, 1},
        // The same name for another fuel is another entry.
        {"another fuel", {law("y1", "Twin2"), law("y2", "twin2", "PMMA")}, 2, 0},
        // The library's name under a new id.
        {"the library's name", {law("z1", "evans FIT")}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MaterialImportOutcome outcome = importMaterialRecords(repository, c.file, {}, library);
        EXPECT_EQ(outcome.added, c.added);
        EXPECT_EQ(outcome.leftOut.size(), c.leftOut);
        for (const QString& problem : outcome.leftOut)
            EXPECT_TRUE(problem.endsWith(QStringLiteral(": another entry in your library has this name.")));
    }
    // The saved library entry, one Twin and the two Twin2 entries for different fuels.
    EXPECT_EQ(stored(repository).size(), 4u);
}

TEST_F(MaterialImport, AReadOnlyStoreTakesNothing)
{
    // SetUp has already created the database through the writable repository, so this opens an
    // existing store.
    Repository readOnly(repository.databasePath(), RepositoryAccess::ReadOnly);
    QString error;
    ASSERT_TRUE(readOnly.initialize(error)) << error.toStdString();
    const MaterialImportOutcome outcome =
        importMaterialRecords(readOnly, {law(QStringLiteral("a"), QStringLiteral("A"))}, {}, {});
    EXPECT_EQ(outcome.added, 0);
    ASSERT_EQ(outcome.leftOut.size(), 1);
    // Read through the writable repository, so the emptiness is that of the database itself.
    EXPECT_TRUE(stored(repository).empty());
}

} // namespace
} // namespace thlm
